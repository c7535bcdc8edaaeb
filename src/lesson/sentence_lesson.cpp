#include "sentence_lesson.h"

#include "data/cipher.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "platform/dialogs.h"
#include "lesson/word_lesson.h"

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
    : QObject(parent),
      session_(session),
      ABSQuery_Temp(new data::Query(session, this)),
      ABSQuery_Scene_01(new data::Query(session, this)) {
    ABSQuery_Temp->setObjectName(QStringLiteral("ABSQuery_Temp"));
    ABSQuery_Scene_01->setObjectName(QStringLiteral("ABSQuery_Scene_01"));
    connect(ABSQuery_Temp, &data::Dataset::afterScroll, this, [this] {
        if (ABSQuery_Temp->state() == data::Dataset::State::Browse) emit rowChanged();
    });
}

void SentenceLessonSession::takeCourse(const lesson::CourseKeys& keys) {
    bookName = keys.bookName();
    unitName = keys.unitName();
    lessonName = keys.lessonName();
}

void SentenceLessonSession::chooseCourse(const lesson::CourseKeys& keys, const CourseChoice& choice) {
    bookName = choice.bookName;
    unitName = choice.unitName;
    lessonName = choice.lessonName;
    keys.store(choice);
}

CourseChoice SentenceLessonSession::currentCourse(const lesson::CourseKeys& keys) const {
    return CourseChoice{keys.bookIdx(), bookName, keys.unitIdx(), unitName, keys.lessonIdx(), lessonName};
}

void SentenceLessonSession::openBook(const AppServices& services) {
    try {
        data::OpenBookDatabase(session_, services.folder, services.keys, services.dialogs,
                               QStringLiteral("Sentence"), bookName);
    } catch (const data::DbError& e) {
        services.dialogs.showError(e.message());
    }
}

void SentenceLessonSession::load(bool randomOrder, Random& random, const QByteArray& sentenceKey) {
    data::Query& source = *ABSQuery_Scene_01;
    OpenLessonSentences(source, lessonName);
    total_ = source.recordCount();
    const QList<int> order = lesson::LessonOrder(total_, randomOrder, random);

    lesson::FillWorkTable(source, *ABSQuery_Temp, TextTableScript(), order, [&](data::Query& from, data::Query& to) {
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

void SentenceLessonSession::close() {
    ABSQuery_Temp->close();
    ABSQuery_Scene_01->close();
}

bool SentenceLessonSession::hasRows() const {
    return ABSQuery_Temp->active() && !ABSQuery_Temp->isEmpty();
}

int SentenceLessonSession::recNo() const {
    return ABSQuery_Temp->active() ? ABSQuery_Temp->recNo() : 0;
}

int SentenceLessonSession::count() const {
    return ABSQuery_Temp->active() ? ABSQuery_Temp->recordCount() : 0;
}

void SentenceLessonSession::first() {
    if (ABSQuery_Temp->active()) ABSQuery_Temp->first();
}

void SentenceLessonSession::next() {
    if (ABSQuery_Temp->active()) ABSQuery_Temp->next();
}

void SentenceLessonSession::prior() {
    if (ABSQuery_Temp->active()) ABSQuery_Temp->prior();
}

SentenceRow SentenceLessonSession::row() const {
    if (!hasRows()) return {};
    return {ABSQuery_Temp->fieldByName(QStringLiteral("JuZi")).asString(),
            ABSQuery_Temp->fieldByName(QStringLiteral("JuYi")).asString()};
}

QByteArray SentenceLessonSession::clip(ClipKind kind) const {
    if (!hasRows()) return {};
    return ABSQuery_Temp
        ->fieldByName(kind == ClipKind::Foreign ? QStringLiteral("Sound_Qv") : QStringLiteral("Sound_Chi"))
        .asBytes();
}

}  // namespace qv::lesson
