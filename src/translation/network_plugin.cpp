// The network library the program loads at its first translation request or connection check
// (PluginLibrary), so that Qt Network is not loaded at start.
#include <QtGlobal>

#include "translation/network_access.h"

extern "C" Q_DECL_EXPORT const void* qv_plugin_entry(int abi) {
    return abi == qv::translation::NetworkAccess::kAbi ? &qv::translation::LinkedNetworkAccess() : nullptr;
}
