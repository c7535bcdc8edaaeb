// The .xls reader, which is FreeXL underneath. Run by hand only: FreeXL 1.0.6 itself still fails
// on damaged files (the inputs kept in corpus/fuzz_xls), so it is no part of the CI smoke run.
#define QV_FUZZ_XLS
#include "fuzz_workbook.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return readWorkbook(data, size, QStringLiteral(".xls"));
}
