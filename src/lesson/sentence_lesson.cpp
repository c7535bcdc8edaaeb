#include "sentence_lesson.h"

#include "data/cipher.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "lesson/word_lesson.h"
#include "platform/dialogs.h"

namespace qv::lesson {

QStringList TextTableScript() {
    return {QStringLiteral("Drop table TextTemp;"),    QStringLiteral("Create table TextTemp("),
            QStringLiteral("  ID AUTOINC,"),           QStringLiteral("  JuZi WideString(800),"),
            QStringLiteral("  JuYi WideString(800),"), QStringLiteral("  Sound_Qv BLOB,"),
            QStringLiteral("  Sound_Chi BLOB,"),       QStringLiteral("  Lesson WideString(50),"),
            QStringLiteral("  SoundCode STRING(50)"),  QStringLiteral("  );"),
            QStringLiteral("select * from TextTemp;")};
}

void OpenLessonSentences(data::Query& source, const QString& lesson) {
    source.close();
    source.setDatabaseName(QString::fromLatin1(data::kSentenceData));
    source.clearSql();
    source.addSql(QStringLiteral("select *"));
    source.addSql(QStringLiteral("From TB_Sentence"));
    source.addSql(QStringLiteral("Where Lesson=:dept1"));
    source.setParam(QStringLiteral("dept1"), lesson);
    source.open();
}

SentenceLessonSession::SentenceLessonSession(data::Session& session, QObject* parent)
    : LessonSession(session, QStringLiteral("ABSQuery_Scene_01"), parent) {}

void SentenceLessonSession::load(bool randomOrder, Random& random, const QByteArray& sentenceKey) {
    data::Query& source = this->source();
    OpenLessonSentences(source, lessonName);
    total_ = source.recordCount();
    const QList<int> order = lesson::LessonOrder(total_, randomOrder, random);

    lesson::FillWorkTable(
        source, *ABSQuery_Temp, TextTableScript(), order, [&](data::Query& from, data::Query& to) {
            // A null text is deciphered like an empty one.
            to.fieldByName(QStringLiteral("JuZi"))
                .setAsString(
                    data::DecipherForeign(from.fieldByName(QStringLiteral("JuZi")).asString(), sentenceKey));
            to.fieldByName(QStringLiteral("JuYi"))
                .setAsString(
                    data::DecipherChinese(from.fieldByName(QStringLiteral("JuYi")).asString(), sentenceKey));
            for (const char* name : {"Sound_Qv", "Sound_Chi", "Lesson"}) {
                const data::Field f = from.fieldByName(QLatin1String(name));
                if (!f.isNull()) to.fieldByName(QLatin1String(name)).setValue(f.value());
            }
        });
}

SentenceRow SentenceLessonSession::row() const {
    if (!hasRows()) return {};
    return {ABSQuery_Temp->fieldByName(QStringLiteral("JuZi")).asString(),
            ABSQuery_Temp->fieldByName(QStringLiteral("JuYi")).asString()};
}

}  // namespace qv::lesson
