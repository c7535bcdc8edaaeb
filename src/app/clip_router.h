#pragma once

#include <QObject>
#include <functional>

namespace qv {

class ClipEndListener;
class ShellState;

namespace media {
class SoundPlay;
}

// Routes the natural end of a clip on the word player to the active module's listener (its
// automatic playback, or its own step); nothing while the auto-play flag is clear. A clip that
// was stopped or replaced is not routed, so no module needs a "skip the next end" flag.
class ClipRouter : public QObject {
    Q_OBJECT
public:
    // `listener` returns who listens now: the active module frame's listener, or the mini
    // word window's while it shows.
    ClipRouter(ShellState& shell, std::function<ClipEndListener*()> listener, QObject* parent = nullptr);

    // Listens to the ends of the word player's plays.
    void attach(media::SoundPlay& play);

public slots:
    // The single end-of-playback notification; the MP3 job also calls it after each clip it writes.
    void ClipFinished(quint64 playId = 0);

private:
    ShellState& shell_;
    std::function<ClipEndListener*()> listener_;
};

}  // namespace qv
