#pragma once

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <vector>

namespace qv::userlib {

// One row of a sheet, holding only its cells with text, by column: a row whose one cell sits in
// the last column costs one cell, not sixteen thousand.
class SheetRow {
public:
    SheetRow() = default;
    // The cells left to right from the first column; empty texts are not stored.
    SheetRow(std::initializer_list<QString> cells) : SheetRow(QStringList(cells)) {}
    SheetRow(const QStringList& cells);  // NOLINT(google-explicit-constructor): rows read as lists

    QString cell(int column) const;
    // Stores a cell; a column written twice keeps its last text. Cells may come in any order,
    // finish() puts them in column order before cell() is asked.
    void set(int column, const QString& text);
    void finish();
    int cellCount() const { return int(cells_.size()); }
    bool empty() const { return cells_.empty(); }

private:
    struct Cell {
        int column;
        QString text;
    };
    std::vector<Cell> cells_;
    bool ordered_ = true;
};

// One sheet read whole: rows top to bottom, each row's cells left to right as the text a person
// reads in the sheet. Rows and columns the sheet leaves out read as empty text; only cells with
// text take memory.
struct SheetData {
    int rowCount = 0;
    int columnCount = 0;
    std::vector<SheetRow> rows;  // rows.size() == rowCount

    QString cell(int row, int column) const {
        if (row < 0 || row >= int(rows.size())) return {};
        return rows[size_t(row)].cell(column);
    }
    // Stores a cell of a sheet being read (0-based), growing the used range.
    void set(int row, int column, const QString& text);
    // Orders every row's cells once the reading is done.
    void finish();
};

// OldFormat: an Excel 5.0/95 workbook (or older), which the reader does not read. ReaderMissing:
// the program's .xlsx reader library cannot be loaded.
enum class WorkbookError {
    None,
    Missing,
    NotWorkbook,
    Encrypted,
    Damaged,
    TooLarge,
    OldFormat,
    ReaderMissing
};

// What the learner is told about a workbook that cannot be read.
QString WorkbookErrorText(WorkbookError error);

// Limits that keep a hostile or damaged file from taking the program's memory or time.
struct WorkbookLimits {
    // Uncompressed bytes of one part of an .xlsx: a sheet of a million short rows fits; a zip
    // whose parts expand to gigabytes is stopped here, after a bounded read.
    qint64 maxPartBytes = 256ll * 1024 * 1024;
    int maxRows = 1048576;  // the sheet size of the spreadsheet formats
    int maxColumns = 16384;
    // Cells with text kept in memory (shared strings count too): a million rows of four columns.
    qint64 maxCells = 4'000'000;
};

// A workbook file: the names of its sheets and each sheet's used range and cell texts.
class Workbook {
public:
    virtual ~Workbook() = default;
    virtual QStringList sheetNames() const = 0;
    // Reads one sheet; false (and error()) when the sheet cannot be read.
    virtual bool readSheet(int index, SheetData& out) = 0;
    WorkbookError error() const { return error_; }

protected:
    WorkbookError error_ = WorkbookError::None;
};

struct XlsxReader;

// Opens a workbook by its content, not its name: a zip package as the newer format, a compound
// document as the older .xls format (or, holding an encrypted package, as a locked workbook). Null, with the
// reason in error, when the file cannot be opened. The newer format is read by `xlsx`, by default
// the program's reader library (XlsxLibrary(), loaded then).
std::unique_ptr<Workbook> OpenWorkbook(const QString& path, WorkbookError& error,
                                       const WorkbookLimits& limits = WorkbookLimits(),
                                       const XlsxReader* xlsx = nullptr);

// The file dialog's filter for workbooks.
QString WorkbookFileFilter();

}  // namespace qv::userlib
