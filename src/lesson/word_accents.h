#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include "app/accent.h"

namespace qv::data {
class Session;
}

namespace qv::lesson {

// A course word's second accent: the American transcription of what its (American) recording
// says, and a British recording of the book's own transcription. Either may be missing.
struct WordAccent {
    QString american;
    QByteArray britishClip;
};

// The accents of the words of the lessons read so far, by word: a word book's TB_WordAccent beside
// TB_Word. Books without the table (older ones, the user library) have none, and their words show
// and play as they always did.
class WordAccents {
public:
    // Adds the accents of `lesson` read through the connection `database`; a book without the
    // table, or one that cannot be read, adds nothing.
    void add(data::Session& session, const QString& database, const QString& lesson,
             const QByteArray& wordKey);
    void clear() { byWord_.clear(); }
    // A word's accents made since the lesson was read (an own word voiced meanwhile).
    void put(const QString& word, const WordAccent& accent) { byWord_.insert(word, accent); }
    const WordAccent* find(const QString& word) const;

    // The recording of `word` in `accent`: its British clip when that accent is chosen and it has
    // one, else empty (the row's own recording plays).
    QByteArray clipOf(const QString& word, Accent accent) const;
    // How a word's phonetic is shown: `british` is the book's transcription as displayed; one that
    // is exactly the American transcription of the word's recording, on a word without a British
    // recording, is taken as that alone.
    QString phoneticOf(const QString& word, const QString& british, Accent accent) const;

private:
    QHash<QString, WordAccent> byWord_;
};

// The phonetic line of a word whose book gives `british` and whose recording says `american`
// (both as displayed; either may be empty): "英 /b/  美 /a/" in the American accent, one
// transcription when both are the same, "英 /b/" in the British accent, "美 /a/" when the book
// gives none, the book's transcription alone as always when no American one is known.
QString PhoneticLine(const QString& british, const QString& american, Accent accent);

}  // namespace qv::lesson
