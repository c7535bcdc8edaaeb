#pragma once

#include "workbook.h"

namespace qv::userlib {

// The older workbook format (BIFF in a compound document), read through FreeXL.
class XlsWorkbook : public Workbook {
public:
    XlsWorkbook(const QString& path, const WorkbookLimits& limits);
    ~XlsWorkbook() override;
    bool open();

    QStringList sheetNames() const override { return names_; }
    bool readSheet(int index, SheetData& out) override;

private:
    QString path_;
    WorkbookLimits limits_;
    const void* handle_ = nullptr;
    QStringList names_;
};

}  // namespace qv::userlib
