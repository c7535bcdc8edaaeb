#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "app/app_services.h"
#include "app/course_choice.h"
#include "app/repetition_rule.h"
#include "lesson/course_keys.h"
#include "lesson/lesson_cursor.h"

namespace qv {
class Random;
}
namespace qv::data {
class Query;
class Session;
}  // namespace qv::data

namespace qv::lesson {

// The script that rebuilds the sentence work table TextTemp in MEMORY, one line each, ending with
// the select that opens it.
QStringList TextTableScript();

// Opens the sentences of a lesson of the current book: "select *", "From TB_Sentence",
// "Where Lesson=:dept1".
void OpenLessonSentences(data::Query& source, const QString& lesson);

// One row of the sentence work table as the displays read it (a null text reads as empty).
struct SentenceRow {
    QString juZi, juYi;
};

// The lesson the sentence module works on: book, unit and lesson, the source query on the book's
// TB_Sentence (`ABSQuery_Scene_01`) and the in-memory work table TextTemp (`ABSQuery_Temp`) in
// learning order. rowChanged() follows every move of the work table in browse state.
class SentenceLessonSession : public QObject, public lesson::LessonCursor {
    Q_OBJECT
public:
    explicit SentenceLessonSession(data::Session& session, QObject* parent = nullptr);

    QString bookName, unitName, lessonName;
    void takeCourse(const lesson::CourseKeys& keys);
    void chooseCourse(const lesson::CourseKeys& keys, const CourseChoice& choice);
    CourseChoice currentCourse(const lesson::CourseKeys& keys) const;
    void openBook(const AppServices& services);

    // Reads the lesson and fills the work table in learning order; total = the lesson's size.
    void load(bool randomOrder, Random& random, const QByteArray& sentenceKey);
    void close();

    data::Query& work() const override { return *ABSQuery_Temp; }
    bool hasRows() const override;
    int total() const { return total_; }
    int recNo() const override;
    int count() const override;
    void first() override;
    void next() override;
    void prior() override;

    SentenceRow row() const;
    QByteArray clip(ClipKind kind) const override;

signals:
    void rowChanged();

private:
    data::Session& session_;
    data::Query* ABSQuery_Temp;
    data::Query* ABSQuery_Scene_01;
    int total_ = 0;
};

}  // namespace qv::lesson
