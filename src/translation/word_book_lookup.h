#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "app/course_catalogue.h"

namespace qv::translation {

// Where the word books are: the catalogue database (`TB_cBook` names each book's file in the data
// folder), the learner's library, the books' password and the word field key.
struct WordBookSources {
    ConnectionInfo menuData;
    ConnectionInfo userData;
    QString dataFolder;
    QByteArray bookPassword;
    QByteArray wordKey;
};

// The meanings that the shipped word books and the learner's library give for a word or phrase,
// each "[part of speech] meaning" once, in catalogue order and then the library's. The word is
// matched as written and in small letters (the stored words are enciphered, so only whole words
// match). Opens connections of its own, so it may run on a worker thread; a database that cannot
// be read is passed over. Empty for text that holds Chinese, a line break or more than 60 characters.
QStringList LookUpInWordBooks(const WordBookSources& sources, const QString& text);

// What the target pane shows for meanings found while the service cannot be reached.
QString WordBookAnswer(const QStringList& meanings);

}  // namespace qv::translation
