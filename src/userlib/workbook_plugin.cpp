// The .xlsx reader library the program loads at the first import of such a workbook
// (PluginLibrary), so that QuaZip and Qt Core5Compat are not loaded at start.
#include <QtGlobal>

#include "userlib/xlsx_reader.h"

extern "C" Q_DECL_EXPORT const void* qv_plugin_entry(int abi) {
    return abi == qv::userlib::XlsxReader::kAbi ? &qv::userlib::LinkedXlsxReader() : nullptr;
}
