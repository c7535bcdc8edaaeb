#include "word_examples.h"

#include "data/cipher.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"

namespace qv::lesson {

namespace {

// Side tables came with the newer books; an older book or the user library has none.
bool hasTable(data::Query& q, const QString& table) {
    q.setSqlText(QStringLiteral("select name from sqlite_master where type='table' and name=:t"));
    q.setParam(QStringLiteral("t"), table);
    q.open();
    const bool found = !q.eof();
    q.close();
    return found;
}

}  // namespace

void WordExamples::load(data::Session& session, const QString& lesson, const QByteArray& wordKey) {
    byWord_.clear();
    data::Query q(session);
    q.setDatabaseName(QString::fromLatin1(data::kWordData));
    try {
        if (!hasTable(q, QStringLiteral("TB_WordExample"))) return;
        q.setSqlText(QStringLiteral(
            "select DanCi, LiJu, LiJuYi, Sound_LiJu from TB_WordExample where Lesson=:lesson"));
        q.setParam(QStringLiteral("lesson"), lesson);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            WordExample e;
            e.sentence = data::DecipherForeign(q.fieldByName(QStringLiteral("LiJu")).asString(), wordKey);
            e.translation =
                data::DecipherChinese(q.fieldByName(QStringLiteral("LiJuYi")).asString(), wordKey);
            e.sound = q.fieldByName(QStringLiteral("Sound_LiJu")).asBytes();
            byWord_.insert(data::DecipherForeign(q.fieldByName(QStringLiteral("DanCi")).asString(), wordKey),
                           e);
        }
    } catch (const data::DbError&) {
        byWord_.clear();
    }
}

const WordExample* WordExamples::find(const QString& word) const {
    const auto it = byWord_.constFind(word);
    return it == byWord_.cend() ? nullptr : &*it;
}

void WordForms::load(data::Session& session, const QString& lesson, const QByteArray& wordKey) {
    byWord_.clear();
    data::Query q(session);
    q.setDatabaseName(QString::fromLatin1(data::kWordData));
    try {
        if (!hasTable(q, QStringLiteral("TB_WordForm"))) return;
        q.setSqlText(QStringLiteral(
            "select DanCi, CiXing, Kind, Form from TB_WordForm where Lesson=:lesson order by ID"));
        q.setParam(QStringLiteral("lesson"), lesson);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const QString word =
                data::DecipherForeign(q.fieldByName(QStringLiteral("DanCi")).asString(), wordKey);
            const QString form =
                data::DecipherForeign(q.fieldByName(QStringLiteral("Form")).asString(), wordKey);
            byWord_[word + '\t' + q.fieldByName(QStringLiteral("CiXing")).asString()].append(
                q.fieldByName(QStringLiteral("Kind")).asString() + ' ' + form);
        }
    } catch (const data::DbError&) {
        byWord_.clear();
    }
}

QString WordForms::text(const QString& word, const QString& partOfSpeech) const {
    return byWord_.value(word + '\t' + partOfSpeech).join(QStringLiteral(" · "));
}

}  // namespace qv::lesson
