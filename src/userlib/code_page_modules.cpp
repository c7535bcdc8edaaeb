#include "code_page_modules.h"

namespace qv::userlib {

CodePageModules::CodePageModules() {
    for (const char* page : {"CP863", "CP936"})
        for (const auto& [to, from] : {std::pair{page, "UTF-8"}, std::pair{"UTF-8", page}}) {
            const iconv_t cd = iconv_open(to, from);
            if (cd != iconv_t(-1)) held_.push_back(cd);
        }
}

CodePageModules::~CodePageModules() {
    for (iconv_t cd : held_) iconv_close(cd);
}

}  // namespace qv::userlib
