#include "espeak_phonemes.h"

#include <QHash>
#include <QList>

namespace qv::media {

QString espeakPhoneme(const QString& ipa) {
    static const QHash<QString, QString> codes = {
        {"iː", "i:"}, {"ɜː", "3:"}, {"ɔː", "O:"}, {"uː", "u:"}, {"ɑː", "A:"}, {"ɪ", "I"},   {"ə", "@"},
        {"ɒ", "0"},   {"ʊ", "U"},   {"ʌ", "V"},   {"e", "E"},   {"æ", "a"},   {"eɪ", "eI"}, {"aɪ", "aI"},
        {"ɔɪ", "OI"}, {"əʊ", "@U"}, {"aʊ", "aU"}, {"ɪə", "i@"}, {"eə", "e@"}, {"ʊə", "U@"}, {"p", "p"},
        {"t", "t"},   {"k", "k"},   {"f", "f"},   {"s", "s"},   {"θ", "T"},   {"ʃ", "S"},   {"h", "h"},
        {"tʃ", "tS"}, {"tr", "tr"}, {"ts", "ts"}, {"b", "b"},   {"d", "d"},   {"g", "g"},   {"ɡ", "g"},
        {"v", "v"},   {"z", "z"},   {"ð", "D"},   {"ʒ", "Z"},   {"m", "m"},   {"n", "n"},   {"ŋ", "N"},
        {"l", "l"},   {"r", "r"},   {"w", "w"},   {"j", "j"},   {"dʒ", "dZ"}, {"dr", "dr"}, {"dz", "dz"},
    };
    return codes.value(ipa.trimmed());
}

QString espeakPhonemes(const QString& ipa) {
    struct Symbol {
        QString code;
        bool vowel = false;
    };
    static const QString vowelLetters = QStringLiteral("iIu3OA@0UVEaeo");
    QList<Symbol> symbols;
    const QString text = ipa.trimmed();
    for (int i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == ' ' || c == QChar(0x02C8) || c == QChar(0x02CC)) {
            symbols << Symbol{c == ' ' ? QStringLiteral(" ") : c == QChar(0x02C8) ? "'" : ","};
            ++i;
            continue;
        }
        const QString two = text.mid(i, 2);
        QString code = two.contains(' ') ? QString() : espeakPhoneme(two);
        int used = 2;
        if (code.isEmpty()) {
            used = 1;
            code = espeakPhoneme(text.mid(i, 1));
            // Vowels the symbol table holds only with their length mark, and the happY vowel.
            if (code.isEmpty()) {
                static const QHash<QString, QString> shortForms = {
                    {"i", "i"}, {"u", "u:"}, {"ɑ", "A:"}, {"ɔ", "O:"}, {"ɜ", "3:"}};
                code = shortForms.value(text.mid(i, 1));
            }
        }
        if (code.isEmpty()) return {};
        symbols << Symbol{code, vowelLetters.contains(code.at(0))};
        i += used;
    }
    QString out;
    for (int k = 0; k < symbols.size(); ++k) {
        const Symbol& s = symbols[k];
        const bool consonantBefore = k > 0 && !symbols[k - 1].vowel && symbols[k - 1].code.at(0).isLetter();
        const bool vowelAfter = k + 1 < symbols.size() && symbols[k + 1].vowel;
        if ((s.code == QLatin1String("l") || s.code == QLatin1String("n")) && consonantBefore && !vowelAfter)
            out += '@';
        out += s.code;
    }
    return out;
}

SpeechPart BritishSpeech(const QString& britishIpa, const QString& spelling) {
    const QString phonemes = espeakPhonemes(britishIpa);
    return {SpeechPart::Voice::British,
            phonemes.isEmpty() ? spelling.simplified() : QStringLiteral("[[%1]]").arg(phonemes.simplified())};
}

}  // namespace qv::media
