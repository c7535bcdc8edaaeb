#pragma once

#include <QString>

#include "course_source.h"

namespace qv::tools {

class DatabaseFile;
class TsvTable;

// The inflected forms of words/inflections.tsv (word, pos, kind, form), by the kind names the
// source uses: past, past_participle, present_participle, third_person, plural, comparative,
// superlative. Each (word, pos) must be a row of some word book, and every such row gets its
// forms (WordForm, in the table's order). Throws BuildError naming the line of a fault.
void attachWordForms(const TsvTable& table, const QString& relative, QList<CourseBook>& books);

// The caption a kind is shown under ("过去式"); empty for an unknown kind.
QString formKindCaption(const QString& kind);

// A word book's forms: one row per form, by lesson, the enciphered word, its part of speech, the
// caption and the enciphered form. Only books with forms get the table.
QString wordFormSchema();
void writeWordForms(DatabaseFile& db, const CourseBook& book, const QByteArray& wordKey);

}  // namespace qv::tools
