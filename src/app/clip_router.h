#pragma once

#include <QObject>
#include <functional>

namespace qv {

class ClipEndListener;

namespace media {
class SoundPlay;
}

// Routes the natural end of a clip on the word player, with its play id, to the active module's
// listener (its automatic playback, or its reading aloud). A clip that was stopped or replaced is
// not routed, and each listener acts only on the id of the clip it played itself, so no module
// needs an auto-play or "skip the next end" flag.
class ClipRouter : public QObject {
    Q_OBJECT
public:
    // `listener` returns who listens now: the active module frame's listener, or the mini
    // word window's while it shows.
    explicit ClipRouter(std::function<ClipEndListener*()> listener, QObject* parent = nullptr);

    // Listens to the ends of the word player's plays.
    void attach(media::SoundPlay& play);

public slots:
    // The single end-of-playback notification.
    void ClipFinished(quint64 playId = 0);

private:
    std::function<ClipEndListener*()> listener_;
};

}  // namespace qv
