#pragma once

#include <vector>

#include "cell_text.h"
#include "workbook.h"

namespace qv::userlib {

struct BiffRecord;
class BiffCursor;

// The older workbook format: BIFF8 records in the "Workbook" stream of a compound file. The whole
// file is read into memory (its size capped), the workbook-wide records (sheets, shared strings,
// formats, date system) at open, one sheet's cells at a time after that.
class XlsWorkbook : public Workbook {
public:
    XlsWorkbook(const QString& path, const WorkbookLimits& limits);
    bool open();

    QStringList sheetNames() const override { return names_; }
    bool readSheet(int index, SheetData& out) override;

private:
    struct SheetCells;
    bool readGlobals();
    bool readSharedStrings(const BiffRecord& sst, BiffCursor& cursor);
    bool readCell(const BiffRecord& record, BiffCursor& cursor, SheetCells& cells);
    QString numberText(double value, int xf) const;
    bool fail(WorkbookError e) {
        error_ = e;
        return false;
    }

    QString path_;
    WorkbookLimits limits_;
    QByteArray stream_;
    QStringList names_;
    std::vector<quint32> sheetOffsets_;
    std::vector<quint8> sheetTypes_;  // 0 worksheet; charts, macro sheets and modules hold no cells
    QStringList sharedStrings_;
    std::vector<DateKind> xfKinds_;  // by cell format (XF) index
    bool date1904_ = false;
};

}  // namespace qv::userlib
