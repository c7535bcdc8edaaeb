// The .xlsx reader (our own zip and XML reading) on any file, with the program's own limits: the
// run's memory and time limits (scripts/fuzz.sh) then catch any input that costs out of
// proportion to what it holds, such as one cell far out on every row.
#include "fuzz_common.h"
#include "userlib/workbook.h"
#include "userlib/xlsx_reader.h"

static int readWorkbook(const uint8_t* data, size_t size, const QString& suffix) {
    const QString path = qv::fuzz::writeScratch(qv::fuzz::bytes(data, size), suffix);
    const qv::userlib::WorkbookLimits limits;
    qv::userlib::WorkbookError error = qv::userlib::WorkbookError::None;
    auto book = qv::userlib::OpenWorkbook(path, error, limits, &qv::userlib::LinkedXlsxReader());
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
