#include "source_checks.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "media/flite_engine.h"
#include "source_error.h"
#include "tsv_table.h"

namespace qv::tools {

namespace {

QString lowerAscii(const QString& s) {
    return s.toLower();
}

// Spellings the American dictionary writes otherwise.
QStringList dictionarySpellings(const QString& word) {
    QStringList out{word};
    auto add = [&out](const QString& s) {
        if (!out.contains(s)) out.append(s);
    };
    const QList<QPair<QString, QString>> endings = {
        {"isation", "ization"}, {"ise", "ize"}, {"ised", "ized"}, {"ising", "izing"}, {"yse", "yze"},
        {"tre", "ter"},         {"ogue", "og"}, {"ence", "ense"}, {"mme", "m"},       {"ment", "ment"},
    };
    for (const auto& [from, to] : endings)
        if (word.endsWith(from)) add(word.left(word.size() - from.size()) + to);
    QString s = word;
    if (s.contains("our")) add(QString(s).replace("our", "or"));
    if (s.contains("ll")) add(QString(s).replace("ll", "l"));
    if (s.contains("l") && !s.contains("ll")) add(QString(s).replace("l", "ll"));
    static const QHash<QString, QString> words = {{"pyjamas", "pajamas"}, {"cosy", "cozy"},
                                                  {"grey", "gray"},       {"practise", "practice"},
                                                  {"tyre", "tire"},       {"mum", "mom"}};
    if (words.contains(word)) add(words.value(word));
    return out;
}

// ---- Chinese

bool isHan(QChar c) {
    const ushort u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF);
}

// A converter syllable agrees with a dictionary one when the letters match and the tones do, a
// dictionary neutral tone taking any tone (the converter reads each character's own tone).
bool syllableAgrees(const QString& read, const QString& dictionary) {
    if (read == dictionary) return true;
    if (read.isEmpty() || dictionary.isEmpty()) return false;
    const QString base = read.left(read.size() - 1), dictBase = dictionary.left(dictionary.size() - 1);
    if (base != dictBase) return false;
    return dictionary.endsWith('5');
}

}  // namespace

// ---- the report

QString SourceCheckReport::summary() const {
    QStringList parts;
    parts << QStringLiteral("%1 word rows, %2 distinct words, %3 examples, %4 sentences")
                 .arg(wordRows)
                 .arg(distinctWords)
                 .arg(examples)
                 .arg(sentences);
    parts << QStringLiteral("IPA checked %1 (%2 not in the dictionary)")
                 .arg(ipaChecked)
                 .arg(ipaNotInDictionary);
    parts << QStringLiteral("Chinese words checked %1").arg(readingsChecked);
    if (clipsChecked > 0)
        parts << QStringLiteral("English recordings' transcriptions checked %1").arg(clipsChecked);
    if (meaningsChecked > 0)
        parts << QStringLiteral("meanings agreeing with CC-CEDICT %1 of %2 (%3 %)")
                     .arg(meaningsAgreeing)
                     .arg(meaningsChecked)
                     .arg(100.0 * meaningsAgreeing / meaningsChecked, 0, 'f', 1);
    for (const CoverageLine& c : coverage)
        parts << QStringLiteral("coverage %1: %2 % of the 1,000 and %3 % of the 3,000 most frequent lemmas")
                     .arg(c.level.isEmpty() ? QStringLiteral("of all books")
                                            : QStringLiteral("up to ") + c.level)
                     .arg(c.covered1000 / 10.0, 0, 'f', 1)
                     .arg(c.covered3000 / 30.0, 0, 'f', 1);
    parts << QStringLiteral("%1 errors, %2 warnings").arg(errors.size()).arg(warnings.size());
    return parts.join(QStringLiteral("\n"));
}

QStringList frequentLemmas(const Dictionaries& d, int count) {
    static const QSet<QString> pieces = {
        "s",     "t",     "m",      "re",     "ll",      "ve",   "d",     "don",  "isn",   "doesn",
        "didn",  "wasn",  "couldn", "wouldn", "shouldn", "aren", "haven", "hasn", "weren", "ain",
        "gonna", "wanna", "gotta",  "em",     "ya",      "yeah", "oh",    "uh",   "hey",   "huh",
        "um",    "mm",    "na",     "o",      "c",       "x",    "n",     "y",    "la"};
    static const QHash<QString, QString> irregular = {
        {"went", "go"},
        {"gone", "go"},
        {"got", "get"},
        {"gotten", "get"},
        {"said", "say"},
        {"made", "make"},
        {"did", "do"},
        {"done", "do"},
        {"does", "do"},
        {"was", "be"},
        {"were", "be"},
        {"been", "be"},
        {"is", "be"},
        {"are", "be"},
        {"am", "be"},
        {"has", "have"},
        {"had", "have"},
        {"knew", "know"},
        {"known", "know"},
        {"thought", "think"},
        {"told", "tell"},
        {"took", "take"},
        {"taken", "take"},
        {"saw", "see"},
        {"seen", "see"},
        {"came", "come"},
        {"gave", "give"},
        {"given", "give"},
        {"found", "find"},
        {"felt", "feel"},
        {"kept", "keep"},
        {"brought", "bring"},
        {"bought", "buy"},
        {"heard", "hear"},
        {"meant", "mean"},
        {"met", "meet"},
        {"ran", "run"},
        {"sat", "sit"},
        {"stood", "stand"},
        {"wrote", "write"},
        {"written", "write"},
        {"spoke", "speak"},
        {"broke", "break"},
        {"broken", "break"},
        {"ate", "eat"},
        {"fell", "fall"},
        {"forgot", "forget"},
        {"began", "begin"},
        {"lost", "lose"},
        {"paid", "pay"},
        {"sent", "send"},
        {"spent", "spend"},
        {"built", "build"},
        {"held", "hold"},
        {"led", "lead"},
        {"sold", "sell"},
        {"taught", "teach"},
        {"caught", "catch"},
        {"fought", "fight"},
        {"won", "win"},
        {"wore", "wear"},
        {"threw", "throw"},
        {"grew", "grow"},
        {"flew", "fly"},
        {"slept", "sleep"},
        {"woke", "wake"},
        {"children", "child"},
        {"men", "man"},
        {"women", "woman"},
        {"feet", "foot"},
        {"teeth", "tooth"},
        {"better", "good"},
        {"best", "good"},
        {"worse", "bad"},
        {"worst", "bad"},
        {"left", "leave"},
        {"understood", "understand"},
        {"shot", "shoot"},
        {"chose", "choose"},
        {"drove", "drive"},
        {"hid", "hide"},
        {"stole", "steal"},
        {"swam", "swim"},
        {"drew", "draw"},
    };
    QSet<QString> lowerSeen;
    for (const QString& w : d.frequency)
        if (!w.isEmpty() && w[0].isLower()) lowerSeen.insert(w);
    QStringList out;
    QSet<QString> seen;
    static const QRegularExpression letters(QStringLiteral("^[a-z]+$"));
    for (const QString& form : d.frequency) {
        if (out.size() >= count) break;
        const QString w = form.toLower();
        if (form != w && form != "I" && !lowerSeen.contains(w)) continue;  // a name
        if (!letters.match(w).hasMatch() || pieces.contains(w) || seen.contains(w)) continue;
        seen.insert(w);
        QString base = irregular.value(w);
        if (base.isEmpty()) {
            const QStringList candidates = {
                w.endsWith("ies") ? w.chopped(3) + "y" : QString(),
                w.endsWith("es") ? w.chopped(2) : QString(),
                w.endsWith('s') ? w.chopped(1) : QString(),
                w.endsWith("ied") ? w.chopped(3) + "y" : QString(),
                w.endsWith("ed") ? w.chopped(2) : QString(),
                w.endsWith("ed") ? w.chopped(1) : QString(),
                w.endsWith("ing") ? w.chopped(3) : QString(),
                w.endsWith("ing") ? w.chopped(3) + "e" : QString(),
                w.size() > 5 && w.endsWith("ing") && w[w.size() - 4] == w[w.size() - 5] ? w.chopped(4)
                                                                                        : QString()};
            for (const QString& c : candidates)
                if (!c.isEmpty() && out.contains(c)) base = c;
        }
        if (!base.isEmpty()) {
            if (!out.contains(base)) out.append(base);
            seen.insert(base);
            continue;
        }
        out.append(w);
    }
    return out;
}

namespace {

class Checker {
public:
    Checker(const CourseSource& source, const Dictionaries& d, const ChineseReadings& readings,
            const ReviewedExceptions& reviewed, SourceCheckReport& r)
        : source_(source), d_(d), readings_(readings), reviewed_(reviewed), r_(r) {}

    void run() {
        QSet<QString> distinct;
        for (const CourseBook& b : source_.wordBooks)
            for (const CourseUnit& u : b.units)
                for (const CourseLesson& l : u.lessons)
                    for (const CourseItem& item : l.items) {
                        ++r_.wordRows;
                        distinct.insert(item.foreign.toLower());
                        checkIpa(item);
                        checkShape(item);
                        checkMeaning(item);
                        checkReadings(item.chinese, item.place, true);
                        if (!item.example.isEmpty()) {
                            ++r_.examples;
                            checkReadings(item.exampleChinese, item.place, false);
                        }
                    }
        r_.distinctWords = int(distinct.size());
        for (const CourseBook& b : source_.sentenceBooks) {
            QHash<QString, SourcePlace> seen;
            for (const CourseUnit& u : b.units)
                for (const CourseLesson& l : u.lessons)
                    for (const CourseItem& item : l.items) {
                        ++r_.sentences;
                        if (seen.contains(item.foreign))
                            error(item.place,
                                  QStringLiteral("the sentence \"%1\" is already in this book (%2)")
                                      .arg(item.foreign, seen[item.foreign].text()));
                        seen.insert(item.foreign, item.place);
                        checkReadings(item.chinese, item.place, false);
                    }
        }
        coverage();
    }

private:
    void error(const SourcePlace& at, const QString& m) { r_.errors.append(at.text() + ": " + m); }
    void warning(const SourcePlace& at, const QString& m) { r_.warnings.append(at.text() + ": " + m); }

    QStringList transcriptions(const QString& word) const {
        for (const QString& spelling : dictionarySpellings(lowerAscii(word)))
            if (d_.cmu.contains(spelling)) return d_.cmu.value(spelling);
        return {};
    }

    // All transcriptions of a hyphenated word: its parts' transcriptions joined.
    QStringList compoundTranscriptions(const QString& word) const {
        QStringList whole = transcriptions(word);
        if (!whole.isEmpty() || !word.contains('-')) return whole;
        QStringList joined{QString()};
        for (const QString& part : word.split('-', Qt::SkipEmptyParts)) {
            const QStringList t = transcriptions(part);
            if (t.isEmpty()) return {};
            joined[0] += ' ' + t.first();
        }
        return joined;
    }

    void checkIpa(const CourseItem& item) {
        if (reviewed_.contains("ipa", item.foreign)) return;
        const QStringList words = item.foreign.split(' ', Qt::SkipEmptyParts);
        const QStringList ipas = item.phonetic.split(' ', Qt::SkipEmptyParts);
        const bool pairwise = words.size() == ipas.size();
        for (int i = 0; i < (pairwise ? words.size() : 1); ++i) {
            const QString word = pairwise ? words[i] : item.foreign;
            const QString ipa = pairwise ? ipas[i] : item.phonetic;
            QString spelled = word;
            spelled.remove(QRegularExpression(QStringLiteral("[^A-Za-z'-]")));
            const QStringList prons = pairwise ? compoundTranscriptions(spelled) : QStringList();
            ++r_.ipaChecked;
            if (prons.isEmpty()) {
                if (pairwise) ++r_.ipaNotInDictionary;
                continue;
            }
            const SoundShape mine = ipaShape(ipa);
            bool agrees = false;
            const bool compound = word.contains('-') && !d_.cmu.contains(word.toLower());
            for (const QString& p : prons) {
                SoundShape theirs = arpabetShape(p);
                if (compound) theirs.stressedVowel = -1;
                if (shapesAgree(mine, theirs)) agrees = true;
            }
            if (!agrees) {
                const SoundShape first = arpabetShape(prons.first());
                const bool stressOnly = first.consonants == mine.consonants;
                error(item.place,
                      QStringLiteral("the IPA \"%1\" of \"%2\" disagrees with the dictionary's \"%3\" in %4")
                          .arg(ipa, word, prons.join(QStringLiteral(" | ")),
                               stressOnly ? QStringLiteral("its stress") : QStringLiteral("its consonants")));
            }
        }
    }

    void checkShape(const CourseItem& item) {
        if (item.partOfSpeech == QLatin1String("adj.")) {
            for (const QString& sense : item.chinese.split(QStringLiteral("；"), Qt::SkipEmptyParts))
                if (!sense.endsWith(QStringLiteral("的"))) {
                    error(item.place,
                          QStringLiteral("the adjective meaning \"%1\" of \"%2\" does not end in 的")
                              .arg(sense, item.foreign));
                    break;
                }
        }
        if (!item.example.isEmpty() && !usesWord(item.example, item.foreign))
            error(item.place,
                  QStringLiteral("the example \"%1\" does not use \"%2\"").arg(item.example, item.foreign));
    }

    // Whether a sentence holds the word or phrase, each word maybe inflected ("cries", "digging").
    static bool usesWord(const QString& sentence, const QString& word) {
        QStringList pattern;
        for (const QString& w : word.toLower().split(' ', Qt::SkipEmptyParts)) {
            QString stem = w;
            if (stem.size() > 2 && (stem.endsWith('e') || stem.endsWith('y'))) stem.chop(1);
            pattern << QRegularExpression::escape(stem) + QStringLiteral("[a-z]*");
        }
        const QRegularExpression re(QStringLiteral("(^|[^a-z])") + pattern.join(QStringLiteral("[^a-z]+")) +
                                    QStringLiteral("($|[^a-z])"));
        return re.match(sentence.toLower()).hasMatch();
    }

    // Headwords whose English glosses name the word.
    void buildGlossIndex() {
        if (!glossIndex_.isEmpty()) return;
        static const QRegularExpression bracket(QStringLiteral("\\([^)]*\\)|\\[[^]]*\\]"));
        for (auto it = d_.cedict.cbegin(); it != d_.cedict.cend(); ++it)
            for (const Dictionaries::Entry& e : it.value())
                for (QString g : e.glosses) {
                    for (QString part : g.remove(bracket).split(';')) {
                        part = part.trimmed().toLower();
                        for (const char* lead : {"to ", "a ", "an ", "the "})
                            if (part.startsWith(QLatin1String(lead))) part = part.mid(int(strlen(lead)));
                        if (!part.isEmpty() && part.size() < 30) glossIndex_[part].insert(it.key());
                    }
                }
    }

    void checkMeaning(const CourseItem& item) {
        buildGlossIndex();
        const QString word = item.foreign.toLower();
        const auto heads = glossIndex_.constFind(word);
        if (heads == glossIndex_.cend()) return;
        ++r_.meaningsChecked;
        QString meaning = item.chinese;
        for (const QString& h : *heads)
            if (h.size() >= 1 && meaning.contains(h)) {
                ++r_.meaningsAgreeing;
                return;
            }
        if (!reviewed_.contains("meaning", item.foreign))
            warning(item.place,
                    QStringLiteral("the meaning \"%1\" of \"%2\" names none of CC-CEDICT's words for it")
                        .arg(item.chinese, item.foreign));
    }

    void checkReadings(const QString& text, const SourcePlace& at, bool meaning) {
        int i = 0;
        while (i < text.size()) {
            if (!isHan(text[i])) {
                ++i;
                continue;
            }
            int j = i;
            while (j < text.size() && isHan(text[j])) ++j;
            checkRun(text.mid(i, j - i), text, j, at, meaning);
            i = j;
        }
    }

    void checkRun(const QString& run, const QString& text, int end, const SourcePlace& at, bool meaning) {
        const QStringList read = readings_(run).split(' ', Qt::SkipEmptyParts);
        if (read.size() != run.size()) return;
        // An adverb's meaning ends in 地, which reads de5 ("快地"); a noun such as 土地 is a word of
        // the dictionary and is checked as one.
        const bool senseEnd = end >= text.size() || text[end] == QChar(0xFF1B);
        int i = 0;
        const int longest = std::min(d_.longestHeadword, 8);
        while (i < run.size()) {
            int len = std::min(longest, int(run.size()) - i);
            while (len > 1 && !d_.cedict.contains(run.mid(i, len))) --len;
            if (len >= 2) {
                const QString word = run.mid(i, len);
                ++r_.readingsChecked;
                const QStringList mine = read.mid(i, len);
                bool agrees = false;
                QStringList theirs;
                for (const Dictionaries::Entry& e : d_.cedict.value(word)) {
                    const QStringList syl = e.pinyin.split(' ', Qt::SkipEmptyParts);
                    theirs << e.pinyin;
                    if (syl.size() != mine.size()) {
                        agrees = agrees || syl.size() > mine.size();  // erhua or a Latin letter
                        continue;
                    }
                    bool all = true;
                    for (int k = 0; k < syl.size() && all; ++k) all = syllableAgrees(mine[k], syl[k]);
                    agrees = agrees || all;
                }
                if (!agrees && !reviewed_.contains("reading", word))
                    error(at, QStringLiteral("\"%1\" is read \"%2\"; CC-CEDICT has \"%3\"")
                                  .arg(word, mine.join(' '), theirs.join(QStringLiteral(" | "))));
            }
            if (len == 1 && i + 1 == run.size() && i > 0 && meaning && senseEnd && run[i] == QChar(0x5730) &&
                read.last() != "de5" && !reviewed_.contains("reading", run))
                error(at,
                      QStringLiteral("\"%1\" reads its adverbial 地 as %2, not de5").arg(run, read.last()));
            i += len;
        }
    }

    void coverage() {
        const QStringList lemmas = frequentLemmas(d_, 3000);
        const QStringList order = {QStringLiteral("小学"), QStringLiteral("初中"), QStringLiteral("高中"),
                                   QStringLiteral("大学四级")};
        QStringList levels = order;
        for (const CourseBook& b : source_.wordBooks)
            if (!b.level.isEmpty() && !levels.contains(b.level)) levels.append(b.level);
        auto covered = [&](const QSet<QString>& words, CoverageLine& line) {
            for (int i = 0; i < lemmas.size(); ++i)
                if (words.contains(lemmas[i])) {
                    if (i < 1000) ++line.covered1000;
                    ++line.covered3000;
                }
        };
        QSet<QString> upTo;
        for (const QString& level : levels) {
            bool any = false;
            for (const CourseBook& b : source_.wordBooks)
                if (b.level == level) {
                    any = true;
                    addWords(b, upTo);
                }
            if (!any) continue;
            CoverageLine line{level};
            covered(upTo, line);
            r_.coverage.append(line);
        }
        QSet<QString> all;
        for (const CourseBook& b : source_.wordBooks) addWords(b, all);
        CoverageLine line;
        covered(all, line);
        r_.coverage.append(line);
    }

    static void addWords(const CourseBook& b, QSet<QString>& words) {
        for (const CourseUnit& u : b.units)
            for (const CourseLesson& l : u.lessons)
                for (const CourseItem& item : l.items) words.insert(item.foreign.toLower());
    }

    const CourseSource& source_;
    const Dictionaries& d_;
    ChineseReadings readings_;
    const ReviewedExceptions& reviewed_;
    SourceCheckReport& r_;
    QHash<QString, QSet<QString>> glossIndex_;
};

}  // namespace

SourceCheckReport checkCourseSources(const CourseSource& source, const Dictionaries& dictionaries,
                                     const ChineseReadings& readings, const ReviewedExceptions& reviewed) {
    SourceCheckReport report;
    Checker(source, dictionaries, readings, reviewed, report).run();
    return report;
}

void checkRecordedTranscriptions(const CourseSource& source,
                                 const std::function<media::Pronunciation(const QString&)>& pronounce,
                                 const ReviewedExceptions& reviewed, SourceCheckReport& report) {
    QHash<QString, QString> said;  // the voice's own pronunciation of each word, asked once
    for (const CourseBook& b : source.wordBooks)
        for (const CourseUnit& u : b.units)
            for (const CourseLesson& l : u.lessons)
                for (const CourseItem& item : l.items) {
                    if (!item.foreignAudio.isEmpty() || item.foreign.contains(' ') ||
                        reviewed.contains("voice", item.foreign))
                        continue;
                    if (item.phones.isEmpty() && !said.contains(item.foreign))
                        said.insert(item.foreign, arpabetOf(pronounce(item.foreign)));
                    const QString spoken =
                        item.phones.isEmpty() ? said.value(item.foreign) : arpabetOfPhones(item.phones);
                    if (spoken.isEmpty()) continue;
                    ++report.clipsChecked;
                    const SoundShape mine = ipaShape(item.phonetic);
                    SoundShape theirs = arpabetShape(spoken);
                    if (item.foreign.contains('-')) theirs.stressedVowel = -1;
                    if (!shapesAgree(mine, theirs) || !stressedVowelAgrees(mine, theirs))
                        report.errors.append(
                            item.place.text() +
                            QStringLiteral(": the recording of \"%1\" says \"%2\", the IPA is \"%3\"")
                                .arg(item.foreign, spoken, item.phonetic));
                }
}

}  // namespace qv::tools
