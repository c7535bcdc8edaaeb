#pragma once

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>

#include "app/app_services.h"
#include "app/course_choice.h"
#include "app/own_recordings.h"
#include "app/repetition_rule.h"
#include "lesson/course_keys.h"
#include "lesson/lesson_cursor.h"

namespace qv::data {
class Query;
class Session;
}  // namespace qv::data

namespace qv::lesson {

// The rows of a work table that show one of the recordings `made` (same lesson and text, and the
// same book: the row's own Book, else `bookName`) take its recordings, and its filled phonetic
// where theirs is empty, in place; the current row and the order stay. Returns the recordings
// some row took.
QSet<const OwnRecording*> TakeOwnRecordings(data::Query& work, const QString& bookName,
                                            const QList<OwnRecording>& made);

// What every lesson a module works on shares: its book, unit and lesson names, the source query on
// the book's table and the in-memory work table (`ABSQuery_Temp`) whose row order is the learning
// order, the moves through that table and the clips of its current row. The word, sentence and
// item lessons add how they read their rows. rowChanged() follows every move of the work table in
// browse state.
class LessonSession : public QObject, public LessonCursor {
    Q_OBJECT
public:
    ~LessonSession() override;

    QString bookName, unitName, lessonName;

    // The position stored in a module's section becomes the current one.
    void takeCourse(const CourseKeys& keys);
    // A lesson picked from a course menu becomes the current one and is stored.
    void chooseCourse(const CourseKeys& keys, const CourseChoice& choice);
    CourseChoice currentCourse(const CourseKeys& keys) const;
    void close();

    data::Query& work() const override { return *ABSQuery_Temp; }
    bool hasRows() const override;
    // Rows right after the last load.
    int total() const { return total_; }
    int recNo() const override;
    int count() const override;
    void first() override;
    void next() override;
    void prior() override;
    // Goes to record `recNo` (1-based) the way a saved row is found: first, then forward.
    void moveTo(int recNo);
    QByteArray clip(ClipKind kind) const override;

    // Recordings the background pass made for the learner's own entries: the rows of the work table
    // that show one of them (same book, lesson and text) take its recordings, and a filled phonetic
    // where theirs is empty, in place; the current row and the learning order stay.
    void takeOwnRecordings(const QList<qv::OwnRecording>& made);

signals:
    void rowChanged();

protected:
    // `sourceName` is the source query's object name.
    LessonSession(data::Session& session, const QString& sourceName, QObject* parent);
    // Points the book connection at `bookName` among the books of `kind` ("Word", "Sentence"); a
    // failure is shown and the load that follows finds no rows.
    void openBookOf(const AppServices& services, const QString& kind);
    data::Query& source() const { return *source_; }
    // What a lesson keeps beside its work table takes a recording that some of its rows took.
    virtual void ownRecordingTaken(const OwnRecording& recording) { Q_UNUSED(recording); }

    data::Session& session_;
    data::Query* ABSQuery_Temp;
    data::Query* source_;
    int total_ = 0;
};

}  // namespace qv::lesson
