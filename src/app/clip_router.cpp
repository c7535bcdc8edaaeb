#include "clip_router.h"

#include "app/clip_end_listener.h"
#include "media/sound_play.h"

namespace qv {

ClipRouter::ClipRouter(std::function<ClipEndListener*()> listener, QObject* parent)
    : QObject(parent), listener_(std::move(listener)) {}

void ClipRouter::attach(media::SoundPlay& play) {
    connect(
        &play, &media::SoundPlay::ended, this,
        [this](int player, quint64 playId, media::SoundPlay::EndReason reason) {
            if (player == media::SoundPlay::kWordPlayer && reason == media::SoundPlay::EndReason::Finished)
                ClipFinished(playId);
        });
}

void ClipRouter::ClipFinished(quint64 playId) {
    if (ClipEndListener* l = listener_ ? listener_() : nullptr) l->clipFinished(playId);
}

}  // namespace qv
