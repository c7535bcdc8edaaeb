#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace qv::data {
class CipherKeys;
}

namespace qv::test {

class TempProgramFolder;

// One word of a fixture lesson; a null text is stored as NULL, an empty clip as NULL.
struct FixtureWord {
    QString danCi, yinBiao, ciXing, ciYi;
    QByteArray soundQv, soundChi;
    // An example sentence goes into the book's TB_WordExample, which the book has only when a word
    // of it has one.
    QString example{};
    QString exampleTranslation{};
    QByteArray exampleSound{};
    // The word's accents go into the book's TB_WordAccent, which the book has only when a word of
    // it has one: the American transcription of its recording and a British recording.
    QString american{};
    QByteArray britishSound{};
    // Taught forms as (caption, form) pairs, into TB_WordForm under the word's part of speech.
    QList<std::pair<QString, QString>> forms{};
};

struct FixtureLesson {
    QString name;
    QList<FixtureWord> words;
};

inline const QString kFixtureBook = QStringLiteral("测试词汇");
inline const QString kFixtureUnit = QStringLiteral("第一单元");

// The course of a throw-away program folder: the catalogue "data\m_Data.dat" with the word book
// kFixtureBook, its unit kFixtureUnit and the given lessons; the book's word database
// "data\w_test.dat" (DanCi and CiYi enciphered under the word field key, as shipped books are); an
// empty user library "data\u_Data.dat".
void BuildWordCourse(const TempProgramFolder& home, const data::CipherKeys& keys,
                     const QList<FixtureLesson>& lessons);

// Words "<prefix>01".., meanings "意思01".., part of speech "n." except every third word (none),
// phonetic "ˈwɜːd". With clip lengths given, each word gets a foreign MP3 clip at 400 + 5·i Hz and a
// Chinese WAV clip at 1200 Hz, so a played clip tells which it was.
QList<FixtureWord> MakeWords(int count, const QString& prefix = QStringLiteral("word"), int foreignMs = 0,
                             int chineseMs = 0);

// A sentence book "测试句子" with the unit "第一单元" and the given lessons, in "data\s_test.dat",
// sentences enciphered under the sentence field key; call after BuildWordCourse (it adds to the
// catalogue that one makes).
struct FixtureSentence {
    QString juZi, juYi;
    QByteArray soundQv, soundChi;
};
struct FixtureSentenceLesson {
    QString name;
    QList<FixtureSentence> sentences;
};
inline const QString kFixtureSentenceBook = QStringLiteral("测试句子");
void BuildSentenceBook(const TempProgramFolder& home, const data::CipherKeys& keys,
                       const QList<FixtureSentenceLesson>& lessons);
// Sentences "Sentence 01." .. with translations "句子01", each with a foreign clip of `foreignMs`.
QList<FixtureSentence> MakeSentences(int count, int foreignMs = 0, int chineseMs = 0);

inline constexpr double kChineseHz = 1200.0;
inline double ForeignHz(int wordIndex) {
    return 400.0 + 5.0 * wordIndex;
}

}  // namespace qv::test
