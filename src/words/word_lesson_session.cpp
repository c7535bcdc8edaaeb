#include "word_lesson_session.h"

#include <algorithm>

#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "data/database_registry.h"
#include "data/query.h"
#include "lesson/review_lesson.h"
#include "lesson/word_lesson.h"
#include "platform/phonetic.h"
#include "words/unfinished_store.h"

namespace qv::words {

WordLessonSession::WordLessonSession(data::Session& session, QObject* parent, const QString& workTable,
                                     const QString& sourceName)
    : LessonSession(session, sourceName, parent), workTable_(workTable) {}

WordLessonSession::~WordLessonSession() = default;

bool WordLessonSession::currentWord(WordRecord* word) const {
    if (!hasRows()) return false;
    const lesson::WordRow r = row();
    word->danCi = r.danCi.value_or(QString());
    word->yinBiao = r.yinBiao.value_or(QString());
    word->ciXing = r.ciXing.value_or(QString());
    word->ciYi = r.ciYi.value_or(QString());
    // The row's own recordings, whichever accent plays; the second accent goes along beside them.
    word->soundQv = LessonSession::clip(ClipKind::Foreign);
    word->soundChi = clip(ClipKind::Chinese);
    const lesson::WordAccent* a = accents_.find(word->danCi);
    word->american = a ? a->american : QString();
    word->britishClip = a ? a->britishClip : QByteArray();
    return true;
}

QList<int> WordLessonSession::load(bool randomOrder, Random& random, const QByteArray& wordKey) {
    lesson::OpenLessonWords(*source_, lessonName);
    total_ = source_->recordCount();
    const QList<int> order = lesson::LessonOrder(total_, randomOrder, random);
    lesson::FillWordTable(*source_, *ABSQuery_Temp, order, wordKey, workTable_);
    accents_.clear();
    accents_.add(session_, QString::fromLatin1(data::kWordData), lessonName, wordKey);
    return order;
}

void WordLessonSession::loadAccents(const AppServices& services) {
    accents_.clear();
    data::Query& work = *ABSQuery_Temp;
    if (!work.active()) return;
    const int book = work.fieldIndex(QStringLiteral("Book")),
              lesson = work.fieldIndex(QStringLiteral("Lesson"));
    QHash<QString, QSet<QString>> lessons;
    for (int r = 0; r < work.recordCount(); ++r) {
        // Rows that do not say where they come from belong to the module's lesson.
        const QString b = book >= 0 ? work.valueAt(r, book).toString() : QString();
        const QString l = lesson >= 0 ? work.valueAt(r, lesson).toString() : QString();
        lessons[b.isEmpty() ? bookName : b].insert(l.isEmpty() ? lessonName : l);
    }
    // The module's own book is open already; the others are found through the catalogue.
    for (const QString& l : lessons.take(bookName))
        accents_.add(session_, QString::fromLatin1(data::kWordData), l, services.keys.wordFieldKey());
    lesson::AddBookAccents(session_, services.folder, services.keys, lessons, accents_);
}

void WordLessonSession::ownRecordingTaken(const OwnRecording& recording) {
    if (recording.accent) accents_.put(recording.text, {recording.american, recording.britishClip});
}

QByteArray WordLessonSession::clip(ClipKind kind) const {
    if (kind == ClipKind::Foreign && hasRows()) {
        const QByteArray british = accents_.clipOf(row().danCi.value_or(QString()), accent());
        if (!british.isEmpty()) return british;
    }
    return LessonSession::clip(kind);
}

QString WordLessonSession::phoneticText(const QString& word, const QString& stored) const {
    return accents_.phoneticOf(word, phoneticToIpa(stored), accent());
}

QString WordLessonSession::phoneticOf(const lesson::WordRow& row) const {
    return phoneticText(row.danCi.value_or(QString()), row.yinBiao.value_or(QString()));
}

QList<int> WordLessonSession::loadReview(const AppServices& services, const QList<lesson::DueItem>& due) {
    accents_.clear();
    total_ = int(lesson::FillReviewTable(session_, services.folder, services.keys, *ABSQuery_Temp, due,
                                         workTable_, &accents_)
                     .size());
    QList<int> order;
    for (int i = 1; i <= total_; ++i) order << i;
    return order;
}

lesson::RecordPlace WordLessonSession::rowPlace() const {
    if (!hasRows()) return {};
    const auto text = [this](const char* field) {
        return ABSQuery_Temp->fieldByName(QLatin1String(field)).asString();
    };
    return {text("Book"), text("Unit"), text("Lesson")};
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
    // The words already learned left the table; the lesson's size was saved with it.
    total_ = std::max(ABSQuery_Temp->recordCount(), store.savedTotal());
    return true;
}

lesson::WordRow WordLessonSession::row() const {
    return lesson::ReadWordRow(*ABSQuery_Temp);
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

bool WordLessonSession::allRead() const {
    if (!hasRows()) return false;
    const int flag = ABSQuery_Temp->fieldIndex(QStringLiteral("GD_Flag"));
    for (int r = 0; r < ABSQuery_Temp->recordCount(); ++r)
        if (ABSQuery_Temp->valueAt(r, flag).toString() != QLatin1String("1")) return false;
    return true;
}

QStringList WordLessonSession::words() const {
    return lesson::WordListOf(*ABSQuery_Temp);
}

}  // namespace qv::words
