#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <latch>
#include <thread>

#include "data/db_error.h"
#include "data/query.h"
#include "data/session.h"
#include "data/sqlite_statement.h"
#include "data/table.h"
#include "data/transaction.h"
#include "data/write_ahead.h"
#include "data_fixtures.h"

using namespace qv::data;

static const QByteArray kPassword("test password");

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void init();
    void openFailures_data();
    void openFailures();
    void statementFailuresNameTheFile_data();
    void statementFailuresNameTheFile();
    void filesAreEncrypted();
    void unencryptedFileWithoutPassword();
    void keyDerivedOnceReadsAsThePassword_data();
    void keyDerivedOnceReadsAsThePassword();
    void connectsImplicitlyAndDisconnects();
    void liveEditPersists();
    void transactionRollsBack();
    void tableCopyMemoryFileMemory();
    void copyRefusesExistingTable();
    void twoThreadsRead_data();
    void twoThreadsRead();
    void writeAheadScope_data();
    void writeAheadScope();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
    QString books_;  // an encrypted file with 200 rows
};

void TestDatabase::init() {
    QVERIFY(dir_.isValid());
    books_ = path("books.dat");
    if (QFile::exists(books_)) return;
    QString script = "Create table TB_Word(ID AUTOINC, DanCi WideString(200), Lesson WideString(50));\n";
    for (int i = 1; i <= 200; ++i)
        script += QString("insert into TB_Word(DanCi, Lesson) values ('w%1', 'L%2');\n").arg(i).arg(i % 4);
    qv::test::makeDatabase(books_, kPassword, script);
}

void TestDatabase::openFailures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<DbError::Kind>("kind");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("message");
    const QString damaged = u"数据库文件『%1』已损坏或不是本软件的数据库文件，请重新安装『Quorvel』软件"_qs;
    const QString missing = u"数据库文件『%1』不存在，请重新安装『Quorvel』软件"_qs;
    QTest::newRow("missing file") << "nowhere/missing.dat" << kPassword << DbError::Kind::Missing
                                  << "Database file '%1' does not exist" << missing;
    QTest::newRow("wrong password") << "books.dat" << QByteArray("guess") << DbError::Kind::NotDatabase
                                    << "Cannot open database file '%1': wrong password or not a database file"
                                    << damaged;
    QTest::newRow("no password for an encrypted file")
        << "books.dat" << QByteArray() << DbError::Kind::NotDatabase
        << "Cannot open database file '%1': not a database file, or a password is needed" << damaged;
    QTest::newRow("not a database") << "garbage.dat" << kPassword << DbError::Kind::NotDatabase
                                    << "Cannot open database file '%1': wrong password or not a database file"
                                    << damaged;
    // The engine would take these for empty databases and fail only at the first query.
    QTest::newRow("empty file") << "empty.dat" << kPassword << DbError::Kind::NotDatabase
                                << "Cannot open database file '%1': the file is empty" << damaged;
    QTest::newRow("empty file, no password")
        << "empty.dat" << QByteArray() << DbError::Kind::NotDatabase
        << "Cannot open database file '%1': the file is empty" << damaged;
    QTest::newRow("a folder") << "folder.dat" << kPassword << DbError::Kind::Missing
                              << "Database file '%1' does not exist" << missing;
    // What a refused book leaves behind: told already, so nothing to show.
    QTest::newRow("no file named") << "" << kPassword << DbError::Kind::NoFile
                                   << "The connection Book names no database file"
                                   << "";
}

// Each failure names the file in Chinese for the learner and logs the engine's words.
void TestDatabase::openFailures() {
    QFETCH(QString, file);
    QFETCH(QByteArray, password);
    QFETCH(DbError::Kind, kind);
    QFETCH(QString, detail);
    QFETCH(QString, message);
    QFile garbage(path("garbage.dat"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    QFile empty(path("empty.dat"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QDir(dir_.path()).mkpath("folder.dat");

    const QString full = file.isEmpty() ? QString() : path(file);
    if (detail.contains("%1")) detail = detail.arg(full);
    if (message.contains("%1")) message = message.arg(QDir::toNativeSeparators(full));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(detail) + "$"));

    Session s;
    Database& db = s.database("Book");
    db.setFileName(full);
    db.setPassword(password);
    Query q(s);
    q.setDatabaseName("Book");
    q.setSqlText("select * from TB_Word");
    try {
        q.open();
        QFAIL("opened");
    } catch (const DbError& e) {
        QCOMPARE(e.kind(), kind);
        QCOMPARE(e.detail(), detail);
        QCOMPARE(e.message(), message);
        QCOMPARE(e.file(), full);
    }
    QVERIFY(!db.connected());
    QVERIFY(!q.active());
    QVERIFY(!QFile::exists(path("nowhere/missing.dat")));  // opening never creates a file
    QCOMPARE(QFileInfo(path("empty.dat")).size(), 0);      // nor writes into an empty one
}

// A statement that fails on an open file names that file too; the in-memory database has none.
void TestDatabase::statementFailuresNameTheFile_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("detail");
    QTest::newRow("book file") << "Book"
                               << "select * from NoSuchTable"
                               << "no such table: NoSuchTable";
    QTest::newRow("missing parameter") << "Book"
                                       << "select * from TB_Word where Lesson = :dept1"
                                       << "No value for parameter 'dept1'";
    QTest::newRow("in-memory database") << "MEMORY"
                                        << "select * from NoSuchTable"
                                        << "no such table: NoSuchTable";
}

void TestDatabase::statementFailuresNameTheFile() {
    QFETCH(QString, database);
    QFETCH(QString, sql);
    QFETCH(QString, detail);
    Session s;
    s.database("Book").setFileName(books_);
    s.database("Book").setPassword(kPassword);
    Query q(s);
    q.setDatabaseName(database);
    q.setSqlText(sql);
    try {
        q.open();
        QFAIL("opened");
    } catch (const DbError& e) {
        QCOMPARE(e.kind(), DbError::Kind::Failed);
        QCOMPARE(e.detail(), detail);
        const bool memory = database == "MEMORY";
        QCOMPARE(e.file(), memory ? QString() : books_);
        QCOMPARE(e.message(),
                 memory ? u"数据库操作出错"_qs
                        : u"读写数据库文件『"_qs + QDir::toNativeSeparators(books_) + u"』时出错"_qs);
    }
}

void TestDatabase::filesAreEncrypted() {
    QFile f(books_);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray head = f.read(16);
    QCOMPARE(head.size(), 16);
    QVERIFY(head != QByteArray("SQLite format 3\0", 16));
    QVERIFY(!f.readAll().contains("w199"));

    const QString created = path("created.dat");
    Session s;
    Database& db = s.database("New");
    db.setFileName(created);
    db.setPassword(kPassword);
    db.createFile();
    QVERIFY(QFileInfo(created).size() > 0);
    QVERIFY_THROWS_EXCEPTION(DbError, db.createFile());  // never over an existing file

    // The plain engine, without the key, must not read it.
    sqlite3* raw = nullptr;
    QCOMPARE(sqlite3_open_v2(created.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(raw, "select count(*) from sqlite_master", nullptr, nullptr, nullptr),
             SQLITE_NOTADB);
    sqlite3_close(raw);
}

void TestDatabase::unencryptedFileWithoutPassword() {
    const QString temp = path("TempDB.dat");
    qv::test::makeDatabase(temp, QByteArray(),
                           "create table UnFinishedWord1(ID AUTOINC, DanCi WideString(200))");
    QFile f(temp);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(16), QByteArray("SQLite format 3\0", 16));

    Session s;
    s.database("UnFinishedDB").setFileName(temp);
    Table t(s);
    t.setDatabaseName("UnFinishedDB");
    t.setTableName("UnFinishedWord1");
    QVERIFY(t.exists());
}

namespace {

// The engine's rounds of key derivation for new connections, for the whole process.
void setDefaultKdfRounds(int rounds) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    const QByteArray sql = "PRAGMA cipher_default_kdf_iter = " + QByteArray::number(rounds);
    QCOMPARE(sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
}

// A file written by the bare C API, keyed with the password.
void makeWithCApi(const QString& file, const QByteArray& password) {
    sqlite3* raw = nullptr;
    QCOMPARE(
        sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
        SQLITE_OK);
    QCOMPARE(sqlite3_key(raw, password.constData(), int(password.size())), SQLITE_OK);
    QCOMPARE(sqlite3_exec(raw, "create table T(A); insert into T values ('made')", nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(raw);
}

// What the bare C API keyed with the password reads from the file's table T, in order.
QStringList readWithCApi(const QString& file, const QByteArray& password) {
    sqlite3* raw = nullptr;
    QStringList out;
    if (sqlite3_open_v2(file.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_key(raw, password.constData(), int(password.size())) == SQLITE_OK) {
        SqliteStatement st(raw, "select A from T order by rowid", std::nothrow);
        while (st.valid() && sqlite3_step(st.get()) == SQLITE_ROW) out << st.value(0).toString();
    }
    sqlite3_close(raw);
    return out;
}

}  // namespace

// Every connection after the first to a file is keyed with the page key derived once for its
// password and salt, with the engine's rounds: the file stays what the engine makes of the
// password, and a wrong password is refused every time without spoiling the right one.
void TestDatabase::keyDerivedOnceReadsAsThePassword_data() {
    QTest::addColumn<int>("rounds");
    QTest::newRow("the engine's defaults") << 0;
    QTest::newRow("other rounds for the process") << 4000;
}

void TestDatabase::keyDerivedOnceReadsAsThePassword() {
    QFETCH(int, rounds);
    if (rounds > 0) setDefaultKdfRounds(rounds);
    const auto restore = qScopeGuard([&] {
        if (rounds > 0) setDefaultKdfRounds(64000);
    });
    const QString file = path(QStringLiteral("%1.dat").arg(QTest::currentDataTag()));
    makeWithCApi(file, kPassword);
    for (int round = 1; round <= 3; ++round) {
        Session s;
        Database& db = s.database("Keyed");
        db.setFileName(file);
        db.setPassword("wrong " + kPassword);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("wrong password or not a database file$"));
        try {
            db.open();
            QFAIL("opened with a wrong password");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::NotDatabase);
        }
        db.setPassword(kPassword);
        db.execute(QStringLiteral("insert into T values ('round %1')").arg(round));
        db.close();
    }
    QCOMPARE(readWithCApi(file, kPassword), (QStringList{"made", "round 1", "round 2", "round 3"}));
}

void TestDatabase::connectsImplicitlyAndDisconnects() {
    Session s;
    Database& db = s.database("Word_Data");
    db.setFileName(books_);
    db.setPassword(kPassword);
    QVERIFY(!db.connected());
    Query a(s), b(s);
    for (Query* q : {&a, &b}) {
        q->setDatabaseName("word_data");
        q->setSqlText("select * from TB_Word where Lesson = :dept1 order by ID");
        q->setParam("dept1", "L1");
        q->open();
    }
    QVERIFY(db.connected());
    QCOMPARE(a.recordCount(), 50);

    // Disconnecting closes every dataset of the connection; the next open reconnects.
    db.close();
    QVERIFY(!a.active() && !b.active());
    a.open();
    QVERIFY(db.connected());
    // Pointing the connection at another file disconnects first.
    db.setFileName(path("other.dat"));
    QVERIFY(!db.connected() && !a.active());
    QVERIFY_THROWS_EXCEPTION(DbError, a.open());
}

void TestDatabase::liveEditPersists() {
    const QString file = path("user.dat");
    qv::test::makeDatabase(file, kPassword,
                           "Create table TB_Word(ID AUTOINC, DanCi WideString(200), Sound_Qv BLOB);"
                           "insert into TB_Word(DanCi) values ('one');");
    {
        Session s;
        s.database("User_Data").setFileName(file);
        s.database("User_Data").setPassword(kPassword);
        Query q(s);
        q.setDatabaseName("User_Data");
        q.setRequestLive(true);
        q.setSqlText("select * from TB_Word Order by ID");
        q.open();
        q.edit();
        q.fieldByName("DanCi").setAsString("ONE");
        q.post();
        q.append();
        q.fieldByName("DanCi").setAsString("two");
        q.fieldByName("Sound_Qv").setValue(QByteArray(70000, '\x7f'));
        q.post();
        QCOMPARE(q.fieldByName("ID").asInteger(), 2);
        QVERIFY(q.fieldByName("Sound_Qv").saveToFile(path("two.mp3")));
        QVERIFY(!q.fieldByName("Sound_Qv").saveToFile(path("no/such/folder/two.mp3")));
    }
    QCOMPARE(QFileInfo(path("two.mp3")).size(), 70000);
    Session s;
    s.database("User_Data").setFileName(file);
    s.database("User_Data").setPassword(kPassword);
    Table t(s);
    t.setDatabaseName("User_Data");
    t.setTableName("TB_Word");
    t.open();
    QCOMPARE(qv::test::column(t, "DanCi"), QStringList({"ONE", "two"}));
    QCOMPARE(t.fieldByName("Sound_Qv").asBytes(), QByteArray(70000, '\x7f'));
}

void TestDatabase::transactionRollsBack() {
    Session s;
    Database& db = s.database("Book");
    db.setFileName(books_);
    db.setPassword(kPassword);
    Query q(s);
    q.setDatabaseName("Book");
    {
        Transaction tx(db);
        q.setSqlText("delete from TB_Word");
        q.execSql();
    }  // no commit
    {
        Transaction tx(db);
        q.setSqlText("insert into TB_Word(DanCi) values ('kept')");
        q.execSql();
        tx.commit();
    }
    q.setSqlText("select count(*) as N from TB_Word");
    q.open();
    QCOMPARE(q.fieldByName("N").asInteger(), 201);
    q.close();
    q.setSqlText("delete from TB_Word where DanCi = 'kept'");
    q.execSql();
}

void TestDatabase::tableCopyMemoryFileMemory() {
    const QString file = path("TempDB-copy.dat");
    qv::test::makeDatabase(file, QByteArray(), QString());
    Session s;
    Database& unfinished = s.database("UnFinishedDB");
    unfinished.setFileName(file);

    Query build(s);
    build.setDatabaseName("MEMORY");
    build.setSqlText(
        "Drop table WordTemp; Create table WordTemp(ID AUTOINC, DanCi WideString(200), Sound_Qv BLOB, "
        "GD_Flag CHAR(1));\n"
        "insert into WordTemp(DanCi, Sound_Qv, GD_Flag) values ('apple', :s1, '1');\n"
        "insert into WordTemp(DanCi, Sound_Qv, GD_Flag) values ('pear', :s2, '0');\n"
        "insert into WordTemp(DanCi, Sound_Qv, GD_Flag) values ('plum', NULL, '0');");
    const QByteArray sound(100000, '\0');
    build.setParam("s1", QByteArray(sound).replace(500, 3, "ID3"));
    build.setParam("s2", QByteArray(""));
    build.execSql();

    Table work(s);
    work.setInMemory(true);
    work.setTableName("WordTemp");
    work.copyTable("UnFinishedWord1", unfinished);

    // Back into memory under a new name, as resuming does; the file copy is read by a new session.
    Session later;
    later.database("UnFinishedDB").setFileName(file);
    Table saved(later);
    saved.setDatabaseName("UnFinishedDB");
    saved.setTableName("UnFinishedWord1");
    saved.copyTable("WordTemp", later.memory());

    Table back(later);
    back.setInMemory(true);
    back.setTableName("WordTemp");
    back.open();
    QCOMPARE(qv::test::column(back, "DanCi"), QStringList({"apple", "pear", "plum"}));
    QCOMPARE(qv::test::column(back, "GD_Flag"), QStringList({"1", "0", "0"}));
    back.first();
    QCOMPARE(back.fieldByName("Sound_Qv").asBytes(), QByteArray(sound).replace(500, 3, "ID3"));
    back.next();
    QVERIFY(!back.fieldByName("Sound_Qv").isNull());  // empty, not null
    QCOMPARE(back.fieldByName("Sound_Qv").asBytes().size(), 0);
    back.next();
    QVERIFY(back.fieldByName("Sound_Qv").isNull());
    // The copy keeps the auto-increment key.
    back.append();
    back.fieldByName("DanCi").setAsString("fig");
    back.post();
    QCOMPARE(back.fieldByName("ID").asInteger(), 4);
}

void TestDatabase::copyRefusesExistingTable() {
    Session s;
    Query build(s);
    build.setDatabaseName("MEMORY");
    build.setSqlText(
        "Create table A(ID AUTOINC, V WideString(5)); insert into A(V) values ('a');"
        "Create table B(ID AUTOINC, V WideString(5)); insert into B(V) values ('b');");
    build.execSql();
    Table a(s);
    a.setInMemory(true);
    a.setTableName("A");
    try {
        a.copyTable("b", s.memory());
        QFAIL("copied over an existing table");
    } catch (const DbError& e) {
        QVERIFY2(e.detail().contains("already exists"), qPrintable(e.detail()));
    }
    Table b(s);
    b.setInMemory(true);
    b.setTableName("B");
    b.open();
    QCOMPARE(qv::test::column(b, "V"), QStringList({"b"}));
}

void TestDatabase::twoThreadsRead_data() {
    QTest::addColumn<bool>("shared");
    QTest::newRow("separate connections") << false;
    QTest::newRow("one shared connection") << true;
}

// The catalogue loaders read while the user-interface thread reads the same file.
void TestDatabase::twoThreadsRead() {
    QFETCH(bool, shared);
    Session s;
    for (const char* name : {"Menu_Data", "Loader_Menu_Data"}) {
        s.database(name).setFileName(books_);
        s.database(name).setPassword(kPassword);
    }
    std::latch start(2);
    std::atomic<int> failures{0};
    QStringList errors[2];
    auto reader = [&](int who) {
        Query q(s);
        q.setDatabaseName(shared || who == 0 ? "Menu_Data" : "Loader_Menu_Data");
        q.setSqlText("select * from TB_Word where Lesson = :dept1 Order by ID");
        start.arrive_and_wait();
        try {
            for (int i = 0; i < 20; ++i) {
                q.close();
                q.setParam("dept1", QString("L%1").arg((i + who) % 4));
                q.open();
                int count = 0;
                for (q.first(); !q.eof(); q.next()) {
                    if (q.fieldByName("DanCi").asString() != "w" + q.fieldByName("ID").asString()) ++failures;
                    ++count;
                }
                if (count != 50) ++failures;
            }
        } catch (const DbError& e) {
            errors[who] << e.detail();
            ++failures;
        }
    };
    std::thread a(reader, 0), b(reader, 1);
    a.join();
    b.join();
    QVERIFY2(failures == 0, qPrintable((errors[0] + errors[1]).join("; ")));
}

namespace {

QString pragmaText(Database& db, const char* pragma) {
    QMutexLocker lock(&db.mutex());
    SqliteStatement q(db.handle(), QString::fromLatin1(pragma));
    return q.step() ? q.value(0).toString().toLower() : QString();
}

qint64 rowCount(Database& db) {
    QMutexLocker lock(&db.mutex());
    SqliteStatement q(db.handle(), "select count(*) from T");
    return q.step() ? q.int64(0) : -1;
}

}  // namespace

void TestDatabase::writeAheadScope_data() {
    QTest::addColumn<bool>("heldAtEnd");
    QTest::newRow("alone at the end") << false;
    QTest::newRow("another connection holds the file at the end") << true;
}

// Commits inside the scope go through a log that another connection reads at once, without a
// disk sync each; at its end the file is back in the rollback journal with no log beside it and
// commits sync again. A connection still holding the file keeps it in the log mode, soundly, and
// the next open after it returns it.
void TestDatabase::writeAheadScope() {
    QFETCH(bool, heldAtEnd);
    const QString file = path(QStringLiteral("log%1.dat").arg(int(heldAtEnd)));
    qv::test::makeDatabase(file, kPassword, "Create table T(N INTEGER);");
    Session s;
    Database& writer = s.database("Writer");
    Database& reader = s.database("Reader");
    for (Database* db : {&writer, &reader}) {
        db->setFileName(file);
        db->setPassword(kPassword);
    }
    const QString fullSync = pragmaText(writer, "PRAGMA synchronous");
    {
        const WriteAheadScope scope(writer, 50);
        QVERIFY(scope.active());
        QCOMPARE(pragmaText(writer, "PRAGMA journal_mode"), QString("wal"));
        QCOMPARE(pragmaText(writer, "PRAGMA synchronous"), QString("1"));  // NORMAL
        for (int batch = 1; batch <= 3; ++batch) {
            Transaction tx(writer);
            writer.execute("insert into T values (1); insert into T values (2)");
            tx.commit();
            QCOMPARE(rowCount(reader), qint64(2 * batch));
        }
        QVERIFY(QFileInfo(file + "-wal").size() > 0);
        if (!heldAtEnd) reader.close();
    }
    QCOMPARE(pragmaText(writer, "PRAGMA synchronous"), fullSync);
    if (heldAtEnd) {
        QCOMPARE(pragmaText(writer, "PRAGMA journal_mode"), QString("wal"));
        QCOMPARE(rowCount(reader), qint64(6));
        reader.close();
        writer.close();
    } else {
        QCOMPARE(pragmaText(writer, "PRAGMA journal_mode"), QString("delete"));
    }
    for (const char* left : {"-wal", "-shm"}) QVERIFY2(!QFileInfo::exists(file + left), left);
    Database& next = s.database("Next");
    next.setFileName(file);
    next.setPassword(kPassword);
    QCOMPARE(pragmaText(next, "PRAGMA journal_mode"), QString("delete"));
    QCOMPARE(rowCount(next), qint64(6));
    QCOMPARE(pragmaText(next, "PRAGMA integrity_check"), QString("ok"));

    // The in-memory database has no log mode: its writes go on as before.
    QVERIFY(!WriteAheadScope(s.memory()).active());
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
