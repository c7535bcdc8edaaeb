// Backup and restore carry the learning record inside the library's backup copy: a backup brings
// the record back with the library, an old backup without one restores the library and leaves the
// record as it was, and the copy kept before a restore keeps the record it replaced.
#include <QDir>
#include <QFile>
#include <QTest>

#include "app/user_backup.h"
#include "data/cipher_keys.h"
#include "data/database.h"
#include "data/sqlite_statement.h"
#include "lesson/learning_record.h"
#include "mocks/fake_clock.h"
#include "mocks/scripted_dialogs.h"
#include "mocks/temp_program_folder.h"
#include "platform/ini_file.h"
#include "user_library_file.h"

using namespace qv;
using lesson::LearningRecord;
using lesson::Outcome;
using lesson::RecordEntry;

namespace {

// Each test builds its own Fixture, a temporary program folder with a library, a learning record
// and a UserBackup wired to both, so no state passes between tests. Answers go into the record, a
// backup or restore runs to its end with its dialogs answered beforehand, and then the record's
// words, the last message and the tables in the files are compared. The date and time are fixed,
// so a test can work out the name of the copy a restore keeps.
const QDate kDay(2026, 3, 2);
const QDateTime kNow(kDay, QTime(10, 0));

// Member order matters: settings needs home's path, keys point to settings, the record takes its
// password from keys, and backup gets the record's raw pointer. Destruction runs in reverse, so
// backup goes before the record it was given.
struct Fixture {
    test::TempProgramFolder home;
    IniFile settings{home.path("Config.ini")};
    test::ScriptedDialogs dialogs;
    test::FakeClock clock;
    data::CipherKeys keys{&settings};
    std::unique_ptr<LearningRecord> record = std::make_unique<LearningRecord>(
        home.path(LearningRecord::defaultFile()), keys.databasePassword(), clock, &dialogs);
    UserBackup backup{home.folder(), settings, dialogs, keys, record.get()};

    Fixture() {
        test::MakeUserLibraryFile(library(), keys.databasePassword(), QStringLiteral("第一单元"), 1024);
        QDir().mkpath(home.path("Backup"));
    }
    QString library() const { return home.path("data/u_Data.dat"); }
    // Module, mode and place are the same for each answer, so tests tell entries apart by word
    // alone.
    void answer(const QString& word, Outcome outcome) const {
        RecordEntry e;
        e.module = ModuleCode::WordReview;
        e.mode = 3;
        e.place = {"书", "单元", "第1课"};
        e.text = word;
        e.outcome = outcome;
        record->append(e);
    }
    QStringList words() const {
        QStringList out;
        for (const RecordEntry& e : record->allEntries()) out << e.text;
        return out;
    }
    // The answers are queued before Backups because its dialogs take them from the script. qFail
    // marks the test failed but does not leave it, so the path is returned either way.
    QString backUp(const QString& name) {
        const QString path = home.path("Backup/" + name);
        dialogs.answerSaveFile(path);
        dialogs.answerMessage(MsgButton::Ok);
        backup.Backups(kDay);
        if (!test::Finished(backup)) QTest::qFail("the copy did not end", __FILE__, __LINE__);
        return path;
    }
    // Clearing first drops messages left by an earlier backup or restore, so the text returned
    // belongs to this restore; it is empty when no message was shown.
    QString restore(const QString& path) {
        dialogs.clear();
        dialogs.answerOpenFile(path);
        dialogs.answerMessage(MsgButton::Ok);
        backup.Restore(kNow);
        if (!test::Finished(backup)) QTest::qFail("the copy did not end", __FILE__, __LINE__);
        return dialogs.messages().isEmpty() ? QString() : dialogs.messages().last().text;
    }
    int recordTablesIn(const QString& path) const {
        data::Database db;
        db.setFileName(path);
        db.setPassword(keys.databasePassword());
        // Declared before the statement, so the statement is destroyed while the lock is still
        // held, and both go before the database.
        QMutexLocker lock(&db.mutex());
        // A bare underscore in LIKE matches any one character; the escape makes it literal, so a
        // name such as QvRecordX is not counted.
        data::SqliteStatement q(
            db.handle(), "select count(*) from sqlite_master where name like 'QvRecord\\_%' escape '\\'");
        q.step();
        return int(q.int64(0));
    }
};

}  // namespace

class TestRecordBackup : public QObject {
    Q_OBJECT
private slots:
    void aBackupBringsTheRecordBack() {
        Fixture f;
        f.answer("apple", Outcome::Wrong);
        f.answer("pear", Outcome::Right);
        // Looked up under kDay below, so the fake clock's day has to be kDay.
        f.record->addStudyTime(120000);
        f.record->markFinished(ModuleCode::WordFirst, 4, {"书", "单元", "第1课"});
        const QString saved = f.backUp("with-record.dat");
        QCOMPARE(f.dialogs.messages().last().text, QString("用户单词、句子资料已经备份完"));
        QCOMPARE(f.recordTablesIn(saved), 5);

        // Learning goes on after the backup, then the backup is restored.
        f.answer("plum", Outcome::Right);
        QCOMPARE(f.words(), (QStringList{"apple", "pear", "plum"}));
        QVERIFY(f.restore(saved).contains("学习记录也已一同恢复"));
        QCOMPARE(f.words(), (QStringList{"apple", "pear"}));
        QCOMPARE(f.record->studyTime().value(kDay), qint64(120000));
        QCOMPARE(f.record->finishedMarks().size(), 1);
        // The library itself holds no record, and the record takes new answers.
        QCOMPARE(f.recordTablesIn(f.library()), 0);
        QCOMPARE(test::UserUnits(f.library(), f.keys.databasePassword()), QStringList{"第一单元"});
        f.answer("fig", Outcome::Right);
        QCOMPARE(f.words(), (QStringList{"apple", "pear", "fig"}));
    }

    void anOldBackupRestoresTheLibraryAndLeavesTheRecord() {
        Fixture f;
        const QString old = f.home.path("Backup/old.dat");
        // The unit name differs from the fixture's own, which makes the replaced library visible.
        test::MakeUserLibraryFile(old, f.keys.databasePassword(), QStringLiteral("旧单元"), 1024);
        f.answer("apple", Outcome::Right);
        const QString text = f.restore(old);
        QVERIFY2(text.startsWith("用户单词、句子资料已经恢复完。"), qPrintable(text));
        QVERIFY(!text.contains("学习记录"));
        QCOMPARE(test::UserUnits(f.library(), f.keys.databasePassword()), QStringList{"旧单元"});
        QCOMPARE(f.words(), QStringList{"apple"});
    }

    // The backup holds apple, the record then has apple and pear; the first restore leaves apple,
    // and restoring the kept copy brings both back.
    void theCopyKeptBeforeARestoreKeepsTheRecordItReplaced() {
        Fixture f;
        f.answer("apple", Outcome::Right);
        const QString saved = f.backUp("a.dat");
        f.answer("pear", Outcome::Right);
        f.restore(saved);
        QCOMPARE(f.words(), QStringList{"apple"});
        const QString kept = f.home.path("Backup/" + UserBackup::automaticBackupName(kNow));
        QVERIFY(QFile::exists(kept));
        // This restore gets the same kNow, so the file it reads has the very name computed for
        // that moment; its older contents must still come back.
        f.restore(kept);
        QCOMPARE(f.words(), (QStringList{"apple", "pear"}));
    }

    // Made before any learning, a backup carries the empty record: restoring it goes back to that
    // state, the record replaced kept in the copy made before the restore.
    void aBackupBeforeAnyLearningCarriesAnEmptyRecord() {
        Fixture f;
        const QString saved = f.backUp("empty.dat");
        // The same five tables as with a filled record: the count depends on the tables being
        // there, not on their rows.
        QCOMPARE(f.recordTablesIn(saved), 5);
        f.answer("apple", Outcome::Right);
        QVERIFY(f.restore(saved).contains("学习记录也已一同恢复"));
        QVERIFY(f.words().isEmpty());
        f.restore(f.home.path("Backup/" + UserBackup::automaticBackupName(kNow)));
        QCOMPARE(f.words(), QStringList{"apple"});
    }
};

QTEST_GUILESS_MAIN(TestRecordBackup)
#include "tst_record_backup.moc"
