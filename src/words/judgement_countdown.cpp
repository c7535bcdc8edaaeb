#include "judgement_countdown.h"

#include "platform/clock.h"

namespace qv::words {

void JudgementCountdown::start() {
    start_ = clock_.tickCount();
    seconds_ = kSeconds;
}

int JudgementCountdown::remaining() const {
    // Unsigned subtraction stays right across a wrap of the tick count.
    const quint32 elapsedMs = clock_.tickCount() - start_;
    const int elapsed = int((elapsedMs / 1000u) % 60u);
    return seconds_ - elapsed;
}

QString JudgementCountdown::promptText(int remaining) {
    return QStringLiteral(" 您是否记得这个单词？判断时间(秒)：") + QString::number(remaining);
}

}  // namespace qv::words
