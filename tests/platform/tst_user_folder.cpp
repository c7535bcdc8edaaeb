// Where the learner's files live: beside the shipped data in a writable program folder, in the
// per-user data folder for an installed or read-only one, filled at first start and never
// overwritten afterwards.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "platform/program_folder.h"
#include "platform/user_folder.h"

namespace {

// Run as root, folder permissions stop nobody; the checks of a read-only folder run as the
// unprivileged "nobody" for as long as this object lives (the saved user id brings root back).
class Unprivileged {
public:
    Unprivileged() {
        if (geteuid() != 0) return;
        active_ = setresgid(65534, 65534, 0) == 0 && setresuid(65534, 65534, 0) == 0;
    }
    ~Unprivileged() {
        if (!active_) return;
        if (setresuid(0, 0, 0) != 0 || setresgid(0, 0, 0) != 0) qFatal("cannot return to root");
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    bool active_ = false;
};

bool writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr auto kReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr auto kReadOnlyDir = kReadOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
constexpr auto kOpenDir = kReadOnlyDir | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

// A shipped program folder: course data plus the empty starting files, all read-only.
class ShippedFolder {
public:
    ShippedFolder() {
        QFile::setPermissions(dir_.path(), kOpenDir);
        root_ = dir_.path() + QStringLiteral("/program");
        const QList<QPair<QString, QByteArray>> files = {{"Config.ini", "[SystemSet]\nFirstRun=1\n"},
                                                         {"data/u_Data.dat", "shipped user library"},
                                                         {"data/TempDB.dat", "shipped unfinished store"},
                                                         {"data/m_Data.dat", "course catalogue"},
                                                         {"Help/Main.htm", "<html></html>"}};
        for (const auto& [name, content] : files) {
            writeFile(root_ + '/' + name, content);
            QFile::setPermissions(root_ + '/' + name, kReadOnly);
        }
        for (const char* d : {"", "/data", "/Help"})
            QFile::setPermissions(root_ + QLatin1String(d), kReadOnlyDir);
        user_ = dir_.path() + QStringLiteral("/home");
        QDir().mkpath(user_);
        QFile::setPermissions(user_, kOpenDir);
    }
    ~ShippedFolder() {
        for (const char* d : {"", "/data", "/Help"})
            QFile::setPermissions(root_ + QLatin1String(d), kOpenDir);
    }
    const QString& root() const { return root_; }
    // A folder the unprivileged user may fill.
    const QString& user() const { return user_; }

private:
    QTemporaryDir dir_;
    QString root_;
    QString user_;
};

}  // namespace

class TestUserFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
        QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    }

    void eachPathGoesToItsSide_data() {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("learner");
        QTest::newRow("settings file") << "Config.ini" << true;
        QTest::newRow("user library, other case") << "Data\\u_Data.dat" << true;
        QTest::newRow("unfinished store") << "data\\TempDB.dat" << true;
        QTest::newRow("review queue") << "data\\WZStrList.dat" << true;
        QTest::newRow("temp file") << "Temp\\Sound.mp3" << true;
        QTest::newRow("temp folder, lower case, trailing") << "temp\\" << true;
        QTest::newRow("backup folder") << "Backup" << true;
        QTest::newRow("course catalogue") << "data\\m_Data.dat" << false;
        QTest::newRow("course book") << "data\\w_Core.dat" << false;
        QTest::newRow("help page") << "Help\\Main.htm" << false;
        QTest::newRow("feedback sound") << "ok.wav" << false;
        QTest::newRow("folder named like a file") << "Config.ini.bak" << false;
        QTest::newRow("sound under data") << "Data\\Eng.mp3" << false;
    }
    void eachPathGoesToItsSide() {
        QFETCH(QString, relative);
        QFETCH(bool, learner);
        QCOMPARE(qv::isLearnerPath(relative), learner);
        QTemporaryDir program, user;
        const qv::ProgramFolder split(program.path(), user.path());
        const QString expectedRoot = QDir(learner ? user.path() : program.path()).absolutePath() + '/';
        QVERIFY2(split.path(relative).startsWith(expectedRoot), qPrintable(split.path(relative)));
        // One folder for everything: every path stays in it.
        const qv::ProgramFolder single(program.path());
        QVERIFY(!single.hasSeparateUserFolder());
        QVERIFY(single.path(relative).startsWith(QDir(program.path()).absolutePath() + '/'));
    }

    void theLearnersFolderIsChosen() {
        ShippedFolder shipped;
        QTemporaryDir build;
        // A build folder or QUORVEL_HOME the learner may write to: nothing moves.
        QCOMPARE(qv::chooseUserRoot(build.path(), false, shipped.user()), build.path());
        // An installed copy belongs to the package even where this user could write.
        QCOMPARE(qv::chooseUserRoot(build.path(), true, shipped.user()), shipped.user());
        {
            Unprivileged asLearner;
            QVERIFY(!qv::isWritableFolder(shipped.root()));
            QCOMPARE(qv::chooseUserRoot(shipped.root(), false, shipped.user()), shipped.user());
        }
        // With no per-user folder known there is nowhere better than the program folder.
        QCOMPARE(qv::chooseUserRoot(shipped.root(), true, QString()), shipped.root());
    }

    void theInstalledLayoutIsFound() {
        QTemporaryDir prefix;
        const QString bin = prefix.path() + QStringLiteral("/bin");
        const QString share = prefix.path() + QStringLiteral("/share/quorvel");
        QDir().mkpath(bin);
        qv::ProgramLocation where = qv::locateProgramFolder(QString(), bin);
        QCOMPARE(where.root, bin);
        QVERIFY(!where.installed);
        QDir().mkpath(share + QStringLiteral("/data"));
        where = qv::locateProgramFolder(QString(), bin);
        QCOMPARE(where.root, share);
        QVERIFY(where.installed);
        where = qv::locateProgramFolder(prefix.path(), bin);
        QCOMPARE(where.root, prefix.path());
        QVERIFY(!where.installed);
    }

    void firstStartCopiesTheStartingFilesAndLaterStartsKeepThem() {
        ShippedFolder shipped;
        const QString user = shipped.user() + QStringLiteral("/Velmora/Quorvel");
        QVERIFY(qv::prepareUserFolder(shipped.root(), user));
        const qv::ProgramFolder learner(user);
        for (const char* d : {"data", "Temp", "Backup"}) QVERIFY2(QFileInfo(learner.path(d)).isDir(), d);
        QCOMPARE(readFile(learner.path("data/u_Data.dat")), QByteArray("shipped user library"));
        QCOMPARE(readFile(learner.path("data/TempDB.dat")), QByteArray("shipped unfinished store"));
        QCOMPARE(readFile(learner.path("Config.ini")), QByteArray("[SystemSet]\nFirstRun=1\n"));
        QVERIFY(QFileInfo(learner.path("data/u_Data.dat")).isWritable());
        QVERIFY(!learner.exists("data/m_Data.dat"));
        QVERIFY(!learner.exists("Help"));
        QVERIFY(!learner.exists("data/u_Data.dat.part"));

        // The learner works: the library and the settings change, the store is lost.
        QVERIFY(writeFile(learner.path("data/u_Data.dat"), "my words"));
        QVERIFY(writeFile(learner.path("Config.ini"), "[SystemSet]\nFirstRun=0\n"));
        QVERIFY(QFile::remove(learner.path("data/TempDB.dat")));
        QVERIFY(qv::prepareUserFolder(shipped.root(), user));
        QCOMPARE(readFile(learner.path("data/u_Data.dat")), QByteArray("my words"));
        QCOMPARE(readFile(learner.path("Config.ini")), QByteArray("[SystemSet]\nFirstRun=0\n"));
        QCOMPARE(readFile(learner.path("data/TempDB.dat")), QByteArray("shipped unfinished store"));
    }

    void aFailedCopyLeavesNoHalfFile() {
        ShippedFolder shipped;
        const QString user = shipped.user() + QStringLiteral("/Quorvel");
        QDir().mkpath(user + QStringLiteral("/data"));
        // A folder in the way of the library: the copy cannot be put in place.
        QDir().mkpath(user + QStringLiteral("/data/u_Data.dat.part/x"));
        QVERIFY(!qv::prepareUserFolder(shipped.root(), user));
        QVERIFY(!QFileInfo(user + QStringLiteral("/data/u_Data.dat")).exists());
        QCOMPARE(readFile(user + QStringLiteral("/data/TempDB.dat")), QByteArray("shipped unfinished store"));
    }

    void aReadOnlyProgramFolderRunsFromThePerUserFolder() {
        ShippedFolder shipped;
        qputenv("QUORVEL_HOME", shipped.root().toUtf8());
        qputenv("XDG_DATA_HOME", shipped.user().toUtf8());
        QString root, userRoot, library;
        {
            Unprivileged asLearner;
            const qv::ProgramFolder folder = qv::ProgramFolder::fromEnvironment();
            root = folder.root();
            userRoot = folder.userRoot();
            library = folder.path(QStringLiteral("data\\u_Data.dat"));
            QVERIFY(folder.exists(QStringLiteral("Temp")));
            QCOMPARE(folder.path(QStringLiteral("Help\\Main.htm")),
                     shipped.root() + QStringLiteral("/Help/Main.htm"));
        }
        qunsetenv("QUORVEL_HOME");
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(root, shipped.root() + '/');
        QCOMPARE(userRoot, shipped.user() + QStringLiteral("/Velmora/Quorvel/"));
        QCOMPARE(library, userRoot + QStringLiteral("data/u_Data.dat"));
        QCOMPARE(readFile(library), QByteArray("shipped user library"));
        // The program folder got nothing.
        const auto byName = QDir::Name | QDir::IgnoreCase;
        QCOMPARE(
            QDir(shipped.root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, byName),
            QStringList({"Config.ini", "data", "Help"}));
        QCOMPARE(QDir(shipped.root() + "/data").entryList(QDir::Files | QDir::Hidden, byName),
                 QStringList({"m_Data.dat", "TempDB.dat", "u_Data.dat"}));
    }
};

QTEST_GUILESS_MAIN(TestUserFolder)
#include "tst_user_folder.moc"
