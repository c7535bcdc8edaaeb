#pragma once

#include <QtGlobal>

namespace qv {

// Who hears the natural end of a clip on the word player: the automatic playback of the active
// module, or a module's own step (MP3 making, reading translation).
class ClipEndListener {
public:
    virtual ~ClipEndListener() = default;
    // The clip of play `playId` ran out by itself (0 when the caller plays no clip of its own).
    virtual void clipFinished(quint64 playId) = 0;
};

}  // namespace qv
