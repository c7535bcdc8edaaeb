#include "media/american_ipa.h"

#include <QHash>
#include <QStringList>

namespace qv::media {

namespace {

// flite's US English phones; the vowels whose sound depends on stress come apart below.
const QHash<QString, QString>& phoneIpa() {
    static const QHash<QString, QString> table = {
        {"aa", "ɑː"}, {"ae", "æ"},  {"ao", "ɔː"}, {"aw", "aʊ"}, {"ax", "ə"},  {"axr", "ər"}, {"ay", "aɪ"},
        {"eh", "e"},  {"ey", "eɪ"}, {"ih", "ɪ"},  {"ix", "ɪ"},  {"iy", "iː"}, {"ow", "oʊ"},  {"oy", "ɔɪ"},
        {"uh", "ʊ"},  {"uw", "uː"}, {"b", "b"},   {"ch", "tʃ"}, {"d", "d"},   {"dh", "ð"},   {"dx", "t"},
        {"el", "əl"}, {"em", "əm"}, {"en", "ən"}, {"f", "f"},   {"g", "g"},   {"hh", "h"},   {"jh", "dʒ"},
        {"k", "k"},   {"l", "l"},   {"m", "m"},   {"n", "n"},   {"nx", "n"},  {"ng", "ŋ"},   {"p", "p"},
        {"r", "r"},   {"s", "s"},   {"sh", "ʃ"},  {"t", "t"},   {"th", "θ"},  {"v", "v"},    {"w", "w"},
        {"y", "j"},   {"z", "z"},   {"zh", "ʒ"},
    };
    return table;
}

QString phone(const QString& name, bool stressed) {
    if (name == QLatin1String("ah")) return stressed ? QStringLiteral("ʌ") : QStringLiteral("ə");
    if (name == QLatin1String("er")) return stressed ? QStringLiteral("ɜːr") : QStringLiteral("ər");
    // The unstressed ending of "happy" is written short, as dictionaries write both accents.
    if (name == QLatin1String("iy") && !stressed) return QStringLiteral("i");
    return phoneIpa().value(name);  // pauses and unknown names write nothing
}

// Whether consonants can begin an English syllable: one (not ng), one followed by l, r, w or y, or s
// before p, t, k (with l, r, w or y after) or before m, n, l, w, f.
bool canOpenSyllable(const QStringList& c) {
    static const QStringList glides = {"l", "r", "w", "y"};
    static const QStringList stops = {"p", "t", "k"};
    static const QStringList afterS = {"p", "t", "k", "m", "n", "l", "w", "f"};
    switch (c.size()) {
        case 0:
            return true;
        case 1:
            return c[0] != QLatin1String("ng");
        case 2:
            return (glides.contains(c[1]) && !glides.contains(c[0]) && c[0] != QLatin1String("ng")) ||
                   (c[0] == QLatin1String("s") && afterS.contains(c[1]));
        case 3:
            return c[0] == QLatin1String("s") && stops.contains(c[1]) && glides.contains(c[2]);
        default:
            return false;
    }
}

}  // namespace

QString AmericanIpa(const Pronunciation& p) {
    QStringList words;
    for (const Pronunciation::Word& w : p.words) {
        QString out;
        const bool marks = w.syllables.size() > 1;
        for (const Pronunciation::Syllable& s : w.syllables) {
            if (marks && s.stress == 1) out += QStringLiteral("ˈ");
            if (marks && s.stress == 2) out += QStringLiteral("ˌ");
            for (const QString& ph : s.phones) out += phone(ph, s.stress > 0);
        }
        if (!out.isEmpty()) words << out;
    }
    return words.join(' ');
}

QString AmericanIpaOfPhones(const QString& phones) {
    Pronunciation p;
    Pronunciation::Word word;
    QStringList onset;  // consonants since the last vowel
    for (const QString& token : phones.split(' ', Qt::SkipEmptyParts)) {
        const QChar last = token.back();
        if (!last.isDigit()) {
            if (token != QLatin1String("pau")) onset << token;
            continue;
        }
        Pronunciation::Syllable s;
        s.stress = last.digitValue();
        // A cluster between two vowels: the longest tail that can open an English syllable goes
        // with the vowel after it, the rest closes the syllable before.
        if (!word.syllables.isEmpty())
            while (!onset.isEmpty() && !canOpenSyllable(onset))
                word.syllables.back().phones << onset.takeFirst();
        s.phones = onset;
        s.phones << token.chopped(1);
        onset.clear();
        word.syllables << s;
    }
    if (word.syllables.isEmpty()) return {};
    word.syllables.back().phones << onset;
    p.words << word;
    return AmericanIpa(p);
}

}  // namespace qv::media
