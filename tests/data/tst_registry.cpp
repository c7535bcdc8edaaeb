/*
 * Checks how named connections are tied to database files in a temporary program folder, and how a
 * word or sentence book is found through the catalogue and opened. The files are built once,
 * before the first test, and then only read; tests that need connections configure a Session of
 * their own. Opening a book looks up its file name in the catalogue, vets that name and points the
 * book connection at the file. A scripted dialog object records the messages, so tests can compare
 * their number and text, and then check which file the connection was left with.
 */
#include <QDir>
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

// Qt Test uses one object for the whole run, so the folder and the keys are shared by all tests. A
// test that changed a file in the folder would affect those after it.
class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mainConnectionsOpen();
    void openBookDatabase_data();
    void openBookDatabase();
    void openBookRepointsWordData();
    void failedBookIsToldOnce_data();
    void failedBookIsToldOnce();
    void bookFileNames_data();
    void bookFileNames();

private:
    QString wordCount(Session& s);

    qv::test::TempProgramFolder program_;
    CipherKeys keys_;
};

static const char* kWordTable =
    "Create table TB_Word(ID AUTOINC, DanCi WideString(200), Lesson WideString(50));";

// Runs before any test or data method. The word catalogue is TB_cBook and the sentence catalogue
// TB_jBook. Besides two good word books, the former has one row for each way to fail: a file that
// is absent, an empty name, unreadable content, a file of no bytes, and two paths that lead out of
// the data folder.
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
        "insert into TB_cBook(Book, DBFileName) values ('Damaged', 'Damaged.dat');"
        "insert into TB_cBook(Book, DBFileName) values ('Zero', 'Zero.dat');"
        "insert into TB_cBook(Book, DBFileName) values ('Outside', '..\\Outside.dat');"
        "insert into TB_cBook(Book, DBFileName) values ('Absolute', '" +
            program_.path("Outside.dat") +
            "');"
            "Create table TB_jBook(ID AUTOINC, Book WideString(50), DBFileName WideString(50));"
            "insert into TB_jBook(Book, DBFileName) values ('Sent A', 'SentA.dat');");
    // The word books differ in their number of rows, one here and two in Book B, so a count is
    // enough to tell which file is behind the connection.
    qv::test::makeDatabase(program_.path("data/BookA.dat"), pw,
                           QString(kWordTable) + "insert into TB_Word(DanCi) values ('a1');");
    // Stored in other letter case than the catalogue spells it.
    qv::test::makeDatabase(program_.path("data/BOOKB.dat"), pw,
                           QString(kWordTable) +
                               "insert into TB_Word(DanCi) values ('b1'); "
                               "insert into TB_Word(DanCi) values ('b2');");
    qv::test::makeDatabase(program_.path("data/SentA.dat"), pw, "Create table TB_Sentence(ID AUTOINC);");
    // Written as raw bytes and not through makeDatabase, so neither file holds a database. The
    // file of no bytes must be reported as damaged, not accepted as a new, blank database.
    program_.writeFile("data/Damaged.dat", QByteArray(8192, 'x'));
    program_.writeFile("data/Zero.dat", QByteArray());
    // A good book, but beside the data folder rather than in it.
    qv::test::makeDatabase(program_.path("Outside.dat"), pw,
                           QString(kWordTable) + "insert into TB_Word(DanCi) values ('o1');");
    // These files only need to exist and open with the password; the table in them is never
    // queried.
    for (const char* f : {"data/VoiceDB.dat", "data/u_Data.dat", "data/GData.dat", "data/Resource.dat"})
        qv::test::makeDatabase(program_.path(f), pw, "Create table Probe(ID AUTOINC);");
    qv::test::makeDatabase(program_.path("data/TempDB.dat"), QByteArray(), "Create table Probe(ID AUTOINC);");
    // This file has a password of its own, separate from the one the books use, and one row that
    // mainConnectionsOpen reads back.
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
        // Checked before opening, so a wrongly built path fails with the path in the output and
        // not as an engine error.
        QVERIFY2(QFileInfo(db->fileName()).isFile(), qPrintable(db->fileName()));
        db->open();
    }
    // Goes one step beyond opening: a stored value must come back through the connection that uses
    // the configuration password.
    Query q(s);
    q.setDatabaseName(kCuTable);
    q.setSqlText("select APPID from CuTable");
    q.open();
    QCOMPARE(q.fieldByName("APPID").asString(), QString("app"));
}

// Counts the words of whichever book is currently behind the word connection: "2" means Book B and
// "1" means Book A. A new Query is used each time, so datasets closed by a change of book do not
// matter.
QString TestRegistry::wordCount(Session& s) {
    Query q(s);
    q.setDatabaseName(kWordData);
    q.setSqlText("select count(*) as N from TB_Word");
    q.open();
    return q.fieldByName("N").asString();
}

// Expects the full path in the platform's own notation, while the refusal message below repeats
// the name just as the catalogue spells it.
static QString damagedMessage(const QString& path) {
    return u"数据库文件『"_qs + QDir::toNativeSeparators(path) +
           u"』已损坏或不是本软件的数据库文件，请重新安装『Quorvel』软件"_qs;
}

static QString refusedMessage(const QString& fileName) {
    return u"数据库文件『"_qs + fileName + u"』不在软件的数据文件夹中，请重新安装『Quorvel』软件"_qs;
}

// The message counts follow from checks that each report on their own and do not stop at the first
// failure. Without a catalogue row all three fail; a row with an empty name passes the first and
// gives two; a name whose file is absent gives one. An empty book or an unknown kind is ignored
// without a message.
void TestRegistry::openBookDatabase_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QString>("text");  // every message's text; empty: the book message
    QTest::addColumn<qv::MsgIcon>("icon");
    const auto question = qv::MsgIcon::Question;
    const auto error = qv::MsgIcon::Error;
    QTest::newRow("empty book") << "Word"
                                << "" << 0 << "" << question;
    QTest::newRow("unknown kind") << "Grammar"
                                  << "Book A" << 0 << "" << question;
    QTest::newRow("kind is case-sensitive") << "word"
                                            << "Book A" << 0 << "" << question;
    QTest::newRow("no catalogue row: three checks fail") << "Word"
                                                         << "Nothing" << 3 << "" << question;
    QTest::newRow("empty file name") << "Word"
                                     << "Empty" << 2 << "" << question;
    QTest::newRow("missing file") << "Word"
                                  << "No File" << 1 << "" << question;
    // Book A is listed only among the word books, so for a sentence book this is the same case as
    // a missing row.
    QTest::newRow("sentence book missing") << "Sentence"
                                           << "Book A" << 3 << "" << question;
    // The expected text can be built here because initTestCase has already set up the folder.
    QTest::newRow("damaged file") << "Word"
                                  << "Damaged" << 1 << damagedMessage(program_.path("data/Damaged.dat"))
                                  << error;
    QTest::newRow("zero-byte file") << "Word"
                                    << "Zero" << 1 << damagedMessage(program_.path("data/Zero.dat")) << error;
    QTest::newRow("parent folder") << "Word"
                                   << "Outside" << 1 << refusedMessage("..\\Outside.dat") << error;
    // The path leads to a readable book, so the refusal can only be due to its place outside the
    // data folder.
    QTest::newRow("absolute path") << "Word"
                                   << "Absolute" << 1 << refusedMessage(program_.path("Outside.dat"))
                                   << error;
}

// Any failure leaves the previous book open and its datasets as they were.
void TestRegistry::openBookDatabase() {
    QFETCH(QString, kind);
    QFETCH(QString, book);
    QFETCH(int, messages);
    QFETCH(QString, text);
    QFETCH(qv::MsgIcon, icon);
    Session s;
    configureMainConnections(s, program_.folder(), keys_);
    ScriptedDialogs dialogs;
    // Opens a good book of each kind as the state to fall back on. No message may appear yet, or
    // the counts below would be off.
    OpenBookDatabase(s, program_.folder(), keys_, dialogs, "Word", "Book B");
    OpenBookDatabase(s, program_.folder(), keys_, dialogs, "Sentence", "Sent A");
    QCOMPARE(dialogs.calls().size(), 0);
    // Both names are kept, since a failure with one kind of book must not disturb the other
    // connection either.
    const QString wordFile = s.database(kWordData).fileName();
    const QString sentenceFile = s.database(kSentenceData).fileName();
    Table open(s);
    open.setDatabaseName(kWordData);
    open.setTableName("TB_Word");
    open.open();
    // For these two books the name is acceptable and the file exists, so the fault shows only once
    // the connection has been pointed at it. That closes the datasets on it: the old file comes
    // back, but the table opened above stays closed. In the other rows the connection is never
    // moved, and the table stays open.
    const bool repoints = book == "Damaged" || book == "Zero";  // tried, then given back

    OpenBookDatabase(s, program_.folder(), keys_, dialogs, kind, book);

    QCOMPARE(dialogs.calls().size(), messages);
    // Rows that expect no message skip this loop, so their icon is never compared.
    for (const auto& call : dialogs.calls()) {
        QCOMPARE(call.text,
                 text.isEmpty() ? book + u" 数据库文件不存在，请重新安装『Quorvel』软件"_qs : text);
        QCOMPARE(call.caption, u"提示"_qs);
        QCOMPARE(call.icon, icon);
        QCOMPARE(call.buttons, qv::MsgButtons(qv::MsgButton::Ok));
    }
    QCOMPARE(s.database(kWordData).fileName(), wordFile);
    QCOMPARE(s.database(kSentenceData).fileName(), sentenceFile);
    QCOMPARE(open.active(), !repoints);
    // Two rows can only come from Book B, so the connection is usable again and does not merely
    // carry the old file name.
    QCOMPARE(wordCount(s), QString("2"));
}

// Goes from one good word book to another. The reference taken after the first opening stays in
// use after the second: the Session keeps the same Database object and only its file changes.
void TestRegistry::openBookRepointsWordData() {
    Session s;
    configureMainConnections(s, program_.folder(), keys_);
    ScriptedDialogs dialogs;
    // The catalogue spells this file bookb.DAT while it is stored as BOOKB.dat, so the lookup must
    // ignore letter case even where the file system does not.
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
    // Opening a dataset on a configured but closed connection opens the connection too.
    Table t(s);
    t.setDatabaseName(kSentenceData);
    t.setTableName("TB_Sentence");
    t.open();
    QVERIFY(sentence.connected());
    QCOMPARE(dialogs.calls().size(), 0);
}

// The counts match those of openBookDatabase_data, though here no earlier book exists to fall back
// on.
void TestRegistry::failedBookIsToldOnce_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<int>("messages");
    QTest::newRow("no catalogue row") << "Nothing" << 3;
    QTest::newRow("damaged file") << "Damaged" << 1;
    QTest::newRow("zero-byte file") << "Zero" << 1;
    QTest::newRow("outside the data folder") << "Outside" << 1;
}

// A module starting on a book that cannot be opened, with no book open before: the opener tells
// the learner, and the lesson load that follows adds nothing to it.
void TestRegistry::failedBookIsToldOnce() {
    QFETCH(QString, book);
    QFETCH(int, messages);
    Session s;
    configureMainConnections(s, program_.folder(), keys_);
    ScriptedDialogs dialogs;
    OpenBookDatabase(s, program_.folder(), keys_, dialogs, "Word", book);
    QCOMPARE(dialogs.calls().size(), messages);

    // The same kind of query a module sends to load a lesson. The word connection has no file at
    // this point, so open() must throw with the kind NoFile.
    Query lesson(s);
    lesson.setDatabaseName(kWordData);
    lesson.setSqlText("select * From TB_Word Where Lesson=:dept1");
    lesson.setParam("dept1", "L1");
    try {
        lesson.open();
        QFAIL("a lesson was read from no book");
    } catch (const DbError& e) {
        QCOMPARE(e.kind(), DbError::Kind::NoFile);
        // Passes the error on to the dialogs as a caller would. The count checked next must not
        // have grown, so this error may not lead to a second message.
        dialogs.showError(e.message());
    }
    QCOMPARE(dialogs.calls().size(), messages);
    // After a failure with no previous book, the connection must return to having no file and not
    // stay pointed at the damaged one.
    QVERIFY(s.database(kWordData).fileName().isEmpty());
}

// Only a bare file name is accepted. Both kinds of slash are refused on every platform, and so is
// a drive prefix, though "C:x.dat" contains no slash. Dots are fine inside a name, as in
// "w.Kids..dat"; only ".." as the whole name means the parent folder.
void TestRegistry::bookFileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "w_Kids.dat" << true;
    QTest::newRow("dots inside") << "w.Kids..dat" << true;
    QTest::newRow("parent, backslash") << "..\\..\\x" << false;
    QTest::newRow("parent, slash") << "../x.dat" << false;
    QTest::newRow("sub-folder") << "sub\\x.dat" << false;
    QTest::newRow("absolute") << "/etc/x.dat" << false;
    QTest::newRow("drive") << "C:x.dat" << false;
    QTest::newRow("parent itself") << ".." << false;
    QTest::newRow("empty") << "" << false;
}

// The check looks at the text alone: "w_Kids.dat" is accepted although no such file is ever
// created in the test folder.
void TestRegistry::bookFileNames() {
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(isBookFileName(name), accepted);
}

QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
