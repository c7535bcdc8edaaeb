#pragma once

#include <iconv.h>

#include <vector>

namespace qv::userlib {

// Keeps the C library's converters for code pages 863 and 936 loaded while it lives. The field
// cipher opens a converter for every text; with none held open the library loads and unloads the
// converter module each time, which costs far more than the cipher itself on a bulk import.
class CodePageModules {
public:
    CodePageModules();
    ~CodePageModules();
    CodePageModules(const CodePageModules&) = delete;
    CodePageModules& operator=(const CodePageModules&) = delete;

private:
    std::vector<iconv_t> held_;
};

}  // namespace qv::userlib
