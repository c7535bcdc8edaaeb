#pragma once

#include <QString>

class QTimer;

namespace qv {

// Which recording of a record a clip is: `Sound_Qv` (foreign) or `Sound_Chi` (Chinese).
enum class ClipKind { Foreign = 0, Chinese = 1 };

// The automatic-playback state of a module that speaks its list: the kind of clip it played
// last, the repetitions still to come, and the sentence module's one-shot skip flag (set when it
// stops a playing clip itself, so that clip's end notification is not taken for a step).
struct AutoSpeakState {
    ClipKind lastClip = ClipKind::Foreign;
    int foreignCount = 1;
    int chineseCount = 1;
    bool skipNextClipEnd = false;
};

// What the end-of-clip routing needs from a module that plays its list automatically (word
// first memorization, mini word window, sentence reading).
class AutoSpeakHost {
public:
    virtual ~AutoSpeakHost() = default;
    // The module's settings section, which holds `JGTime` and `SpeakChinese`.
    virtual QString autoSpeakSection() const = 0;
    // Whether the mode page that plays automatically (page 0) is the one shown.
    virtual bool autoSpeakPageShown() const { return true; }
    virtual AutoSpeakState& autoSpeakState() = 0;
    // AutoSpeakTimer01 (number 1, foreign clip), AutoSpeakTimer02 (2, Chinese clip),
    // AutoSpeakTimer03 (3, next row).
    virtual QTimer* autoSpeakTimer(int number) = 0;
};

// A module that does its own thing when a clip ends (MP3 making, reading translation).
class ClipFinishedHook {
public:
    virtual ~ClipFinishedHook() = default;
    virtual void clipFinished() = 0;
};

}  // namespace qv
