// The first click on each module after start: a fresh process per opening (bench_module_open
// --child <code>), set up as the program is at its main window (the same services, the sound
// devices not open yet, the learning record and review states, the main window shown), times the module's
// opening from the click to its frame painted (ModuleSwitcher's open, then a synchronous repaint of the
// window), wall and CPU (every thread's, and the window thread's alone), and for a module that sounds, from
// the click until the sound library is loaded and the devices are open (on their worker, started once the
// frame has painted) and until the codec library, whose load the opening started on a worker, is loaded
// (decoders_ready_ms). BM_FirstClickSound: a click sound in a fresh process that has not prepared the sound
// devices (--child-click), the window thread waiting for the library and the devices.
// QV_BENCH_BEFORE=<another build of bench_module_open> runs it in turn as "before". The program folder is
// build/program (QUORVEL_PROGRAM overrides it); the platform is offscreen unless QT_QPA_PLATFORM says
// otherwise. BM_FirstDecode: the first sound a fresh process decodes (--child-decode, ok.wav), the codec
// library's load apart. BM_FirstSpeech: the first word the program speaks in a fresh process (--child-speak),
// split into loading the speech library and the synthesis after it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <cstdio>
#include <ctime>

#include "app/about_form.h"
#include "app/library_guard.h"
#include "app/main_form.h"
#include "app/shell_state.h"
#include "bench_interleave.h"
#include "data/cipher_keys.h"
#include "data/session.h"
#include "lesson/learning_record.h"
#include "lesson/review_states.h"
#include "media/audio_reader.h"
#include "media/codec_library.h"
#include "media/sound_play.h"
#include "media/sound_recorder.h"
#include "media/sound_service.h"
#include "media/speech_synth.h"
#include "media/system_audio.h"
#include "module_factory.h"
#include "platform/chinese_ui.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/random.h"

namespace {

// Answers every box as a learner who closes it would, so no opening waits for a click.
class ClosingDialogs : public qv::Dialogs {
public:
    qv::MsgButton messageBox(const QString&, const QString&, qv::MsgIcon, qv::MsgButtons buttons,
                             QWidget*) override {
        return buttons.testFlag(qv::MsgButton::Cancel) ? qv::MsgButton::Cancel : qv::MsgButton::No;
    }
    std::optional<QString> chooseText(const QString&, const QString&, const QStringList&, QWidget*) override {
        return std::nullopt;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&, QWidget*) override {
        return std::nullopt;
    }
    QString openFile(const QString&, const QString&, const QString&, QWidget*) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, QWidget*) override { return {}; }
    QString selectFolder(const QString&, const QString&, QWidget*) override { return {}; }
    void showBalloon(const QString&, const QString&, const QRect&, int, QWidget*) override {}
    void hideBalloon() override {}
};

class NoDesktop : public qv::Desktop {
public:
    bool openUrl(const QString&) override { return true; }
    bool openMail(const QString&, const QString&, const QString&) override { return true; }
    bool openHelp(const QString&) override { return true; }
    bool openFolder(const QString&) override { return true; }
};

// CPU time of the calling thread.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// One opening in this process; prints "<wall ms> <cpu ms> <opened> <devices ready ms> <window cpu ms>
// <decoders ready ms>" (devices and decoders ready -1 when the module is one that does not sound; window
// cpu: the window thread's alone).
int child(int argc, char* argv[], int code) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    qv::UseChineseUi(app);
    const qv::ProgramFolder folder = qv::ProgramFolder::fromEnvironment();
    qv::UseInterfaceFonts(folder.root() + QStringLiteral("fonts"));
    QDir().mkpath(folder.path(QStringLiteral("Temp")));
    qv::IniFile settings(folder.path(QStringLiteral("Config.ini")));
    ClosingDialogs dialogs;
    NoDesktop desktop;
    qv::SystemClock clock;
    qv::Random random(clock);
    qv::data::Session session;
    qv::data::CipherKeys keys(&settings);
    qv::ShellState shell;
    qv::AppServices services{folder, settings, dialogs, desktop, clock, random, session, keys, shell};
    // At the main window the program has not loaded its sound library yet.
    qv::media::DeferredSystemAudio audio;
    qv::media::SoundPlay sound(audio.output());
    qv::media::SoundRecorder recorder(audio.input(), audio.output());
    qv::media::SoundService soundService(sound, folder, &recorder);
    services.sound = &sound;
    services.recorder = &recorder;
    services.soundService = &soundService;
    qv::LibraryGuard libraryGuard;
    services.libraryGuard = &libraryGuard;
    // The learning record and the review states, as the program has them at its main window.
    qv::lesson::LearningRecord record(folder.path(qv::lesson::LearningRecord::defaultFile()),
                                      keys.databasePassword(), clock, &dialogs);
    services.record = &record;
    services.learningLog = &record;
    qv::lesson::ReviewStates review(&record, clock, settings, session, folder);
    services.review = &review;
    qv::TAboutForm about(services);
    qv::TMainForm mainForm(services, qv::StandardModules());
    mainForm.setAboutForm(&about);
    mainForm.setDueForecast(&review);
    mainForm.show();
    mainForm.repaint();
    QApplication::processEvents();
    // A learner's first click comes well after the main window's first paint, when the review
    // states' worker (which the window's due figure starts) is done.
    review.waitForBuild();
    QApplication::processEvents();

    const double cpuStart = qv::bench::processCpuMs();
    const double windowCpuStart = threadCpuMs();
    QElapsedTimer t;
    t.start();
    mainForm.OpenModule(qv::ModuleCode(code));
    mainForm.repaint();
    const double wall = double(t.nsecsElapsed()) / 1e6;
    const double cpu = qv::bench::processCpuMs() - cpuStart;
    const double windowCpu = threadCpuMs() - windowCpuStart;
    const bool opened = shell.moduleCode == qv::ModuleCode(code);
    // What the frame's first paint started (the sound devices' opening) runs as the event loop goes on.
    QCoreApplication::sendPostedEvents();
    double devicesReady = -1;
    if (audio.isOpen() || qv::StandardModules().find(qv::ModuleCode(code))->sounds) {
        audio.open();
        devicesReady = double(t.nsecsElapsed()) / 1e6;
    }
    // The codec library the opening started loading on a worker: waits for that load.
    double decodersReady = -1;
    if (qv::StandardModules().find(qv::ModuleCode(code))->sounds && qv::media::Codecs())
        decodersReady = double(t.nsecsElapsed()) / 1e6;
    std::printf("%f %f %d %f %f %f\n", wall, cpu, opened ? 1 : 0, devicesReady, windowCpu, decodersReady);
    std::fflush(stdout);
    qv::media::exitAfterSound(opened ? 0 : 1);
    return 0;
}

// The first spoken word of a process; prints "<library load ms> <first word ms> <cpu ms>", the
// word's time counted from the start of the load.
int childSpeak(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const double cpuStart = qv::bench::processCpuMs();
    QElapsedTimer t;
    t.start();
    qv::media::SpeechSynth::pluginEngines();
    const double load = double(t.nsecsElapsed()) / 1e6;
    qv::media::SpeechSynth synth;
    const qv::media::PcmBuffer pcm = synth.speak(QStringLiteral("hello"), qv::media::englishVoice());
    const double word = double(t.nsecsElapsed()) / 1e6;
    std::printf("%f %f %f\n", load, word, qv::bench::processCpuMs() - cpuStart);
    return pcm.isEmpty() ? 1 : 0;
}

// The first sound a process decodes, the codec library loaded on the way; prints "<library load ms>
// <first block ms> <cpu ms>", the block's time counted from the start of the load.
int childDecode(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const qv::ProgramFolder folder = qv::ProgramFolder::fromEnvironment();
    const double cpuStart = qv::bench::processCpuMs();
    QElapsedTimer t;
    t.start();
    const bool loaded = qv::media::Codecs() != nullptr;
    const double load = double(t.nsecsElapsed()) / 1e6;
    qv::media::AudioReader reader;
    const bool block =
        loaded && reader.open(folder.path(QStringLiteral("ok.wav"))) && !reader.readBlock().empty();
    const double first = double(t.nsecsElapsed()) / 1e6;
    std::printf("%f %f %f\n", load, first, qv::bench::processCpuMs() - cpuStart);
    return block ? 0 : 1;
}

// A click sound played before anything prepared the sound devices (none of the program's own does:
// every module that sounds prepares them when it opens); prints "<play ms> <cpu ms> <silent> <again ms>":
// the window's thread waits that long in PlayFeedbackSound for the sound library and the devices, and
// the same sound on another player right after, on the open devices.
int childClick(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const qv::ProgramFolder folder = qv::ProgramFolder::fromEnvironment();
    qv::media::DeferredSystemAudio audio;
    qv::media::SoundPlay sound(audio.output());
    qv::media::SoundService soundService(sound, folder);
    const double cpuStart = qv::bench::processCpuMs();
    QElapsedTimer t;
    t.start();
    soundService.PlayFeedbackSound(1, QStringLiteral("ok.wav"));
    const double wall = double(t.nsecsElapsed()) / 1e6;
    const double cpu = qv::bench::processCpuMs() - cpuStart;
    // The same sound again, on the open devices: what the click costs once they are ready.
    t.restart();
    soundService.PlayFeedbackSound(2, QStringLiteral("ok.wav"));
    const double again = double(t.nsecsElapsed()) / 1e6;
    std::printf("%f %f %d %f\n", wall, cpu, audio.isSilent() ? 1 : 0, again);
    std::fflush(stdout);
    qv::media::exitAfterSound(sound.status(1) == qv::media::SoundPlay::Playing ? 0 : 1);
}

QString programFolder() {
    const QString env = qEnvironmentVariable("QUORVEL_PROGRAM");
    return env.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../program") : env;
}

// What a child says beside its wall time; an older child says only its CPU time.
struct ChildTimes {
    std::vector<double> cpu, ready, windowCpu, decoders;
};

// Runs one child; its wall time, with the rest in `times`; negative when it failed.
double openIn(const QString& exe, int code, ChildTimes& times) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORVEL_HOME"), programFolder());
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), "offscreen");
    p.setProcessEnvironment(env);
    p.start(exe, {QStringLiteral("--child"), QString::number(code)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return -1;
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char(' '));
    if (parts.size() < 3 || parts[2].trimmed() != QLatin1String("1")) return -1;
    times.cpu.push_back(parts[1].toDouble());
    if (parts.size() > 3 && parts[3].toDouble() >= 0) times.ready.push_back(parts[3].toDouble());
    if (parts.size() > 4) times.windowCpu.push_back(parts[4].toDouble());
    if (parts.size() > 5 && parts[5].toDouble() >= 0) times.decoders.push_back(parts[5].toDouble());
    return parts[0].toDouble();
}

void BM_FirstOpen(benchmark::State& state) {
    const int code = int(state.range(0));
    const QString self = QCoreApplication::applicationFilePath();
    const QString before = qEnvironmentVariable("QV_BENCH_BEFORE");
    ChildTimes now, then;
    std::vector<qv::bench::Variant> variants = {{"open", {}, [&] { return openIn(self, code, now); }}};
    if (!before.isEmpty()) variants.push_back({"before", {}, [&] { return openIn(before, code, then); }});
    qv::bench::runInterleaved(state, variants);
    state.counters["open_cpu_ms"] = qv::bench::median(now.cpu);
    if (!now.windowCpu.empty()) state.counters["open_window_cpu_ms"] = qv::bench::median(now.windowCpu);
    if (!now.ready.empty()) state.counters["sound_ready_ms"] = qv::bench::median(now.ready);
    if (!now.decoders.empty()) state.counters["decoders_ready_ms"] = qv::bench::median(now.decoders);
    if (!then.cpu.empty()) {
        state.counters["before_cpu_ms"] = qv::bench::median(then.cpu);
        state.counters["open_cpu_per_before"] = qv::bench::median(now.cpu) / qv::bench::median(then.cpu);
    }
    if (!then.windowCpu.empty()) state.counters["before_window_cpu_ms"] = qv::bench::median(then.windowCpu);
    const qv::ModuleInfo* info = qv::StandardModules().find(qv::ModuleCode(code));
    state.SetLabel(info ? info->frameName : "?");
}

// The figures a child run prints on one line, `count` of them; empty when it failed. `inProgram`:
// on the program folder as the learner's (QUORVEL_HOME).
QStringList childFigures(const QString& option, int count, bool inProgram) {
    QProcess p;
    if (inProgram) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORVEL_HOME"), programFolder());
        p.setProcessEnvironment(env);
    }
    p.start(QCoreApplication::applicationFilePath(), {option});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    const QStringList parts = QString::fromUtf8(p.readAllStandardOutput()).split(' ');
    return parts.size() == count ? parts : QStringList();
}

void BM_FirstClickSound(benchmark::State& state) {
    std::vector<double> cpu, again;
    bool silent = false;
    std::vector<qv::bench::Variant> variants = {{"first_click_sound", {}, [&]() -> double {
                                                     const QStringList parts = childFigures(
                                                         QStringLiteral("--child-click"), 4, true);
                                                     if (parts.isEmpty()) return -1;
                                                     cpu.push_back(parts[1].toDouble());
                                                     silent = parts[2].trimmed() == QLatin1String("1");
                                                     again.push_back(parts[3].toDouble());
                                                     return parts[0].toDouble();
                                                 }}};
    qv::bench::runInterleaved(state, variants);
    state.counters["first_click_sound_cpu_ms"] = qv::bench::median(cpu);
    state.counters["click_sound_open_devices_ms"] = qv::bench::median(again);
    state.SetLabel(silent ? "no sound server: the silent device" : "at the sound server");
}

void BM_FirstDecode(benchmark::State& state) {
    std::vector<double> load, cpu;
    std::vector<qv::bench::Variant> variants = {{"first_block", {}, [&]() -> double {
                                                     const QStringList parts = childFigures(
                                                         QStringLiteral("--child-decode"), 3, true);
                                                     if (parts.isEmpty()) return -1;
                                                     load.push_back(parts[0].toDouble());
                                                     cpu.push_back(parts[2].toDouble());
                                                     return parts[1].toDouble();
                                                 }}};
    qv::bench::runInterleaved(state, variants);
    state.counters["library_load_ms"] = qv::bench::median(load);
    state.counters["first_block_cpu_ms"] = qv::bench::median(cpu);
}

void BM_FirstSpeech(benchmark::State& state) {
    std::vector<double> load, cpu;
    std::vector<qv::bench::Variant> variants = {{"first_word", {}, [&]() -> double {
                                                     const QStringList parts = childFigures(
                                                         QStringLiteral("--child-speak"), 3, false);
                                                     if (parts.isEmpty()) return -1;
                                                     load.push_back(parts[0].toDouble());
                                                     cpu.push_back(parts[2].toDouble());
                                                     return parts[1].toDouble();
                                                 }}};
    qv::bench::runInterleaved(state, variants);
    state.counters["library_load_ms"] = qv::bench::median(load);
    state.counters["first_word_cpu_ms"] = qv::bench::median(cpu);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--child") return child(argc, argv, QByteArray(argv[2]).toInt());
    if (argc == 2 && QByteArray(argv[1]) == "--child-speak") return childSpeak(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "--child-click") return childClick(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "--child-decode") return childDecode(argc, argv);
    QCoreApplication app(argc, argv);
    // Every module with a frame of its own.
    for (const qv::ModuleInfo& m : qv::StandardModules().all())
        if (m.create)
            benchmark::RegisterBenchmark("BM_FirstOpen", BM_FirstOpen)
                ->Arg(int(m.code))
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(9);
    benchmark::RegisterBenchmark("BM_FirstClickSound", BM_FirstClickSound)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(9);
    benchmark::RegisterBenchmark("BM_FirstDecode", BM_FirstDecode)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(9);
    benchmark::RegisterBenchmark("BM_FirstSpeech", BM_FirstSpeech)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(9);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
