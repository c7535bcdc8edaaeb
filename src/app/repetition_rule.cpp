#include "repetition_rule.h"

namespace qv {

RepetitionStep nextRepetitionStep(const RepetitionInput& in) {
    RepetitionStep step;
    step.intervalMs = in.pauseSeconds * 1000;
    step.foreignCount = in.foreignCount;
    step.chineseCount = in.chineseCount;
    if (in.justPlayed == ClipKind::Foreign) {
        if (in.foreignCount <= 1) {
            step.timer = in.speakChinese ? 2 : 3;
        } else {
            step.foreignCount = in.foreignCount - 1;
            step.timer = 1;
        }
    } else {
        if (in.chineseCount <= 1) {
            step.timer = 3;
        } else {
            step.chineseCount = in.chineseCount - 1;
            step.timer = 2;
        }
    }
    return step;
}

}  // namespace qv
