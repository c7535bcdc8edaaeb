#include "lesson_session.h"

#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "platform/dialogs.h"

namespace qv::lesson {

LessonSession::LessonSession(data::Session& session, const QString& sourceName, QObject* parent)
    : QObject(parent),
      session_(session),
      ABSQuery_Temp(new data::Query(session, this)),
      source_(new data::Query(session, this)) {
    ABSQuery_Temp->setObjectName(QStringLiteral("ABSQuery_Temp"));
    source_->setObjectName(sourceName);
    connect(ABSQuery_Temp, &data::Dataset::afterScroll, this, [this] {
        if (ABSQuery_Temp->state() == data::Dataset::State::Browse) emit rowChanged();
    });
}

LessonSession::~LessonSession() = default;

void LessonSession::takeCourse(const CourseKeys& keys) {
    bookName = keys.bookName();
    unitName = keys.unitName();
    lessonName = keys.lessonName();
}

void LessonSession::chooseCourse(const CourseKeys& keys, const CourseChoice& choice) {
    bookName = choice.bookName;
    unitName = choice.unitName;
    lessonName = choice.lessonName;
    keys.store(choice);
}

CourseChoice LessonSession::currentCourse(const CourseKeys& keys) const {
    return CourseChoice{keys.bookIdx(), bookName, keys.unitIdx(), unitName, keys.lessonIdx(), lessonName};
}

void LessonSession::openBookOf(const AppServices& services, const QString& kind) {
    try {
        data::OpenBookDatabase(session_, services.folder, services.keys, services.dialogs, kind, bookName);
    } catch (const data::DbError& e) {
        services.dialogs.showError(e.message());
    }
}

void LessonSession::close() {
    ABSQuery_Temp->close();
    source_->close();
}

bool LessonSession::hasRows() const {
    return ABSQuery_Temp->active() && !ABSQuery_Temp->isEmpty();
}

int LessonSession::recNo() const {
    return ABSQuery_Temp->active() ? ABSQuery_Temp->recNo() : 0;
}

int LessonSession::count() const {
    return ABSQuery_Temp->active() ? ABSQuery_Temp->recordCount() : 0;
}

void LessonSession::first() {
    if (ABSQuery_Temp->active()) ABSQuery_Temp->first();
}

void LessonSession::next() {
    if (ABSQuery_Temp->active()) ABSQuery_Temp->next();
}

void LessonSession::prior() {
    if (ABSQuery_Temp->active()) ABSQuery_Temp->prior();
}

void LessonSession::moveTo(int recNo) {
    if (!ABSQuery_Temp->active()) return;
    ABSQuery_Temp->first();
    // 0 and 1 both give the first row.
    if (recNo > 1) ABSQuery_Temp->moveBy(recNo - 1);
}

QByteArray LessonSession::clip(ClipKind kind) const {
    if (!hasRows()) return {};
    return ABSQuery_Temp
        ->fieldByName(kind == ClipKind::Foreign ? QStringLiteral("Sound_Qv") : QStringLiteral("Sound_Chi"))
        .asBytes();
}

}  // namespace qv::lesson
