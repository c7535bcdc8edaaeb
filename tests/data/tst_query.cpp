/*
 * Tests the dataset classes on the in-memory database: scripts and their dialect, parameters,
 * errors, cursor movement, editing and the item model. Each test makes its own Session, and the
 * tables live with it: what one Query creates, other queries and tables of the same session can
 * open. Edits are mostly checked through a second dataset, which shows that they reached the
 * database and not just the first one's rows. makeRows supplies the numbered table most of the
 * later tests start from.
 */
#include <QSignalSpy>
#include <QTest>

#include "data/dataset_model.h"
#include "data/db_error.h"
#include "data/query.h"
#include "data/session.h"
#include "data/table.h"
#include "data_fixtures.h"

using namespace qv::data;

// The work-table script of the word modules, in the program's own dialect.
static const QString kWordTempScript = QStringLiteral(
    "Drop table WordTemp;\n"
    "Create table WordTemp(ID AUTOINC, DanCi WideString(200), YinBiao WideString(200), CiXing STRING(10),\n"
    "  CiYi WideString(200), Sound_Qv BLOB, Sound_Chi BLOB, Lesson WideString(50), Unit WideString(50),\n"
    "  Book WideString(50), GD_Flag CHAR(1));\n");

class TestQuery : public QObject {
    Q_OBJECT
private slots:
    void scriptBuildsWorkTable();
    void scriptSplitsOnlyOutsideLiterals();
    void parameters_data();
    void parameters();
    void engineErrors_data();
    void engineErrors();
    void navigation_data();
    void navigation();
    void disabledControlsHoldNotifications();
    void tableEditing();
    void liveQueryWritesThrough();
    void valuesSetAwayFromTheCursor();
    void readOnlyQueryRefusesEdits();
    void modelFollowsDataset();

private:
    // A MEMORY table "Nav" with n rows (ID 1..n).
    void makeRows(Session& s, int n);
};

// One text holds the drop, the create, the inserts and the select; open() runs them in order and
// exposes the rows of the final select.
void TestQuery::scriptBuildsWorkTable() {
    Session s;
    Query q(s);
    q.setDatabaseName("MEMORY");
    // Twice: the first drop meets no table, the second a filled one.
    for (int run = 0; run < 2; ++run) {
        q.close();
        q.setSqlText(kWordTempScript +
                     "Insert into WordTemp(DanCi, CiXing, GD_Flag) values ('apple', '007', '0');\n"
                     "Insert into WordTemp(DanCi, CiXing, GD_Flag) values ('pear', '1.50', '0');\n"
                     "Insert into WordTemp(DanCi, CiXing, GD_Flag) values ('plum', 'n.', '1');\n"
                     "select * from WordTemp Order by ID");
        q.open();
        QCOMPARE(q.fieldNames(), QStringList({"ID", "DanCi", "YinBiao", "CiXing", "CiYi", "Sound_Qv",
                                              "Sound_Chi", "Lesson", "Unit", "Book", "GD_Flag"}));
        // The ids start at 1 again in the second run, because the table was dropped and made anew.
        QCOMPARE(qv::test::column(q, "ID"), QStringList({"1", "2", "3"}));
        // Text columns keep text as typed (no numeric conversion of "007" or "1.50").
        QCOMPARE(qv::test::column(q, "CiXing"), QStringList({"007", "1.50", "n."}));
        // No row has a value in Sound_Qv, so isBlob has to be right without any data to look at.
        QVERIFY(q.fieldByName("Sound_Qv").isBlob());
        QVERIFY(!q.fieldByName("DanCi").isBlob());
        QVERIFY(q.fieldByName("YinBiao").isNull());
    }
    Query types(s);
    types.setDatabaseName("memory");  // database names ignore letter case
    // Shows what the script's types became in the engine: AUTOINC is INTEGER, WideString(n) is
    // NVARCHAR(n) and STRING(n) is VARCHAR(n), while BLOB and CHAR stay as they are.
    types.setSqlText("PRAGMA table_info(WordTemp)");
    types.open();
    QCOMPARE(qv::test::column(types, "type"),
             QStringList({"INTEGER", "NVARCHAR(200)", "NVARCHAR(200)", "VARCHAR(10)", "NVARCHAR(200)", "BLOB",
                          "BLOB", "NVARCHAR(50)", "NVARCHAR(50)", "NVARCHAR(50)", "CHAR(1)"}));
}

void TestQuery::scriptSplitsOnlyOutsideLiterals() {
    Session s;
    Query q(s);
    q.setDatabaseName("MEMORY");
    // addSql adds to the text, so these four calls build one script.
    q.addSql("Drop table T; Create table T(ID AUTOINC, S WideString(50));");
    q.addSql("insert into T(S) values ('a;b'); -- a comment; with a semicolon");
    // The doubled quote stays inside the literal. If it ended the string, the semicolon would
    // split the statement and the dashes would hide the rest of the line.
    q.addSql("insert into T(S) values ('it''s; -- not a comment');");
    // The comment in front must neither split the script nor keep the select from being seen as
    // the statement that returns rows.
    q.addSql("/* ; */ select S from T order by ID");
    q.open();
    QCOMPARE(qv::test::column(q, "S"), QStringList({"a;b", "it's; -- not a comment"}));
}

// Values that would break or change the SQL if they were pasted into its text.
void TestQuery::parameters_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "apple";
    QTest::newRow("single quote") << "O'Neil's";
    QTest::newRow("double quote") << "say \"hi\"";
    QTest::newRow("semicolon and drop") << "x'; drop table P; --";
    // Names a real parameter of the script, so replacing names in the text one after another would
    // put "u1" in its place.
    QTest::newRow("looks like a parameter") << ":dept2";
    QTest::newRow("chinese") << u"用户词库"_qs;
}

void TestQuery::parameters() {
    QFETCH(QString, value);
    Session s;
    Query q(s);
    q.setDatabaseName("MEMORY");
    q.setSqlText(
        "Create table P(ID AUTOINC, Book WideString(50), Unit WideString(50), Data BLOB);\n"
        "insert into P(Book, Unit, Data) values (:dept1, :dept2, :blob)");
    // The parameters belong to the insert; the create before it in the same script uses none.
    q.setParam("dept1", value);
    // The leading colon and the letter case are both ignored: this sets :dept2.
    q.setParam(":DEPT2", "u1");
    // The length is given because the data starts with a zero byte.
    q.setParam("blob", QByteArray("\0\1\2", 3));
    q.execSql();
    // Clearing the text keeps the parameters: dept1 and dept2 are not set again before the next
    // open.
    q.clearSql();
    q.addSql("select *");
    q.addSql("From P");
    q.addSql("Where Book=:dept1 and (Unit=:dept2)");
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName("Book").asString(), value);
    QCOMPARE(q.fieldByName("Data").value().toByteArray(), QByteArray("\0\1\2", 3));
    q.close();
    // The same text opened again must use the new value, which matches no row.
    q.setParam("dept1", value + "x");
    q.open();
    QCOMPARE(q.recordCount(), 0);
}

void TestQuery::engineErrors_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("detail");
    QTest::newRow("missing table") << "select * from Nowhere"
                                   << "no such table: Nowhere";
    QTest::newRow("syntax") << "selec * from T"
                            << "syntax error";
    // A parameter without a value is an error and is not taken as null.
    QTest::newRow("unbound parameter") << "select :nothing"
                                       << "No value for parameter 'nothing'";
    // Only drop statements are forgiving; a later failure still stops the script.
    QTest::newRow("after a drop") << "drop table X; insert into X values (1)"
                                  << "no such table: X";
}

void TestQuery::engineErrors() {
    QFETCH(QString, sql);
    QFETCH(QString, detail);
    Session s;
    Query q(s);
    q.setDatabaseName("MEMORY");
    q.setSqlText(sql);
    try {
        q.open();
        // Reached only if open() did not throw.
        QFAIL("no error");
    } catch (const DbError& e) {
        QVERIFY2(e.detail().contains(detail), qPrintable(e.detail()));
    }
    // A failed open leaves the query closed.
    QVERIFY(!q.active());
}

// V holds the id as text, "1" to "n", so a test can work out V from the record number. With n = 0
// the table exists but is empty.
void TestQuery::makeRows(Session& s, int n) {
    Query q(s);
    q.setDatabaseName("MEMORY");
    q.setSqlText("Drop table Nav; Create table Nav(ID AUTOINC, V WideString(10))");
    q.execSql();
    for (int i = 0; i < n; ++i) {
        q.setSqlText("insert into Nav(V) values (:dept1)");
        q.setParam("dept1", QString::number(i + 1));
        q.execSql();
    }
}

void TestQuery::navigation_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("steps");  // f first, l last, n next, p prior, +k/-k moveBy, =k recNo
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("bof");
    QTest::addColumn<bool>("eof");
    QTest::addColumn<int>("scrolls");  // after-scroll notifications after opening
    // An empty dataset has bof and eof both true and record number 0.
    QTest::newRow("empty after open") << 0 << "" << 0 << true << true << 0;
    QTest::newRow("empty next") << 0 << "n" << 0 << true << true << 0;
    QTest::newRow("open is on the first") << 3 << "" << 1 << true << false << 0;
    // Being on the last record is not yet eof; it takes one more next(), as in the row below.
    QTest::newRow("next to the last") << 3 << "n n" << 3 << false << false << 2;
    QTest::newRow("next on the last sets eof, stays") << 3 << "n n n" << 3 << false << true << 2;
    // eof is set and bof cleared although the record stays the same, so no scroll is told.
    QTest::newRow("single row next") << 1 << "n" << 1 << false << true << 0;
    // Unlike two calls of next(), last() sets eof at once.
    QTest::newRow("last") << 3 << "l" << 3 << false << true << 1;
    QTest::newRow("prior from last") << 3 << "l p" << 2 << false << false << 2;
    // next goes to 2 and prior back to 1, two scrolls. The second prior cannot move: it only sets
    // bof.
    QTest::newRow("prior on the first sets bof") << 3 << "n p p" << 1 << true << false << 2;
    // The move stops at record 3 and sets eof, and the whole jump counts as one scroll.
    QTest::newRow("moveBy past the end") << 3 << "+5" << 3 << false << true << 1;
    QTest::newRow("moveBy back past the start") << 3 << "l -5" << 1 << true << false << 2;
    // last scrolls to 3, next stays there, and first scrolls to 1 and clears eof: two scrolls.
    QTest::newRow("first after eof") << 3 << "l n f" << 1 << true << false << 2;
    QTest::newRow("recNo") << 5 << "=4" << 4 << false << false << 1;
    // 9 is cut to 5, but eof stays false, unlike with moveBy past the end.
    QTest::newRow("recNo clamps") << 5 << "=9" << 5 << false << false << 1;
}

void TestQuery::navigation() {
    QFETCH(int, rows);
    QFETCH(QString, steps);
    QFETCH(int, recNo);
    QFETCH(bool, bof);
    QFETCH(bool, eof);
    QFETCH(int, scrolls);
    Session s;
    makeRows(s, rows);
    Query q(s);
    q.setDatabaseName("MEMORY");
    q.setSqlText("select * from Nav order by ID");
    q.open();
    // Made after open(), so only the steps are counted.
    QSignalSpy spy(&q, &Dataset::afterScroll);
    // Skipping empty parts turns "" into no steps at all.
    for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
        switch (step[0].toLatin1()) {
            case 'f':
                q.first();
                break;
            case 'l':
                q.last();
                break;
            case 'n':
                q.next();
                break;
            case 'p':
                q.prior();
                break;
            case '=':
                q.setRecNo(step.mid(1).toInt());
                break;
            default:
                // toInt accepts the sign, so "+5" gives 5 and "-5" gives -5.
                q.moveBy(step.toInt());
        }
    }
    QCOMPARE(q.recNo(), recNo);
    QCOMPARE(q.bof(), bof);
    QCOMPARE(q.eof(), eof);
    QCOMPARE(q.recordCount(), rows);
    QCOMPARE(spy.count(), scrolls);
    // The ids run from 1 in order, so V is the record number as text. An empty dataset has no
    // record to read.
    if (rows) QCOMPARE(q.fieldByName("V").asString(), QString::number(recNo));
}

void TestQuery::disabledControlsHoldNotifications() {
    Session s;
    makeRows(s, 3);
    Table t(s);
    t.setDatabaseName("MEMORY");
    t.setTableName("Nav");
    t.open();
    QSignalSpy scrolls(&t, &Dataset::afterScroll);
    QSignalSpy changes(&t, &Dataset::dataChanged);
    // Calls are counted, so two disables need two enables before a notification goes out.
    t.disableControls();
    t.disableControls();
    t.next();
    t.next();
    t.edit();
    t.fieldByName("V").setAsString("x");
    t.post();
    t.enableControls();
    QCOMPARE(scrolls.count() + changes.count(), 0);  // still disabled once
    t.enableControls();
    // Two moves and one posted edit come out as a single scroll and a single change.
    QCOMPARE(scrolls.count(), 1);
    QCOMPARE(changes.count(), 1);
    t.enableControls();  // unbalanced enable is harmless
    // An extra enable must not push the count below zero, or the scroll expected from first()
    // below would go wrong.
    t.next();
    QCOMPARE(scrolls.count(), 1);  // on the last record: eof, no scroll
    t.first();
    QCOMPARE(scrolls.count(), 2);
}

void TestQuery::tableEditing() {
    Session s;
    Query script(s);
    script.setDatabaseName("MEMORY");
    script.setSqlText(kWordTempScript);
    script.execSql();

    Table t(s);
    t.setDatabaseName("User_Data");  // in-memory wins over the database name
    t.setInMemory(true);
    // Written in another letter case than in the script: table names ignore it.
    t.setTableName("wordtemp");
    QVERIFY(t.exists());
    t.open();
    QVERIFY(t.isEmpty());
    QSignalSpy posts(&t, &Dataset::afterPost);
    for (const QString w : {"apple", "pear", "plum"}) {
        t.append();
        t.fieldByName("DanCi").setAsString(w);
        t.fieldByName("Sound_Qv").setValue(QByteArray("mp3:") + w.toUtf8());
        t.fieldByName("GD_Flag").setAsString("0");
        // The id is given by the engine at the insert, so it is null while the new row is being
        // edited.
        QVERIFY(t.fieldByName("ID").isNull());
        // Nothing has been removed yet, so the new id equals the record count: 1, 2, 3.
        t.post();
        // The auto-increment value is in the field once the row is posted.
        QCOMPARE(t.fieldByName("ID").asInteger(), t.recordCount());
    }
    QCOMPARE(posts.count(), 3);
    // first and next lead to "pear", the row whose flag is changed to "1".
    t.first();
    t.next();
    t.edit();
    t.fieldByName("GD_Flag").setAsString("1");
    t.next();  // moving on posts the edit
    QCOMPARE(posts.count(), 4);
    t.first();
    // After a removal the cursor stands on the record that followed, here "pear".
    t.remove();  // apple
    QCOMPARE(t.fieldByName("DanCi").asString(), QString("pear"));
    t.append();
    t.fieldByName("DanCi").setAsString("fig");
    // Drops the appended row; "fig" must not show up in the second table below.
    t.cancel();

    // A separate Table reads the rows anew. In-memory is enough here, without a database name.
    Table again(s);
    again.setInMemory(true);
    again.setTableName("WordTemp");
    again.open();
    QCOMPARE(qv::test::column(again, "DanCi"), QStringList({"pear", "plum"}));
    QCOMPARE(qv::test::column(again, "GD_Flag"), QStringList({"1", "0"}));
    again.last();
    QCOMPARE(again.fieldByName("Sound_Qv").asBytes(), QByteArray("mp3:plum"));

    // Removes the rows but keeps the table open; deleteTable then closes it and drops it.
    t.emptyTable();
    QVERIFY(t.isEmpty() && t.eof());
    t.deleteTable();
    QVERIFY(!t.active());
    QVERIFY(!t.exists());
}

void TestQuery::liveQueryWritesThrough() {
    Session s;
    makeRows(s, 3);
    Query q(s);
    q.setDatabaseName("MEMORY");
    q.setRequestLive(true);
    // Gives ids 3 and 2 in that order, so the edit below changes row 3 and the removal after
    // next() takes row 2.
    q.setSqlText("select V, ID from Nav where ID >= 2 order by ID desc");
    q.open();
    QVERIFY(q.canModify());
    QCOMPARE(q.fieldNames(), QStringList({"V", "ID"}));  // the row id stays hidden
    q.edit();
    q.fieldByName("V").setAsString("three");
    q.post();
    q.next();
    q.remove();
    q.append();
    q.fieldByName("V").setAsString("new");
    q.post();
    // The new row gets the id after 3, read back into the field by post().
    QCOMPARE(q.fieldByName("ID").asInteger(), 4);

    Query check(s);
    check.setDatabaseName("MEMORY");
    check.setSqlText("select V from Nav order by ID");
    check.open();
    // Row 1 lies outside the select and is unchanged, row 2 is gone, and rows 3 and 4 carry the
    // written values.
    QCOMPARE(qv::test::column(check, "V"), QStringList({"1", "three", "new"}));
}

// A record other than the current one is written through in place: the cursor, bof and eof stay,
// no scroll is told, one change is; bad calls throw and change nothing.
void TestQuery::valuesSetAwayFromTheCursor() {
    Session s;
    makeRows(s, 3);
    Query q(s);
    q.setDatabaseName("MEMORY");
    q.setRequestLive(true);
    q.setSqlText("select ID, V from Nav order by ID");
    q.open();
    q.last();
    q.next();  // past the end: eof, on the last record
    QVERIFY(q.eof());
    QSignalSpy scrolls(&q, &Dataset::afterScroll), changes(&q, &Dataset::dataChanged);
    // Row and column are counted from 0, unlike recNo: this sets V of the first record.
    q.setValuesAt(0, {{1, QStringLiteral("one")}});
    QVERIFY(q.eof());
    QCOMPARE(q.recNo(), 3);
    QCOMPARE(scrolls.count(), 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(q.valueAt(0, 1).toString(), QStringLiteral("one"));
    QCOMPARE(q.fieldByName("V").asString(), QStringLiteral("3"));

    // Three rows have indexes 0 to 2, so 3 is just past the end.
    QVERIFY_THROWS_EXCEPTION(DbError, q.setValuesAt(3, {{1, QStringLiteral("x")}}));
    // The first pair is valid and the second names a column that does not exist. Nothing may be
    // written, so the pairs have to be checked before one is applied.
    QVERIFY_THROWS_EXCEPTION(DbError, q.setValuesAt(1, {{1, QStringLiteral("x")}, {7, 1}}));
    q.edit();
    // Refused while an edit is open, even though the row is not the one being edited.
    QVERIFY_THROWS_EXCEPTION(DbError, q.setValuesAt(1, {{1, QStringLiteral("x")}}));
    q.cancel();
    QCOMPARE(q.valueAt(1, 1).toString(), QStringLiteral("2"));

    Query check(s);
    check.setDatabaseName("MEMORY");
    check.setSqlText("select V from Nav order by ID");
    check.open();
    QCOMPARE(qv::test::column(check, "V"), QStringList({"one", "2", "3"}));
}

void TestQuery::readOnlyQueryRefusesEdits() {
    Session s;
    makeRows(s, 2);
    Query q(s);
    q.setDatabaseName("MEMORY");
    q.setRequestLive(true);  // asked for, but a join or an aggregate cannot be written back
    q.setSqlText("select a.V, b.V as W from Nav a, Nav b where a.ID = b.ID");
    q.open();
    QVERIFY(!q.canModify());
    // The refusal must come before the state changes, so the query is still in Browse afterwards.
    QVERIFY_THROWS_EXCEPTION(DbError, q.edit());
    QCOMPARE(q.state(), Dataset::State::Browse);
    q.close();
    // The live request still stands for this new text, and the aggregate is refused as well.
    q.setSqlText("select count(*) as N from Nav");
    q.open();
    QCOMPARE(q.fieldByName("N").asInteger(), 2);
    QVERIFY_THROWS_EXCEPTION(DbError, q.append());
    // An unknown field name throws too, rather than giving an empty field.
    QVERIFY_THROWS_EXCEPTION(DbError, q.fieldByName("Nope"));
}

void TestQuery::modelFollowsDataset() {
    Session s;
    makeRows(s, 2);
    Table t(s);
    t.setInMemory(true);
    t.setTableName("Nav");
    // Attached before the table is opened: the model shows no rows until then and picks them up on
    // open.
    DatasetModel model(&t);
    QCOMPARE(model.rowCount(), 0);
    t.open();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("V"));
    // Row 1, column 1 is V of the second record. The value must reach the table, since it is read
    // again after a close and reopen.
    QVERIFY(model.setData(model.index(1, 1), "edited"));
    t.close();
    t.open();
    t.last();
    QCOMPARE(t.fieldByName("V").asString(), QString("edited"));
    // A row posted with no field set still counts, and the model must see it without a reopen.
    t.append();
    t.post();
    QCOMPARE(model.rowCount(), 3);
}

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
