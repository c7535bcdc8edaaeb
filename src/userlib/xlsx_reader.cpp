#include "userlib/xlsx_reader.h"

#include <memory>

#include "userlib/xlsx_workbook.h"

namespace qv::userlib {

namespace {

Workbook* openXlsx(const QString& path, const WorkbookLimits& limits, WorkbookError* error) {
    auto book = std::make_unique<XlsxWorkbook>(path, limits);
    if (book->open()) return book.release();
    *error = book->error();
    return nullptr;
}

const XlsxReader kReader{openXlsx};

}  // namespace

const XlsxReader& LinkedXlsxReader() {
    return kReader;
}

}  // namespace qv::userlib
