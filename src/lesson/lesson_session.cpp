#include "lesson_session.h"

#include <QHash>
#include <QSet>
#include <algorithm>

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
    if (services.ownRecordings)
        connect(services.ownRecordings, &OwnRecordings::made, this, &LessonSession::takeOwnRecordings,
                Qt::UniqueConnection);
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

QSet<const OwnRecording*> TakeOwnRecordings(data::Query& work, const QString& bookName,
                                            const QList<OwnRecording>& made) {
    QSet<const OwnRecording*> taken;
    if (!work.active() || work.isEmpty() || work.state() != data::Dataset::State::Browse) return taken;
    const int text =
        std::max(work.fieldIndex(QStringLiteral("DanCi")), work.fieldIndex(QStringLiteral("JuZi")));
    const int lesson = work.fieldIndex(QStringLiteral("Lesson"));
    const int book = work.fieldIndex(QStringLiteral("Book"));  // today's review: each row's own
    const int foreign = work.fieldIndex(QStringLiteral("Sound_Qv"));
    const int chinese = work.fieldIndex(QStringLiteral("Sound_Chi"));
    const int phonetic = work.fieldIndex(QStringLiteral("YinBiao"));
    if (text < 0 || lesson < 0) return taken;
    QHash<QPair<QString, QString>, const OwnRecording*> byPlace;
    for (const OwnRecording& r : made) byPlace.insert({r.lesson, r.text}, &r);
    // Grids over the table are told once, at the end.
    work.disableControls();
    struct Resume {
        data::Query& q;
        ~Resume() { q.enableControls(); }
    } resume{work};
    for (int row = 0; row < work.recordCount(); ++row) {
        const OwnRecording* r =
            byPlace.value({work.valueAt(row, lesson).toString(), work.valueAt(row, text).toString()});
        if (!r || (book >= 0 ? work.valueAt(row, book).toString() : bookName) != r->book) continue;
        QList<std::pair<int, QVariant>> values;
        if (foreign >= 0 && !r->foreign.isEmpty()) values.append({foreign, r->foreign});
        if (chinese >= 0 && !r->chinese.isEmpty()) values.append({chinese, r->chinese});
        if (phonetic >= 0 && !r->phonetic.isEmpty() &&
            work.valueAt(row, phonetic).toString().trimmed().isEmpty())
            values.append({phonetic, r->phonetic});
        try {
            if (!values.isEmpty()) work.setValuesAt(row, values);
        } catch (const data::DbError& e) {
            qWarning("A new recording of %s is not taken: %s", qPrintable(r->text), qPrintable(e.detail()));
            continue;
        }
        taken.insert(r);
    }
    return taken;
}

void LessonSession::takeOwnRecordings(const QList<OwnRecording>& made) {
    for (const OwnRecording* r : TakeOwnRecordings(*ABSQuery_Temp, bookName, made)) ownRecordingTaken(*r);
}

QByteArray LessonSession::clip(ClipKind kind) const {
    if (!hasRows()) return {};
    return ABSQuery_Temp
        ->fieldByName(kind == ClipKind::Foreign ? QStringLiteral("Sound_Qv") : QStringLiteral("Sound_Chi"))
        .asBytes();
}

}  // namespace qv::lesson
