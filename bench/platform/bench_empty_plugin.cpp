// The anchor of bench_plugin_load: a library of the program's kind with nothing in it.
extern "C" __attribute__((visibility("default"))) const void* qv_plugin_entry(int abi) {
    static const int table = 0;
    return abi == 1 ? &table : nullptr;
}
