#pragma once

namespace qv::lesson {

// What the header shows: the three counts, the three check boxes and what can be changed.
struct HeaderView {
    int foreignCount = 1, chineseCount = 1, pauseSeconds = 1;
    bool speakChinese = true, randomOrder = true, mute = false;
    bool countsEnabled = true, speakChineseEnabled = true, muteEnabled = true;
};

}  // namespace qv::lesson
