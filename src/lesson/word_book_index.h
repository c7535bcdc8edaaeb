#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <mutex>

#include "app/course_catalogue.h"

namespace qv {
struct AppServices;
}

namespace qv::lesson {

// Where the word books are: the catalogue database (`TB_cBook` names each book's file in the data
// folder), the learner's library, the books' password and the word field key.
struct WordBookSources {
    ConnectionInfo menuData;
    ConnectionInfo userData;
    QString dataFolder;
    QByteArray bookPassword;
    QByteArray wordKey;
};

// The sources as the services' connections and folder give them now.
WordBookSources WordBookSourcesOf(const AppServices& services);

// What one shipped book says of a word.
struct BookWord {
    QString word;  // as the book writes it
    QString phonetic;
    QString partOfSpeech;
    QString meaning;
};

// Every word of the shipped word books, read once: the stored words are enciphered, so a look-up
// by text would otherwise open and read every book again. build() may run on any thread; a
// caller that comes while another builds waits for it. A book that cannot be read is passed over.
class WordBookIndex {
public:
    static constexpr int kLongestLookup = 60;

    explicit WordBookIndex(WordBookSources sources);

    void build() const;
    const WordBookSources& sources() const { return sources_; }

    // The books' rows for a word or phrase: those written exactly so first, then those that differ
    // only in letter case, each in catalogue order. Builds first if needed. Empty for text that
    // holds Chinese, a line break or more than kLongestLookup characters.
    QList<BookWord> lookUp(const QString& text) const;
    // The first phonetic the books give for the word; empty when none does.
    QString phonetic(const QString& text) const;
    // Each "[part of speech] meaning" once, in the order of lookUp().
    QStringList meanings(const QString& text) const;
    int wordCount() const;

private:
    WordBookSources sources_;
    mutable std::once_flag built_;
    mutable QHash<QString, QList<BookWord>> byLowerCase_;
    mutable int count_ = 0;
};

// The meanings that the shipped word books and then the learner's library give for a word or
// phrase, each once. The library is read at every call (it changes); the books come from the index.
QStringList LookUpInWordBooks(const WordBookIndex& books, const QString& text);

// What the target pane shows for meanings found while the service cannot be reached.
QString WordBookAnswer(const QStringList& meanings);

}  // namespace qv::lesson
