#pragma once

// The engine of the benchmarks' C API anchors: the stock archive on OpenSSL's libcrypto, as the
// program linked it before its page cipher moved to nettle, beside the program's own in the same
// process. Its names are prefixed (bench/stock_sqlcipher.cmake) and this maps the C API onto them,
// so an anchor's file includes this instead of <sqlcipher/sqlite3.h>. Each engine keeps its own
// connections: a handle of one must never reach the other.
#include "stock_sqlite3_names.h"
// IWYU pragma: begin_exports
#include <sqlcipher/sqlite3.h>
// IWYU pragma: end_exports
