// A shared library that is not one of the program's plugins: it has no qv_plugin_entry.
extern "C" __attribute__((visibility("default"))) int qv_not_a_plugin() {
    return 1;
}
