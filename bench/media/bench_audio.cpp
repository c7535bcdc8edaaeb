// How long a course clip takes to reach the sound device after PlayRecordClip (temp file, opening,
// decoder thread, tempo change at -50), and how fast the MP3 writer encodes compared with running
// `ffmpeg -i in.wav -b:a 128k out.mp3` on the same audio.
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

#include "media/mp3_writer.h"
#include "media/pcm_buffer.h"
#include "media/sound_play.h"
#include "media/sound_service.h"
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

// Arg 0: the plain command line (ffmpeg's LAME default quality); arg 1: LAME quality 5, the
// writer's own setting, for a like-for-like comparison.
void BM_FfmpegMinute(benchmark::State& state) {
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        state.SkipWithError("ffmpeg not installed");
        return;
    }
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.wav"));
    const QString out = dir.filePath(QStringLiteral("out.mp3"));
    if (!writeWav(minuteOfAudio(), in)) {
        state.SkipWithError("cannot write the WAV input");
        return;
    }
    QStringList args{QStringLiteral("-y"),
                     QStringLiteral("-loglevel"),
                     QStringLiteral("error"),
                     QStringLiteral("-i"),
                     in,
                     QStringLiteral("-b:a"),
                     QStringLiteral("128k")};
    if (state.range(0) == 1) args << QStringLiteral("-compression_level") << QStringLiteral("5");
    args << out;
    for (auto _ : state) {
        QProcess process;
        process.start(ffmpeg, args);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
    }
    setAudioRate(state);
    state.SetLabel(QStringLiteral("%1 KB").arg(QFile(out).size() / 1024).toStdString());
}
BENCHMARK(BM_FfmpegMinute)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
