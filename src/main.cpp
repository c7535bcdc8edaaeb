#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <utility>

#include "app/about_form.h"
#include "app/clip_end_listener.h"
#include "app/clip_router.h"
#include "app/library_guard.h"
#include "app/main_form.h"
#include "app/program_icon.h"
#include "app/shell_state.h"
#include "app/system_set_form.h"
#include "data/cipher_keys.h"
#include "data/session.h"
#include "lesson/learning_record.h"
#include "lesson/review_states.h"
#include "media/sound_play.h"
#include "media/sound_recorder.h"
#include "media/sound_service.h"
#include "media/system_audio.h"
#include "module_factory.h"
#include "platform/chinese_ui.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/fonts.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/qt_dialogs.h"
#include "platform/random.h"
#include "platform/settings_notice.h"
#include "platform/single_instance.h"
#include "userlib/import_journal.h"
#include "userlib/library_voicings.h"
#include "words/mini_form.h"

namespace {

int run(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quorvel.quorvel"));

    // Standard buttons, context menus and file dialogs in Chinese.
    if (!qv::UseChineseUi(app)) qWarning("Qt's Chinese translation (qtbase_zh_CN.qm) is missing.");

    const qv::ProgramFolder folder = qv::ProgramFolder::fromEnvironment();
    // A second start on the same learner's folder brings the running program to the front.
    qv::SingleInstance instance(folder.userRoot());
    if (!instance.claim()) {
        qInfo("Quorvel already runs on %s; it was asked to come to the front.",
              qPrintable(folder.userRoot()));
        return 0;
    }
    // The interface's own CJK faces, before the first window asks for a font.
    qv::UseInterfaceFonts(folder.root() + QStringLiteral("fonts"));
    // The window to bring forward: the start-up window while it shows, else the mini word window
    // while it stands in for the main window, else the main window.
    QPointer<QWidget> aboutWindow, mainWindow, miniWindow;
    QObject::connect(&instance, &qv::SingleInstance::activationRequested, [&] {
        for (QWidget* w : {miniWindow.data(), mainWindow.data(), aboutWindow.data()}) {
            if (!w || !w->isVisible()) continue;
            if (w->isMinimized()) w->showNormal();
            w->raise();
            w->activateWindow();
            return;
        }
    });
    // Scripted runs of an installed program (its tests, the package check) end it after this many
    // milliseconds, without the closing question.
    // exit() also ends the start-up window's own loop; quit() would wait for the main loop.
    if (const int quitAfter = qEnvironmentVariableIntValue("QUORVEL_QUIT_AFTER_MS"); quitAfter > 0)
        QTimer::singleShot(quitAfter, &app, [] { QCoreApplication::exit(0); });

    QDir().mkpath(folder.path(QStringLiteral("Temp")));
    qv::IniFile settings(folder.path(QStringLiteral("Config.ini")));
    qv::QtDialogs dialogs;
    qv::SettingsFailureNotice settingsNotice(settings, dialogs);
    qv::QtDesktop desktop(folder);
    qv::SystemClock clock;
    qv::Random random(clock);
    qv::data::Session session;
    qv::data::CipherKeys keys(&settings);
    qv::ShellState shell;
    qv::AppServices services{folder, settings, dialogs, desktop, clock, random, session, keys, shell};
    qv::LibraryGuard libraryGuard;
    services.libraryGuard = &libraryGuard;
    // The own entries' recordings go on past the library window; the end of the run stops them
    // after the entry being recorded, before the library connection closes.
    qv::userlib::LibraryVoicings voicings(services);
    services.voicings = &voicings;
    services.ownRecordings = &voicings.recordings();

    // The sound player and recorder live for the whole run; without a sound device they run silently.
    // The sound library and the devices are opened when first needed (a module that plays or
    // records, the settings' samples, the first sound), never at start.
    qv::media::DeferredSystemAudio audio;
    audio.setFailureNotice([&](const QString& message) {
        dialogs.messageBox(message, QStringLiteral("提示"), qv::MsgIcon::Warning, qv::MsgButton::Ok,
                           mainWindow);
    });
    qv::media::SoundPlay sound(audio.output());
    qv::media::SoundRecorder recorder(audio.input(), audio.output());
    qv::media::SoundService soundService(sound, folder, &recorder);
    services.sound = &sound;
    services.recorder = &recorder;
    services.soundService = &soundService;

    // The learning record opens its file on a thread of its own, and the review states are built
    // from it on a worker when first asked for. The main window is the first to use them: both
    // wait for the start-up window's first paint, so that the key derivation does not compete
    // with it for the processor.
    std::optional<qv::lesson::LearningRecord> record;
    std::optional<qv::lesson::ReviewStates> review;
    const auto openRecord = [&] {
        record.emplace(folder.path(qv::lesson::LearningRecord::defaultFile()), keys.databasePassword(), clock,
                       &dialogs);
        services.record = &*record;
        services.learningLog = &*record;
        review.emplace(&*record, clock, settings, session, folder);
        services.review = &*review;
    };

    qv::TAboutForm about(services);
    aboutWindow = &about;
    // The start-up window is up: now the learning record, the window icon (the frameless start-up
    // window shows none), and the sweep of the sockets earlier versions left in the temporary
    // folder.
    bool restStarted = false;
    const auto startTheRest = [&] {
        if (std::exchange(restStarted, true)) return;
        openRecord();
        QApplication::setWindowIcon(qv::ProgramIcon());
        qv::SingleInstance::removeStaleSockets(QDir::tempPath());
    };
    QObject::connect(&about, &qv::TAboutForm::firstPainted, &app, startTheRest);
    if (about.exec() != QDialog::Accepted) return 0;
    startTheRest();

    qv::TMainForm mainForm(services, qv::StandardModules());
    qv::TMiniForm miniForm(services);
    mainForm.setAboutForm(&about);
    mainForm.setMiniForm(&miniForm);
    mainForm.setSystemSetForm(
        [&](QWidget* parent) { return new qv::TSystemSetForm(sound, settings, dialogs, folder, parent); });
    mainForm.setDueForecast(&*review);

    // The end of every clip on the word player goes to the module that plays automatically.
    qv::ClipRouter router([&]() -> qv::ClipEndListener* {
        if (shell.moduleCode == qv::ModuleCode::MiniWord) return miniForm.clipEndListener();
        qv::ModuleFrame* frame = mainForm.activeFrame();
        return frame ? frame->clipEndListener() : nullptr;
    });
    router.attach(sound);
    // Without the codec library nothing can be heard: said once, from the event loop, not from
    // within the module step whose load failed.
    QObject::connect(
        &sound, &qv::media::SoundPlay::codecsMissing, &mainForm,
        [&](const QString& message) { dialogs.showError(message, &mainForm); }, Qt::QueuedConnection);
    mainWindow = &mainForm;
    settingsNotice.setWindow(&mainForm);
    miniWindow = &miniForm;
    mainForm.show();
    // An import that the end of the last run cut short is told once the window is up.
    QTimer::singleShot(0, &mainForm, [&] { qv::userlib::ReportInterruptedImport(services, &mainForm); });
    return app.exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    const int code = run(argc, argv);
    // Every window, database and file is closed by now.
    qv::media::exitAfterSound(code);
}
