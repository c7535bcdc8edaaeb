/*
 * Sets up in one object what a library test needs: a temporary folder, settings, fake clock,
 * desktop and dialogs, and a session with an empty library. Tests take a store from it, and find
 * and click child widgets by object name.
 */
#pragma once

#include <QAbstractButton>
#include <QSettings>

#include "app/app_services.h"
#include "app/shell_state.h"
#include "data/cipher_keys.h"
#include "data/database_registry.h"
#include "data/session.h"
#include "mocks/fake_clock.h"
#include "mocks/recording_desktop.h"
#include "mocks/scripted_dialogs.h"
#include "mocks/temp_program_folder.h"
#include "platform/ini_file.h"
#include "platform/random.h"
#include "user_library_fixture.h"
#include "userlib/user_library_store.h"

namespace qv::test {

// A program folder with an empty user library "data\u_Data.dat" on the User_Data connection, the
// fake seams and the services a library frame or import dialog is made with.
struct UserLibFixture {
    // Order matters: members are built top to bottom, and settings needs home, keys needs
    // settings, services needs all the others. Destruction runs backwards, so the session goes
    // before the folder.
    TempProgramFolder home;
    IniFile settings{home.path("Config.ini")};
    ScriptedDialogs dialogs;
    RecordingDesktop desktop;
    FakeClock clock;
    // The fixed seed makes random choices repeat from run to run.
    Random random{7u};
    data::Session session;
    data::CipherKeys keys{&settings};
    ShellState shell;
    AppServices services{home.folder(), settings, dialogs, desktop, clock, random, session, keys, shell};

    UserLibFixture() {
        MakeUserLibrary(session, home.path("data/u_Data.dat"), QString::fromLatin1(data::kUserData));
    }

    // Each call makes a new store on the same session and connection, with the field key taken
    // from the kind.
    userlib::UserLibraryStore store(bool words = true) {
        const userlib::LibraryKind kind =
            words ? userlib::LibraryKind::Words() : userlib::LibraryKind::Sentences();
        return userlib::UserLibraryStore(session, kind, kind.fieldKey(keys),
                                         QString::fromLatin1(data::kUserData));
    }

    // Searches all descendants, not just direct children. A missing name or wrong type aborts the
    // test program, so callers need no null check.
    template <typename W = QAbstractButton>
    static W* child(QObject* parent, const char* name) {
        W* w = parent->findChild<W*>(QLatin1String(name));
        if (!w) qFatal("no child %s", name);
        return w;
    }
    static void click(QObject* parent, const char* name) { child<QAbstractButton>(parent, name)->click(); }
};

}  // namespace qv::test
