// The workbooks' XML reader on any bytes, fed whole and fed in pieces whose sizes the input
// chooses: both ways must agree on the tokens (texts joined) and on whether the document is refused.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_common.h"
#include "userlib/xml_pull.h"

using qv::userlib::XmlPullReader;

namespace {

// Every token as a string; adjacent texts joined, since a text may come in several tokens.
std::vector<std::string> readAll(const char* data, size_t size, const uint8_t* cuts, size_t cutCount) {
    XmlPullReader r;
    std::vector<std::string> out;
    size_t fed = 0, cut = 0;
    bool lastWasText = false;
    for (;;) {
        const XmlPullReader::Token t = r.next();
        if (t == XmlPullReader::Token::NeedData) {
            if (fed == size) {
                r.finish();
                continue;
            }
            size_t piece = size - fed;
            if (cut < cutCount) piece = std::min<size_t>(piece, size_t(cuts[cut++]) + 1);
            r.addData(data + fed, piece);
            fed += piece;
            continue;
        }
        const bool text = t == XmlPullReader::Token::Characters;
        std::string s;
        switch (t) {
            case XmlPullReader::Token::StartElement:
                s = "<" + std::string(r.qualifiedName()) + "|" + std::string(r.name());
                for (const auto& a : r.attributes())
                    s += " " + std::string(a.qualifiedName) + "|" + std::string(a.name) + "=" +
                         std::string(a.value);
                break;
            case XmlPullReader::Token::EndElement:
                s = "</" + std::string(r.qualifiedName());
                break;
            case XmlPullReader::Token::Characters:
                s = "'" + std::string(r.text());
                break;
            case XmlPullReader::Token::EndDocument:
                out.push_back("END");
                return out;
            default:
                out.push_back("ERROR");
                return out;
        }
        if (text && lastWasText)
            out.back() += s.substr(1);
        else
            out.push_back(s);
        lastWasText = text;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // First byte: how many of the next bytes give the piece sizes; the rest is the document.
    const size_t cutCount = std::min<size_t>(data[0] % 32, size - 1);
    const uint8_t* cuts = data + 1;
    const char* doc = reinterpret_cast<const char*>(data + 1 + cutCount);
    const size_t docSize = size - 1 - cutCount;
    const std::vector<std::string> whole = readAll(doc, docSize, nullptr, 0);
    const std::vector<std::string> pieces = readAll(doc, docSize, cuts, cutCount);
    if (whole.back() != pieces.back()) std::abort();
    if (whole.back() == "END" && whole != pieces) std::abort();
    return 0;
}
