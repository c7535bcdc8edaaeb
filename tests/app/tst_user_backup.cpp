/*
 * Checks backing up and restoring the user library against real files in a temporary program
 * folder. A typical test queues the answers for the file dialog and message boxes, starts Backups
 * or Restore with a fixed date, waits through test::Finished, since the copying goes on after the
 * call returns, and then compares messages, file contents and folder listings. Answers, and the
 * blockWritten hook that can fail or hold a copy, must be set before the start. The refusal and
 * failure tests require the library to stay byte for byte the same, with no partial copy beside
 * it.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/user_backup.h"
#include "data/cipher_keys.h"
#include "data/database.h"
#include "data/query.h"
#include "data/session.h"
#include "mocks/scripted_dialogs.h"
#include "mocks/small_disk.h"
#include "mocks/temp_program_folder.h"
#include "platform/ini_file.h"
#include "user_library_file.h"

using namespace qv;
using qv::test::ScriptedDialogs;

namespace {

using test::FileBytes;
using test::kUserTables;

// A program folder with a user library holding one unit (and a large sound so copies take several
// blocks), the settings file and scripted dialogs.
struct BackupFixture {
    // The order of these members matters: the settings need the folder, the keys need the
    // settings, and the backup object is given all of them. Destruction runs the other way, so the
    // backup object goes first, while everything it was handed still exists.
    test::TempProgramFolder home;
    IniFile settings{home.path("Config.ini")};
    ScriptedDialogs dialogs;
    data::CipherKeys keys{&settings};
    UserBackup backup{home.folder(), settings, dialogs, keys};

    BackupFixture() {
        dialogs.setStrict(true);
        makeLibrary(home.path("data/u_Data.dat"), QStringLiteral("第一单元"));
    }
    QString library() const { return home.path("data/u_Data.dat"); }
    // The 300 KB sound makes the file larger than the 100000 bytes at which some tests let a copy
    // fail, so such a failure falls in the middle and not after the end.
    void makeLibrary(const QString& path, const QString& unit) const {
        test::MakeUserLibraryFile(path, keys.databasePassword(), unit, 300 * 1024);
    }
    QStringList units(const QString& path) const { return test::UserUnits(path, keys.databasePassword()); }
    // The library as an import killed after committing a unit leaves it: in the write-ahead mode,
    // the unit only in the log beside the file.
    void leaveLibraryWithLog(const QString& unit) const {
        const QString source = home.path("data/source.dat");
        makeLibrary(source, "第一单元");
        data::Session s;
        data::Database& db = s.database("Importer");
        db.setFileName(source);
        db.setPassword(keys.databasePassword());
        // In this mode SQLite appends a commit to the "-wal" file and moves it into the database
        // later, at a checkpoint.
        db.execute("PRAGMA journal_mode=WAL");
        db.execute("insert into TB_cUnit (Book, Unit) values ('用户词库', '" + unit + "')");
        // QFile::copy does not overwrite, so the old library has to go first.
        QFile::remove(library());
        // Both files are copied while the connection is still open, because closing the last
        // connection checkpoints the log into the database and deletes it. The "-shm" index is not
        // needed, as SQLite rebuilds it from the log. A failing QVERIFY returns from this helper
        // only, so callers must ask currentTestFailed() themselves.
        for (const QString suffix : {"", "-wal"}) QVERIFY(QFile::copy(source + suffix, library() + suffix));
        db.close();
        QFile::remove(source);
    }
    // Hidden files are listed too, because the temporary copies have names that start with a dot;
    // without that flag a copy left behind would go unnoticed.
    QStringList filesIn(const QString& relative) const {
        return QDir(home.path(relative)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The one message box shown, answered by itself (OK only).
    QString onlyMessage() const {
        // With any count other than one the result is a text such as "<2 messages>", so a failed
        // comparison shows how many boxes came up.
        const auto m = dialogs.messages();
        return m.size() == 1 ? m[0].text : QStringLiteral("<%1 messages>").arg(m.size());
    }
};

// A fixed day and time keep the file names predictable. The one-digit month, day, hour and minute
// also show the padding with zeros: 7 March 2026, 9:05:30 becomes 20260307-090530.
const QDate kDay(2026, 3, 7);
const QDateTime kNow(kDay, QTime(9, 5, 30));

}  // namespace

class TestUserBackup : public QObject {
    Q_OBJECT

private slots:
    void backupFolderRule_data() {
        QTest::addColumn<bool>("hasKey");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");  // relative to the program folder, or absolute
        QTest::newRow("no key") << false << ""
                                << "Backup";
        QTest::newRow("empty text") << true << ""
                                    << "Backup";
        QTest::newRow("blanks") << true << "  "
                                << "Backup";
        // The trailing slash of the stored folder is dropped in the result, so a file name can be
        // joined with a single slash.
        QTest::newRow("stored folder") << true << "/media/stick/backups/"
                                       << "/media/stick/backups";
    }
    void backupFolderRule() {
        QFETCH(bool, hasKey);
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        BackupFixture f;
        if (hasKey) f.settings.writeString("SystemSet", "BackupPath", stored);
        // Relative expectations are resolved here and not in the data function, since each row
        // gets its own temporary program folder only when the fixture is built.
        const QString want = QDir::isAbsolutePath(expected) ? expected : f.home.path(expected);
        QCOMPARE(f.backup.backupFolder(), want);
    }

    void proposedNames() {
        QCOMPARE(UserBackup::proposedFileName(kDay), QString("Quorvel资料备份(20260307).dat"));
        QCOMPARE(UserBackup::automaticBackupName(kNow), QString("恢复前自动备份(20260307-090530).dat"));
    }

    void firstBackupOpensInBackupFolderAndStoresIt() {
        BackupFixture f;
        QDir().mkpath(f.home.path("Backup"));
        const QString target = f.home.path("Backup") + "/" + UserBackup::proposedFileName(kDay);
        f.dialogs.answerSaveFile(target);
        f.dialogs.answerMessage(MsgButton::Ok);
        f.backup.Backups(kDay);
        QVERIFY(test::Finished(f.backup));
        // The first call is the file dialog, and its text is the path it proposed; the message box
        // comes after it.
        const auto calls = f.dialogs.calls();
        QCOMPARE(calls[0].caption, QString("Quorvel资料备份"));
        QCOMPARE(calls[0].text, target);
        QCOMPARE(f.onlyMessage(), QString("用户单词、句子资料已经备份完"));
        QCOMPARE(f.dialogs.messages()[0].caption, QString("提示"));
        QCOMPARE(FileBytes(target), FileBytes(f.library()));
        // The folder of the chosen file is remembered, without the file name. No key existed
        // before, so the value can only come from this backup.
        QCOMPARE(f.settings.readString("SystemSet", "BackupPath", "-"), f.home.path("Backup"));
        QCOMPARE(f.filesIn("Backup"), QStringList{UserBackup::proposedFileName(kDay)});
    }

    // A backup folder on a disk that fills up at each point of the copy in turn: the learner is told,
    // no half copy stays, and an older backup it would replace is kept whole.
    void aFullDiskDuringABackupIsToldAndKeepsTheOldBackup() {
        BackupFixture f;
        const qint64 size = QFileInfo(f.library()).size();
        bool whole = false;
        int failed = 0;
        // The room grows by 64 KB a turn, so the disk fills at a later point each time. For a
        // library of 320 KB the rooms run from 64 to 448 KB. The old backup of 16 KB stays until
        // the new copy is complete, so 336 KB are needed at once: the first five rooms are too
        // small, and the later ones leave some space for the file system itself.
        for (qint64 room = 64 * 1024; room <= size + 128 * 1024; room += 64 * 1024) {
            QV_SMALL_DISK(disk, room);
            const QString target = disk.filePath("Quorvel资料备份.dat");
            const QByteArray old(16 * 1024, 'o');  // the backup of another day, replaced by Yes
            {
                QFile file(target);
                QVERIFY(file.open(QIODevice::WriteOnly));
                QCOMPARE(file.write(old), old.size());
            }
            f.dialogs.clear();
            f.dialogs.answerSaveFile(target);
            f.dialogs.answerMessage(MsgButton::Yes);
            f.dialogs.answerMessage(MsgButton::Ok);
            f.backup.Backups(kDay);
            QVERIFY(test::Finished(f.backup));
            const auto m = f.dialogs.messages();
            // The first message is the question about replacing the file, the second tells the
            // outcome.
            QCOMPARE(m.size(), 2);
            const QStringList left = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
            // The listing includes hidden files, so an unfinished temporary copy would show up
            // here as a second name.
            QCOMPARE(left, QStringList{"Quorvel资料备份.dat"});
            if (m[1].text == QStringLiteral("用户单词、句子资料已经备份完")) {
                whole = true;
                QCOMPARE(FileBytes(target), FileBytes(f.library()));
            } else {
                ++failed;
                QCOMPARE(m[1].text, QString("用户单词、句子资料备份失败，请检查磁盘空间和写入权限。"));
                QCOMPARE(FileBytes(target), old);
            }
        }
        // Both outcomes must have occurred. Without these two checks the loop would also pass if
        // every room were too small, or if the disk never filled.
        QVERIFY(whole);
        QVERIFY(failed > 2);
    }

    // What an interrupted import committed lives in the log beside the library: a backup holds it,
    // and a restore keeps it in the automatic backup and plays no log into the restored library.
    void libraryLeftWithLogIsBackedUpWhole() {
        BackupFixture f;
        f.leaveLibraryWithLog("导入单元");
        // The checks inside the helper end only the helper, so the test has to stop here itself if
        // the library was not set up.
        if (QTest::currentTestFailed()) return;
        // An empty log would mean that the unit already sits in the database file, and the test
        // would prove nothing about logs.
        QVERIFY(QFileInfo(f.library() + "-wal").size() > 0);
        QDir().mkpath(f.home.path("Backup"));
        const QString target = f.home.path("Backup/backup.dat");
        f.dialogs.answerSaveFile(target);
        f.dialogs.answerMessage(MsgButton::Ok);
        f.backup.Backups(kDay);
        QVERIFY(test::Finished(f.backup));
        QCOMPARE(f.onlyMessage(), QString("用户单词、句子资料已经备份完"));
        // The backup is opened with no log beside it, so the imported unit can be seen only if it
        // was written into the backup file itself.
        QCOMPARE(f.units(target), QStringList({"第一单元", "导入单元"}));
        // The backup also leaves the library without its log, so the next part has to set up a
        // library with a log again.
        QCOMPARE(f.filesIn("data"), QStringList{"u_Data.dat"});

        f.leaveLibraryWithLog("又一单元");
        if (QTest::currentTestFailed()) return;
        const QString chosen = f.home.path("Backup/other.dat");
        f.makeLibrary(chosen, "备份单元");
        f.dialogs.clear();
        f.dialogs.answerOpenFile(chosen);
        f.dialogs.answerMessage(MsgButton::Ok);
        f.backup.Restore(kNow);
        QVERIFY(test::Finished(f.backup));
        const QString kept = f.home.path("Backup") + "/" + UserBackup::automaticBackupName(kNow);
        // The unit that was only in the log is in the automatic backup, so the log was taken in
        // before the library was replaced. The next check shows the other half: the restored
        // library holds its own unit alone, with nothing replayed from the old log.
        QCOMPARE(f.units(kept), QStringList({"第一单元", "又一单元"}));
        QCOMPARE(f.units(f.library()), QStringList{"备份单元"});
        QCOMPARE(f.filesIn("data"), QStringList{"u_Data.dat"});
    }

    // The first backup makes the backup folder and proposes it; a folder that cannot be made
    // leaves the dialog in its default. Restoring makes nothing.
    void firstBackupMakesTheBackupFolder_data() {
        QTest::addColumn<QString>("stored");  // BackupPath, relative to the program folder; "" for none
        QTest::addColumn<bool>("made");
        QTest::newRow("default folder") << "" << true;
        QTest::newRow("stored folder, nested") << "mine/backups" << true;
        // The parent in this path is a regular file, which the test writes, so no folder can be
        // created below it.
        QTest::newRow("under a file") << "note.txt/backups" << false;
    }
    void firstBackupMakesTheBackupFolder() {
        QFETCH(QString, stored);
        QFETCH(bool, made);
        BackupFixture f;
        f.home.writeFile("note.txt", "not a folder");
        if (!stored.isEmpty()) f.settings.writeString("SystemSet", "BackupPath", f.home.path(stored));
        const QString folder = f.backup.backupFolder();
        QVERIFY(!QFileInfo::exists(folder));
        // An empty file name stands for a cancelled dialog. The restore runs first, while the
        // folder is still absent, to show that it neither creates the folder nor proposes it.
        f.dialogs.answerOpenFile(QString());
        f.backup.Restore(kNow);
        QVERIFY(test::Finished(f.backup));
        QCOMPARE(f.dialogs.calls()[0].text, QString());
        QVERIFY(!QFileInfo::exists(folder));
        f.dialogs.answerSaveFile(QString());
        f.backup.Backups(kDay);
        QVERIFY(test::Finished(f.backup));
        QCOMPARE(QFileInfo(folder).isDir(), made);
        // If the folder could not be made, only the bare file name is proposed, so the dialog
        // opens wherever it does by default.
        QCOMPARE(f.dialogs.calls()[1].text, made ? QDir(folder).filePath(UserBackup::proposedFileName(kDay))
                                                 : UserBackup::proposedFileName(kDay));
        // Cancelling writes no setting.
        QCOMPARE(f.settings.readString("SystemSet", "BackupPath", "-"),
                 stored.isEmpty() ? QString("-") : f.home.path(stored));
    }

    void secondBackupSameDay_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("files");
        // The listing is sorted by name, and a space sorts before a dot, so the file with " (2)"
        // comes first. The test relies on this when it takes files[0] as the new backup.
        QTest::newRow("No keeps both")
            << int(MsgButton::No)
            << QStringList{"Quorvel资料备份(20260307) (2).dat", "Quorvel资料备份(20260307).dat"};
        QTest::newRow("Yes replaces") << int(MsgButton::Yes) << QStringList{"Quorvel资料备份(20260307).dat"};
    }
    void secondBackupSameDay() {
        QFETCH(int, answer);
        QFETCH(QStringList, files);
        BackupFixture f;
        QDir().mkpath(f.home.path("Backup"));
        const QString target = f.home.path("Backup") + "/" + UserBackup::proposedFileName(kDay);
        f.dialogs.answerSaveFile(target);
        f.dialogs.answerMessage(MsgButton::Ok);
        f.backup.Backups(kDay);
        QVERIFY(test::Finished(f.backup));
        const QByteArray first = FileBytes(target);
        // The second library holds a different unit, so the files show which backup is which. It
        // is built under another name and then moved into place; the old file is removed first
        // because QFile::rename does not overwrite.
        f.makeLibrary(f.library() + ".new", "第二单元");
        QFile::remove(f.library());
        QFile::rename(f.library() + ".new", f.library());
        f.dialogs.clear();
        f.dialogs.answerSaveFile(target);
        f.dialogs.answerMessage(MsgButton(answer));
        f.dialogs.answerMessage(MsgButton::Ok);
        f.backup.Backups(kDay);
        QVERIFY(test::Finished(f.backup));
        const auto m = f.dialogs.messages();
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[0].text, QString("备份文件已经存在，是否进行覆盖？"));
        QCOMPARE(m[0].icon, MsgIcon::Question);
        QCOMPARE(m[0].buttons, MsgButton::Yes | MsgButton::No);
        QCOMPARE(m[1].text, QString("用户单词、句子资料已经备份完"));
        QCOMPARE(f.filesIn("Backup"), files);
        if (MsgButton(answer) == MsgButton::Yes) {
            QCOMPARE(f.units(target), QStringList{"第二单元"});
        } else {
            // After No, the first backup is untouched to the byte and the new unit is in the
            // numbered file.
            QCOMPARE(FileBytes(target), first);
            QCOMPARE(f.units(f.home.path("Backup") + "/" + files[0]), QStringList{"第二单元"});
        }
    }

    void backupFailingHalfWayIsToldAndKeepsTheOldBackup() {
        BackupFixture f;
        QDir().mkpath(f.home.path("Backup"));
        const QString target = f.home.path("Backup/old.dat");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old backup");
        old.close();
        // The hook gets the total written so far, and returning false makes the copy fail. With
        // blocks of 64 KB the total 65536 passes and 131072 does not, so the copy breaks off after
        // some data has already been written.
        f.backup.blockWritten = [](qint64 written) { return written < 100000; };
        f.dialogs.answerSaveFile(target);
        f.dialogs.answerMessage(MsgButton::Yes);
        f.dialogs.answerMessage(MsgButton::Ok);
        f.backup.Backups(kDay);
        QVERIFY(test::Finished(f.backup));
        QCOMPARE(f.dialogs.messages().last().text,
                 QString("用户单词、句子资料备份失败，请检查磁盘空间和写入权限。"));
        // The old backup survives a Yes to replacing it, because it is replaced only once the new
        // copy is complete.
        QCOMPARE(FileBytes(target), QByteArray("the old backup"));
        QCOMPARE(f.filesIn("Backup"), QStringList{"old.dat"});
    }

    void refusedRestoreLeavesLibrary_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("zero bytes") << "empty"
                                    << "所选文件是空文件";
        QTest::newRow("text file") << "text"
                                   << "所选文件不是Quorvel的用户资料备份文件";
        QTest::newRow("course database, other password") << "course"
                                                         << "所选文件不是Quorvel的用户资料备份文件";
        QTest::newRow("no user tables") << "tables"
                                        << "所选文件中没有用户单词与句子资料";
        QTest::newRow("truncated library") << "truncated"
                                           << "所选文件已经损坏";
        // Nothing but a regular file is opened: a pipe would hold the window in open() for ever,
        // a device would be read without end.
        const QString notLibrary = QStringLiteral("所选文件不是Quorvel的用户资料备份文件");
        QTest::newRow("named pipe") << "fifo" << notLibrary;
        QTest::newRow("link to a named pipe") << "fifo link" << notLibrary;
        QTest::newRow("device") << "device" << notLibrary;
        QTest::newRow("folder") << "folder" << notLibrary;
    }
    void refusedRestoreLeavesLibrary() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        BackupFixture f;
        const QString chosen = f.home.path("Backup/chosen.dat");
        QDir().mkpath(f.home.path("Backup"));
        if (kind == "empty") {
            f.home.writeFile("Backup/chosen.dat", QByteArray());
        } else if (kind == "text") {
            f.home.writeFile("Backup/chosen.dat", "单元,课\nUnit 1,Lesson 1\n");
        } else if (kind == "course") {
            // The tables are the right ones here and only the password differs, while the next
            // case has the right password but lacks tables. Each refusal therefore has a single
            // cause.
            test::makeDatabase(chosen, "another password", kUserTables);
        } else if (kind == "tables") {
            test::makeDatabase(chosen, f.keys.databasePassword(),
                               "Create table TB_cUnit(ID AUTOINC, Unit Memo);");
        } else if (kind.startsWith("fifo")) {
            // For "fifo" the pipe itself is the chosen file. For "fifo link" the pipe lies in the
            // program folder and the chosen name is a link to it, so a check of the link alone
            // would not be enough.
            const QString pipe = f.home.path(kind == "fifo" ? "Backup/chosen.dat" : "pipe");
            QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
            if (kind != "fifo") QVERIFY(QFile::link(pipe, chosen));
        } else if (kind == "device") {
            QVERIFY(QFile::link("/dev/zero", chosen));
        } else if (kind == "folder") {
            QVERIFY(QDir().mkpath(chosen));
        } else {
            f.makeLibrary(chosen, "半截");
            const QByteArray whole = FileBytes(chosen);
            // The first half of a real library still begins like one, which is why the expected
            // reason is damage and not a foreign file.
            f.home.writeFile("Backup/chosen.dat", whole.left(whole.size() / 2));
        }
        const QByteArray before = FileBytes(f.library());
        f.dialogs.answerOpenFile(chosen);
        f.dialogs.answerMessage(MsgButton::Ok);
        f.backup.Restore(kNow);
        QVERIFY(test::Finished(f.backup));
        QCOMPARE(f.dialogs.calls()[0].caption, QString("Quorvel资料恢复"));
        QCOMPARE(f.dialogs.calls()[0].text, f.home.path("Backup"));
        QCOMPARE(f.onlyMessage(), reason + "，不能恢复。当前的用户单词、句子资料没有改变。");
        QCOMPARE(FileBytes(f.library()), before);
        QCOMPARE(f.filesIn("data"), QStringList{"u_Data.dat"});
        // The System flag is needed to list pipes and devices, which QDir otherwise leaves out.
        // Finding the chosen file alone also proves that a refused restore makes no automatic
        // backup.
        QCOMPARE(
            QDir(f.home.path("Backup")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QStringList{"chosen.dat"});
    }

    // Copies a killed restore or backup left behind are removed at the next start; files of
    // other names stay.
    void leftCopiesAreRemoved() {
        BackupFixture f;
        f.home.writeFile("data/.qvcopy-a1B2c3", QByteArray(12 * 1024, 'x'));
        f.home.writeFile("Backup/.qvcopy-Zz9Yy8", "half");
        f.home.writeFile("data/.qvcopy-notours", "kept");
        f.home.writeFile("data/notes.qvcopy-abcdef", "kept");
        // The two files removed have ".qvcopy-" followed by six characters, one in each folder.
        // "notours" has seven characters, and the other kept file does not begin with the prefix,
        // so a looser pattern would delete files that must stay.
        QCOMPARE(f.backup.removeLeftCopies(), 2);
        QCOMPARE(f.filesIn("data"), QStringList({".qvcopy-notours", "notes.qvcopy-abcdef", "u_Data.dat"}));
        QCOMPARE(f.filesIn("Backup"), QStringList());
    }

    void restoreKeepsTheLibraryAsAutomaticBackupThatRestoresBack() {
        BackupFixture f;
        QDir().mkpath(f.home.path("Backup"));
        const QString chosen = f.home.path("Backup/other.dat");
        f.makeLibrary(chosen, "备份单元");
        const QByteArray before = FileBytes(f.library());
        f.dialogs.answerOpenFile(chosen);
        f.dialogs.answerMessage(MsgButton::Ok);
        f.backup.Restore(kNow);
        QVERIFY(test::Finished(f.backup));
        const QString kept = f.home.path("Backup") + "/" + UserBackup::automaticBackupName(kNow);
        // The name on a line of its own, the folder after it.
        QCOMPARE(f.onlyMessage(), "用户单词、句子资料已经恢复完。\n恢复前的资料已自动备份为：\n" +
                                      UserBackup::automaticBackupName(kNow) + "\n位于：" +
                                      QDir::toNativeSeparators(f.home.path("Backup")));
        QCOMPARE(f.units(f.library()), QStringList{"备份单元"});
        QCOMPARE(FileBytes(kept), before);
        QCOMPARE(f.filesIn("data"), QStringList{"u_Data.dat"});

        f.dialogs.clear();
        f.dialogs.answerOpenFile(kept);
        f.dialogs.answerMessage(MsgButton::Ok);
        // The same time is used again on purpose: the automatic name is then already taken by the
        // very file being restored, which must not be overwritten.
        f.backup.Restore(kNow);
        QVERIFY(test::Finished(f.backup));
        QCOMPARE(f.units(f.library()), QStringList{"第一单元"});
        // The second automatic backup took a free name beside the first.
        QCOMPARE(f.filesIn("Backup").size(), 3);
    }

    // The copies run on a worker: the window's event loop turns while a copy of a large library
    // is held half-way, the progress reaches the window, and a stop before the library is
    // replaced leaves it byte for byte as it was, with no copy left behind.
    void copiesRunOnAWorkerAndStop_data() {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<int>("heldCopy");   // 1: the chosen file (or the backup); 2: the copy kept first
        QTest::addColumn<qint64>("heldAt");  // bytes written when held; -1: at its last block
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("message");
        const QString stopped = QStringLiteral("恢复已停止。当前的用户单词、句子资料没有改变。");
        QTest::newRow("restore, stopped copying the chosen file")
            << true << 1 << qint64(1 << 20) << true << stopped;
        QTest::newRow("restore, stopped keeping the library")
            << true << 2 << qint64(1 << 20) << true << stopped;
        QTest::newRow("restore, stopped at the kept copy's last block")
            << true << 2 << qint64(-1) << true << stopped;
        QTest::newRow("restore, held and let go")
            << true << 1 << qint64(1 << 20) << false << QStringLiteral("用户单词、句子资料已经恢复完");
        QTest::newRow("backup, stopped")
            << false << 1 << qint64(1 << 20) << true << QStringLiteral("备份已停止，没有生成新的备份文件。");
        QTest::newRow("backup, held and let go")
            << false << 1 << qint64(1 << 20) << false << QStringLiteral("用户单词、句子资料已经备份完");
    }
    void copiesRunOnAWorkerAndStop() {
        QFETCH(bool, restore);
        QFETCH(int, heldCopy);
        QFETCH(qint64, heldAt);
        QFETCH(bool, stop);
        QFETCH(QString, message);
        BackupFixture f;
        // At 6 MB the files are far larger than the 1 MB at which a copy is held, so much remains
        // to be copied at that point. 1 MB is also exactly 16 blocks of 64 KB, so a block does end
        // there.
        constexpr int kSound = 6 << 20;
        QFile::remove(f.library());
        test::MakeUserLibraryFile(f.library(), f.keys.databasePassword(), "第一单元", kSound);
        QDir().mkpath(f.home.path("Backup"));
        const QString chosen = f.home.path("Backup/other.dat");
        test::MakeUserLibraryFile(chosen, f.keys.databasePassword(), "备份单元", kSound);
        const QString target = f.home.path("Backup/old.dat");
        f.home.writeFile("Backup/old.dat", "the old backup");
        const QByteArray before = FileBytes(f.library());
        // The chosen file is copied first, then the library; a backup copies the library alone.
        const qint64 size = QFileInfo(restore && heldCopy == 1 ? chosen : f.library()).size();
        // The hook is given running totals, so the total at a copy's last block equals the size of
        // the file being copied.
        const qint64 holdAt = heldAt < 0 ? size : heldAt;

        // The worker waits at that block until the window's thread lets it go on.
        QSemaphore reached, letGo;
        int copy = 0;
        // This runs on the worker. Totals start afresh for each copy (65536, 131072 and so on), so
        // only a first block is at or below 0x10000 and the counter rises once per copy. In a
        // restore, 1 is therefore the chosen file and 2 the library being kept. The counter and
        // semaphores are captured by reference, so the work must finish before the test returns.
        f.backup.blockWritten = [&](qint64 written) {
            if (written <= 0x10000) ++copy;  // the first block of the next copy
            if (copy != heldCopy || written != holdAt) return true;
            reached.release();
            // If nobody lets the worker go on within 20 seconds, this gives false and the copy
            // fails, so the test does not hang for ever.
            return letGo.tryAcquire(1, 20000);
        };
        QSignalSpy progress(&f.backup, &UserBackup::progress);
        QSignalSpy started(&f.backup, &UserBackup::started);
        if (restore) {
            f.dialogs.answerOpenFile(chosen);
        } else {
            f.dialogs.answerSaveFile(target);
            f.dialogs.answerMessage(MsgButton::Yes);
        }
        f.dialogs.answerMessage(MsgButton::Ok);
        if (restore)
            f.backup.Restore(kNow);
        else
            f.backup.Backups(kDay);
        // Back on the window's thread while the copy is held half-way.
        QVERIFY(f.backup.isBusy());
        QCOMPARE(started.size(), 1);
        // This blocks the window's thread until the worker arrives at the chosen block. From here
        // until the release the copy cannot move on, so the checks between do not depend on
        // timing.
        QVERIFY(reached.tryAcquire(1, 20000));
        bool probed = false;
        // A timer of zero fires only when the event loop turns, so the flag proves that the window
        // stays responsive during the copy.
        QTimer::singleShot(0, [&] { probed = true; });
        QVERIFY(QTest::qWaitFor([&] { return probed && !progress.isEmpty(); }, 20000));
        // The two arguments are the work done and the whole. The first is smaller even when the
        // kept copy is held at its last block, so the bar does not look finished while the library
        // has yet to be replaced.
        QVERIFY(progress.last()[0].toInt() < progress.last()[1].toInt());
        QVERIFY(f.backup.isBusy());
        // The stop is requested while the worker still waits. After the release the copy could run
        // to its end before the stop arrived.
        if (stop) f.backup.stop();
        letGo.release();
        QVERIFY(test::Finished(f.backup));

        // A backup asked first whether to replace the old one.
        QCOMPARE(f.dialogs.messages().size(), restore ? 1 : 2);
        // Only the beginning is compared, because the message of a successful restore goes on with
        // the name and folder of the automatic backup.
        QVERIFY(f.dialogs.messages().last().text.startsWith(message));
        QCOMPARE(f.filesIn("data"), QStringList{"u_Data.dat"});
        if (stop) {
            QCOMPARE(FileBytes(f.library()), before);
            QCOMPARE(f.backup.checkLibrary(f.library()), LibraryCheck::Ok);
            // Neither an automatic backup nor a temporary copy remains, even when the stop came at
            // the last block of the kept copy.
            QCOMPARE(f.filesIn("Backup"), QStringList({"old.dat", "other.dat"}));
            QCOMPARE(FileBytes(target), QByteArray("the old backup"));
        } else if (restore) {
            QCOMPARE(f.units(f.library()), QStringList{"备份单元"});
            QCOMPARE(progress.last()[0].toInt(), progress.last()[1].toInt());
        } else {
            QCOMPARE(FileBytes(target), before);
        }
    }

    void restoreCopyFailingHalfWayLeavesLibrary() {
        BackupFixture f;
        QDir().mkpath(f.home.path("Backup"));
        const QString chosen = f.home.path("Backup/other.dat");
        f.makeLibrary(chosen, "备份单元");
        const QByteArray before = FileBytes(f.library());
        // The chosen file is copied first, so this limit breaks that copy, before the library is
        // kept or replaced.
        f.backup.blockWritten = [](qint64 written) { return written < 100000; };
        f.dialogs.answerOpenFile(chosen);
        f.dialogs.answerMessage(MsgButton::Ok);
        f.backup.Restore(kNow);
        QVERIFY(test::Finished(f.backup));
        QCOMPARE(f.onlyMessage(),
                 QString("用户单词、句子资料恢复失败：无法复制所选文件。当前的用户单词、句子资料没有改变。"));
        QCOMPARE(FileBytes(f.library()), before);
        QCOMPARE(f.filesIn("data"), QStringList{"u_Data.dat"});

        // A failure while keeping the automatic backup cancels the restore as well.
        f.dialogs.clear();
        int copies = 0;
        // The counter is touched only when the total is 65536, which happens once per copy. In the
        // first copy it becomes 1 and the hook returns true; in the second it becomes 2 and the
        // hook returns false. So the chosen file is copied whole, and the copy that keeps the
        // library fails at its first block.
        f.backup.blockWritten = [&copies](qint64 written) { return !(written == 65536 && ++copies == 2); };
        f.dialogs.answerOpenFile(chosen);
        f.dialogs.answerMessage(MsgButton::Ok);
        f.backup.Restore(kNow);
        QVERIFY(test::Finished(f.backup));
        QCOMPARE(f.onlyMessage(),
                 QString("无法保存恢复前的自动备份，恢复已取消。当前的用户单词、句子资料没有改变。"));
        QCOMPARE(FileBytes(f.library()), before);
        QCOMPARE(f.filesIn("data"), QStringList{"u_Data.dat"});
        QCOMPARE(f.filesIn("Backup"), QStringList{"other.dat"});
    }
};

// The dialogs are scripted and no window is made, so a core application is enough and the test
// needs no display. Its event loop still delivers the signals from the worker.
QTEST_GUILESS_MAIN(TestUserBackup)
#include "tst_user_backup.moc"
