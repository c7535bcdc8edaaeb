#include "sound_shape.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include "media/flite_engine.h"

namespace qv::tools {

namespace {

// ---- sounds

struct Phoneme {
    const char* ipa;
    const char* arpabet;  // empty for a vowel
};

// Longest symbols first, so "tʃ" is one consonant and "eɪ" one vowel.
const QList<QPair<QString, QString>>& ipaPhonemes() {
    static const QList<QPair<QString, QString>> table = [] {
        const Phoneme list[] = {
            {"tʃ", "CH"}, {"dʒ", "JH"}, {"iː", ""},  {"ɜː", ""},  {"ɔː", ""},  {"uː", ""}, {"ɑː", ""},
            {"eɪ", ""},   {"aɪ", ""},   {"ɔɪ", ""},  {"əʊ", ""},  {"aʊ", ""},  {"ɪə", ""}, {"eə", ""},
            {"ʊə", ""},   {"ɪ", ""},    {"e", ""},   {"æ", ""},   {"ʌ", ""},   {"ɒ", ""},  {"ʊ", ""},
            {"ə", ""},    {"i", ""},    {"u", ""},   {"a", ""},   {"ɔ", ""},   {"o", ""},  {"ɛ", ""},
            {"p", "P"},   {"b", "B"},   {"t", "T"},  {"d", "D"},  {"k", "K"},  {"g", "G"}, {"ɡ", "G"},
            {"f", "F"},   {"v", "V"},   {"θ", "TH"}, {"ð", "DH"}, {"s", "S"},  {"z", "Z"}, {"ʃ", "SH"},
            {"ʒ", "ZH"},  {"h", "HH"},  {"m", "M"},  {"n", "N"},  {"ŋ", "NG"}, {"l", "L"}, {"r", "R"},
            {"ɹ", "R"},   {"w", "W"},   {"j", "Y"},  {"x", "K"},
        };
        QList<QPair<QString, QString>> t;
        for (const Phoneme& p : list) t.append({QString::fromUtf8(p.ipa), QString::fromLatin1(p.arpabet)});
        std::stable_sort(t.begin(), t.end(),
                         [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        return t;
    }();
    return table;
}

// British speech drops the yod that American keeps after some consonants and the other way
// round ("new" /njuː/, N UW), so a yod after an alveolar counts on neither side.
// The same goes for a few other differences of dialect and of dictionary style: the d of "grandpa"
// and "sandwich" that most speakers drop, ŋ before k, th voiced or not ("with"), a doubled
// consonant across a compound ("teammate") and the glide between two vowels ("casual").
void foldConsonants(QStringList& c) {
    static const QSet<QString> alveolar = {"T", "D", "N", "S", "Z", "L", "TH"};
    for (int i = c.size() - 1; i > 0; --i)
        if (c[i] == "Y" && alveolar.contains(c[i - 1])) c.removeAt(i);
    for (int i = c.size() - 2; i > 0; --i)
        if (c[i] == "D" && c[i - 1] == "N" && c[i + 1] != "R") c.removeAt(i);
    for (int i = 0; i < c.size(); ++i) {
        if (c[i] == "DH") c[i] = "TH";
        if (c[i] == "NG" && i + 1 < c.size() && (c[i + 1] == "K" || c[i + 1] == "G")) c[i] = "N";
    }
    for (int i = c.size() - 1; i > 0; --i)
        if (c[i] == c[i - 1]) c.removeAt(i);
}

// Whether what follows a consonant leaves it without a vowel: another consonant, a stress mark, a
// blank or the end.
bool syllabicEnd(const QString& ipa, int from) {
    if (from >= ipa.size()) return true;
    static const QString vowelStarts = QStringLiteral("iɪeæɑɒɔʊuʌɜəaoɛ");
    return !vowelStarts.contains(ipa[from]);
}

// Consonants that carry no syllable of their own after a vowel, so an l, n or m after them ends
// that vowel's syllable rather than making one.
bool sonorant(const QString& arpabet) {
    static const QSet<QString> names = {"L", "R", "M", "N", "NG", "W", "Y"};
    return names.contains(arpabet);
}

// The ARPAbet vowels an IPA vowel is heard as.
QString ipaVowelNames(const QString& v) {
    static const QHash<QString, QString> names = {
        {"iː", "IY"},      {"ɪ", "IH|IY"},    {"e", "EH"},     {"æ", "AE|EH"},     {"ɑː", "AA|AE|ER"},
        {"ɒ", "AA|AO|AH"}, {"ɔː", "AO|AA"},   {"ʊ", "UH"},     {"uː", "UW"},       {"ʌ", "AH|ER"},
        {"ɜː", "ER"},      {"ə", "AH|ER|IH"}, {"eɪ", "EY"},    {"aɪ", "AY"},       {"ɔɪ", "OY"},
        {"əʊ", "OW|AA"},   {"aʊ", "AW"},      {"ɪə", "IH|IY"}, {"eə", "EH|EY|AE"}, {"ʊə", "UH|UW|AO|ER"},
        {"i", "IY|IH"},    {"u", "UW|UH"},    {"a", "AA|AE"},  {"ɔ", "AO|OW"},     {"o", "OW|AO"},
        {"ɛ", "EH"},
    };
    return names.value(v, QStringLiteral("*"));
}

}  // namespace

// ---- sound shapes

SoundShape ipaShape(const QString& ipa) {
    SoundShape s;
    const auto& table = ipaPhonemes();
    int i = 0;
    bool stressNext = false;
    bool secondaryNext = false;
    bool afterVowel = false;
    QString glide;
    while (i < ipa.size()) {
        const QChar c = ipa[i];
        if (c == QChar(0x02C8) || c == QChar(0x02CC)) {  // ˈ primary, ˌ secondary stress
            (c == QChar(0x02C8) ? stressNext : secondaryNext) = true;
            ++i;
            continue;
        }
        if (c == ' ') afterVowel = false;
        bool matched = false;
        for (const auto& [symbol, name] : table)
            if (ipa.mid(i, symbol.size()) == symbol) {
                if (name.isEmpty()) {
                    s.vowelNames.append(ipaVowelNames(symbol));
                    if (stressNext) s.primary.append(s.vowels);
                    if (secondaryNext) s.secondary.append(s.vowels);
                    if (stressNext && s.stressedVowel < 0) s.stressedVowel = s.vowels;
                    stressNext = secondaryNext = false;
                    ++s.vowels;
                    glide.clear();
                    afterVowel = true;
                } else if (!afterVowel && (name == "L" || name == "N" || name == "M") &&
                           !s.consonants.isEmpty() && !sonorant(s.consonants.back()) && i > 0 &&
                           ipa[i - 1] != ' ' && syllabicEnd(ipa, i + symbol.size())) {
                    // A syllabic l, n or m ("ˈlɪsn", "ˈsevnti") is a syllable of its own; after
                    // another sonorant it closes the syllable before it ("fɪlm", "kɪln").
                    s.consonants.append(name);
                    s.vowelNames.append(QStringLiteral("AH"));
                    ++s.vowels;
                } else if (afterVowel && (name == "W" || name == "Y") && glide.isEmpty()) {
                    glide = name;  // kept only when a consonant follows
                } else {
                    if (!glide.isEmpty()) s.consonants.append(glide);
                    glide.clear();
                    s.consonants.append(name);
                    afterVowel = false;
                }
                i += symbol.size();
                matched = true;
                break;
            }
        if (!matched) ++i;  // length marks, blanks, syllable marks
    }
    if (!glide.isEmpty()) s.consonants.append(glide);
    foldConsonants(s.consonants);
    return s;
}

SoundShape arpabetShape(const QString& arpabet) {
    SoundShape s;
    const QStringList phones = arpabet.split(' ', Qt::SkipEmptyParts);
    auto isVowel = [](const QString& p) { return !p.isEmpty() && p.back().isDigit(); };
    for (int i = 0; i < phones.size(); ++i) {
        const QString& p = phones[i];
        const bool nextVowel = i + 1 < phones.size() && isVowel(phones[i + 1]);
        const bool prevVowel =
            i > 0 && (isVowel(phones[i - 1]) || (phones[i - 1] == "R" && i > 1 && isVowel(phones[i - 2])));
        if ((p == "W" || p == "Y") && prevVowel && nextVowel) continue;  // a glide between vowels
        if (isVowel(p)) {
            if (p.endsWith('1')) s.primary.append(s.vowels);
            if (p.endsWith('2')) s.secondary.append(s.vowels);
            if (p.endsWith('1') && s.stressedVowel < 0) s.stressedVowel = s.vowels;
            s.vowelNames.append(p.left(p.size() - 1));
            ++s.vowels;
            // An r-coloured vowel before another vowel keeps its r in British speech ("very").
            if (p.startsWith(QLatin1String("ER")) && nextVowel) s.consonants.append("R");
            continue;
        }
        // British English has no r before a consonant or at the end ("card", "there").
        if (p == "R" && !nextVowel) continue;
        s.consonants.append(p);
    }
    foldConsonants(s.consonants);
    return s;
}

bool shapesAgree(const SoundShape& ipa, const SoundShape& dictionary) {
    if (ipa.consonants != dictionary.consonants) return false;
    // A word without a stress mark (one syllable, or a weak form) agrees with any stress.
    if (ipa.stressedVowel < 0 || dictionary.stressedVowel < 0) return true;
    // Compounds move their main stress between the two dialects ("weekend", "online"): the
    // stresses agree when each side's main stress is a stressed syllable of the other.
    const auto stressed = [](const SoundShape& s, int v) {
        return s.primary.contains(v) || s.secondary.contains(v);
    };
    for (const int v : ipa.primary)
        if (!stressed(dictionary, v)) return false;
    for (const int v : dictionary.primary)
        if (stressed(ipa, v)) return true;
    return false;
}

bool stressedVowelAgrees(const SoundShape& ipa, const SoundShape& recording) {
    const int v = !ipa.primary.isEmpty() ? ipa.primary.first() : (ipa.vowels == 1 ? 0 : -1);
    if (v < 0 || v >= ipa.vowelNames.size() || v >= recording.vowelNames.size()) return true;
    const QString accepted = ipa.vowelNames[v];
    // A weak form ("a", "to" as ə) is said full on its own.
    if (ipa.primary.isEmpty() && accepted.startsWith(QLatin1String("AH|"))) return true;
    return accepted == "*" || accepted.split('|').contains(recording.vowelNames[v]);
}

namespace {

QString arpabetPhone(const QString& phone, int stress) {
    static const QHash<QString, QString> special = {{"ax", "AH"},  {"axr", "ER"},  {"ix", "IH"},
                                                    {"dx", "T"},   {"el", "AH L"}, {"em", "AH M"},
                                                    {"en", "AH N"}};
    static const QSet<QString> vowels = {"aa", "ae", "ah", "ao", "aw", "ay", "eh", "er",  "ey",
                                         "ih", "iy", "ow", "oy", "uh", "uw", "ax", "axr", "ix"};
    if (phone == "pau") return {};
    QString p = special.value(phone, phone.toUpper());
    if (vowels.contains(phone) || phone == "el" || phone == "em" || phone == "en") {
        const int space = p.indexOf(' ');
        if (space < 0) return p + QString::number(stress);
        return p.left(space) + QString::number(stress) + p.mid(space);
    }
    return p;
}

}  // namespace

QString arpabetOf(const media::Pronunciation& p) {
    QStringList out;
    for (const media::Pronunciation::Word& w : p.words)
        for (const media::Pronunciation::Syllable& s : w.syllables)
            for (const QString& phone : s.phones) {
                const QString a = arpabetPhone(phone, s.stress);
                if (!a.isEmpty()) out << a;
            }
    return out.join(' ');
}

QString arpabetOfPhones(const QString& phones) {
    QStringList out;
    for (const QString& token : phones.split(' ', Qt::SkipEmptyParts)) {
        QString phone = token;
        int stress = 0;
        if (!phone.isEmpty() && phone.back().isDigit()) {
            stress = phone.back().digitValue();
            phone.chop(1);
        }
        const QString a = arpabetPhone(phone, stress);
        if (!a.isEmpty()) out << a;
    }
    return out.join(' ');
}

}  // namespace qv::tools
