// The .xlsx reader (our own zip and XML reading) on any file. Small limits keep each run short;
// they are tested too.
#include "fuzz_common.h"
#include "userlib/workbook.h"

static int readWorkbook(const uint8_t* data, size_t size, const QString& suffix) {
    const QString path = qv::fuzz::writeScratch(qv::fuzz::bytes(data, size), suffix);
    qv::userlib::WorkbookLimits limits;
    limits.maxPartBytes = 4 * 1024 * 1024;
    limits.maxRows = 10000;
    limits.maxColumns = 200;
    limits.maxCells = 100000;
    qv::userlib::WorkbookError error = qv::userlib::WorkbookError::None;
    auto book = qv::userlib::OpenWorkbook(path, error, limits);
    if (!book) return 0;
    const int sheets = book->sheetNames().size();
    for (int i = 0; i < sheets && i < 4; ++i) {
        qv::userlib::SheetData sheet;
        book->readSheet(i, sheet);
    }
    return 0;
}

#ifndef QV_FUZZ_XLS
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return readWorkbook(data, size, QStringLiteral(".xlsx"));
}
#endif
