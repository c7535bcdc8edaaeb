#pragma once

namespace qv {

// Which recording of a record a clip is: `Sound_Qv` (foreign) or `Sound_Chi` (Chinese).
enum class ClipKind { Foreign = 0, Chinese = 1 };

// Where automatic playback goes after a clip: each clip is repeated its count of times, the
// Chinese clip follows the foreign one when speak-Chinese is on, and every step waits the pause.
struct RepetitionInput {
    ClipKind justPlayed = ClipKind::Foreign;
    int foreignCount = 1;
    int chineseCount = 1;
    int pauseSeconds = 2;  // JGTime
    bool speakChinese = true;
};

struct RepetitionStep {
    int timer = 3;  // 1 = AutoSpeakTimer01, 2 = AutoSpeakTimer02, 3 = AutoSpeakTimer03
    int intervalMs = 2000;
    int foreignCount = 1;  // the counts after this step
    int chineseCount = 1;
};

RepetitionStep nextRepetitionStep(const RepetitionInput& in);

}  // namespace qv
