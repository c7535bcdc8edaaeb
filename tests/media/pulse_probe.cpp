// Helper of the end-to-end sound test (pulse_e2e.sh), run against a real PulseAudio server:
//   pulse_probe play <input device description> <clip ms>
//       plays a generated tone through Qt Multimedia on the word player while the recorder
//       records the given input; checks the stopped notification's timing and the recording.
//   pulse_probe analyze <raw s16le stereo 44.1 kHz file> <clip ms>
//       checks that a capture holds non-silent audio of about the clip's length.
// Exit code 0 when the checks pass; the measurements are printed either way.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "media/qt_audio_device.h"
#include "media/sound_play.h"
#include "media/sound_recorder.h"
#include "test_sounds.h"

using namespace qv;
using namespace qv::media;

namespace {

// The sounding part of a capture, in 10 ms windows whose RMS is above -40 dBFS: how many there
// are, the span from the first to the last, and their RMS.
struct Loudness {
    int loudMs = 0;
    int spanMs = 0;
    double rms = 0;
};

Loudness loudPart(const std::vector<float>& interleaved, int channels, int rate) {
    const size_t window = size_t(rate / 100) * size_t(channels);
    Loudness l;
    int first = -1, last = -1, index = 0;
    double sum = 0;
    size_t count = 0;
    for (size_t start = 0; start + window <= interleaved.size(); start += window, ++index) {
        const double r = test::rms(interleaved, start, start + window);
        if (r > 0.01) {
            l.loudMs += 10;
            if (first < 0) first = index;
            last = index;
            sum += r * r * double(window);
            count += window;
        }
    }
    l.spanMs = first < 0 ? 0 : (last - first + 1) * 10;
    l.rms = count ? std::sqrt(sum / double(count)) : 0.0;
    return l;
}

bool near(int measured, int expected, int tolerance) {
    return std::abs(measured - expected) <= tolerance;
}

int analyze(const QString& path, int clipMs) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::printf("cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray raw = f.readAll();
    std::vector<float> samples(size_t(raw.size() / 2));
    const auto* s16 = reinterpret_cast<const qint16*>(raw.constData());
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(s16[i]) / 32768.0f;
    const Loudness l = loudPart(samples, 2, 44100);
    std::printf("capture: %lld ms in all, %d ms sounding over %d ms, RMS %.3f\n",
                qint64(samples.size() / 2) * 1000 / 44100, l.loudMs, l.spanMs, l.rms);
    // The whole clip, without gaps or cuts.
    return near(l.loudMs, clipMs, 60) && near(l.spanMs, clipMs, 60) && l.rms > 0.2 ? 0 : 1;
}

int play(const QString& inputName, int clipMs) {
    SystemAudio audio = createSystemAudio();
    if (audio.silentDevice) {
        std::printf("no sound output device\n");
        return 1;
    }
    SoundPlay player(*audio.output);
    SoundRecorder recorder(*audio.input, *audio.output);
    int input = -1;
    for (int i = 0; i < recorder.inputDeviceCount(); ++i)
        if (recorder.inputDeviceName(i) == inputName) input = i;
    if (input < 0 && inputName != QLatin1String("-")) {
        std::printf("input device %s not listed; inputs:\n", qPrintable(inputName));
        for (int i = 0; i < recorder.inputDeviceCount(); ++i)
            std::printf("  %s\n", qPrintable(recorder.inputDeviceName(i)));
        return 1;
    }
    if (input >= 0 && recorder.selectInputDevice(input) != 0) {
        std::printf("input device cannot be selected\n");
        return 1;
    }

    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp3"));
    QFile f(clip);
    f.open(QIODevice::WriteOnly);
    f.write(test::mp3Bytes(test::sineTone(44100, 2, clipMs, 440.0, 0.6f)));
    f.close();
    if (!player.loadFile(SoundPlay::kWordPlayer, clip)) {
        std::printf("clip cannot be loaded\n");
        return 1;
    }

    int result = 1;
    QElapsedTimer clock;
    qint64 stoppedAt = -1;
    QObject::connect(&player, &SoundPlay::stopped, [&](int p) {
        if (p != SoundPlay::kWordPlayer) return;
        stoppedAt = clock.elapsed();
        // Keep recording a little longer so the tail reaches the recorder too.
        QTimer::singleShot(1500, [&] {
            if (input >= 0) {
                recorder.StopRecorder();
            } else {
                std::printf("stopped notification %lld ms after play\n", stoppedAt);
                QCoreApplication::quit();
            }
        });
    });
    QObject::connect(&recorder, &SoundRecorder::recordingFinalizationDone, [&](int rc) {
        const auto rec = recorder.lastRecording();
        const Loudness l = rec ? loudPart(rec->samples, rec->channels, rec->sampleRate) : Loudness{};
        std::printf("stopped notification %lld ms after play\n", stoppedAt);
        std::printf("recording: result %d, %lld ms at %d Hz, %d ms sounding over %d ms, RMS %.3f\n", rc,
                    rec ? rec->durationMs() : 0, rec ? rec->sampleRate : 0, l.loudMs, l.spanMs, l.rms);
        const bool timing = stoppedAt >= clipMs && stoppedAt < clipMs + 800;
        const bool recorded = rc == 0 && rec && rec->sampleRate == 44100 && near(l.loudMs, clipMs, 150) &&
                              near(l.spanMs, clipMs, 150) && l.rms > 0.1;
        result = timing && recorded ? 0 : 1;
        QCoreApplication::quit();
    });
    if (input >= 0) recorder.StartRecording(input, 0);
    // Let the capture settle before the clip starts.
    QTimer::singleShot(300, [&] {
        clock.start();
        player.play(SoundPlay::kWordPlayer);
    });
    QTimer::singleShot(clipMs + 8000, [] {
        std::printf("timed out\n");
        QCoreApplication::exit(1);
    });
    const int rc = QCoreApplication::exec();
    return rc != 0 ? rc : result;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("analyze")) return analyze(args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("play")) return play(args[2], args[3].toInt());
    std::printf("usage: pulse_probe play <input> <ms> | analyze <file> <ms>\n");
    return 2;
}
