#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include "platform/app_path.h"
#include "platform/color_scheme.h"
#include "shell_fixture.h"

using namespace qv;
using qv::test::ShellFixture;

namespace {

// Paints the window and delivers what its first paint queued.
void paintOnce(TAboutForm& about) {
    about.grab();
    QCoreApplication::processEvents();
}

}  // namespace

class TestAboutForm : public QObject {
    Q_OBJECT
private slots:
    void creationEmptiesTempAndRemovesLeftCopies() {
        ShellFixture f;
        f.home.writeFile("Temp/Sound.mp3", "x");
        f.home.writeFile("Temp/sub/deeper/Word.MP3", "y");
        const QString readOnly = f.home.writeFile("Temp/Explain.dat", "z");
        QFile::setPermissions(readOnly, QFile::ReadOwner);
        f.home.writeFile("data/keep.dat", "k");
        f.home.writeFile("data/.qvcopy-Ab12Cd", "a restore killed half-way");
        TAboutForm about(f.services);
        QDir temp(f.home.path("Temp"));
        QVERIFY(temp.exists());
        QCOMPARE(temp.entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
        QVERIFY(temp.exists("sub/deeper"));  // sub-folders are emptied, not removed
        QCOMPARE(QDir(f.home.path("Temp/sub/deeper")).entryList(QDir::Files).size(), 0);
        QVERIFY(QFile::exists(f.home.path("data/keep.dat")));
        QVERIFY(!QFile::exists(f.home.path("data/.qvcopy-Ab12Cd")));
    }

    // The install folder is recorded once the window has painted, not while it is being made.
    void theFirstPaintRecordsTheInstallFolder() {
        ShellFixture f;
        QVERIFY(writeAppPathValue(QStringLiteral("/before/")));
        TAboutForm about(f.services);
        QCOMPARE(readAppPathValue(), QStringLiteral("/before/"));
        paintOnce(about);
        QCOMPARE(readAppPathValue(), QDir::toNativeSeparators(f.home.folder().root()));
        // Later paints (the window reused as the about box) write nothing more.
        QVERIFY(writeAppPathValue(QStringLiteral("/moved/")));
        paintOnce(about);
        QCOMPARE(readAppPathValue(), QStringLiteral("/moved/"));
    }

    void anInstalledCopyRecordsNoInstallFolder() {
        ShellFixture f;
        QVERIFY(writeAppPathValue(QStringLiteral("/before/")));
        const ProgramFolder installed(f.home.folder().root(), f.home.path("learner"));
        AppServices services{installed, f.settings, f.dialogs, f.desktop, f.clock,
                             f.random,  f.session,  f.keys,    f.shell};
        TAboutForm about(services);
        paintOnce(about);
        QCOMPARE(readAppPathValue(), QStringLiteral("/before/"));
    }

    void missingTempFolderIsNotCreated() {
        ShellFixture f;
        QDir(f.home.path("Temp")).removeRecursively();
        TAboutForm about(f.services);
        QVERIFY(!QDir(f.home.path("Temp")).exists());
    }

    void undeletableEntryStopsTheWalk() {
        ShellFixture f;
        const QString a = f.home.writeFile("Temp/a_locked.dat", "x");
        const QString b = f.home.writeFile("Temp/b_free.dat", "y");
        // An immutable file cannot be removed even by root.
        if (QProcess::execute("chattr", {"+i", a}) != 0)
            QSKIP("the file system does not support immutable files");
        const bool completed = TAboutForm::EmptyFolder(f.home.path("Temp"));
        QProcess::execute("chattr", {"-i", a});
        QVERIFY(!completed);
        QVERIFY(QFile::exists(a));
        QVERIFY(QFile::exists(b));  // the walk stopped at the first failure
    }

    void showsForFourSecondsThenClosesWithOk() {
        ShellFixture f;
        TAboutForm about(f.services);
        about.show();
        QCOMPARE(about.findChild<QLabel*>("sLabel1")->text(), QString("Q u o r v e l"));
        QCOMPARE(about.findChild<QLabel*>("sLabel6")->text(), QString("8.0 Build 2017.12.12"));
        QVERIFY(about.timer1()->isActive());
        QCOMPARE(about.timer1()->interval(), 4000);
        about.Timer1Timer();
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    // The home page link opens the page and keeps the window up; a click anywhere else closes it.
    void theLinkOpensTheHomePageAndAClickElsewhereCloses() {
        ShellFixture f;
        TAboutForm about(f.services);
        about.show();
        auto* link = about.findChild<QLabel*>("WebLabel");
        QVERIFY(link);
        QCOMPARE(link->text(), TMainForm::homePage());
        // Pressed on the link and let go outside it: nothing opens.
        QTest::mousePress(link, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-20, -20));
        QVERIFY(f.desktop.urls.isEmpty());
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        QCOMPARE(f.desktop.urls, QStringList{TMainForm::homePage()});
        QVERIFY(about.isVisible());
        QVERIFY(about.timer1()->isActive());
        QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
        QCOMPARE(f.desktop.urls.size(), 1);
    }

    void schemeFromSettingsIsApplied_data() {
        QTest::addColumn<int>("scheme");
        for (int i = 0; i <= 4; ++i) QTest::newRow(qPrintable(QString::number(i))) << i;
    }
    void schemeFromSettingsIsApplied() {
        QFETCH(int, scheme);
        ShellFixture f;
        f.settings.writeInteger("SystemSet", "SkinColor", scheme);
        TAboutForm about(f.services);
        QCOMPARE(qApp->palette().color(QPalette::Window), ColorScheme::byIndex(scheme).mainColor());
    }

    void theSchemeChosenOnTheStatusBarIsTheOneTheNextStartApplies_data() {
        QTest::addColumn<int>("scheme");
        QTest::newRow("2") << 2;
        QTest::newRow("4") << 4;
    }
    void theSchemeChosenOnTheStatusBarIsTheOneTheNextStartApplies() {
        QFETCH(int, scheme);
        ShellFixture f;
        {
            auto w = f.makeMainForm();
            w->show();
            w->findChild<QToolButton*>(QStringLiteral("SkinButton%1").arg(scheme))->click();
        }
        // The next run starts from the plain look, before any main window exists.
        qApp->setPalette(QPalette());
        QVERIFY(qApp->palette().color(QPalette::Window) != ColorScheme::byIndex(scheme).mainColor());
        TAboutForm about(f.services);
        QCOMPARE(qApp->palette().color(QPalette::Window), ColorScheme::byIndex(scheme).mainColor());
    }
};

QTEST_MAIN(TestAboutForm)
#include "tst_about_form.moc"
