#pragma once

#include <QByteArray>
#include <QString>

namespace qv::data {

class Session;

// A word's second accent beside TB_Word, in a course book and in the user library alike: by
// lesson and enciphered word, the American transcription of its recording (UTF-8 enciphered with
// the word field key) and a British recording. TB_Word keeps the columns every reader expects.
inline constexpr const char* kWordAccentTable = "TB_WordAccent";
QString WordAccentSchema();

// Adds a word's row through the connection `database`, in place of the row the word had in that
// lesson, making the table first when the file has none (a user library made before it). Throws
// DbError.
void AddWordAccent(Session& session, const QString& database, const QString& lesson, const QString& word,
                   const QString& american, const QByteArray& britishClip, const QByteArray& wordKey);

}  // namespace qv::data
