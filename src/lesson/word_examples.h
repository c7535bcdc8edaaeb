#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace qv::data {
class Session;
}

namespace qv::lesson {

struct WordExample {
    QString sentence;
    QString translation;
    QByteArray sound;  // the sentence's recording
};

// The example sentences of one lesson of a word book, by word: the book file's TB_WordExample,
// beside TB_Word. Books without the table (the older ones, the user library) have none.
class WordExamples {
public:
    // Reads the lesson's examples from the word book connection; a book without the table, or one
    // that cannot be read, leaves the list empty: the examples are an addition to the lesson.
    void load(data::Session& session, const QString& lesson, const QByteArray& wordKey);
    void clear() { byWord_.clear(); }
    // The example of a word of the lesson; nullptr when it has none.
    const WordExample* find(const QString& word) const;
    int size() const { return int(byWord_.size()); }

private:
    QHash<QString, WordExample> byWord_;
};

// The inflected forms a lesson's words are taught with (went, gone; children; better, best): the
// book file's TB_WordForm, by word and part of speech, each form under its caption ("过去式").
class WordForms {
public:
    // Like WordExamples::load: a book without the table has no forms.
    void load(data::Session& session, const QString& lesson, const QByteArray& wordKey);
    void clear() { byWord_.clear(); }
    // "过去式 went · 过去分词 gone" for the word under that part of speech; empty when it has none.
    QString text(const QString& word, const QString& partOfSpeech) const;
    int size() const { return int(byWord_.size()); }

private:
    QHash<QString, QStringList> byWord_;  // "word\tpos" -> "caption form", in the book's order
};

}  // namespace qv::lesson
