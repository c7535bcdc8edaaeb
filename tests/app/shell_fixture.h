#pragma once

#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "app/about_form.h"
#include "app/app_services.h"
#include "app/main_form.h"
#include "app/shell_state.h"
#include "data/cipher_keys.h"
#include "data/session.h"
#include "mocks/fake_clock.h"
#include "mocks/recording_desktop.h"
#include "mocks/scripted_dialogs.h"
#include "mocks/temp_program_folder.h"
#include "module_factory.h"
#include "platform/ini_file.h"
#include "platform/random.h"

namespace qv::test {

// A program folder, settings file and fake seams, with the real module frames.
struct ShellFixture {
    TempProgramFolder home;
    QTemporaryDir systemSettings;
    IniFile settings{home.path("Config.ini")};
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
    FakeClock clock;
    Random random{7u};
    data::Session session;
    data::CipherKeys keys{&settings};
    ShellState shell;
    AppServices services{home.folder(), settings, dialogs, desktop, clock, random, session, keys, shell};

    // The learner's home folder (where MP3 files go on a fresh install) is a throw-away one too.
    QTemporaryDir learnerHome;
    QByteArray realHome = qgetenv("HOME");

    ShellFixture() {
        // Keep the install-location value out of the machine's real settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systemSettings.path());
        qputenv("HOME", learnerHome.path().toUtf8());
    }
    ~ShellFixture() { qputenv("HOME", realHome); }

    std::unique_ptr<TMainForm> makeMainForm() {
        return std::make_unique<TMainForm>(services, StandardModules());
    }
};

}  // namespace qv::test
