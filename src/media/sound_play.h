#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QThreadPool>
#include <array>
#include <atomic>
#include <memory>

#include "media/audio_device.h"
#include "media/audio_reader.h"
#include "media/pcm_buffer.h"
#include "media/waveform.h"

namespace qv::media {

class RenderJob;
class SoundRecorder;

// The sound player: four independent numbered players, each holding one sound that can be
// played, stopped and closed, with its own volume (0..100) and tempo (-50..+50, pitch kept).
// Decoding and tempo change run on worker threads; every notification is delivered on the thread
// that owns the player (the user-interface thread), from its event loop.
//
// Exactly one stopped(player) follows each play(): when the sound runs out (after its last sample
// was played, also at volume 0) or when it is stopped, replaced or closed. A sound that could not
// be loaded still gives its stopped() when played, so an automatic sequence never waits forever.
// Beside it, ended(player, playId, reason) says which play ended and why, so a listener can tell
// the natural end of its own clip from a stop or a replacement.
class SoundPlay : public QObject {
    Q_OBJECT
public:
    static constexpr int kPlayerCount = 4;
    // The player for the clips of course records.
    static constexpr int kWordPlayer = 3;
    // status(): 0 nothing loaded, 1 playing, 2 loaded and not playing.
    enum Status { Empty = 0, Playing = 1, Loaded = 2 };
    // Why a play ended: its sound ran out (or could not be loaded), it was stopped, or a new
    // load or play replaced it.
    enum class EndReason { Finished, Stopped, Replaced };
    Q_ENUM(EndReason)

    // The output device must outlive the player.
    explicit SoundPlay(AudioOutput& output, QObject* parent = nullptr);
    ~SoundPlay() override;

    // Each load stops what the player is playing and replaces its sound. False (and status 0)
    // when the sound cannot be read.
    bool loadFile(int player, const QString& path);
    bool loadMemory(int player, const QByteArray& bytes);
    bool loadPcm(int player, std::shared_ptr<const PcmBuffer> pcm);
    // The recorder's last recording; false when there is none.
    bool loadRecording(int player, const SoundRecorder& recorder);

    // Returns the play's id (never 0), which its ended() notification carries; 0 for a bad player.
    quint64 play(int player);
    void stop(int player);
    void close(int player);
    int status(int player) const;
    // Something is about to play (a module that sounds is opening): the output device, when it
    // opens at first need, starts opening now on a worker, so that the first sound does not wait.
    void prepareOutput() { output_.prepare(); }

    void setVolume(int player, int volume);
    int volume(int player) const;
    void setTempo(int player, int tempo);
    int tempo(int player) const;

    // Waveform pictures: the colours a player's bitmaps are drawn with, an analysis of the whole
    // loaded sound into `width` columns (answered by WaveformReady with the columns made), and
    // the bitmap of that analysis at any size. With scaleMs, `width` columns stand for that long
    // and the sound takes the columns of its length as played at the player's tempo.
    void setWaveformColors(int player, const QColor& background, const QColor& line);
    void analyzeWaveform(int player, int width, int scaleMs = 0);
    QImage waveformBitmap(int player, const QSize& size) const;

signals:
    void stopped(int player);
    void ended(int player, quint64 playId, qv::media::SoundPlay::EndReason reason);
    void WaveformReady(int player, int width);
    // A load failed because the codec library cannot be loaded; sent once (the first such load),
    // so that the window can tell the learner, in Chinese, instead of every clip staying silent.
    void codecsMissing(const QString& message);

private:
    struct Player;
    bool valid(int player) const { return player >= 0 && player < kPlayerCount; }
    void voiceFinished(int player, quint64 generation);
    void release(Player& p);
    void stopWith(int player, EndReason reason);
    void notifyEnd(int player, quint64 playId, EndReason reason);
    void markLoadFailed(Player& p);

    AudioOutput& output_;
    std::array<std::unique_ptr<Player>, kPlayerCount> players_;
    QThreadPool analysisPool_;
    quint64 lastPlayId_ = 0;
    bool toldCodecsMissing_ = false;
};

}  // namespace qv::media
