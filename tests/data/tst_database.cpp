#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <latch>
#include <thread>

#include "data/db_error.h"
#include "data/query.h"
#include "data/session.h"
#include "data/table.h"
#include "data/transaction.h"
#include "data_fixtures.h"

using namespace qv::data;

static const QByteArray kPassword("test password");

class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    void init();
    void openFailures_data();
    void openFailures();
    void filesAreEncrypted();
    void unencryptedFileWithoutPassword();
    void connectsImplicitlyAndDisconnects();
    void liveEditPersists();
    void transactionRollsBack();
    void tableCopyMemoryFileMemory();
    void copyRefusesExistingTable();
    void twoThreadsRead_data();
    void twoThreadsRead();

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
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "nowhere/missing.dat" << kPassword
                                  << "Database file '%1' does not exist";
    QTest::newRow("wrong password")
        << "books.dat" << QByteArray("guess")
        << "Cannot open database file '%1': wrong password or not a database file";
    QTest::newRow("no password for an encrypted file")
        << "books.dat" << QByteArray()
        << "Cannot open database file '%1': not a database file, or a password is needed";
    QTest::newRow("not a database")
        << "garbage.dat" << kPassword
        << "Cannot open database file '%1': wrong password or not a database file";
    QTest::newRow("a folder") << "folder.dat" << kPassword << "Database file '%1' does not exist";
}

void TestDatabase::openFailures() {
    QFETCH(QString, file);
    QFETCH(QByteArray, password);
    QFETCH(QString, message);
    QFile garbage(path("garbage.dat"));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    QDir(dir_.path()).mkpath("folder.dat");

    Session s;
    Database& db = s.database("Book");
    db.setFileName(path(file));
    db.setPassword(password);
    Query q(s);
    q.setDatabaseName("Book");
    q.setSqlText("select * from TB_Word");
    try {
        q.open();
        QFAIL("opened");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), message.arg(path(file)));
    }
    QVERIFY(!db.connected());
    QVERIFY(!q.active());
    QVERIFY(!QFile::exists(path("nowhere/missing.dat")));  // opening never creates a file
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
        QVERIFY2(e.message().contains("already exists"), qPrintable(e.message()));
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
            errors[who] << e.message();
            ++failures;
        }
    };
    std::thread a(reader, 0), b(reader, 1);
    a.join();
    b.join();
    QVERIFY2(failures == 0, qPrintable((errors[0] + errors[1]).join("; ")));
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
