#include "pronunciation_tables.h"

namespace qv::pronunciation {

const QList<LetterTile>& letterTiles() {
    static const QList<LetterTile> tiles = [] {
        static const char* const names[26] = {
            "ei", "bi:", "si:", "di:",  "i:", "ef", "ʤi:", "eitʃ", "ai",  "ʤei",         "kei", "el",  "em",
            "en", "əu",  "pi",  "kju:", "ɑ:", "es", "ti",  "ju:",  "vi:", "'dʌb(ə)lju:", "eks", "wai", "zi:"};
        QList<LetterTile> out;
        for (int i = 0; i < 26; ++i)
            out.append({QChar(u'A' + i), QChar(u'a' + i), QString::fromUtf8(names[i])});
        return out;
    }();
    return tiles;
}

const QList<SymbolGroup>& symbolGroups() {
    static const QList<SymbolGroup> groups = {
        {QStringLiteral("长 元 音"), {"i:", "E:", "R:", "U:", "B:"}},
        {QStringLiteral("短 元 音"), {"i", "E", "R", "U", "Q", "e", "A"}},
        {QStringLiteral("双 元 音"), {"ei", "ai", "Ri", "EU", "BU", "iE", "ZE", "UE"}},
        {QStringLiteral("清 辅 音"), {"p", "t", "k", "f", "s", "W", "F", "h", "tF", "tr", "ts"}},
        {QStringLiteral("浊 辅 音"),
         {"b", "d", "g", "v", "z", "T", "V", "m", "n", "N", "l", "r", "w", "j", "dV", "dr", "dz"}},
    };
    return groups;
}

}  // namespace qv::pronunciation
