/*
 * Drives the spreadsheet import dialogs against a scratch library and checks what the learner is
 * told and what ends up stored. A typical test queues answers in the scripted dialogs, has a form
 * read a workbook on its worker, picks columns in the combo boxes, starts the import and then
 * compares messages, groups and entries. The helpers wait on the form's sheetRead and importEnded
 * signals, so a choice or check made before them would meet a half-finished state. Two tests go
 * below the form: one calls the column title function directly, the other runs the importer and
 * its journal by hand.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

#include "data/db_error.h"
#include "data/sqlite_statement.h"
#include "userlib/import_form.h"
#include "userlib/import_journal.h"
#include "userlib/library_importer.h"
#include "userlib/sheet_model.h"
#include "userlib/user_word_frame.h"
#include "userlib_fixture.h"
#include "xls_writer.h"
#include "xlsx_writer.h"

using namespace qv;
using namespace qv::userlib;
using qv::test::ScriptedDialogs;
using qv::test::UserLibFixture;
using qv::test::XlsxSheet;
using Fx = UserLibFixture;

namespace {

// The source directory comes from the environment. With the variable unset the path would begin at
// /tests, so a test needing a stored file depends on the runner setting it.
QString Fixture(const char* name) {
    return qEnvironmentVariable("QUORVEL_TEST_SOURCE_DIR") + QStringLiteral("/tests/userlib/fixtures/") +
           QLatin1String(name);
}

// Returns count + 1 rows, since the header sits at index 0. Word i is therefore at row i:
// WordRows(31) has 32 rows and word31 is the last.
QList<QStringList> WordRows(int count) {
    QList<QStringList> rows{{"单词", "词性", "词意"}};
    for (int i = 1; i <= count; ++i)
        rows << QStringList{QStringLiteral("word%1").arg(i), "n.", QStringLiteral("意思%1").arg(i)};
    return rows;
}

QStringList ComboItems(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// Filters the recorded calls by kind and keeps their order, so last() is the latest of that kind.
// The list is a copy, and a dialog shown later needs a fresh call.
QList<ScriptedDialogs::Call> Calls(const ScriptedDialogs& d, ScriptedDialogs::Kind kind) {
    QList<ScriptedDialogs::Call> out;
    for (const auto& c : d.calls())
        if (c.kind == kind) out << c;
    return out;
}

// Chooses the file and waits for the worker's read of its first sheet.
void Choose(ImportForm& form, ScriptedDialogs& dialogs, const QString& path) {
    // The spy has to exist before the click, or a signal sent early would be missed.
    QSignalSpy read(&form, &ImportForm::sheetRead);
    dialogs.answerOpenFile(path);
    Fx::click(&form, "sBitBtn1");
    // An empty path stands for a file dialog left without a choice, so no read is awaited. The
    // isEmpty check matters because wait() looks for a further signal and would time out if the
    // read had already been reported. A failing QVERIFY returns from this helper only, and the
    // calling test goes on.
    if (!path.isEmpty() && read.isEmpty()) QVERIFY(read.wait(20000));
}

// Clicks 导入 and waits for the worker's import to end.
bool Import(ImportForm& form) {
    // Works only for a form whose checks pass. If one refuses the import, importEnded does not
    // come and the result is false after 20 seconds, so tests of refusals click the button
    // directly.
    QSignalSpy ended(&form, &ImportForm::importEnded);
    Fx::click(&form, "sBitBtn2");
    return ended.wait(20000);
}

// The preview of a sheet of count words, its three columns chosen and the header dropped.
void ChooseWords(ImportForm& form, ScriptedDialogs& dialogs, const QString& path) {
    // The file comes first because reading a sheet refills the column boxes and resets their
    // choice. Item 0 is the blank entry, so indexes 1, 2 and 3 mean columns A, B and C.
    Choose(form, dialogs, path);
    Fx::child<QComboBox>(&form, "sComboBox2")->setCurrentIndex(1);
    Fx::child<QComboBox>(&form, "sComboBox3")->setCurrentIndex(2);
    Fx::child<QComboBox>(&form, "sComboBox4")->setCurrentIndex(3);
    Fx::child<QCheckBox>(&form, "sCheckBox1")->setChecked(true);
}

// Reads the first row of SQLite's own check, which is "ok" for a sound file, and gives an empty
// string if no row comes. The statement is declared after the lock, so it is finalized before the
// mutex is released.
QString Integrity(data::Session& session) {
    data::Database& db = session.database(QString::fromLatin1(data::kUserData));
    QMutexLocker lock(&db.mutex());
    data::SqliteStatement check(db.handle(), "PRAGMA integrity_check");
    return check.step() ? check.value(0).toString() : QString();
}

}  // namespace

class TstImportForm : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order declared, and a slot ending in _data supplies the rows
    // for the one it is named after.
    void unitImportOfThirtyOneRows_data();
    void unitImportOfThirtyOneRows();
    void checksInOrder();
    void sheetChangeResetsChoices();
    void workbooksAreReadOffTheWindowThread();
    void columnTitles_data();
    void columnTitles();
    void groupImportTrimsAndSkips();
    void sentenceGroupImport();
    void badFilesTold_data();
    void badFilesTold();
    void largeSheetImportsWhileTheWindowRuns();
    void stopKeepsCommittedBatches_data();
    void stopKeepsCommittedBatches();
    void killedImportToldAtNextStart();
    void failedWriteIsToldAndLibrarySurvives();

private:
    // Lives as long as the test object, so files stay from one test to the next. Names must differ
    // between tests unless sharing a file is intended.
    QTemporaryDir dir_;
};

// An empty file name makes the test write its own workbook, while a given name is taken from the
// stored fixtures. Both must hold the same 31 words, as the expectations are shared.
void TstImportForm::unitImportOfThirtyOneRows_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "";
    QTest::newRow("xls") << "words31.xls";
}

// With groups of 15, 31 words split into 15, 15 and 1. A second import of the same sheet then
// shows that words are appended and the short last group is topped up before new groups are made.
void TstImportForm::unitImportOfThirtyOneRows() {
    QFETCH(QString, file);
    Fx fx;
    auto store = fx.store();
    store.addUnit("U");
    QString path = file.isEmpty() ? dir_.filePath("words31.xlsx") : Fixture(qPrintable(file));
    if (file.isEmpty())
        test::WriteXlsx(path, {XlsxSheet{"Sheet1", test::InlineRows(WordRows(31))}, XlsxSheet{"Other", ""}});
    TWordImportForm1 form(fx.services);
    form.prepare("U", QString());
    QCOMPARE(form.windowTitle(), QStringLiteral("单词批量导入(单元)"));
    QCOMPARE(Fx::child<QLabel>(&form, "sLabel4")->text(), QStringLiteral("单元名称:U"));
    QCOMPARE(Fx::child<QSpinBox>(&form, "sDecimalSpinEdit1")->value(), 15);
    // Smaller groups are allowed: a learner may want lessons of five words.
    QCOMPARE(Fx::child<QSpinBox>(&form, "sDecimalSpinEdit1")->minimum(), 1);
    Choose(form, fx.dialogs, path);
    QCOMPARE(Fx::child<QLineEdit>(&form, "sEdit1")->text(), path);
    QCOMPARE(Fx::child<QLabel>(&form, "sDBGrid1Footer")->text(), QStringLiteral("记录数:31"));
    auto* grid = Fx::child<QTableView>(&form, "sDBGrid1");
    // The grid keeps the header as row 0, which gives 32 rows and puts the last word at row 31.
    // The footer already leaves that first row out, before the check box is set.
    QCOMPARE(grid->model()->rowCount(), 32);
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("C列：词意"));
    QCOMPARE(grid->model()->index(31, 2).data().toString(), QStringLiteral("意思31"));
    auto* text = Fx::child<QComboBox>(&form, "sComboBox2");
    // Columns are known by their letters and the header row's text.
    QCOMPARE(ComboItems(text), QStringList({"", "A列：单词", "B列：词性", "C列：词意"}));
    // Index 0 is the blank entry, meaning no column has been chosen yet.
    QCOMPARE(text->currentIndex(), 0);
    text->setCurrentIndex(1);
    Fx::child<QComboBox>(&form, "sComboBox3")->setCurrentIndex(2);
    Fx::child<QComboBox>(&form, "sComboBox4")->setCurrentIndex(3);
    Fx::child<QCheckBox>(&form, "sCheckBox1")->setChecked(true);
    QVERIFY(Import(form));
    QCOMPARE(Calls(fx.dialogs, ScriptedDialogs::Kind::Message).last().text,
             QStringLiteral("单词批量已导入完成!\n\n导入 31 个单词。"));
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The form is not shown in this test, so isVisible() would be false in any case. isVisibleTo()
    // tells whether the panel itself was hidden again.
    QVERIFY(!Fx::child<QWidget>(&form, "sPanel6")->isVisibleTo(&form));
    QCOMPARE(store.groups("U"), QStringList({"U第1组", "U第2组", "U第3组"}));
    QCOMPARE(store.entryCount("U第1组"), 15);
    QCOMPARE(store.entryCount("U第2组"), 15);
    QCOMPARE(store.entryCount("U第3组"), 1);
    QCOMPARE(store.entries("U第1组").first().partOfSpeech, QStringLiteral("n."));

    // Shown again, the dialog starts afresh; the same sheet appends to the same groups.
    form.prepare("U", QString());
    QCOMPARE(Fx::child<QLineEdit>(&form, "sEdit1")->text(), QString());
    // The box fetched before prepare() is still in use here, so preparing must refill the existing
    // widgets and not replace them.
    QCOMPARE(ComboItems(text), QStringList{""});
    QVERIFY(!Fx::child<QCheckBox>(&form, "sCheckBox1")->isChecked());
    Choose(form, fx.dialogs, path);
    text->setCurrentIndex(1);
    Fx::child<QComboBox>(&form, "sComboBox4")->setCurrentIndex(3);
    Fx::child<QCheckBox>(&form, "sCheckBox1")->setChecked(true);
    QVERIFY(Import(form));
    // The last group is filled up to the size first.
    QCOMPARE(store.groups("U").size(), 5);
    // The third group held one word, so the first 14 of the second import fill it. Its last entry
    // thus comes from the second run.
    QCOMPARE(store.entryCount("U第3组"), 15);
    // No part-of-speech column this time: those words have none.
    QCOMPARE(store.entries("U第3组").last().partOfSpeech, QString());
}

// Works through the refusals one at a time, mending the earlier cause before each next click: no
// file, no rows, no word column, no meaning column. The missing choices are told in balloons, but
// a sheet without rows is told in a message that needs an answer.
void TstImportForm::checksInOrder() {
    Fx fx;
    fx.store().addUnit("U");
    const QString empty = dir_.filePath("empty.xlsx");
    test::WriteXlsx(empty, {XlsxSheet{"Empty", ""}});
    const QString words = dir_.filePath("checks.xlsx");
    test::WriteXlsx(words, {XlsxSheet{"S", test::InlineRows(WordRows(3))}});
    TWordImportForm2 form(fx.services);
    form.prepare("U", "U第1组");
    fx.dialogs.setStrict(true);
    Fx::click(&form, "sBitBtn2");
    auto balloons = Calls(fx.dialogs, ScriptedDialogs::Kind::Balloon);
    QCOMPARE(balloons.size(), 1);
    QCOMPARE(balloons[0].caption, QStringLiteral("提示："));
    QCOMPARE(balloons[0].text, QStringLiteral("请选择Excel词库文件!"));

    Choose(form, fx.dialogs, empty);
    // The answer is queued ahead because the message comes up inside the click that follows.
    fx.dialogs.answerMessage(MsgButton::Ok);
    Fx::click(&form, "sBitBtn2");
    QCOMPARE(Calls(fx.dialogs, ScriptedDialogs::Kind::Message).last().text,
             QStringLiteral("没有可用的单词进行导入！"));

    Choose(form, fx.dialogs, words);
    Fx::click(&form, "sBitBtn2");
    QCOMPARE(Calls(fx.dialogs, ScriptedDialogs::Kind::Balloon).last().text,
             QStringLiteral("请选择要导入单词的字段!"));
    // focusWidget() gives the child last focused within the form, so this works although the
    // window is not shown.
    QCOMPARE(form.focusWidget(), Fx::child<QWidget>(&form, "sComboBox2"));
    Fx::child<QComboBox>(&form, "sComboBox2")->setCurrentIndex(1);
    Fx::click(&form, "sBitBtn2");
    QCOMPARE(Calls(fx.dialogs, ScriptedDialogs::Kind::Balloon).last().text,
             QStringLiteral("请选择要导入词意的字段!"));
    QCOMPARE(form.focusWidget(), Fx::child<QWidget>(&form, "sComboBox4"));
    // None of the refused clicks may write a word or close the dialog as accepted.
    QCOMPARE(fx.store().entryCount("U第1组"), 0);
    QVERIFY(form.result() != int(QDialog::Accepted));
    QCOMPARE(fx.dialogs.pendingAnswers(), 0);
}

// Nothing is imported here, so no unit is added to the store. The sheets differ in width and
// length, which lets the column list, footer and grid each show that the second one replaced the
// first.
void TstImportForm::sheetChangeResetsChoices() {
    Fx fx;
    const QString path = dir_.filePath("two.xlsx");
    test::WriteXlsx(path, {XlsxSheet{"One", test::InlineRows({{"a", "b", "c"}})},
                           XlsxSheet{"Two", test::InlineRows({{"x", "y"}, {"z", "w"}, {"v", "u"}})}});
    TWordImportForm2 form(fx.services);
    form.prepare("U", "U第1组");
    Choose(form, fx.dialogs, path);
    auto* sheets = Fx::child<QComboBox>(&form, "sComboBox1");
    QCOMPARE(ComboItems(sheets), QStringList({"One", "Two"}));
    // Index 2 exists in both sheets' lists. A choice carried over would look valid and point at
    // the wrong column, so the test expects 0 after the change.
    Fx::child<QComboBox>(&form, "sComboBox2")->setCurrentIndex(2);
    QSignalSpy read(&form, &ImportForm::sheetRead);
    // Sheets are counted from 0. The call goes past the sheet box, which must follow along by
    // itself.
    form.loadSheet(1);
    QVERIFY(read.wait(20000));
    QCOMPARE(sheets->currentIndex(), 1);
    QCOMPARE(ComboItems(Fx::child<QComboBox>(&form, "sComboBox2")), QStringList({"", "A列：x", "B列：y"}));
    QCOMPARE(Fx::child<QComboBox>(&form, "sComboBox2")->currentIndex(), 0);
    QCOMPARE(Fx::child<QLabel>(&form, "sDBGrid1Footer")->text(), QStringLiteral("记录数:2"));
    QCOMPARE(Fx::child<QTableView>(&form, "sDBGrid1")->model()->index(2, 1).data().toString(),
             QStringLiteral("u"));
}

// Opening and reading run on the worker: the click returns at once with the dialog's buttons off,
// and they come back with the preview.
void TstImportForm::workbooksAreReadOffTheWindowThread() {
    Fx fx;
    const QString path = dir_.filePath("words.xlsx");
    test::WriteXlsx(path, {XlsxSheet{"One", test::InlineRows({{"a", "b"}, {"c", "d"}})}});
    TWordImportForm2 form(fx.services);
    form.prepare("U", "U第1组");
    // Does without Choose() because the state between the click and the signal is what matters
    // here.
    QSignalSpy read(&form, &ImportForm::sheetRead);
    fx.dialogs.answerOpenFile(path);
    Fx::click(&form, "sBitBtn1");
    QVERIFY(form.reading());
    // The result has to arrive while wait() runs the event loop, not within the click.
    QCOMPARE(read.count(), 0);
    for (const char* name : {"sBitBtn1", "sBitBtn2", "sComboBox1"})
        QVERIFY(!Fx::child<QWidget>(&form, name)->isEnabled());
    QVERIFY(read.wait(20000));
    QVERIFY(!form.reading());
    for (const char* name : {"sBitBtn1", "sBitBtn2", "sComboBox1"})
        QVERIFY(Fx::child<QWidget>(&form, name)->isEnabled());
    QCOMPARE(Fx::child<QLabel>(&form, "sDBGrid1Footer")->text(), QStringLiteral("记录数:1"));
}

// Columns count from 0 while their letters run like spreadsheet headings, with no zero digit. Z is
// 25, AA is 26, ZZ is 26 + 26 * 26 - 1 = 701, and AAA follows at 702.
void TstImportForm::columnTitles_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("header");  // the first row's cell
    QTest::addColumn<QString>("title");
    QTest::newRow("first") << 0 << "单词"
                           << "A列：单词";
    QTest::newRow("no header text") << 2 << ""
                                    << "C列";
    QTest::newRow("blanks only") << 25 << "   "
                                 << "Z列";
    QTest::newRow("past Z") << 26 << "English"
                            << "AA列：English";
    QTest::newRow("AB") << 27 << "x"
                        << "AB列：x";
    QTest::newRow("ZZ") << 701 << ""
                        << "ZZ列";
    QTest::newRow("AAA") << 702 << ""
                         << "AAA列";
    // Outer blanks are dropped and the line break becomes one space, which keeps the title on a
    // single line.
    QTest::newRow("padded, broken lines") << 1 << "  中文\n意思 "
                                          << "B列：中文 意思";
    // A header of 30 characters is cut to its first 20 and given an ellipsis.
    QTest::newRow("long") << 3 << QString(30, QChar(u'长')) << "D列：" + QString(20, QChar(u'长')) + "…";
}

void TstImportForm::columnTitles() {
    QFETCH(int, column);
    QFETCH(QString, header);
    SheetData sheet;
    QStringList first;
    // The other cells hold a different text, so a title taken from a neighbouring column would
    // fail.
    for (int c = 0; c <= column; ++c) first << (c == column ? header : QString("other"));
    sheet.rows.push_back(first);
    // The counts are separate fields, not taken from rows, so a sheet built by hand must set them
    // to match.
    sheet.rowCount = 1;
    sheet.columnCount = column + 1;
    QTEST(SheetModel::ColumnTitle(sheet, column), "title");
}

void TstImportForm::groupImportTrimsAndSkips() {
    Fx fx;
    auto store = fx.store();
    store.addUnit("U");
    // The group is added by its short name but stored and looked up as "U二", with the unit's name
    // in front.
    store.addGroup("U", "二");
    const QString path = dir_.filePath("cells.xlsx");
    // A padded word, a boolean and a number, a row with only a number, a row without a word.
    const QString rows =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>单词</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> yes </t></is></c>"
        "<c r=\"B2\" t=\"b\"><v>1</v></c><c r=\"C2\"><v>12</v></c></row>"
        "<row r=\"3\"><c r=\"C3\"><v>3.5</v></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t xml:space=\"preserve\">   </t></is></c>"
        "<c r=\"B5\" t=\"inlineStr\"><is><t>是</t></is></c></row>";
    // Row 4 is missing from the sheet data and still counts as a blank row. After the header, row
    // 2 is imported and rows 3, 4 and 5 are skipped, which gives the 1 and 3 of the message.
    test::WriteXlsx(path, {XlsxSheet{"S", rows}});
    TWordImportForm2 form(fx.services);
    form.prepare("U", "U二");
    Choose(form, fx.dialogs, path);
    Fx::child<QComboBox>(&form, "sComboBox2")->setCurrentIndex(1);
    // The columns are chosen out of sheet order, with part of speech from C and meaning from B, so
    // the import must follow the boxes and not the positions.
    Fx::child<QComboBox>(&form, "sComboBox3")->setCurrentIndex(3);
    Fx::child<QComboBox>(&form, "sComboBox4")->setCurrentIndex(2);
    Fx::child<QCheckBox>(&form, "sCheckBox1")->setChecked(true);
    QVERIFY(Import(form));
    QCOMPARE(Calls(fx.dialogs, ScriptedDialogs::Kind::Message).last().text,
             QStringLiteral("单词批量已导入完成!\n\n导入 1 个单词，跳过 3 行（没有单词或没有词意）。"));
    const QList<LibraryEntry> e = store.entries("U二");
    QCOMPARE(e.size(), 1);
    QCOMPARE(e[0].text, QStringLiteral("yes"));
    // Cells that are not text arrive as text: the boolean 1 as "True" and the number as "12".
    QCOMPARE(e[0].meaning, QStringLiteral("True"));
    QCOMPARE(e[0].partOfSpeech, QStringLiteral("12"));
    // A group import writes to the named group and leaves the unit's others alone.
    QCOMPARE(store.entryCount("U第1组"), 0);

    // A single row with the first row dropped imports nothing and still completes.
    const QString single = dir_.filePath("single.xlsx");
    // The dropped header does not count as skipped, so the message has no skip part. A sheet with
    // no rows at all is refused instead, as checksInOrder shows.
    test::WriteXlsx(single, {XlsxSheet{"S", test::InlineRows({{"单词", "词意"}})}});
    form.prepare("U", "U二");
    Choose(form, fx.dialogs, single);
    Fx::child<QComboBox>(&form, "sComboBox2")->setCurrentIndex(1);
    Fx::child<QComboBox>(&form, "sComboBox4")->setCurrentIndex(2);
    Fx::child<QCheckBox>(&form, "sCheckBox1")->setChecked(true);
    QVERIFY(Import(form));
    QCOMPARE(Calls(fx.dialogs, ScriptedDialogs::Kind::Message).last().text,
             QStringLiteral("单词批量已导入完成!\n\n导入 0 个单词。"));
    QCOMPARE(store.entryCount("U二"), 1);
}

// The sentence dialog has no part-of-speech choice, so sComboBox3 picks the meaning here, unlike
// in the word dialogs. The sheet has no header and the check box stays clear, so its first row is
// imported too.
void TstImportForm::sentenceGroupImport() {
    Fx fx;
    // Passing false gives the sentence library, which this dialog writes to. The word tests take
    // the default.
    auto store = fx.store(false);
    store.addUnit("S");
    const QString path = dir_.filePath("sentences.xlsx");
    test::WriteXlsx(path,
                    {XlsxSheet{"S", test::InlineRows({{"How are you?", "你好吗？"}, {"Fine.", "很好。"}})}});
    TSentenceImportForm2 form(fx.services);
    QCOMPARE(form.windowTitle(), QStringLiteral("句子批量导入(组)"));
    QVERIFY(!form.findChild<QWidget*>("sComboBox4"));
    QVERIFY(!form.findChild<QWidget*>("sLabel4"));
    form.prepare("S", "S第1组");
    Fx::click(&form, "sBitBtn2");
    QCOMPARE(Calls(fx.dialogs, ScriptedDialogs::Kind::Balloon).last().text,
             QStringLiteral("请选择Excel句子文件!"));
    Choose(form, fx.dialogs, path);
    Fx::child<QComboBox>(&form, "sComboBox2")->setCurrentIndex(1);
    Fx::click(&form, "sBitBtn2");
    QCOMPARE(Calls(fx.dialogs, ScriptedDialogs::Kind::Balloon).last().text,
             QStringLiteral("请选择要导入句意的字段!"));
    Fx::child<QComboBox>(&form, "sComboBox3")->setCurrentIndex(2);
    QVERIFY(Import(form));
    QCOMPARE(Calls(fx.dialogs, ScriptedDialogs::Kind::Message).last().text,
             QStringLiteral("句子批量已导入完成!\n\n导入 2 个句子。"));
    const QList<LibraryEntry> e = store.entries("S第1组");
    QCOMPARE(e.size(), 2);
    QCOMPARE(e[1].text, QStringLiteral("Fine."));
    QCOMPARE(e[1].meaning, QStringLiteral("很好。"));
}

void TstImportForm::badFilesTold_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");
    QTest::newRow("not a workbook") << QByteArray("hello") << "note.xlsx" << int(WorkbookError::NotWorkbook);
    // Office keeps a password-protected workbook in a compound file with these two streams, even
    // under an .xlsx name. The error must therefore follow from the content, not the extension.
    QTest::newRow("locked") << test::CompoundFileBytes({{"EncryptionInfo", QByteArray(200, 'i')},
                                                        {"EncryptedPackage", QByteArray(5000, 'p')}})
                            << "locked.xlsx" << int(WorkbookError::Encrypted);
    QTest::newRow("damaged xls") << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, 'x')
                                 << "bad.xls" << int(WorkbookError::Damaged);
}

void TstImportForm::badFilesTold() {
    QFETCH(QByteArray, content);
    QFETCH(QString, name);
    QFETCH(int, error);
    Fx fx;
    fx.store().addUnit("U");
    QFile f(dir_.filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    // Closing flushes the buffered bytes, which must be on disk before the form opens the file.
    f.close();
    TWordImportForm1 form(fx.services);
    form.prepare("U", QString());
    fx.dialogs.setStrict(true);
    fx.dialogs.answerOpenFile(f.fileName());
    // Both answers are queued before the click, since the error message appears when the worker's
    // read ends.
    fx.dialogs.answerMessage(MsgButton::Ok);
    QSignalSpy read(&form, &ImportForm::sheetRead);
    Fx::click(&form, "sBitBtn1");
    // sheetRead is sent for a failed read as well, so waiting on it works for good and bad files
    // alike.
    QVERIFY(read.wait(20000));
    const auto messages = Calls(fx.dialogs, ScriptedDialogs::Kind::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, WorkbookErrorText(WorkbookError(error)));
    QCOMPARE(Fx::child<QComboBox>(&form, "sComboBox1")->count(), 0);
    // Importing now finds nothing to import.
    fx.dialogs.answerMessage(MsgButton::Ok);
    // The file counts as chosen but empty: the refusal is the one about missing words, not the
    // balloon asking for a file.
    Fx::click(&form, "sBitBtn2");
    QCOMPARE(Calls(fx.dialogs, ScriptedDialogs::Kind::Message).last().text,
             QStringLiteral("没有可用的单词进行导入！"));
    QCOMPARE(fx.store().entryCount("U第1组"), 0);
}

// Imports 10000 words in groups of 100, long enough to watch the window while the worker writes.
// It looks at the buttons, the progress bar and the event loop during the run, and at the stored
// groups afterwards.
void TstImportForm::largeSheetImportsWhileTheWindowRuns() {
    Fx fx;
    auto store = fx.store();
    store.addUnit("U");
    const QString path = dir_.filePath("words10000.xlsx");
    test::WriteXlsx(path, {XlsxSheet{"S", test::InlineRows(WordRows(10000))}});
    TWordImportForm1 form(fx.services);
    form.prepare("U", QString());
    ChooseWords(form, fx.dialogs, path);
    Fx::child<QSpinBox>(&form, "sDecimalSpinEdit1")->setValue(100);
    auto* bar = Fx::child<QProgressBar>(&form, "sProgressBar1");
    QList<int> shown;
    connect(bar, &QProgressBar::valueChanged, this, [&](int v) { shown << v; });
    // The window's own timer keeps firing while the worker writes.
    int ticksWhileImporting = 0;
    QTimer tick;
    // An interval of 0 fires whenever the event loop has nothing else to handle, so a blocked
    // window thread would give no ticks.
    tick.setInterval(0);
    // Ticks outside the import add 0, so time before or after it cannot make the count pass.
    connect(&tick, &QTimer::timeout, this, [&] { ticksWhileImporting += form.importing() ? 1 : 0; });
    tick.start();
    // Import() would return only after the end, and the button checks must come between the click
    // and that.
    QSignalSpy ended(&form, &ImportForm::importEnded);
    Fx::click(&form, "sBitBtn2");
    QVERIFY(form.importing());
    // Only 取消 stays usable meanwhile.
    QVERIFY(!Fx::child<QWidget>(&form, "sBitBtn2")->isEnabled());
    QVERIFY(!Fx::child<QWidget>(&form, "sBitBtn1")->isEnabled());
    QVERIFY(Fx::child<QWidget>(&form, "sBitBtn3")->isEnabled());
    // Under the summary the bar is full and its caption says the import is done.
    QString captionUnderSummary;
    // The caption is recorded only if the bar is full. Were it not, the string would stay empty
    // and the later comparison would fail, so one check covers both.
    fx.dialogs.whileMessageShows([&](const ScriptedDialogs::Call&) {
        if (bar->value() == bar->maximum())
            captionUnderSummary = Fx::child<QLabel>(&form, "sPanel6Caption")->text();
    });
    QVERIFY(ended.wait(20000));
    QCOMPARE(captionUnderSummary, QStringLiteral("单词数据导入完成"));
    tick.stop();
    QVERIFY2(ticksWhileImporting > 0, "the window's event loop did not run during the import");
    // The bar counts sheet rows with the dropped header among them: 10000 words + 1.
    QCOMPARE(bar->maximum(), 10001);
    // Progress came in steps, in order, up to the last row of the sheet.
    QVERIFY2(shown.size() > 10, qPrintable(QString::number(shown.size())));
    QVERIFY(std::is_sorted(shown.begin(), shown.end()));
    QCOMPARE(shown.last(), 10001);
    QCOMPARE(Calls(fx.dialogs, ScriptedDialogs::Kind::Message).last().text,
             QStringLiteral("单词批量已导入完成!\n\n导入 10000 个单词。"));
    QVERIFY(Fx::child<QWidget>(&form, "sBitBtn2")->isEnabled());
    // The window's connection sees the worker's rows.
    QCOMPARE(store.groups("U").size(), 100);
    QCOMPARE(store.entryCount("U第100组"), 100);
    QCOMPARE(store.entries("U第100组").last().meaning, QStringLiteral("意思10000"));
}

void TstImportForm::stopKeepsCommittedBatches_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("取消") << "cancel";
    QTest::newRow("closing the dialog") << "close";
    QTest::newRow("leaving the module") << "leave";
}

// Stops a running import in one of three ways and checks that whole batches stay. Where it stopped
// depends on timing, so the test reads the number of words from the table and measures the
// message, journal and groups against it.
void TstImportForm::stopKeepsCommittedBatches() {
    QFETCH(QString, how);
    // Large enough that rows should still be left when the stop is asked for after the first
    // batch. The check on written < rows fails if the import got to the end first.
    constexpr int rows = 40000;
    constexpr int batch = LibraryImporter::kBatchRows;
    Fx fx;
    auto store = fx.store();
    store.addUnit("U");
    const QString path = dir_.filePath("words40000.xlsx");
    // The data rows share this workbook, as dir_ outlives each of them, and only the first has to
    // write it.
    if (!QFile::exists(path)) test::WriteXlsx(path, {XlsxSheet{"S", test::InlineRows(WordRows(rows))}});
    // The library frame the dialog belongs to.
    TUserWordFrame frame(fx.services);
    TWordImportForm1 form(fx.services, &frame);
    // Makes the form a window of its own although it has a parent.
    form.setWindowFlag(Qt::Window);
    form.prepare("U", QString());
    ChooseWords(form, fx.dialogs, path);
    Fx::child<QSpinBox>(&form, "sDecimalSpinEdit1")->setValue(100);
    // Closing works on a shown dialog only.
    if (how == "close") form.show();
    // Stopped as soon as the first batch is reported written.
    bool asked = false;
    // A value of 0 is the bar being reset, not a written batch. The flag is set before stopping,
    // so a bar change caused by the stop itself cannot ask a second time.
    connect(Fx::child<QProgressBar>(&form, "sProgressBar1"), &QProgressBar::valueChanged, this, [&](int v) {
        if (v == 0 || asked) return;
        asked = true;
        if (how == "close")
            form.close();
        else if (how == "leave")
            frame.LeaveModule();
        else
            Fx::click(&form, "sBitBtn3");
    });
    fx.dialogs.setStrict(true);
    QString captionUnderSummary;
    fx.dialogs.whileMessageShows([&](const ScriptedDialogs::Call&) {
        captionUnderSummary = Fx::child<QLabel>(&form, "sPanel6Caption")->text();
    });
    // Stopped from the dialog, the learner reads how far it got; leaving the module shows nothing.
    if (how != "leave") fx.dialogs.answerMessage(MsgButton::Ok);
    // importEnded comes for a stopped import too, whichever way it was stopped.
    QVERIFY(Import(form));
    QVERIFY(asked);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    const QString count =
        test::Column(fx.session, QString::fromLatin1(data::kUserData), "select count(*) from TB_Word")
            .value(0);
    const int written = count.toInt();
    const auto messages = Calls(fx.dialogs, ScriptedDialogs::Kind::Message);
    QCOMPARE(messages.size(), how == "leave" ? 0 : 1);
    if (how != "leave") {
        // The expected text is built from the table's count, so the number told must equal the
        // number kept.
        QCOMPARE(messages[0].text, ImportSummary(LibraryKind::Words(), {written, 0}, true));
        QCOMPARE(captionUnderSummary, QStringLiteral("单词数据导入已停止"));
    }
    // Drops the callback so that the messages of the simulated next start do not run it.
    fx.dialogs.whileMessageShows({});
    // Left untold when the module (or the program) was left: the next start says how many came
    // in, once.
    QCOMPARE(ImportJournal(fx.settings).running(), how == "leave");
    if (how == "leave") fx.dialogs.answerMessage(MsgButton::Ok);
    ReportInterruptedImport(fx.services, nullptr);
    // The second call must stay silent. One message is expected in total: the summary for a cancel
    // or close, or the report of the next start after leaving.
    ReportInterruptedImport(fx.services, nullptr);
    const auto told = Calls(fx.dialogs, ScriptedDialogs::Kind::Message);
    QCOMPARE(told.size(), 1);
    // The total given is 40000, so the report leaves out the dropped header, which the progress
    // bar counts.
    if (how == "leave")
        QCOMPARE(told.last().text, InterruptedImportText(LibraryKind::Words(), "U", written, rows));
    QVERIFY2(written >= batch && written < rows, qPrintable(count));
    // A batch is kept or lost as a whole, so the stop cannot leave part of one behind.
    QCOMPARE(written % batch, 0);
    // Whole groups in sheet order, and a sound file.
    const QStringList groups = store.groups("U");
    // Exact only because a batch is a multiple of the group size of 100. Otherwise a last, partly
    // filled group would add one.
    QCOMPARE(groups.size(), written / 100);
    // The last stored word carries the number of words written, so rows went in by sheet order
    // without a gap.
    QCOMPARE(store.entries(groups.last()).last().text, QStringLiteral("word%1").arg(written));
    QCOMPARE(Integrity(fx.session), QStringLiteral("ok"));
}

// A program killed in the middle of an import: the journal it left behind tells the next start
// how many rows had come in, counting only the import's own (not the unit's earlier entries).
void TstImportForm::killedImportToldAtNextStart() {
    // Plays the killed program by opening the journal, running the importer directly and not
    // closing the journal. The report takes the unit's count now minus the count noted at the
    // start: 701 - 1 = 700.
    Fx fx;
    auto store = fx.store();
    store.addUnit("U");
    store.addEntry("U", "U第1组", {0, "old", "", "旧"});
    // Must come before the import, since the last argument is the starting count, here 1 for the
    // old entry. The 1200 is the sheet total to be reported, though only 700 rows are then
    // imported.
    ImportJournal(fx.settings).begin(LibraryKind::Words(), "U", 1200, store.unitEntryCount("U"));
    LibraryImporter importer(store);
    SheetData sheet;
    for (int i = 0; i < 700; ++i) sheet.rows.push_back({QStringLiteral("w%1").arg(i), "", "义"});
    sheet.rowCount = 700;
    sheet.columnCount = 3;
    // Columns count from 0 here and -1 means none, whereas the form's boxes are one higher because
    // of their blank entry. The empty group name makes it a unit import, split into groups of 100.
    importer.run(sheet, false, {0, -1, 2}, {"U", {}, 100});
    // The next start, with a fresh settings object on the same file.
    IniFile reread(fx.settings.path());
    QVERIFY(ImportJournal(reread).running());
    fx.dialogs.setStrict(true);
    fx.dialogs.answerMessage(MsgButton::Ok);
    ReportInterruptedImport(fx.services, nullptr);
    const auto told = Calls(fx.dialogs, ScriptedDialogs::Kind::Message);
    QCOMPARE(told.size(), 1);
    QCOMPARE(told[0].text,
             QStringLiteral(
                 "上次的单词批量导入没有完成，软件在导入中途关闭了。\n\n单元『U』已导入 700 个单词（工作表共 "
                 "1200 行）。请在“用户单词”中查看，需要时再导入其余的行。"));
    QCOMPARE(told[0].caption, QStringLiteral("提示"));
    // Telling the learner closes the journal, so the report is not repeated.
    QVERIFY(!ImportJournal(fx.settings).running());
}

// Makes the database refuse an insert midway through the second batch. The error must be told
// once, the first batch kept and the second undone completely.
void TstImportForm::failedWriteIsToldAndLibrarySurvives() {
    // Sizes the sheet and places the failure. At 500 rows a batch, the sheet has 1200 words and
    // the trigger lets 510 in, so word 511 is refused after ten of the second batch were inserted.
    constexpr int batch = LibraryImporter::kBatchRows;
    Fx fx;
    auto store = fx.store();
    store.addUnit("U");
    const QString path = dir_.filePath("words1200.xlsx");
    test::WriteXlsx(path, {XlsxSheet{"S", test::InlineRows(WordRows(batch * 2 + 200))}});
    // The library refuses a word in the second batch.
    fx.session.database(QString::fromLatin1(data::kUserData))
        .execute(QStringLiteral("create trigger Full before insert on TB_Word when (select count(*) "
                                "from TB_Word) >= %1 begin select raise(abort, 'full'); end")
                     .arg(batch + 10));
    TWordImportForm1 form(fx.services);
    form.prepare("U", QString());
    ChooseWords(form, fx.dialogs, path);
    Fx::child<QSpinBox>(&form, "sDecimalSpinEdit1")->setValue(100);
    fx.dialogs.setStrict(true);
    fx.dialogs.answerMessage(MsgButton::Ok);
    // A failed import also ends with importEnded, so the same wait serves.
    QVERIFY(Import(form));
    const auto messages = Calls(fx.dialogs, ScriptedDialogs::Kind::Message);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text,
             data::dbErrorMessage(data::DbError::Kind::Failed, fx.home.path("data/u_Data.dat")));
    QVERIFY(messages[0].text.startsWith(QStringLiteral("读写数据库文件『")));
    QCOMPARE(messages[0].icon, MsgIcon::Error);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    // The first batch stays, the failed one is gone whole, and the dialog may import again.
    QCOMPARE(store.entryCount("U第5组"), 100);
    // No group of the failed batch remains either. At 500 rows a batch that means five groups, the
    // fifth full.
    QCOMPARE(store.groups("U").size(), batch / 100);
    QCOMPARE(Integrity(fx.session), QStringLiteral("ok"));
    QVERIFY(Fx::child<QWidget>(&form, "sBitBtn2")->isEnabled());
}

// Supplies main() with the application object widgets need. The moc file is included below because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstImportForm)
#include "tst_import_form.moc"
