#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::tools {

// Where a value came from, for messages: "words/kids.tsv:12".
struct SourcePlace {
    QString file;  // relative to the source folder
    int line = 0;
    QString text() const { return line > 0 ? QStringLiteral("%1:%2").arg(file).arg(line) : file; }
};

// A taught form of a word ("过去式", "went"), from words/inflections.tsv.
struct WordForm {
    QString caption;
    QString form;
    SourcePlace place;
};

// One word or sentence of a course book. For a sentence, `foreign` is the sentence and `chinese` its
// translation; phonetic and partOfSpeech are empty. An audio path (absolute) replaces the
// synthesised recording.
struct CourseItem {
    SourcePlace place;
    QString foreign;
    QString phonetic;
    QString partOfSpeech;
    QString chinese;
    QString foreignAudio;
    QString chineseAudio;
    // A word's example sentence and its translation; both empty when the book has none.
    QString example;
    QString exampleChinese;
    // Phones the natural voice reads for the word instead of its text ("l ih1 v"), for words it says
    // otherwise than the row means (the verb "live", "use", "close").
    QString phones;
    // The word's inflected forms under its part of speech, in the order they are shown.
    QList<WordForm> forms;
};

struct CourseLesson {
    QString name;
    SourcePlace place;  // its first row
    QList<CourseItem> items;
};

struct CourseUnit {
    QString name;
    SourcePlace place;
    QList<CourseLesson> lessons;
};

struct CourseBook {
    QString name;
    QString dbFile;
    QString level;      // school level of a word book ("小学", "初中"...); empty when not given
    SourcePlace place;  // its row in books.tsv
    QList<CourseUnit> units;
    int itemCount() const;
};

struct Letter {
    SourcePlace place;
    QString letter;
    QString nameIpa;
    QString speak;
    QString audio;
};

struct PhoneticSymbol {
    SourcePlace place;
    QString key;
    QString group;
    QString ipa;
    QString speakHint;
    QString rulesHtml;
    QString audio;
};

struct WordSample {
    SourcePlace place;
    QString key;
    QString word;
    QString meaning;
    QString audio;
};

// The text of a settings-dialog sample recording.
struct SampleText {
    SourcePlace place;
    QString text;
    bool chinese = false;
};

struct DocNode {
    SourcePlace place;
    int key = 0;
    int parent = 0;
    int level = 0;
    QString caption;
    QString html;  // empty when the node has no page
};

struct HelpFile {
    QString relativePath;  // inside the help folder
    QString absolutePath;
};

// Everything the builder reads from the course sources, checked: a fault stops the load with a
// BuildError naming the file and line.
struct CourseSource {
    QString folder;
    QList<CourseBook> wordBooks;
    QList<CourseBook> sentenceBooks;
    QList<Letter> letters;
    QList<PhoneticSymbol> symbols;
    QList<WordSample> samples;
    SampleText englishSample;      // "Data\Eng.mp3"
    SampleText chineseSample;      // "Data\Chi.mp3"
    QList<DocNode> pronunciation;  // rows of the pronunciation book, in order
    QList<DocNode> grammar;
    QList<HelpFile> help;
    QStringList warnings;

    static CourseSource load(const QString& folder);
    // Keeps a small slice for test folders: two word books and one sentence book (the first ones,
    // which hold the default lessons), their first unit and two lessons, short lessons, one sample
    // word per symbol. Letters, symbols, documents and help stay whole.
    void limitForFixture();
};

// The 48 phonetic symbol keys in the order of their buttons.
const QStringList& phoneticSymbolKeys();

// Names fixed by the program: the user library rows of the two catalogues, and the files of the
// data folder that a course book must not take.
inline constexpr const char* kUserWordBook = "用户词库";
inline constexpr const char* kUserSentenceBook = "用户句子";
inline constexpr const char* kUserDataFile = "u_Data.dat";
const QStringList& reservedDataFiles();

}  // namespace qv::tools
