#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "lesson/review_schedule.h"

namespace qv {
class ProgramFolder;
}
namespace qv::data {
class CipherKeys;
class Query;
class Session;
}  // namespace qv::data

namespace qv::lesson {

class WordAccents;

// The lesson title of today's review, in the menu, the header and its messages.
inline QString TodayReviewTitle() {
    return QStringLiteral("今日复习");
}

// The word books whose files can be read: the catalogue's books (Menu_Data's TB_cBook, the user
// library's row included) whose file is in the data folder.
QSet<QString> ReadableWordBooks(data::Session& session, const ProgramFolder& folder);

// Fills a word work table (the wide WordTemp layout) with today's review, in the order of `due`:
// each word read from its own book's lesson (texts deciphered, both recordings, its own Book,
// Unit and Lesson), through a connection of its own so the module's book stays as it is. A word
// whose book, lesson or entry is gone is left out without a message. Returns the keys of the rows
// in table order. The accents of the lessons read are added to `accents` when given.
// Adds to `accents` the accent rows of the lessons named, each book (by its catalogue name) read
// through a connection of its own; a book that is gone or cannot be read adds nothing.
void AddBookAccents(data::Session& session, const ProgramFolder& folder, const data::CipherKeys& keys,
                    const QHash<QString, QSet<QString>>& lessonsByBook, WordAccents& accents);

QStringList FillReviewTable(data::Session& session, const ProgramFolder& folder, const data::CipherKeys& keys,
                            data::Query& work, const QList<DueItem>& due,
                            const QString& table = QStringLiteral("WordTemp"),
                            WordAccents* accents = nullptr);

}  // namespace qv::lesson
