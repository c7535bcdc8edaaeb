#pragma once

#include <QString>

#include "userlib/workbook.h"

namespace qv::userlib {

// The .xlsx reader (XlsxWorkbook, on QuaZip and Qt Core5Compat) as a table of entry points. Only an
// import of such a workbook needs it, so the program has it in a library of its own
// (quorvel_workbook.so) that the first one loads, on the import's worker; tests, benchmarks and
// fuzzers may link it in (qv_xlsx). The table's layout and Workbook's are its ABI: change kAbi
// with them.
struct XlsxReader {
    static constexpr int kAbi = 1;

    // The opened workbook, or null with the reason in `error`.
    Workbook* (*open)(const QString& path, const WorkbookLimits& limits, WorkbookError* error);
};

// The reader compiled into this program (qv_xlsx); only programs that link that library have it.
const XlsxReader& LinkedXlsxReader();

// The reader library, loaded the first time it is asked for (from any thread); nullptr when it
// cannot be had, with the reason in Chinese in `error`.
const XlsxReader* XlsxLibrary(QString* error);

}  // namespace qv::userlib
