#pragma once

#include <QHash>
#include <memory>
#include <string_view>

#include "cell_text.h"
#include "workbook.h"

class QuaZip;

namespace qv::userlib {

// The newer workbook format: a zip of XML parts, read as a stream (shared strings, styles for
// dates, then one sheet at a time) with every part's uncompressed size capped.
class XlsxWorkbook : public Workbook {
public:
    XlsxWorkbook(const QString& path, const WorkbookLimits& limits);
    ~XlsxWorkbook() override;
    // False (and error()) when the file is not a readable workbook.
    bool open();

    QStringList sheetNames() const override { return names_; }
    bool readSheet(int index, SheetData& out) override;

private:
    class PartReader;
    bool readWorkbook();
    bool readSharedStrings(const QString& part);
    bool readStyles(const QString& part);
    QString cellText(std::string_view type, std::string_view value, std::string_view inlineText,
                     int style) const;
    bool fail(WorkbookError e) {
        error_ = e;
        return false;
    }

    // A sheet that fails keeps nothing of what was read before the failure.
    bool failSheet(SheetData& out, WorkbookError e) {
        out = SheetData();
        return fail(e);
    }

    QString path_;
    WorkbookLimits limits_;
    std::unique_ptr<QuaZip> zip_;
    QStringList names_;
    QStringList sheetParts_;
    QStringList sharedStrings_;
    std::vector<DateKind> styleKinds_;  // by cell style index
    bool date1904_ = false;
};

}  // namespace qv::userlib
