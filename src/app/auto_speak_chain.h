#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "app/clip_end_listener.h"
#include "app/repetition_rule.h"
#include "platform/setting.h"

namespace qv {

// The list an automatic playback walks through: the module's work table and its clips.
class AutoSpeakList {
public:
    virtual ~AutoSpeakList() = default;
    // Plays the current item's clip of `kind` on the word player; returns the play's id.
    virtual quint64 playAutoClip(ClipKind kind) = 0;
    virtual bool atLastItem() const = 0;
    virtual void toFirstItem() = 0;
    virtual void toNextItem() = 0;
};

// The settings an automatic playback reads, each with its module's one default.
struct AutoSpeakOptions {
    Setting<int> foreignCount;   // QvSpeakCiShu
    Setting<int> chineseCount;   // ChiSpeakCiShu
    Setting<int> pauseSeconds;   // JGTime
    Setting<bool> speakChinese;  // SpeakChinese
    // Whether the list starts again after its last item (read when it gets there).
    std::function<bool()> loop;
};

// Automatic playback of a list: every item sounds its foreign clip the foreign count of times,
// then (when speak-Chinese is on) its Chinese clip the Chinese count of times, each clip followed
// by the pause, and the move to the next item waits one pause too. The steps are the one-shot
// timers AutoSpeakTimer01 (foreign clip), 02 (Chinese clip) and 03 (next item). Only the natural
// end of the clip this chain started moves it on; a stopped or replaced clip is not a step.
class AutoSpeakChain : public QObject, public ClipEndListener {
    Q_OBJECT
public:
    AutoSpeakChain(AutoSpeakList& list, AutoSpeakOptions options, QObject* parent = nullptr);

    bool running() const { return running_; }
    // Loads the counts and arms the first step (1 ms).
    void start();
    // Clears every pending step; the caller stops the sounding clip.
    void stop();

    void clipFinished(quint64 playId) override;

    // AutoSpeakTimer01 (1), AutoSpeakTimer02 (2), AutoSpeakTimer03 (3); nullptr otherwise.
    QTimer* timer(int number);
    ClipKind lastClip() const { return lastClip_; }
    int foreignCount() const { return foreignCount_; }
    int chineseCount() const { return chineseCount_; }
    const AutoSpeakOptions& options() const { return options_; }

public slots:
    void AutoSpeakTimer01Timer();
    void AutoSpeakTimer02Timer();
    void AutoSpeakTimer03Timer();

signals:
    void runningChanged(bool running);
    // The last item has sounded and looping is off: the owner ends playback as its stop button does.
    void reachedEnd();

private:
    void play(ClipKind kind);
    void loadCounts();
    void arm(QTimer& timer, int intervalMs);

    AutoSpeakList& list_;
    AutoSpeakOptions options_;
    QTimer AutoSpeakTimer01;
    QTimer AutoSpeakTimer02;
    QTimer AutoSpeakTimer03;
    bool running_ = false;
    ClipKind lastClip_ = ClipKind::Foreign;
    int foreignCount_ = 1;
    int chineseCount_ = 1;
    quint64 playId_ = 0;
};

}  // namespace qv
