/*
 * Describes the two kinds of user library, words and sentences, as values holding their table
 * names, column names and display texts, so that shared code such as the import dialog can serve
 * both.
 */
#include "library_kind.h"

#include "data/cipher_keys.h"

namespace qv::userlib {

// The values are matched to the members by position, so their order here and in Sentences must
// follow the declaration.
LibraryKind LibraryKind::Words() {
    return {true,
            QStringLiteral("用户词库"),
            QStringLiteral("TB_cUnit"),
            QStringLiteral("TB_cLesson"),
            QStringLiteral("TB_Word"),
            QStringLiteral("DanCi"),
            QStringLiteral("CiYi"),
            QStringLiteral("CiXing"),
            QStringLiteral("单词"),
            QStringLiteral("我的单词")};
}

LibraryKind LibraryKind::Sentences() {
    return {false,
            QStringLiteral("用户句子"),
            QStringLiteral("TB_jUnit"),
            QStringLiteral("TB_jLesson"),
            QStringLiteral("TB_Sentence"),
            QStringLiteral("JuZi"),
            QStringLiteral("JuYi"),
            QString(),
            QStringLiteral("句子"),
            QStringLiteral("我的句子")};
}

QByteArray LibraryKind::fieldKey(const data::CipherKeys& keys) const {
    return words ? keys.wordFieldKey() : keys.sentenceFieldKey();
}

}  // namespace qv::userlib
