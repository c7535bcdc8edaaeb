#pragma once

#include <QByteArray>
#include <QString>

namespace qv::data {
class CipherKeys;
}

namespace qv::userlib {

// What tells the user word library from the user sentence library: tables, fields, the book
// name, the field key and the learner-facing words.
struct LibraryKind {
    bool words = true;
    QString book;          // "用户词库" / "用户句子"
    QString unitTable;     // TB_cUnit / TB_jUnit
    QString lessonTable;   // TB_cLesson / TB_jLesson
    QString itemTable;     // TB_Word / TB_Sentence
    QString foreignField;  // DanCi / JuZi
    QString chineseField;  // CiYi / JuYi
    QString partField;     // CiXing; empty for sentences
    QString itemNoun;      // "单词" / "句子": the messages name the entry by it
    QString defaultUnit;   // the unit made when a word is filed into an empty library

    static LibraryKind Words();
    static LibraryKind Sentences();
    QByteArray fieldKey(const data::CipherKeys& keys) const;
};

}  // namespace qv::userlib
