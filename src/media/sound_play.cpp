#include "sound_play.h"

#include <QFile>

#include "media/clip_renderer.h"
#include "media/sound_recorder.h"

namespace qv::media {

struct SoundPlay::Player {
    enum class Source { None, File, Memory, Pcm };
    Source source = Source::None;
    QString path;
    QByteArray bytes;
    std::shared_ptr<const PcmBuffer> pcm;
    AudioReader reader;       // opened by the load, handed to the first play
    bool loadFailed = false;  // a load was tried and gave nothing playable

    int volume = 100;
    std::shared_ptr<std::atomic<int>> tempo = std::make_shared<std::atomic<int>>(0);

    bool playing = false;
    quint64 generation = 0;
    quint64 playId = 0;  // of the play running now
    std::shared_ptr<PlaybackStream> stream;
    std::unique_ptr<RenderJob> job;
    std::unique_ptr<OutputVoice> voice;

    QColor background = Qt::white;
    QColor line = Qt::black;
    WaveformEnvelope envelope;
    quint64 analysisGeneration = 0;
};

SoundPlay::SoundPlay(AudioOutput& output, QObject* parent) : QObject(parent), output_(output) {
    for (auto& p : players_) p = std::make_unique<Player>();
    analysisPool_.setMaxThreadCount(2);
}

SoundPlay::~SoundPlay() {
    for (auto& p : players_) release(*p);
    analysisPool_.waitForDone();
}

void SoundPlay::release(Player& p) {
    if (p.voice) p.voice->stop();
    p.job.reset();  // cancels the stream and joins the decoder
    p.voice.reset();
    p.stream.reset();
    p.playing = false;
    ++p.generation;
}

bool SoundPlay::loadFile(int player, const QString& path) {
    if (!valid(player)) return false;
    close(player);
    Player& p = *players_[size_t(player)];
    if (!p.reader.open(path)) {
        markLoadFailed(p);
        return false;
    }
    p.source = Player::Source::File;
    p.path = path;
    return true;
}

bool SoundPlay::loadMemory(int player, const QByteArray& bytes) {
    if (!valid(player)) return false;
    close(player);
    Player& p = *players_[size_t(player)];
    if (!p.reader.openMemory(bytes)) {
        markLoadFailed(p);
        return false;
    }
    p.source = Player::Source::Memory;
    p.bytes = bytes;
    return true;
}

void SoundPlay::markLoadFailed(Player& p) {
    p.loadFailed = true;
    if (p.reader.error() != AudioReader::CodecsMissing || toldCodecsMissing_) return;
    toldCodecsMissing_ = true;
    emit codecsMissing(p.reader.errorString());
}

bool SoundPlay::loadPcm(int player, std::shared_ptr<const PcmBuffer> pcm) {
    if (!valid(player)) return false;
    close(player);
    Player& p = *players_[size_t(player)];
    if (!pcm || pcm->isEmpty() || pcm->sampleRate <= 0) {
        p.loadFailed = true;
        return false;
    }
    p.source = Player::Source::Pcm;
    p.pcm = std::move(pcm);
    return true;
}

bool SoundPlay::loadRecording(int player, const SoundRecorder& recorder) {
    return loadPcm(player, recorder.lastRecording());
}

quint64 SoundPlay::play(int player) {
    if (!valid(player)) return 0;
    Player& p = *players_[size_t(player)];
    if (p.playing) stopWith(player, EndReason::Replaced);
    const quint64 id = ++lastPlayId_;
    if (p.source == Player::Source::None) {
        // Nothing to hear, but whoever waits for this sound's end must still hear of it.
        if (p.loadFailed) notifyEnd(player, id, EndReason::Finished);
        return id;
    }
    std::unique_ptr<FrameSource> source;
    switch (p.source) {
        case Player::Source::Pcm:
            source = std::make_unique<PcmSource>(p.pcm);
            break;
        case Player::Source::File:
        case Player::Source::Memory:
            if (p.reader.isOpen())
                source = std::make_unique<ReaderSource>(std::move(p.reader));
            else
                source = std::make_unique<ReaderSource>(p.path, p.bytes);
            p.reader = AudioReader();
            break;
        case Player::Source::None:
            return id;
    }
    const DeviceFormat fmt = output_.outputFormat();
    ++p.generation;
    p.playing = true;
    p.playId = id;
    p.stream = std::make_shared<PlaybackStream>(fmt.channels, fmt.sampleRate);
    p.stream->setVolume(p.volume);
    p.job = std::make_unique<RenderJob>(std::move(source), p.stream, p.tempo, fmt.sampleRate, fmt.channels);
    const quint64 generation = p.generation;
    // The device may call back from its own thread: hop to ours before touching the player.
    p.voice = output_.createVoice(p.stream, player, [this, player, generation] {
        QMetaObject::invokeMethod(
            this, [this, player, generation] { voiceFinished(player, generation); }, Qt::QueuedConnection);
    });
    p.voice->start();
    return id;
}

void SoundPlay::voiceFinished(int player, quint64 generation) {
    Player& p = *players_[size_t(player)];
    if (!p.playing || p.generation != generation) return;
    const quint64 id = p.playId;
    release(p);
    emit stopped(player);
    emit ended(player, id, EndReason::Finished);
}

void SoundPlay::notifyEnd(int player, quint64 playId, EndReason reason) {
    QMetaObject::invokeMethod(
        this,
        [this, player, playId, reason] {
            emit stopped(player);
            emit ended(player, playId, reason);
        },
        Qt::QueuedConnection);
}

void SoundPlay::stopWith(int player, EndReason reason) {
    Player& p = *players_[size_t(player)];
    if (!p.playing) return;
    const quint64 id = p.playId;
    release(p);
    notifyEnd(player, id, reason);
}

void SoundPlay::stop(int player) {
    if (!valid(player)) return;
    stopWith(player, EndReason::Stopped);
}

void SoundPlay::close(int player) {
    if (!valid(player)) return;
    stopWith(player, EndReason::Replaced);
    Player& p = *players_[size_t(player)];
    p.source = Player::Source::None;
    p.path.clear();
    p.bytes.clear();
    p.pcm.reset();
    p.reader.close();
    p.loadFailed = false;
}

int SoundPlay::status(int player) const {
    if (!valid(player)) return Empty;
    const Player& p = *players_[size_t(player)];
    if (p.playing) return Playing;
    return p.source == Player::Source::None ? Empty : Loaded;
}

void SoundPlay::setVolume(int player, int volume) {
    if (!valid(player)) return;
    Player& p = *players_[size_t(player)];
    p.volume = qBound(0, volume, 100);
    if (p.stream) p.stream->setVolume(p.volume);
}

int SoundPlay::volume(int player) const {
    return valid(player) ? players_[size_t(player)]->volume : 0;
}

void SoundPlay::setTempo(int player, int tempo) {
    if (valid(player)) players_[size_t(player)]->tempo->store(qBound(-50, tempo, 50));
}

int SoundPlay::tempo(int player) const {
    return valid(player) ? players_[size_t(player)]->tempo->load() : 0;
}

void SoundPlay::setWaveformColors(int player, const QColor& background, const QColor& line) {
    if (!valid(player)) return;
    players_[size_t(player)]->background = background;
    players_[size_t(player)]->line = line;
}

void SoundPlay::analyzeWaveform(int player, int width, int scaleMs) {
    if (!valid(player) || width <= 0) return;
    Player& p = *players_[size_t(player)];
    const int tempo = p.tempo->load();
    const quint64 generation = ++p.analysisGeneration;
    // The file is read now: a temp file may be replaced by the next sound before the worker runs.
    QByteArray bytes = p.bytes;
    if (p.source == Player::Source::File) {
        QFile file(p.path);
        if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    }
    const auto pcm = p.pcm;
    analysisPool_.start([this, player, width, scaleMs, tempo, generation, bytes, pcm] {
        PcmBuffer decoded;
        const PcmBuffer* sound = pcm.get();
        if (!sound) {
            decoded = decodeMemory(bytes);
            sound = &decoded;
        }
        // The length as heard: the tempo scales it by 1 / (1 + tempo / 100).
        const qint64 playedMs = sound->durationMs() * 100 / (100 + tempo);
        const int columns = WaveformColumns(playedMs, width, scaleMs);
        WaveformEnvelope env = computeEnvelope(*sound, columns);
        QMetaObject::invokeMethod(
            this,
            [this, player, columns, generation, env = std::move(env)]() mutable {
                Player& p = *players_[size_t(player)];
                if (p.analysisGeneration != generation) return;
                p.envelope = std::move(env);
                emit WaveformReady(player, columns);
            },
            Qt::QueuedConnection);
    });
}

QImage SoundPlay::waveformBitmap(int player, const QSize& size) const {
    if (!valid(player)) return {};
    const Player& p = *players_[size_t(player)];
    return renderWaveform(p.envelope, size, p.background, p.line);
}

}  // namespace qv::media
