// The .xls reader (our own compound-file and BIFF8 record reading) on any file.
#define QV_FUZZ_XLS
#include "fuzz_workbook.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return readWorkbook(data, size, QStringLiteral(".xls"));
}
