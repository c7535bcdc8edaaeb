#pragma once

#include <QString>
#include <QStringList>

namespace qv::data {
class CipherKeys;
}

namespace qv::tools {

// What a check of a built program folder demands beyond its structure. A full build must carry
// the whole course; a fixture only the structure and the default lessons.
struct CheckExpectations {
    int minWordBooks = 0;
    int minWords = 0;
    int minSentences = 0;
    int minSentenceLessons = 0;
    int minSamplesPerSymbol = 1;
    int minPronunciationPages = 1;  // at level 1 or deeper
    int minGrammarPages = 1;        // at level 2 or deeper
    static CheckExpectations fullCourse();
    static CheckExpectations fixture() { return {}; }
};

struct CheckReport {
    QStringList problems;
    QStringList warnings;  // to review, not failed: word recordings of an unusual length
    QString durations;     // the word recordings' speech per syllable
    int wordBooks = 0;
    int words = 0;
    int examples = 0;  // word rows with an example sentence
    int sentenceBooks = 0;
    int sentences = 0;
    int sentenceLessons = 0;
    int recordings = 0;
    bool ok() const { return problems.isEmpty(); }
    QString summary() const;
};

// Checks a built program folder through the program's own data layer: every table and column,
// enciphered fields that decipher (and are not stored plain), recordings that decode to sound of
// a plausible length, word examples that belong to a word of their lesson, lesson sizes, unique names, the
// default lessons reached through OpenBookDatabase, icons and pictures that load, and the shipped sound
// files.
class DataChecker {
public:
    DataChecker(const QString& programFolder, const data::CipherKeys& keys);
    CheckReport run(const CheckExpectations& expect);

private:
    QString folder_;
    const data::CipherKeys& keys_;
};

}  // namespace qv::tools
