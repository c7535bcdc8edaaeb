#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/about_form.h"
#include "app/clip_end_listener.h"
#include "app/clip_router.h"
#include "app/full_screen_form.h"
#include "app/main_form.h"
#include "app/shell_state.h"
#include "app/system_set_form.h"
#include "data/cipher_keys.h"
#include "data/session.h"
#include "media/qt_audio_device.h"
#include "media/sound_play.h"
#include "media/sound_recorder.h"
#include "media/sound_service.h"
#include "module_factory.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/qt_dialogs.h"
#include "platform/random.h"
#include "words/mini_form.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvel"));

    // Standard buttons and context menus in Chinese.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    const qv::ProgramFolder folder = qv::ProgramFolder::fromEnvironment();
    QDir().mkpath(folder.path(QStringLiteral("Temp")));
    qv::IniFile settings(folder.path(QStringLiteral("Config.ini")));
    qv::QtDialogs dialogs;
    qv::QtDesktop desktop(folder);
    qv::SystemClock clock;
    qv::Random random(clock);
    qv::data::Session session;
    qv::data::CipherKeys keys(&settings);
    qv::ShellState shell;
    qv::AppServices services{folder, settings, dialogs, desktop, clock, random, session, keys, shell};

    // The sound player and recorder live for the whole run; without a sound device they run silently.
    qv::media::SystemAudio audio = qv::media::createSystemAudio();
    qv::media::SoundPlay sound(*audio.output);
    qv::media::SoundRecorder recorder(*audio.input, *audio.output);
    qv::media::SoundService soundService(sound, folder, &recorder);
    services.sound = &sound;
    services.recorder = &recorder;
    services.soundService = &soundService;

    qv::TAboutForm about(services);
    if (about.exec() != QDialog::Accepted) return 0;

    qv::TMainForm mainForm(services, qv::StandardModules());
    qv::TFullScreenForm fullScreen;
    qv::TMiniForm miniForm(services);
    mainForm.setAboutForm(&about);
    mainForm.setMiniForm(&miniForm);
    mainForm.setFullScreenForm(&fullScreen);
    qv::TSystemSetForm systemSet(sound, settings, folder, &mainForm);
    mainForm.setSystemSetForm(&systemSet);

    // The end of every clip on the word player goes to the module that plays automatically.
    qv::ClipRouter router(shell, [&]() -> qv::ClipEndListener* {
        if (shell.moduleCode == qv::ModuleCode::MiniWord) return miniForm.clipEndListener();
        qv::ModuleFrame* frame = mainForm.activeFrame();
        return frame ? frame->clipEndListener() : nullptr;
    });
    router.attach(sound);
    mainForm.show();
    return app.exec();
}
