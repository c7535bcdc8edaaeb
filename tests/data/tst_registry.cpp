#include <QTest>

#include "data/cipher_keys.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "data/session.h"
#include "data/table.h"
#include "data_fixtures.h"
#include "mocks/scripted_dialogs.h"
#include "mocks/temp_program_folder.h"

using namespace qv::data;
using qv::test::ScriptedDialogs;

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mainConnectionsOpen();
    void openBookDatabase_data();
    void openBookDatabase();
    void openBookRepointsWordData();

private:
    QString wordCount(Session& s);

    qv::test::TempProgramFolder program_;
    CipherKeys keys_;
};

static const char* kWordTable =
    "Create table TB_Word(ID AUTOINC, DanCi WideString(200), Lesson WideString(50));";

void TestRegistry::initTestCase() {
    QVERIFY(program_.isValid());
    const QByteArray pw = keys_.databasePassword();
    qv::test::makeDatabase(
        program_.path("data/m_Data.dat"), pw,
        "Create table TB_cBook(ID AUTOINC, Book WideString(50), DBFileName WideString(50));"
        "insert into TB_cBook(Book, DBFileName) values ('Book A', 'BookA.dat');"
        "insert into TB_cBook(Book, DBFileName) values ('Book B', 'bookb.DAT');"
        "insert into TB_cBook(Book, DBFileName) values ('No File', 'Missing.dat');"
        "insert into TB_cBook(Book, DBFileName) values ('Empty', '');"
        "Create table TB_jBook(ID AUTOINC, Book WideString(50), DBFileName WideString(50));"
        "insert into TB_jBook(Book, DBFileName) values ('Sent A', 'SentA.dat');");
    qv::test::makeDatabase(program_.path("data/BookA.dat"), pw,
                           QString(kWordTable) + "insert into TB_Word(DanCi) values ('a1');");
    // Stored in other letter case than the catalogue spells it.
    qv::test::makeDatabase(program_.path("data/BOOKB.dat"), pw,
                           QString(kWordTable) +
                               "insert into TB_Word(DanCi) values ('b1'); "
                               "insert into TB_Word(DanCi) values ('b2');");
    qv::test::makeDatabase(program_.path("data/SentA.dat"), pw, "Create table TB_Sentence(ID AUTOINC);");
    for (const char* f : {"data/VoiceDB.dat", "data/u_Data.dat", "data/GData.dat", "data/Resource.dat"})
        qv::test::makeDatabase(program_.path(f), pw, "Create table Probe(ID AUTOINC);");
    qv::test::makeDatabase(program_.path("data/TempDB.dat"), QByteArray(), "Create table Probe(ID AUTOINC);");
    qv::test::makeDatabase(program_.path("data/QvCuVar.Dat"), keys_.configPassword(),
                           "Create table CuTable(APPID WideString(50)); insert into CuTable values ('app');");
}

// Every fixed connection reaches its file with its own password (none for TempDB.dat).
void TestRegistry::mainConnectionsOpen() {
    Session s;
    configureMainConnections(s, program_.folder(), keys_);
    configureConfigConnection(s, program_.folder(), keys_);
    for (const char* name :
         {kForeignVoice, kMenuData, kUserData, kGrammar, kResourceData, kUnFinishedDB, kCuTable}) {
        Database* db = s.find(name);
        QVERIFY2(db, name);
        QVERIFY(!db->connected());  // configured only
        QVERIFY2(QFileInfo(db->fileName()).isFile(), qPrintable(db->fileName()));
        db->open();
    }
    Query q(s);
    q.setDatabaseName(kCuTable);
    q.setSqlText("select APPID from CuTable");
    q.open();
    QCOMPARE(q.fieldByName("APPID").asString(), QString("app"));
}

QString TestRegistry::wordCount(Session& s) {
    Query q(s);
    q.setDatabaseName(kWordData);
    q.setSqlText("select count(*) as N from TB_Word");
    q.open();
    return q.fieldByName("N").asString();
}

void TestRegistry::openBookDatabase_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("messages");
    QTest::newRow("empty book") << "Word"
                                << "" << 0;
    QTest::newRow("unknown kind") << "Grammar"
                                  << "Book A" << 0;
    QTest::newRow("kind is case-sensitive") << "word"
                                            << "Book A" << 0;
    QTest::newRow("no catalogue row: three checks fail") << "Word"
                                                         << "Nothing" << 3;
    QTest::newRow("empty file name") << "Word"
                                     << "Empty" << 2;
    QTest::newRow("missing file") << "Word"
                                  << "No File" << 1;
    QTest::newRow("sentence book missing") << "Sentence"
                                           << "Book A" << 3;
}

// Any failure leaves the previous book open and its datasets as they were.
void TestRegistry::openBookDatabase() {
    QFETCH(QString, kind);
    QFETCH(QString, book);
    QFETCH(int, messages);
    Session s;
    configureMainConnections(s, program_.folder(), keys_);
    ScriptedDialogs dialogs;
    OpenBookDatabase(s, program_.folder(), keys_, dialogs, "Word", "Book B");
    OpenBookDatabase(s, program_.folder(), keys_, dialogs, "Sentence", "Sent A");
    QCOMPARE(dialogs.calls().size(), 0);
    const QString wordFile = s.database(kWordData).fileName();
    const QString sentenceFile = s.database(kSentenceData).fileName();
    Table open(s);
    open.setDatabaseName(kWordData);
    open.setTableName("TB_Word");
    open.open();

    OpenBookDatabase(s, program_.folder(), keys_, dialogs, kind, book);

    QCOMPARE(dialogs.calls().size(), messages);
    for (const auto& call : dialogs.calls()) {
        QCOMPARE(call.text, book + u" 数据库文件不存在，请重新安装『Quorvel』软件"_qs);
        QCOMPARE(call.caption, u"提示"_qs);
        QCOMPARE(call.icon, qv::MsgIcon::Question);
        QCOMPARE(call.buttons, qv::MsgButtons(qv::MsgButton::Ok));
    }
    QCOMPARE(s.database(kWordData).fileName(), wordFile);
    QCOMPARE(s.database(kSentenceData).fileName(), sentenceFile);
    QVERIFY(open.active());
    QCOMPARE(wordCount(s), QString("2"));
}

void TestRegistry::openBookRepointsWordData() {
    Session s;
    configureMainConnections(s, program_.folder(), keys_);
    ScriptedDialogs dialogs;
    OpenBookDatabase(s, program_.folder(), keys_, dialogs, "Word", "Book B");
    Database& word = s.database(kWordData);
    QVERIFY(word.connected());  // a word book opens at once
    QCOMPARE(wordCount(s), QString("2"));
    Table previous(s);
    previous.setDatabaseName(kWordData);
    previous.setTableName("TB_Word");
    previous.open();

    OpenBookDatabase(s, program_.folder(), keys_, dialogs, "Word", "Book A");
    QVERIFY(!previous.active());  // datasets of the old book are closed
    QVERIFY(word.connected());
    QCOMPARE(word.fileName(), program_.path("data/BookA.dat"));
    QCOMPARE(wordCount(s), QString("1"));

    OpenBookDatabase(s, program_.folder(), keys_, dialogs, "Sentence", "Sent A");
    Database& sentence = s.database(kSentenceData);
    QCOMPARE(sentence.fileName(), program_.path("data/SentA.dat"));
    QVERIFY(!sentence.connected());  // a sentence book opens with its first query
    Table t(s);
    t.setDatabaseName(kSentenceData);
    t.setTableName("TB_Sentence");
    t.open();
    QVERIFY(sentence.connected());
    QCOMPARE(dialogs.calls().size(), 0);
}

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
