// A backup or restore while the own entries' recordings are being made: the pass is stopped and
// waited for before the library file is copied or replaced, and goes on in the library the file
// then holds. The worker is held after its first batch, so a copy or swap that does not wait for it
// happens while it is in the middle of the old file.
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <thread>

#include "app/library_guard.h"
#include "app/user_backup.h"
#include "data/cipher_keys.h"
#include "data/database.h"
#include "data/session.h"
#include "mocks/scripted_dialogs.h"
#include "mocks/temp_program_folder.h"
#include "platform/background_job.h"
#include "platform/ini_file.h"
#include "user_library_file.h"
#include "user_library_fixture.h"
#include "userlib/library_voicing.h"
#include "userlib/user_library_store.h"

using namespace qv;
using namespace qv::userlib;

namespace {

const QString kConn = QStringLiteral("Fill");

struct GuardFixture {
    test::TempProgramFolder home;
    IniFile settings{home.path("Config.ini")};
    test::ScriptedDialogs dialogs;
    data::CipherKeys keys{&settings};
    LibraryGuard guard;
    UserBackup backup{home.folder(), settings, dialogs, keys};
    LibraryVoicing voicing{[this] {
                               return LibraryFile{library(), keys.databasePassword()};
                           },
                           LibraryKind::Words(), test::kTestFieldKey};
    // The first batch written holds the worker until the test lets it go or a stop is asked.
    QSemaphore wrote, goOn;
    std::atomic<bool> first{true};

    GuardFixture() {
        voicing.setGuard(&guard);
        backup.setGuard(&guard);
        QObject::connect(&voicing, &LibraryVoicing::failed,
                         [](const QString& message) { QFAIL(qPrintable("the pass failed: " + message)); });
        voicing.batchWritten = [this](const JobControl& control) {
            if (!first.exchange(false)) return;
            wrote.release();
            while (!control.stopRequested() && !goOn.tryAcquire()) std::this_thread::yield();
        };
    }
    QString library() const { return home.path("data/u_Data.dat"); }
    // A library of words named prefix1.., none with a recording.
    void makeLibrary(const QString& path, const QString& prefix, int words) const {
        test::makeDatabase(path, keys.databasePassword(),
                           test::kUserTables + "insert into TB_cUnit (Book, Unit) values ('用户词库', 'U');");
        data::Session s;
        data::Database& db = s.database(kConn);
        db.setFileName(path);
        db.setPassword(keys.databasePassword());
        UserLibraryStore store(s, LibraryKind::Words(), test::kTestFieldKey, kConn);
        QList<FiledEntry> batch;
        for (int i = 1; i <= words; ++i)
            batch << FiledEntry{"U第1组", {0, prefix + QString::number(i), "n.", QStringLiteral("词")}};
        store.appendBatch("U", batch);
    }
    // How many of the file's words have their English recording.
    int voiced(const QString& path) const {
        data::Session s;
        data::Database& db = s.database(kConn);
        db.setFileName(path);
        db.setPassword(keys.databasePassword());
        return test::Column(s, kConn, "select count(*) from TB_Word where length(Sound_Qv)>0")
            .value(0)
            .toInt();
    }
};

}  // namespace

class TstLibraryGuard : public QObject {
    Q_OBJECT

private slots:
    void restoreStopsThePassAndVoicesTheRestoredLibrary() {
        GuardFixture f;
        f.makeLibrary(f.library(), "old", EntryVoicer::kBatchEntries + 4);
        const QString chosen = f.home.path("Backup/chosen.dat");
        QDir().mkpath(f.home.path("Backup"));
        f.makeLibrary(chosen, "restored", 3);
        QSignalSpy finished(&f.voicing, &LibraryVoicing::finished);
        f.voicing.start();
        QVERIFY(f.wrote.tryAcquire(1, 20000));

        f.dialogs.answerOpenFile(chosen);
        QSignalSpy ended(&f.backup, &UserBackup::ended);
        f.backup.Restore(QDateTime(QDate(2026, 3, 7), QTime(9, 5)));
        QVERIFY(ended.wait(20000));
        f.goOn.release();  // lets a worker go that the restore did not stop
        QVERIFY(f.dialogs.messages().last().text.startsWith(QStringLiteral("用户单词、句子资料已经恢复完")));
        // The pass was stopped after its first batch, before the old library was kept...
        const QStringList kept = QDir(f.home.path("Backup")).entryList({"*自动*"}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(f.voiced(f.home.path("Backup/" + kept[0])), EntryVoicer::kBatchEntries);
        // ...and a new one gives the restored library its recordings.
        QTRY_VERIFY_WITH_TIMEOUT(!f.voicing.isRunning() && finished.size() >= 2, 20000);
        QCOMPARE(f.voiced(f.library()), 3);
    }

    // A backup holds the pass while it copies; the pass then finishes the library.
    void backupHoldsThePassAndLetsItGoOn() {
        GuardFixture f;
        f.makeLibrary(f.library(), "word", EntryVoicer::kBatchEntries + 4);
        const QString target = f.home.path("Backup/copy.dat");
        QSignalSpy finished(&f.voicing, &LibraryVoicing::finished);
        f.voicing.start();
        QVERIFY(f.wrote.tryAcquire(1, 20000));
        f.dialogs.answerSaveFile(target);
        QSignalSpy ended(&f.backup, &UserBackup::ended);
        f.backup.Backups(QDate(2026, 3, 7));
        QVERIFY(ended.wait(20000));
        f.goOn.release();
        QCOMPARE(f.dialogs.messages().last().text, QStringLiteral("用户单词、句子资料已经备份完"));
        QCOMPARE(f.voiced(target), EntryVoicer::kBatchEntries);
        QTRY_VERIFY_WITH_TIMEOUT(!f.voicing.isRunning() && finished.size() >= 2, 20000);
        QCOMPARE(f.voiced(f.library()), EntryVoicer::kBatchEntries + 4);
    }
};

QTEST_GUILESS_MAIN(TstLibraryGuard)
#include "tst_library_guard.moc"
