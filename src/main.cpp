#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

#include "app/about_form.h"
#include "app/main_form.h"
#include "app/shell_state.h"
#include "data/cipher_keys.h"
#include "data/session.h"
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

    qv::TAboutForm about(services);
    if (about.exec() != QDialog::Accepted) return 0;

    qv::TMainForm mainForm(services, [&services](int code, QWidget* parent) {
        return qv::CreateModuleFrame(services, code, parent);
    });
    qv::TMiniForm miniForm(services);
    mainForm.setAboutForm(&about);
    mainForm.setMiniForm(&miniForm);
    mainForm.show();
    return app.exec();
}
