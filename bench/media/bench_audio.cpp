// How long a course clip takes to sound after PlayRecordClip: to its first samples at the virtual
// device (temp file, opening, decoder thread, tempo change at -50), and to its first sound at a
// real PulseAudio sink beside a bare tone played the same way. And the MP3 writer against the
// ffmpeg command line, as whole processes encoding the same WAV file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "bench_interleave.h"
#include "clip_set.h"
#include "data/cipher_keys.h"
#include "data/database.h"
#include "data/db_error.h"
#include "data/query.h"
#include "data/session.h"
#include "media/mp3_writer.h"
#include "media/pcm_buffer.h"
#include "media/pinyin.h"
#include "media/sound_play.h"
#include "media/sound_service.h"
#include "media/speech_synth.h"
#include "media/system_audio.h"
#include "media/virtual_audio_device.h"
#include "platform/program_folder.h"
#include "test_sounds.h"

namespace {

using qv::media::PcmBuffer;

constexpr int kRate = 44100;
constexpr int kChannels = 2;

// Voice-like sound: a gliding fundamental with falling harmonics, cut into syllables of about
// 200 ms, with a little breath noise. Deterministic, so every run encodes the same bytes.
PcmBuffer speechLike(int milliseconds) {
    PcmBuffer pcm;
    pcm.sampleRate = kRate;
    pcm.channels = kChannels;
    const qint64 frames = qint64(kRate) * milliseconds / 1000;
    pcm.samples.resize(size_t(frames) * kChannels);
    std::mt19937 noise(7);
    std::uniform_real_distribution<float> breath(-0.03f, 0.03f);
    double phase = 0;
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double f0 = 140.0 + 60.0 * std::sin(2.0 * std::numbers::pi * 0.7 * t);
        phase += 2.0 * std::numbers::pi * f0 / kRate;
        double voice = 0;
        for (int h = 1; h <= 6; ++h) voice += std::sin(double(h) * phase) / double(h);
        const double syllable = std::abs(std::sin(std::numbers::pi * 2.5 * t));
        const float s = float(0.35 * syllable * voice) + breath(noise);
        pcm.samples[size_t(i) * kChannels] = s;
        pcm.samples[size_t(i) * kChannels + 1] = 0.9f * s;
    }
    return pcm;
}

// Music-like program material: a few steady tones per channel, a slow sweep and white noise.
PcmBuffer tonesAndNoise(int seconds) {
    PcmBuffer pcm;
    pcm.sampleRate = kRate;
    pcm.channels = kChannels;
    const qint64 frames = qint64(kRate) * seconds;
    pcm.samples.resize(size_t(frames) * kChannels);
    std::mt19937 noise(42);
    std::uniform_real_distribution<float> hiss(-0.08f, 0.08f);
    double sweep = 0;
    for (qint64 i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        sweep += 2.0 * std::numbers::pi * (200.0 + 1800.0 * std::fmod(t / 10.0, 1.0)) / kRate;
        const double left = 0.2 * std::sin(2.0 * std::numbers::pi * 220.0 * t) +
                            0.15 * std::sin(2.0 * std::numbers::pi * 1250.0 * t) + 0.15 * std::sin(sweep);
        const double right = 0.2 * std::sin(2.0 * std::numbers::pi * 330.0 * t) +
                             0.1 * std::sin(2.0 * std::numbers::pi * 4400.0 * t) + 0.15 * std::sin(sweep);
        pcm.samples[size_t(i) * kChannels] = float(left) + hiss(noise);
        pcm.samples[size_t(i) * kChannels + 1] = float(right) + hiss(noise);
    }
    return pcm;
}

bool writeMp3(const PcmBuffer& pcm, const QString& path) {
    qv::media::Mp3Writer writer;
    writer.setSettings({128, pcm.sampleRate, pcm.channels});
    return writer.create(path) && writer.setInputFormat(pcm.channels, pcm.sampleRate) &&
           writer.write(pcm.samples.data(), pcm.frames()) && writer.close();
}

// The test clips' WAV image, written to a file for the ffmpeg command line.
bool writeWav(const PcmBuffer& pcm, const QString& path) {
    const QByteArray wav = qv::test::wavBytes(pcm);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(wav) == wav.size();
}

// About 30 KB at 128 kbit/s: 1.9 s of audio.
const QByteArray& courseClip() {
    static const QByteArray clip = qv::test::mp3Bytes(speechLike(1900));
    return clip;
}

const PcmBuffer& minuteOfAudio() {
    static const PcmBuffer pcm = tonesAndNoise(60);
    return pcm;
}

double largest(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

// One timed clip start per repetition, so the aggregates are the median and the worst single start.
// The word player holds a stopped clip beforehand, as after the previous record of a lesson.
void BM_PlayRecordClipToFirstSample(benchmark::State& state) {
    const QByteArray& clip = courseClip();
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("Temp"));
    const qv::ProgramFolder folder(root.path());
    qv::media::VirtualAudioDevice device;
    qv::media::SoundPlay play(device);
    qv::media::SoundService service(play, folder);
    const int player = qv::media::SoundPlay::kWordPlayer;

    service.PlayRecordClip(clip, false, -50);
    device.advance(20);
    play.stop(player);
    QCoreApplication::processEvents();

    for (auto _ : state) {
        const int started = device.voicesStarted(player);
        QElapsedTimer wall;
        wall.start();
        service.PlayRecordClip(clip, false, -50);
        // The virtual device blocks in advance() until the decoder has handed over the frames of
        // that millisecond, so when it returns the first samples have reached the device.
        device.advance(1);
        const qint64 ns = wall.nsecsElapsed();
        if (device.voicesStarted(player) != started + 1 || device.record(player).samples.empty()) {
            state.SkipWithError("the clip did not reach the device");
            break;
        }
        state.SetIterationTime(double(ns) / 1e9);
        play.stop(player);
        QCoreApplication::processEvents();
    }
    state.counters["clip_kb"] = double(clip.size()) / 1024.0;
}
BENCHMARK(BM_PlayRecordClipToFirstSample)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(41)
    ->ComputeStatistics("max", largest)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Seconds of audio encoded per second of wall time.
void setAudioRate(benchmark::State& state) {
    state.counters["audio_s_per_s"] =
        benchmark::Counter(double(minuteOfAudio().durationMs()) / 1000.0 * double(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_Mp3WriterMinute(benchmark::State& state) {
    const PcmBuffer& pcm = minuteOfAudio();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.mp3"));
    for (auto _ : state) {
        if (!writeMp3(pcm, out)) {
            state.SkipWithError("the MP3 writer failed");
            break;
        }
    }
    setAudioRate(state);
    state.SetLabel(QStringLiteral("%1 KB").arg(QFile(out).size() / 1024).toStdString());
}
BENCHMARK(BM_Mp3WriterMinute)->UseRealTime()->Unit(benchmark::kMillisecond);

// Both encoders as whole processes on the same 60 s WAV file, in turn: the writer (mp3_encode, next
// to this program) and `ffmpeg -i in.wav -b:a 128k -compression_level 5 out.mp3` (LAME quality 5,
// the writer's own setting). Without ffmpeg only the writer runs, and the label says so.
void BM_Mp3EncodeWholeProcess(benchmark::State& state) {
    const QString writer = QCoreApplication::applicationDirPath() + QStringLiteral("/mp3_encode");
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.wav"));
    if (!writeWav(minuteOfAudio(), in)) {
        state.SkipWithError("cannot write the WAV input");
        return;
    }
    auto process = [](const QString& program, const QStringList& args) {
        return [program, args] {
            QProcess p;
            p.start(program, args);
            return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
    };
    std::vector<qv::bench::Variant> variants{
        {"writer", process(writer, {in, dir.filePath(QStringLiteral("writer.mp3"))})}};
    if (!ffmpeg.isEmpty())
        variants.push_back(
            {"ffmpeg",
             process(ffmpeg, {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                              QStringLiteral("-i"), in, QStringLiteral("-b:a"), QStringLiteral("128k"),
                              QStringLiteral("-compression_level"), QStringLiteral("5"),
                              dir.filePath(QStringLiteral("ffmpeg.mp3"))})});
    qv::bench::runInterleaved(state, variants);
    state.counters["audio_s"] = double(minuteOfAudio().durationMs()) / 1000.0;
    state.SetLabel(ffmpeg.isEmpty() ? "ffmpeg not installed: the anchor is skipped" : "60 s WAV, 128 kbit/s");
}
BENCHMARK(BM_Mp3EncodeWholeProcess)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

// The default sink's monitor, captured with parec: the samples, and for every chunk its arrival time
// and the frame count after it, so the time a frame reached the sink can be told back.
class SinkMonitor {
public:
    static constexpr int kRate = 44100;

    bool start(QString* why) {
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (parec.isEmpty()) {
            *why = QStringLiteral("parec not installed (package pulseaudio-utils)");
            return false;
        }
        parec_.start(parec, {QStringLiteral("--raw"), QStringLiteral("--format=float32le"),
                             QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"),
                             QStringLiteral("--latency-msec=5"), QStringLiteral("-d"),
                             QStringLiteral("@DEFAULT_MONITOR@")});
        // A client connecting to a monitor stalls the sink for a moment; let that pass.
        QElapsedTimer t;
        t.start();
        while (frames() == 0 && parec_.state() != QProcess::NotRunning && t.elapsed() < 5000) poll();
        wait(1000);
        if (parec_.state() != QProcess::Running || frames() == 0) {
            *why = QStringLiteral(
                "no PulseAudio sink monitor to capture (bench/media/pulse_bench.sh starts a server)");
            return false;
        }
        return true;
    }
    ~SinkMonitor() {
        parec_.kill();
        parec_.waitForFinished(2000);
    }
    qint64 frames() const { return qint64(samples_.size() / 2); }

    // Reads what has arrived for about `ms`, running the event loop meanwhile.
    void wait(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) poll();
    }
    // The sink time (ns on clock_) at which the first frame from `from` on louder than `level`
    // was played; -1 when none came within timeoutMs.
    qint64 firstLoud(qint64 from, float level, int timeoutMs) {
        QElapsedTimer t;
        t.start();
        qint64 scanned = from;
        while (t.elapsed() < timeoutMs) {
            poll();
            for (; scanned < frames(); ++scanned) {
                if (std::fabs(samples_[size_t(scanned) * 2]) < level &&
                    std::fabs(samples_[size_t(scanned) * 2 + 1]) < level)
                    continue;
                for (const auto& [ns, after] : chunks_)
                    if (after > scanned) return ns - (after - scanned) * 1000000000LL / kRate;
            }
        }
        return -1;
    }
    // Waits until `ms` of silence have arrived after everything played so far.
    bool quiet(int ms, float level, int timeoutMs) {
        QElapsedTimer t;
        t.start();
        qint64 silentFrom = frames();
        while (t.elapsed() < timeoutMs) {
            poll();
            for (qint64 f = silentFrom; f < frames(); ++f)
                if (std::fabs(samples_[size_t(f) * 2]) >= level ||
                    std::fabs(samples_[size_t(f) * 2 + 1]) >= level)
                    silentFrom = f + 1;
            if (frames() - silentFrom >= qint64(kRate) * ms / 1000) return true;
        }
        return false;
    }
    void setClock(const QElapsedTimer* clock) { clock_ = clock; }

private:
    void poll() {
        QCoreApplication::processEvents();
        parec_.waitForReadyRead(1);
        const QByteArray bytes = parec_.readAllStandardOutput();
        if (bytes.isEmpty()) return;
        pending_ += bytes;
        const qsizetype whole = pending_.size() / 8 * 8;  // two float channels per frame
        const auto* f = reinterpret_cast<const float*>(pending_.constData());
        samples_.insert(samples_.end(), f, f + whole / 4);
        pending_.remove(0, whole);
        chunks_.emplace_back(clock_ ? clock_->nsecsElapsed() : 0, frames());
    }

    QProcess parec_;
    QByteArray pending_;
    std::vector<float> samples_;
    std::vector<std::pair<qint64, qint64>> chunks_;
    const QElapsedTimer* clock_ = nullptr;
};

// The first recordings (Sound_Qv) of a built word book file.
QList<QByteArray> bookClips(const QString& path, int count) {
    qv::data::Session session;
    qv::data::Database& db = session.database(QStringLiteral("Book"));
    db.setFileName(path);
    db.setPassword(qv::data::CipherKeys().databasePassword());
    QList<QByteArray> out;
    try {
        qv::data::Query q(session);
        q.setDatabaseName(QStringLiteral("Book"));
        q.setSqlText(QStringLiteral("select Sound_Qv from TB_Word order by ID"));
        q.open();
        for (q.first(); !q.eof() && out.size() < count; q.next())
            out << q.fieldByName(QStringLiteral("Sound_Qv")).asBytes();
    } catch (const qv::data::DbError&) {
    }
    return out;
}

// Clips to play at the sink: clips the builder makes today, a bare tone (the anchor: sound from its
// first sample, played the same way), and any of QV_BENCH_CLIPS ("name=a.mp3,b.mp3;other=w_Kids.dat": MP3
// files, or the first eight recordings of a built word book, e.g. of an older build), each variant taking its
// clips in turn.
std::vector<std::pair<std::string, QList<QByteArray>>> sinkClips() {
    std::vector<std::pair<std::string, QList<QByteArray>>> out;
    qv::media::SpeechSynth synth;
    const qv::media::PinyinConverter pinyin;
    qv::tools::ClipSet clips(synth, pinyin, QString());
    QList<qv::tools::ClipSet::Id> ids;
    for (const char* word : {"house", "apple", "teacher", "window", "sister"})
        ids << clips.english(QString::fromLatin1(word), QStringLiteral("bench"));
    clips.produce();
    QList<QByteArray> made;
    for (const auto id : ids) made << clips.bytes(id);
    out.push_back({"clip", made});
    out.push_back({"tone", {qv::test::mp3Bytes(qv::test::sineTone(44100, 2, 800, 440.0, 0.6f))}});
    for (const QString& group : qEnvironmentVariable("QV_BENCH_CLIPS").split(';', Qt::SkipEmptyParts)) {
        const QString name = group.section('=', 0, 0);
        QList<QByteArray> files;
        for (const QString& path : group.section('=', 1).split(',', Qt::SkipEmptyParts)) {
            QFile f(path);
            if (path.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
                files << bookClips(path, 8);
            else if (f.open(QIODevice::ReadOnly))
                files << f.readAll();
        }
        if (!files.isEmpty()) out.push_back({name.toStdString(), files});
    }
    return out;
}

// From PlayRecordClip on the program's devices (the sound library of the program folder, opened as a
// module that sounds opens them; tempo 0, the default) to the clip's first sound (-40 dBFS) at the
// PulseAudio sink, as the sink's monitor shows it (parec's 5 ms capture latency adds the same to every
// variant). The variants run in turn; each is reported by median.
void BM_ClipToSoundAtPulseSink(benchmark::State& state) {
    qv::media::DeferredSystemAudio audio;
    audio.prepare();
    if (audio.isSilent()) {
        state.SkipWithError("no sound output device (bench/media/pulse_bench.sh starts a PulseAudio server)");
        return;
    }
    QElapsedTimer wall;
    wall.start();
    SinkMonitor monitor;
    monitor.setClock(&wall);
    QString why;
    if (!monitor.start(&why)) {
        state.SkipWithError(why.toStdString().c_str());
        return;
    }
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("Temp"));
    const qv::ProgramFolder folder(root.path());
    qv::media::SoundPlay play(audio.output());
    qv::media::SoundService service(play, folder);
    const auto clips = sinkClips();
    std::vector<qv::bench::Variant> variants;
    std::vector<size_t> next(clips.size(), 0);
    for (size_t v = 0; v < clips.size(); ++v)
        variants.push_back({clips[v].first, {}, [&, v] {
                                const QByteArray& clip =
                                    clips[v].second[int(next[v]++ % clips[v].second.size())];
                                if (!monitor.quiet(200, 0.01f, 3000)) return -1.0;
                                const qint64 from = monitor.frames();
                                const qint64 clicked = wall.nsecsElapsed();
                                service.PlayRecordClip(clip, false, 0);
                                const qint64 sounded = monitor.firstLoud(from, 0.01f, 3000);
                                service.StopClip();
                                // The sink renders a few milliseconds ahead of its clock, so a sound that
                                // starts at once can show a hair before the click.
                                return sounded < 0 ? -1.0 : std::max(0.0, double(sounded - clicked) / 1e6);
                            }});
    qv::bench::runInterleaved(state, variants);
}
BENCHMARK(BM_ClipToSoundAtPulseSink)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    qv::media::exitAfterSound(0);
}
