#include "word_lesson_session.h"

#include "data/cipher.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "platform/dialogs.h"
#include "words/unfinished_store.h"
#include "lesson/word_lesson.h"

namespace qv::words {

WordLessonSession::WordLessonSession(data::Session& session, QObject* parent, const QString& workTable,
                                     const QString& sourceName)
    : QObject(parent),
      session_(session),
      ABSQuery_Temp(new data::Query(session, this)),
      ABSQuery_Word_01(new data::Query(session, this)),
      workTable_(workTable) {
    ABSQuery_Temp->setObjectName(QStringLiteral("ABSQuery_Temp"));
    ABSQuery_Word_01->setObjectName(sourceName);
    connect(ABSQuery_Temp, &data::Dataset::afterScroll, this, [this] {
        if (ABSQuery_Temp->state() == data::Dataset::State::Browse) emit rowChanged();
    });
}

WordLessonSession::~WordLessonSession() = default;

void WordLessonSession::takeCourse(const lesson::CourseKeys& keys) {
    bookName = keys.bookName();
    unitName = keys.unitName();
    lessonName = keys.lessonName();
}

void WordLessonSession::chooseCourse(const lesson::CourseKeys& keys, const CourseChoice& choice) {
    bookName = choice.bookName;
    unitName = choice.unitName;
    lessonName = choice.lessonName;
    keys.store(choice);
}

CourseChoice WordLessonSession::currentCourse(const lesson::CourseKeys& keys) const {
    return CourseChoice{keys.bookIdx(), bookName, keys.unitIdx(), unitName, keys.lessonIdx(), lessonName};
}

void WordLessonSession::openBook(const AppServices& services) {
    try {
        data::OpenBookDatabase(session_, services.folder, services.keys, services.dialogs,
                               QStringLiteral("Word"), bookName);
    } catch (const data::DbError& e) {
        services.dialogs.showError(e.message());
    }
}

bool WordLessonSession::currentWord(WordRecord* word) const {
    if (!hasRows()) return false;
    const lesson::WordRow r = row();
    word->danCi = r.danCi.value_or(QString());
    word->yinBiao = r.yinBiao.value_or(QString());
    word->ciXing = r.ciXing.value_or(QString());
    word->ciYi = r.ciYi.value_or(QString());
    return true;
}

QList<int> WordLessonSession::load(bool randomOrder, Random& random, const QByteArray& wordKey) {
    lesson::OpenLessonWords(*ABSQuery_Word_01, lessonName);
    total_ = ABSQuery_Word_01->recordCount();
    const QList<int> order = lesson::LessonOrder(total_, randomOrder, random);
    lesson::FillWordTable(*ABSQuery_Word_01, *ABSQuery_Temp, order, wordKey, workTable_);
    return order;
}

QList<lesson::WordRow> WordLessonSession::otherWords(int count, const QByteArray& wordKey) const {
    data::Query q(session_);
    q.setDatabaseName(QString::fromLatin1(data::kWordData));
    q.addSql(QStringLiteral("select DanCi, YinBiao, CiXing, CiYi"));
    q.addSql(QStringLiteral("From TB_Word"));
    q.addSql(QStringLiteral("Where Lesson<>:dept1"));
    q.setParam(QStringLiteral("dept1"), lessonName);
    q.open();
    QList<lesson::WordRow> out;
    QStringList seen = words();
    for (q.first(); !q.eof() && out.size() < count; q.next()) {
        lesson::WordRow row = lesson::ReadWordRow(q);
        if (row.danCi) row.danCi = data::DecipherForeign(*row.danCi, wordKey);
        if (row.ciYi) row.ciYi = data::DecipherChinese(*row.ciYi, wordKey);
        if (!row.danCi || seen.contains(*row.danCi)) continue;
        seen << *row.danCi;
        out << row;
    }
    return out;
}

bool WordLessonSession::restore(UnfinishedStore& store) {
    if (!store.copyFromDisk(*ABSQuery_Temp)) return false;
    total_ = ABSQuery_Temp->recordCount();
    return true;
}

void WordLessonSession::close() {
    ABSQuery_Temp->close();
    ABSQuery_Word_01->close();
}

bool WordLessonSession::hasRows() const {
    return ABSQuery_Temp->active() && !ABSQuery_Temp->isEmpty();
}

int WordLessonSession::recNo() const {
    return ABSQuery_Temp->active() ? ABSQuery_Temp->recNo() : 0;
}

int WordLessonSession::count() const {
    return ABSQuery_Temp->active() ? ABSQuery_Temp->recordCount() : 0;
}

void WordLessonSession::first() {
    if (ABSQuery_Temp->active()) ABSQuery_Temp->first();
}

void WordLessonSession::next() {
    if (ABSQuery_Temp->active()) ABSQuery_Temp->next();
}

void WordLessonSession::prior() {
    if (ABSQuery_Temp->active()) ABSQuery_Temp->prior();
}

void WordLessonSession::moveTo(int recNo) {
    if (!ABSQuery_Temp->active()) return;
    ABSQuery_Temp->first();
    // 0 and 1 both give the first row.
    if (recNo > 1) ABSQuery_Temp->moveBy(recNo - 1);
}

lesson::WordRow WordLessonSession::row() const {
    return lesson::ReadWordRow(*ABSQuery_Temp);
}

QByteArray WordLessonSession::clip(ClipKind kind) const {
    if (!hasRows()) return {};
    return ABSQuery_Temp
        ->fieldByName(kind == ClipKind::Foreign ? QStringLiteral("Sound_Qv") : QStringLiteral("Sound_Chi"))
        .asBytes();
}

void WordLessonSession::markRead() {
    if (!hasRows()) return;
    try {
        ABSQuery_Temp->edit();
        ABSQuery_Temp->fieldByName(QStringLiteral("GD_Flag")).setAsString(QStringLiteral("1"));
        ABSQuery_Temp->post();
    } catch (...) {
        ABSQuery_Temp->cancel();
        throw;
    }
}

QStringList WordLessonSession::words() const {
    return lesson::WordListOf(*ABSQuery_Temp);
}

}  // namespace qv::words
