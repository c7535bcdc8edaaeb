#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv::userlib {

// One sheet read whole: rows top to bottom, each row's cells left to right as the text a person
// reads in the sheet. Rows and columns the sheet leaves out read as empty text.
struct SheetData {
    int rowCount = 0;
    int columnCount = 0;
    std::vector<QStringList> rows;  // rows.size() == rowCount; a row may hold fewer cells than columnCount

    QString cell(int row, int column) const {
        if (row < 0 || row >= int(rows.size())) return {};
        const QStringList& r = rows[size_t(row)];
        return column >= 0 && column < r.size() ? r[column] : QString();
    }
};

// OldFormat: an Excel 5.0/95 workbook (or older), which the reader does not read.
enum class WorkbookError { None, Missing, NotWorkbook, Encrypted, Damaged, TooLarge, OldFormat };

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

// Opens a workbook by its extension: ".xlsx" (any letter case) as the newer format, every other
// file as the older .xls format. Null, with the reason in error, when the file cannot be opened.
std::unique_ptr<Workbook> OpenWorkbook(const QString& path, WorkbookError& error,
                                       const WorkbookLimits& limits = WorkbookLimits());

// The file dialog's filter for workbooks.
QString WorkbookFileFilter();

}  // namespace qv::userlib
