#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace qv::test {

// Small BIFF8 workbooks built record by record, so a test shows exactly the records it reads.
namespace xls {

QByteArray Record(quint16 type, const QByteArray& data);
// A string with a 1- or 2-byte character count and its options byte; one-byte characters when
// every character fits.
QByteArray String(const QString& text, int countBytes);

QByteArray DateMode1904();
QByteArray FilePass();
QByteArray Format(quint16 id, const QString& code);
// One cell format (XF) record with that number format.
QByteArray Xf(quint16 formatId);
// Shared strings in one SST record (callers split it with Continue() themselves when needed).
QByteArray Sst(const QList<QByteArray>& strings);

QByteArray Label(int row, int column, const QString& text);
// A text cell with one formatting run after the text.
QByteArray RString(int row, int column, const QString& text);
QByteArray LabelSst(int row, int column, quint32 index);
QByteArray Number(int row, int column, double value, int xf = 0);
QByteArray Rk(int row, int column, quint32 rk, int xf = 0);
// Consecutive columns from firstColumn, each with (xf, rk).
QByteArray MulRk(int row, int firstColumn, const QList<QPair<int, quint32>>& values);
QByteArray BoolErr(int row, int column, quint8 value, bool error);
QByteArray FormulaNumber(int row, int column, double value, int xf = 0);
// A formula with a text result: the FORMULA record and its STRING record.
QByteArray FormulaString(int row, int column, const QString& text);
QByteArray FormulaBool(int row, int column, bool value);
QByteArray Blank(int row, int column);

struct Sheet {
    QString name;
    QByteArray cells;   // cell records between the sheet's BOF and EOF
    quint8 hidden = 0;  // 0 visible, 1 hidden, 2 very hidden
    quint8 type = 0;    // 0 worksheet, 2 chart
};

// The "Workbook" stream: globals (BOF, the given records, the sheet list, EOF), then the sheets.
QByteArray WorkbookStream(const QList<Sheet>& sheets, const QByteArray& globals = {});

}  // namespace xls

struct CompoundOptions {
    // The first stream's chain (its second sector, or its only one) leads back to its start.
    bool fatCycle = false;
    // The same in the directory's chain.
    bool directoryCycle = false;
};

// A compound file (512-byte sectors) holding the named streams; streams under 4096 bytes go into
// the small-stream container, as writers do.
QByteArray CompoundFileBytes(const QList<QPair<QString, QByteArray>>& streams,
                             const CompoundOptions& options = {});

void WriteFile(const QString& path, const QByteArray& bytes);

}  // namespace qv::test
