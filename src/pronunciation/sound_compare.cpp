#include "sound_compare.h"

#include <algorithm>

#include "app/text_helpers.h"

namespace qv::pronunciation {

SoundCompare::Erase SoundCompare::pressItem(const QString& item) {
    modelFlag_ = true;
    const bool changed = item != item_;
    item_ = item;
    return {true, changed};
}

SoundCompare::Erase SoundCompare::pressRecord() {
    modelFlag_ = false;
    return {false, true};
}

SoundCompare::Progress SoundCompare::recordingProgress(int milliseconds) {
    return {std::clamp(milliseconds, 0, kRecordingLimitMs), milliseconds > kRecordingLimitMs};
}

std::optional<SoundCompare::Picture> SoundCompare::waveformReady(int player, int width) {
    if (player != kModelPlayer && player != kRecordingPlayer) return std::nullopt;
    pictureWidth_ = width;
    if (modelFlag_) return Picture{kModelPlayer, 1};
    return Picture{kRecordingPlayer, 2};
}

std::optional<int> SoundCompare::pictureLeft(int panelWidth) const {
    if (pictureWidth_ == 0) return std::nullopt;
    return CentreOffset(panelWidth - pictureWidth_);
}

}  // namespace qv::pronunciation
