// Benchmarks run from their own folder; the libraries the program loads when first used sit in
// the program folder. Set before main, so before anything can load one.
#include <QByteArray>
#include <QtGlobal>

namespace {

const bool kPluginDirSet = [] {
    if (qEnvironmentVariableIsEmpty("QUORVEL_PLUGIN_DIR"))
        qputenv("QUORVEL_PLUGIN_DIR", QByteArray(QV_BENCH_PLUGIN_DIR));
    return true;
}();

}  // namespace
