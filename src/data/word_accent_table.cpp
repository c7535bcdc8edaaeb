/*
 * Stores a word's accent data for a lesson, creating the table on first use. The word and the
 * American text are enciphered under wordKey, while the lesson and the clip are stored as given.
 * The steps run in order: look for the table, create it if absent, delete the old row, insert the
 * new one.
 */
#include "word_accent_table.h"

#include "data/cipher.h"
#include "data/query.h"

namespace qv::data {

QString WordAccentSchema() {
    return QStringLiteral(
        "Create table TB_WordAccent(ID AUTOINC, Lesson WideString(50), DanCi Memo, MeiYin Memo,"
        " Sound_Ying BLOB);"
        "Create index IX_WordAccent_Lesson on TB_WordAccent(Lesson);");
}

void AddWordAccent(Session& session, const QString& database, const QString& lesson, const QString& word,
                   const QString& american, const QByteArray& britishClip, const QByteArray& wordKey) {
    Query find(session);
    find.setDatabaseName(database);
    find.setSqlText(QStringLiteral("select name from sqlite_master where type='table' and name=:t"));
    find.setParam(QStringLiteral("t"), QString::fromLatin1(kWordAccentTable));
    find.open();
    // No row from sqlite_master means this database has no such table yet; the script then creates
    // both table and index.
    if (find.eof()) {
        Query create(session);
        create.setDatabaseName(database);
        create.setSqlText(WordAccentSchema());
        create.execSql();
    }
    // One row a word in a lesson: a word saved again, or an own word voiced again, replaces its row.
    const QString danCi = EncipherForeign(word, wordKey);
    Query drop(session);
    drop.setDatabaseName(database);
    // Matching is on the enciphered word, so a row is replaced only if the same word and key give
    // the same text again.
    drop.setSqlText(QStringLiteral("delete from TB_WordAccent where Lesson=:l and DanCi=:d"));
    drop.setParam(QStringLiteral("l"), lesson);
    drop.setParam(QStringLiteral("d"), danCi);
    drop.execSql();
    Query q(session);
    q.setDatabaseName(database);
    q.setSqlText(QStringLiteral(
        "insert into TB_WordAccent (Lesson, DanCi, MeiYin, Sound_Ying) values (:l, :d, :m, :s)"));
    q.setParam(QStringLiteral("l"), lesson);
    q.setParam(QStringLiteral("d"), danCi);
    q.setParam(QStringLiteral("m"), EncipherText(american.toUtf8(), wordKey));
    // An empty clip is stored as NULL, through an invalid QVariant, rather than as a zero-length
    // BLOB.
    q.setParam(QStringLiteral("s"), britishClip.isEmpty() ? QVariant() : QVariant(britishClip));
    q.execSql();
}

}  // namespace qv::data
