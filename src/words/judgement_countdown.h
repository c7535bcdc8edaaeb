#pragma once

#include <QString>
#include <QtGlobal>

namespace qv {
class Clock;
}

namespace qv::words {

// The 15-second judgement of the word-by-word drill, counted on the millisecond tick count.
class JudgementCountdown {
public:
    static constexpr int kSeconds = 15;

    explicit JudgementCountdown(const Clock& clock) : clock_(clock) {}

    // Starts (or restarts) the count at the current tick.
    void start();
    // Whole seconds left: 15 down to 0, then negative once 16 seconds have passed. Elapsed
    // seconds are taken modulo 60, as the count was always shown.
    int remaining() const;
    bool timedOut() const { return remaining() < 0; }

    // The prompt while the learner judges, e.g. " 您是否记得这个单词？判断时间(秒)：15".
    static QString promptText(int remaining);

private:
    const Clock& clock_;
    quint32 start_ = 0;
    int seconds_ = kSeconds;
};

}  // namespace qv::words
