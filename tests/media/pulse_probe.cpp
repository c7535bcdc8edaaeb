// Helper of the end-to-end sound test (pulse_e2e.sh), run against a real PulseAudio server:
//   pulse_probe play <input device description> <clip ms>
//       plays a generated tone through Qt Multimedia on the word player while the recorder
//       records the given input; checks the stopped notification's timing and the recording.
//   pulse_probe quit <clip ms>
//       plays a generated tone and ends the process as soon as it has been heard, as a learner
//       closing the program right after a sound; checks that the process ends cleanly.
//   pulse_probe unplug <module of the default sink>
//       plays a tone on one player, unloads that module (the device goes away, as a headset
//       unplugged), then plays it on another player, which opens a new stream; checks that both
//       clips end in time (the second is heard on the remaining sink).
//   pulse_probe unplug-playing <module of the last sink>
//       unloads that module while a long tone plays (the stream dies with its device); checks that
//       the clip ends soon after, and that a clip played with no device left ends as well.
//   pulse_probe suspend <sink>
//       suspends the sink while a long tone plays (the stream stands still, as with a stuck sound
//       server); checks that the clip is given up after the output's stall limit, and that after
//       the sink resumes a clip plays and ends in time.
//   pulse_probe analyze <raw s16le stereo 44.1 kHz file> <clip ms>
//       checks that a capture holds non-silent audio of about the clip's length.
//   pulse_probe chain <clip ms> <count> <pause s>
//       plays a tone clip <count> times as a module's automatic playback does (the auto-speak
//       chain, the clip router and the sound service), with the pause between the plays.
//   pulse_probe gaps <raw file> <clip ms> <count> <gap ms> <tolerance ms>
//       checks that a capture holds <count> clips of about the clip's length, separated by
//       silences of the gap's length within the tolerance.
// Exit code 0 when the checks pass; the measurements are printed either way.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "app/auto_speak_chain.h"
#include "app/clip_router.h"
#include "media/sound_play.h"
#include "media/sound_recorder.h"
#include "media/sound_service.h"
#include "media/system_audio.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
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

// The sounding stretches of a capture, [start, end) in ms, from the same 10 ms windows.
struct Stretch {
    int startMs = 0;
    int endMs = 0;
};

std::vector<Stretch> loudStretches(const std::vector<float>& interleaved, int channels, int rate) {
    const size_t window = size_t(rate / 100) * size_t(channels);
    std::vector<Stretch> out;
    bool inside = false;
    int index = 0;
    for (size_t start = 0; start + window <= interleaved.size(); start += window, ++index) {
        const bool loud = test::rms(interleaved, start, start + window) > 0.01;
        if (loud && !inside) out.push_back({index * 10, index * 10});
        if (loud) out.back().endMs = index * 10 + 10;
        inside = loud;
    }
    return out;
}

bool near(int measured, int expected, int tolerance) {
    return std::abs(measured - expected) <= tolerance;
}

std::vector<float> readCapture(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::printf("cannot read %s\n", qPrintable(path));
        return {};
    }
    const QByteArray raw = f.readAll();
    std::vector<float> samples(size_t(raw.size() / 2));
    const auto* s16 = reinterpret_cast<const qint16*>(raw.constData());
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(s16[i]) / 32768.0f;
    return samples;
}

// The machine's sound devices as the program opens them, through its sound library; false, said,
// when it has no output device or no library.
bool openSound(DeferredSystemAudio& audio) {
    audio.prepare();
    if (!audio.isSilent()) return true;
    std::printf("no sound output device %s\n", qPrintable(audio.error()));
    return false;
}

int analyze(const QString& path, int clipMs) {
    const std::vector<float> samples = readCapture(path);
    const Loudness l = loudPart(samples, 2, 44100);
    std::printf("capture: %lld ms in all, %d ms sounding over %d ms, RMS %.3f\n",
                qint64(samples.size() / 2) * 1000 / 44100, l.loudMs, l.spanMs, l.rms);
    // The whole clip, without gaps or cuts.
    return near(l.loudMs, clipMs, 60) && near(l.spanMs, clipMs, 60) && l.rms > 0.2 ? 0 : 1;
}

int play(const QString& inputName, int clipMs) {
    DeferredSystemAudio audio;
    if (!openSound(audio)) return 1;
    SoundPlay player(audio.output());
    SoundRecorder recorder(audio.input(), audio.output());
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

int quitAfterClip(int clipMs) {
    DeferredSystemAudio audio;
    if (!openSound(audio)) return 1;
    SoundPlay player(audio.output());
    if (!player.loadMemory(SoundPlay::kWordPlayer,
                           test::mp3Bytes(test::sineTone(44100, 2, clipMs, 440.0, 0.6f)))) {
        std::printf("clip cannot be loaded\n");
        return 1;
    }
    QObject::connect(&player, &SoundPlay::stopped, [](int p) {
        if (p == SoundPlay::kWordPlayer) QCoreApplication::quit();
    });
    player.play(SoundPlay::kWordPlayer);
    QTimer::singleShot(clipMs + 5000, [] {
        std::printf("timed out\n");
        QCoreApplication::exit(1);
    });
    return QCoreApplication::exec();
}

// Plays a player's loaded clip and waits for its stop notification; runs `meanwhile` `afterMs`
// into the clip. Returns the milliseconds the clip took, or -1 when it did not end within `limitMs`.
qint64 playToEnd(SoundPlay& player, int which, int limitMs, const std::function<void()>& meanwhile = {},
                 int afterMs = 0) {
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 took = -1;
    const auto stopped = QObject::connect(&player, &SoundPlay::stopped, [&](int p) {
        if (p != which) return;
        took = clock.elapsed();
        loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    if (meanwhile) QTimer::singleShot(afterMs, &loop, meanwhile);
    clock.start();
    player.play(which);
    loop.exec();
    QObject::disconnect(stopped);
    return took;
}

bool pactl(const QStringList& args) {
    const bool ok = QProcess::execute(QStringLiteral("pactl"), args) == 0;
    std::printf("pactl %s: %s\n", qPrintable(args.join(QLatin1Char(' '))), ok ? "done" : "failed");
    return ok;
}

bool unloadModule(const QString& module) {
    return pactl({QStringLiteral("unload-module"), module});
}

int unplug(const QString& module) {
    DeferredSystemAudio audio;
    if (!openSound(audio)) return 1;
    SoundPlay player(audio.output());
    constexpr int kOther = 0;
    const QByteArray tone = test::mp3Bytes(test::sineTone(44100, 2, 250, 440.0, 0.6f));
    if (!player.loadMemory(SoundPlay::kWordPlayer, tone) || !player.loadMemory(kOther, tone)) return 1;
    const qint64 first = playToEnd(player, SoundPlay::kWordPlayer, 6000);
    if (!unloadModule(module)) return 1;
    // Qt hears of the change from the server a moment later (a learner's next clip comes later still).
    QThread::msleep(500);
    const qint64 second = playToEnd(player, kOther, 6000);
    std::printf("first clip ended after %lld ms, the one after the device went after %lld ms\n", first,
                second);
    return first >= 0 && second >= 0 ? 0 : 1;
}

int unplugPlaying(const QString& module) {
    DeferredSystemAudio audio;
    if (!openSound(audio)) return 1;
    SoundPlay player(audio.output());
    constexpr int kLongMs = 4000, kCutMs = 1500;
    if (!player.loadMemory(SoundPlay::kWordPlayer,
                           test::mp3Bytes(test::sineTone(44100, 2, kLongMs, 440.0, 0.6f))))
        return 1;
    bool unloaded = false;
    const qint64 cut = playToEnd(
        player, SoundPlay::kWordPlayer, kLongMs + 8000, [&] { unloaded = unloadModule(module); }, kCutMs);
    QThread::msleep(500);
    const qint64 none = playToEnd(player, SoundPlay::kWordPlayer, 3000);
    std::printf("long clip ended after %lld ms (device gone at %d ms), a clip with no device after %lld ms\n",
                cut, kCutMs, none);
    // Ended by the device's going, well before the clip's own end.
    return unloaded && cut >= kCutMs && cut < kCutMs + 1500 && none >= 0 ? 0 : 1;
}

int suspendWhilePlaying(const QString& sink) {
    DeferredSystemAudio audio;
    if (!openSound(audio)) return 1;
    SoundPlay player(audio.output());
    constexpr int kLongMs = 9000, kCutMs = 1500, kStallLimitMs = 5000;
    const QByteArray longTone = test::mp3Bytes(test::sineTone(44100, 2, kLongMs, 440.0, 0.6f));
    if (!player.loadMemory(SoundPlay::kWordPlayer, longTone)) return 1;
    bool suspended = false;
    const qint64 cut = playToEnd(
        player, SoundPlay::kWordPlayer, kLongMs + 5000,
        [&] {
            suspended = pactl({QStringLiteral("suspend-sink"), sink, QStringLiteral("1")});
        },
        kCutMs);
    const bool resumed = pactl({QStringLiteral("suspend-sink"), sink, QStringLiteral("0")});
    if (!player.loadMemory(SoundPlay::kWordPlayer,
                           test::mp3Bytes(test::sineTone(44100, 2, 250, 440.0, 0.6f))))
        return 1;
    const qint64 after = playToEnd(player, SoundPlay::kWordPlayer, 6000);
    std::printf(
        "long clip given up after %lld ms (sink suspended at %d ms), a clip after the sink resumed took %lld "
        "ms\n",
        cut, kCutMs, after);
    // The limit counts from the position's last move, which on a sink that was idle can come a
    // little after the start.
    const bool givenUp = cut >= kStallLimitMs && cut < kCutMs + kStallLimitMs + 1500;
    return suspended && resumed && givenUp && after >= 250 ? 0 : 1;
}

// One item whose foreign clip is the tone; the chain plays it `count` times.
class ToneList : public AutoSpeakList {
public:
    ToneList(SoundService& sounds, QByteArray clip) : sounds_(sounds), clip_(std::move(clip)) {}
    quint64 playAutoClip(ClipKind) override {
        std::printf("clip %d at %lld ms\n", ++played_, clock_.isValid() ? clock_.elapsed() : 0);
        if (!clock_.isValid()) clock_.start();
        return sounds_.PlayRecordClip(clip_, false, 0);
    }
    bool atLastItem() const override { return true; }
    void toFirstItem() override {}
    void toNextItem() override {}

private:
    SoundService& sounds_;
    QByteArray clip_;
    int played_ = 0;
    QElapsedTimer clock_;
};

int chain(int clipMs, int count, int pauseSeconds) {
    DeferredSystemAudio audio;
    if (!openSound(audio)) return 1;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Temp"));
    ProgramFolder folder(dir.path());
    IniFile ini(dir.filePath(QStringLiteral("settings.ini")));
    SoundPlay player(audio.output());
    SoundService sounds(player, folder);
    ToneList list(sounds, test::mp3Bytes(test::sineTone(44100, 2, clipMs, 440.0, 0.6f)));
    AutoSpeakChain chain(
        list, AutoSpeakOptions{Setting<int>(ini, "Probe", "QvSpeakCiShu", count),
                               Setting<int>(ini, "Probe", "ChiSpeakCiShu", 1),
                               Setting<int>(ini, "Probe", "JGTime", pauseSeconds),
                               Setting<bool>(ini, "Probe", "SpeakChinese", false), [] { return false; }});
    ClipRouter router([&chain]() -> ClipEndListener* { return &chain; });
    router.attach(player);
    QObject::connect(&chain, &AutoSpeakChain::reachedEnd, [] { QCoreApplication::quit(); });
    chain.start();
    QTimer::singleShot(count * (clipMs + pauseSeconds * 1000 + 3000) + 3000, [] {
        std::printf("timed out\n");
        QCoreApplication::exit(1);
    });
    return QCoreApplication::exec();
}

int gaps(const QString& path, int clipMs, int count, int gapMs, int tolerance) {
    const std::vector<Stretch> found = loudStretches(readCapture(path), 2, 44100);
    bool ok = int(found.size()) == count;
    std::printf("capture: %d clips (%d expected)\n", int(found.size()), count);
    for (size_t i = 0; i < found.size(); ++i) {
        const int length = found[i].endMs - found[i].startMs;
        // The first clip opens the stream: the sink rewinds what it had rendered ahead to play it
        // at once, and the monitor does not see the rewound part, so its start may be missing.
        const bool lengthOk = i == 0 ? length > clipMs / 2 : near(length, clipMs, 60);
        std::printf("  clip at %d ms, %d ms long%s", found[i].startMs, length,
                    lengthOk ? "" : " (wrong length)");
        ok = ok && lengthOk;
        if (i > 0) {
            const int gap = found[i].startMs - found[i - 1].endMs;
            const bool gapOk = near(gap, gapMs, tolerance);
            std::printf(", %d ms after the one before%s", gap, gapOk ? "" : " (wrong gap)");
            ok = ok && gapOk;
        }
        std::printf("\n");
    }
    return ok ? 0 : 1;
}

int run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("analyze")) return analyze(args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("play")) return play(args[2], args[3].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("quit")) return quitAfterClip(args[2].toInt());
    if (args.size() == 3 && args[1] == QLatin1String("unplug")) return unplug(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("unplug-playing")) return unplugPlaying(args[2]);
    if (args.size() == 3 && args[1] == QLatin1String("suspend")) return suspendWhilePlaying(args[2]);
    if (args.size() == 5 && args[1] == QLatin1String("chain"))
        return chain(args[2].toInt(), args[3].toInt(), args[4].toInt());
    if (args.size() == 7 && args[1] == QLatin1String("gaps"))
        return gaps(args[2], args[3].toInt(), args[4].toInt(), args[5].toInt(), args[6].toInt());
    std::printf(
        "usage: pulse_probe play <input> <ms> | quit <ms> | unplug <module> | unplug-playing <module> | "
        "suspend <sink> |"
        " analyze <file> <ms> | chain <ms> <count> <pause s> |"
        " gaps <file> <ms> <count> <gap ms> <tolerance ms>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    exitAfterSound(run(argc, argv));
}
