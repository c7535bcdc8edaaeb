#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "clip_set.h"
#include "course_source.h"

namespace qv::data {
class CipherKeys;
}

namespace qv::tools {

// The first unit and group of each user library on a fresh install (a group's full name is the
// unit name followed by the group's own name), so a word can be filed before the learner adds any.
inline constexpr const char* kUserWordUnit = "我的单词";
inline constexpr const char* kUserWordLesson = "我的单词第1组";
inline constexpr const char* kUserSentenceUnit = "我的句子";
inline constexpr const char* kUserSentenceLesson = "我的句子第1组";

// Writers of the shipped database files. Each creates its file new at the given path, with the
// installation's password; course texts are enciphered with the field keys where the program
// expects cipher text. All rows of a file go in within one transaction. Throw BuildError.
void writeMenuDatabase(const QString& path, const CourseSource& source, const data::CipherKeys& keys);
enum class BookKind { Words, Sentences };
// The tables of the catalogue (TB_cBook/TB_cUnit/TB_cLesson or the TB_j ones, indexed on the
// columns the menus look up by) and of a course book's own file (TB_Word or TB_Sentence, indexed
// on Lesson), as the builder creates them; the benchmarks build their inputs from these too.
QString catalogueSchema(BookKind kind);
QString bookSchema(BookKind kind);
// A word book's example sentences: one row per word that has one, by lesson and enciphered word.
QString exampleSchema();
// A word book's two accents: per word (by lesson and enciphered word) the American transcription
// of its recording (enciphered) and a British recording that speaks the row's IPA.
QString accentSchema();
// A course book's own file: TB_Word (word field key) or TB_Sentence (sentence field key).
void writeBook(const QString& path, const CourseBook& book, BookKind kind, ClipSet& clips,
               const data::CipherKeys& keys);
void writeVoiceDatabase(const QString& path, const CourseSource& source, ClipSet& clips,
                        const data::CipherKeys& keys);
void writeGrammarDatabase(const QString& path, const CourseSource& source, const data::CipherKeys& keys);
void writeResourceDatabase(const QString& path, const QList<QByteArray>& icons,
                           const QList<QByteArray>& pictures, const data::CipherKeys& keys);
void writeUserDatabase(const QString& path, const data::CipherKeys& keys);
void writeTempDatabase(const QString& path);
void writeConfigDatabase(const QString& path, const data::CipherKeys& keys);

// A stored document: the source's HTML fragment made a whole UTF-8 page (a whole page stays as it is).
QString htmlDocument(const QString& html);

}  // namespace qv::tools
