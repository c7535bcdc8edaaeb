#include "phonetic.h"

#include <array>
#include <utility>

namespace qv {

namespace {

struct Mapping {
    const char* legacy;
    const char16_t* ipa;
};

// Longest codes first, so "R:" and "Ri" win over "R".
constexpr std::array<Mapping, 34> kMappings{{
    {"i:", u"iː"}, {"E:", u"ɜː"}, {"R:", u"ɔː"}, {"U:", u"uː"}, {"B:", u"ɑː"}, {"ei", u"eɪ"}, {"ai", u"aɪ"},
    {"Ri", u"ɔɪ"}, {"EU", u"əʊ"}, {"BU", u"aʊ"}, {"iE", u"ɪə"}, {"ZE", u"eə"}, {"UE", u"ʊə"}, {"tF", u"tʃ"},
    {"dV", u"dʒ"}, {"i", u"ɪ"},   {"E", u"ə"},   {"R", u"ɒ"},   {"U", u"ʊ"},   {"Q", u"ʌ"},   {"A", u"æ"},
    {"B", u"ɑ"},   {"Z", u"e"},   {"W", u"θ"},   {"F", u"ʃ"},   {"T", u"ð"},   {"V", u"ʒ"},   {"N", u"ŋ"},
    {":", u"ː"},   {"'", u"ˈ"},   {",", u"ˌ"},   {"C", u"ç"},   {"G", u"ɡ"},   {"O", u"ɔ"},
}};

bool isAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0x7F) return false;
    return true;
}

}  // namespace

QString phoneticToIpa(const QString& text) {
    // Text that already holds IPA characters is Unicode and shown as it is.
    if (!isAscii(text)) return text;
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        bool matched = false;
        for (const Mapping& m : kMappings) {
            const QLatin1String code(m.legacy);
            if (text.mid(i, code.size()) == code) {
                out += QString::fromUtf16(m.ipa);
                i += code.size();
                matched = true;
                break;
            }
        }
        if (!matched) out += text[i++];
    }
    return out;
}

}  // namespace qv
