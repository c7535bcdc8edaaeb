// The database engine as the stock archive has it, on OpenSSL's libcrypto, for the test that the
// program's own page cipher reads and writes the same files:
//   sqlcipher_stock_tool write <file> <key> <from> <to>   adds rows from..to-1
//   sqlcipher_stock_tool dump <file> <key>                prints the settings and rows

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine_files.h"

int main(int argc, char** argv) {
    namespace files = qv::test::engine_files;
    const std::string verb = argc > 1 ? argv[1] : "";
    std::string error, out;
    bool ok = false;
    if (verb == "write" && argc == 6)
        ok = files::write(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), &error);
    else if (verb == "dump" && argc == 4)
        ok = files::dump(argv[2], argv[3], &out, &error);
    else
        error = "usage: write <file> <key> <from> <to> | dump <file> <key>";
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
