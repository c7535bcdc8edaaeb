#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "userlib/cell_text.h"
#include "userlib/workbook.h"
#include "xlsx_writer.h"

using namespace qv::userlib;
using qv::test::InlineRows;
using qv::test::WriteXlsx;
using qv::test::WriteZip;
using qv::test::XlsxSheet;

namespace {

QString fixture(const char* name) {
    return qEnvironmentVariable("QUORVEL_TEST_SOURCE_DIR") + QStringLiteral("/tests/userlib/fixtures/") +
           QLatin1String(name);
}

const char* kStyles =
    "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd hh:mm\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot;kg&quot;\"/></numFmts>"
    "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf "
    "numFmtId=\"165\"/>"
    "<xf numFmtId=\"21\"/></cellXfs>";

}  // namespace

class TstWorkbook : public QObject {
    Q_OBJECT
private slots:
    void numberText_data();
    void numberText();
    void formatKinds();
    void xlsxCellKinds();
    void xlsxSheetsAndSparseCells();
    void xlsxLargeCell();
    void xlsxHundredThousandRows();
    void cellCap();
    void badFiles_data();
    void badFiles();
    void xlsReadsCellsAndSheets();

private:
    QTemporaryDir dir_;
};

void TstWorkbook::numberText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 12.0 << "12";
    QTest::newRow("half") << 3.5 << "3.5";
    QTest::newRow("binary noise") << 3.4999999999999996 << "3.5";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("negative") << -0.25 << "-0.25";
    QTest::newRow("large whole") << 123456789012.0 << "123456789012";
    QTest::newRow("zero") << 0.0 << "0";
}

void TstWorkbook::numberText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberText(value), text);
}

void TstWorkbook::formatKinds() {
    QCOMPARE(BuiltinFormatKind(0), DateKind::None);
    QCOMPARE(BuiltinFormatKind(14), DateKind::Date);
    QCOMPARE(BuiltinFormatKind(22), DateKind::DateTime);
    QCOMPARE(BuiltinFormatKind(20), DateKind::Time);
    QCOMPARE(FormatCodeKind(QStringLiteral("yyyy\\-mm\\-dd")), DateKind::Date);
    QCOMPARE(FormatCodeKind(QStringLiteral("[$-804]yyyy\"年\"m\"月\"d\"日\"")), DateKind::Date);
    QCOMPARE(FormatCodeKind(QStringLiteral("h:mm")), DateKind::Time);
    QCOMPARE(FormatCodeKind(QStringLiteral("mm:ss")), DateKind::Time);
    QCOMPARE(FormatCodeKind(QStringLiteral("m/d/yy h:mm")), DateKind::DateTime);
    QCOMPARE(FormatCodeKind(QStringLiteral("0.00\"days\"")), DateKind::None);
    QCOMPARE(FormatCodeKind(QStringLiteral("[Red]#,##0")), DateKind::None);
    QCOMPARE(SerialDateText(45296, DateKind::Date, false), QStringLiteral("2024/1/5"));
    QCOMPARE(SerialDateText(45296.5, DateKind::DateTime, false), QStringLiteral("2024/1/5 12:00"));
    QCOMPARE(SerialDateText(0.25, DateKind::Time, false), QStringLiteral("6:00:00"));
    QCOMPARE(SerialDateText(43834, DateKind::Date, true), QStringLiteral("2024/1/5"));
}

void TstWorkbook::xlsxCellKinds() {
    const QString path = dir_.filePath("kinds.xlsx");
    const QString row =
        "<row r=\"1\">"
        "<c r=\"A1\" t=\"s\"><v>0</v></c>"  // shared string
        "<c r=\"B1\" t=\"inlineStr\"><is><r><t>in</t></r><r><t xml:space=\"preserve\">line </t></r></is></c>"
        "<c r=\"C1\"><v>12</v></c>"                  // whole number
        "<c r=\"D1\"><v>3.4999999999999996</v></c>"  // stored with binary noise
        "<c r=\"E1\" t=\"b\"><v>1</v></c>"           // booleans
        "<c r=\"F1\" t=\"b\"><v>0</v></c>"
        "<c r=\"G1\" t=\"str\"><f>A1&amp;\"x\"</f><v>applex</v></c>"  // formula with cached text
        "<c r=\"H1\"><f>C1*2</f><v>24</v></c>"                        // formula with cached number
        "<c r=\"I1\" s=\"1\"><v>45296</v></c>"                        // built-in date format
        "<c r=\"J1\" s=\"2\"><v>45296.75</v></c>"                     // custom date-time format
        "<c r=\"K1\" s=\"3\"><v>2.5</v></c>"                          // number with a unit, not a date
        "<c r=\"L1\" t=\"e\"><v>#DIV/0!</v></c>"
        "<c r=\"M1\" t=\"s\"><v>1</v></c>"
        "</row>";
    WriteXlsx(path, {XlsxSheet{QStringLiteral("S"), row}},
              {QStringLiteral("apple"), QStringLiteral("苹果 & <梨>")}, QLatin1String(kStyles));
    WorkbookError error;
    auto book = OpenWorkbook(path, error);
    QVERIFY(book);
    SheetData sheet;
    QVERIFY(book->readSheet(0, sheet));
    QCOMPARE(sheet.rowCount, 1);
    QCOMPARE(sheet.columnCount, 13);
    const QStringList expected = {"apple", "inline ", "12",         "3.5",      "True",
                                  "False", "applex",  "24",         "2024/1/5", "2024/1/5 18:00",
                                  "2.5",   "#DIV/0!", "苹果 & <梨>"};
    for (int c = 0; c < expected.size(); ++c) QCOMPARE(sheet.cell(0, c), expected[c]);
}

void TstWorkbook::xlsxSheetsAndSparseCells() {
    const QString path = dir_.filePath("sheets.XLSX");  // the extension in any letter case
    const QString sparse =
        "<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><t>c2</t></is></c></row>"
        "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>a5</t></is></c>"
        "<c r=\"E5\"><v>5</v></c></row>";
    // Cells without references follow on from the previous one.
    const QString unreferenced =
        "<row><c t=\"inlineStr\"><is><t>x</t></is></c><c><v>1</v></c></row>"
        "<row><c><v>2</v></c></row>";
    WriteXlsx(path, {XlsxSheet{QStringLiteral("单词"), InlineRows({{"单词", "词意"}, {"apple", "苹果"}})},
                     XlsxSheet{QStringLiteral("Sparse"), sparse}, XlsxSheet{QStringLiteral("空"), QString()},
                     XlsxSheet{QStringLiteral("NoRefs"), unreferenced}});
    WorkbookError error;
    auto book = OpenWorkbook(path, error);
    QVERIFY2(book, qPrintable(WorkbookErrorText(error)));
    QCOMPARE(book->sheetNames(), QStringList({"单词", "Sparse", "空", "NoRefs"}));
    SheetData sheet;
    QVERIFY(book->readSheet(0, sheet));
    QCOMPARE(sheet.rowCount, 2);
    QCOMPARE(sheet.cell(1, 1), QStringLiteral("苹果"));
    QVERIFY(book->readSheet(1, sheet));
    QCOMPARE(sheet.rowCount, 5);
    QCOMPARE(sheet.columnCount, 5);
    QCOMPARE(sheet.cell(0, 0), QString());
    QCOMPARE(sheet.cell(1, 2), QStringLiteral("c2"));
    QCOMPARE(sheet.cell(4, 0), QStringLiteral("a5"));
    QCOMPARE(sheet.cell(4, 3), QString());
    QCOMPARE(sheet.cell(4, 4), QStringLiteral("5"));
    QVERIFY(book->readSheet(2, sheet));
    QCOMPARE(sheet.rowCount, 0);
    QCOMPARE(sheet.columnCount, 0);
    QVERIFY(book->readSheet(3, sheet));
    QCOMPARE(sheet.rowCount, 2);
    QCOMPARE(sheet.cell(0, 1), QStringLiteral("1"));
    QCOMPARE(sheet.cell(1, 0), QStringLiteral("2"));
    QVERIFY(!book->readSheet(4, sheet));
}

void TstWorkbook::xlsxLargeCell() {
    const QString path = dir_.filePath("large.xlsx");
    const QString big(50000, QChar(0x4E2D));
    WriteXlsx(path, {XlsxSheet{QStringLiteral("S"), InlineRows({{big, "x"}})}});
    WorkbookError error;
    auto book = OpenWorkbook(path, error);
    QVERIFY(book);
    SheetData sheet;
    QVERIFY(book->readSheet(0, sheet));
    QCOMPARE(sheet.cell(0, 0), big);
    QCOMPARE(sheet.cell(0, 1), QStringLiteral("x"));
}

void TstWorkbook::xlsxHundredThousandRows() {
    const QString path = dir_.filePath("rows.xlsx");
    QList<QStringList> rows;
    rows.reserve(100000);
    for (int i = 1; i <= 100000; ++i)
        rows << QStringList{QStringLiteral("w%1").arg(i), QStringLiteral("意%1").arg(i)};
    WriteXlsx(path, {XlsxSheet{QStringLiteral("S"), InlineRows(rows)}});
    WorkbookError error;
    auto book = OpenWorkbook(path, error);
    QVERIFY(book);
    SheetData sheet;
    QVERIFY(book->readSheet(0, sheet));
    QCOMPARE(sheet.rowCount, 100000);
    QCOMPARE(sheet.cell(99999, 1), QStringLiteral("意100000"));
}

void TstWorkbook::cellCap() {
    // More cells than the limit allows: refused as too large, nothing kept.
    const QString path = dir_.filePath("cells.xlsx");
    WriteXlsx(path, {XlsxSheet{QStringLiteral("S"), InlineRows({{"a", "b", "c"}, {"d", "e", "f"}})}});
    WorkbookLimits limits;
    limits.maxCells = 5;
    WorkbookError error;
    auto book = OpenWorkbook(path, error, limits);
    QVERIFY(book);
    SheetData sheet;
    QVERIFY(!book->readSheet(0, sheet));
    QCOMPARE(book->error(), WorkbookError::TooLarge);
    QCOMPARE(sheet.rowCount, 0);
    QVERIFY(sheet.rows.empty());
}

void TstWorkbook::badFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");  // empty: the file is made by the row's own code below
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("failsOnSheet");  // the workbook opens, its first sheet fails
    QTest::newRow("text as xlsx") << "text.xlsx" << QByteArray("just words\n")
                                  << int(WorkbookError::NotWorkbook) << false;
    QTest::newRow("text as xls") << "text.xls" << QByteArray("just words, longer than a header\n")
                                 << int(WorkbookError::NotWorkbook) << false;
    QTest::newRow("empty xls") << "empty.xls" << QByteArray() << int(WorkbookError::NotWorkbook) << false;
    QTest::newRow("encrypted xlsx") << "locked.xlsx"
                                    << QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0')
                                    << int(WorkbookError::Encrypted) << false;
    QTest::newRow("truncated zip") << "cut.xlsx" << QByteArray("PK\x03\x04 and nothing else")
                                   << int(WorkbookError::Damaged) << false;
    QTest::newRow("zip without workbook")
        << "nobook.xlsx" << QByteArray() << int(WorkbookError::NotWorkbook) << false;
    QTest::newRow("broken sheet xml") << "badxml.xlsx" << QByteArray() << int(WorkbookError::Damaged) << true;
    QTest::newRow("expanding sheet") << "bomb.xlsx" << QByteArray() << int(WorkbookError::TooLarge) << true;
    QTest::newRow("truncated xls") << "cut.xls" << QByteArray() << int(WorkbookError::Damaged) << false;
    QTest::newRow("missing") << "missing.xlsx" << QByteArray() << int(WorkbookError::Missing) << false;
}

void TstWorkbook::badFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, error);
    QFETCH(bool, failsOnSheet);
    const QString path = dir_.filePath(name);
    WorkbookLimits limits;
    if (name == "nobook.xlsx") {
        WriteZip(path, {{QStringLiteral("hello.txt"), QByteArray("hi")}});
    } else if (name == "badxml.xlsx") {
        WriteXlsx(path, {XlsxSheet{QStringLiteral("S"), QStringLiteral("<row><c><v>1</v></row>")}});
    } else if (name == "bomb.xlsx") {
        // Four megabytes of one repeated row compress to a few kilobytes; the cap stops the read.
        QString rows;
        const QString row = QStringLiteral("<row><c><v>1</v></c></row>");
        while (rows.size() < 4 * 1024 * 1024) rows += row;
        WriteXlsx(path, {XlsxSheet{QStringLiteral("S"), rows}});
        limits.maxPartBytes = 1024 * 1024;
    } else if (name == "cut.xls") {
        QFile in(fixture("words.xls"));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray all = in.readAll();
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(all.left(all.size() / 2));
    } else if (name != "missing.xlsx") {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    WorkbookError got = WorkbookError::None;
    auto book = OpenWorkbook(path, got, limits);
    if (failsOnSheet) {
        QVERIFY(book);
        SheetData sheet;
        QVERIFY(!book->readSheet(0, sheet));
        QCOMPARE(int(book->error()), error);
        QCOMPARE(sheet.rowCount, 0);
    } else {
        QVERIFY(!book);
        QCOMPARE(int(got), error);
    }
    QVERIFY(!WorkbookErrorText(WorkbookError(error)).isEmpty());
}

void TstWorkbook::xlsReadsCellsAndSheets() {
    WorkbookError error;
    auto book = OpenWorkbook(fixture("words.xls"), error);
    QVERIFY2(book, qPrintable(WorkbookErrorText(error)));
    QCOMPARE(book->sheetNames(), QStringList({"单词", "Sheet2", "空表"}));
    SheetData sheet;
    QVERIFY(book->readSheet(0, sheet));
    QCOMPARE(sheet.rowCount, 6);
    QCOMPARE(sheet.columnCount, 3);
    QCOMPARE(sheet.cell(0, 2), QStringLiteral("词意"));
    QCOMPARE(sheet.cell(2, 2), QStringLiteral("跑；奔跑"));
    QCOMPARE(sheet.cell(3, 1), QStringLiteral("12"));
    QCOMPARE(sheet.cell(3, 2), QStringLiteral("3.5"));
    // The .xls reader gives a boolean cell as the integer 1.
    QCOMPARE(sheet.cell(4, 1), QStringLiteral("1"));
    QCOMPARE(sheet.cell(5, 0), QStringLiteral("2024/1/5"));
    QCOMPARE(sheet.cell(5, 1), QString());
    QCOMPARE(sheet.cell(5, 2), QStringLiteral("O'Brien'; drop table TB_Word"));
    QVERIFY(book->readSheet(1, sheet));
    QCOMPARE(sheet.rowCount, 5);
    QCOMPARE(sheet.columnCount, 3);
    QCOMPARE(sheet.cell(4, 2), QStringLiteral("far"));
    QCOMPARE(sheet.cell(0, 0), QString());
    QVERIFY(book->readSheet(2, sheet));
    QCOMPARE(sheet.rowCount, 0);
}

QTEST_GUILESS_MAIN(TstWorkbook)
#include "tst_workbook.moc"
