#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "app/app_services.h"
#include "app/course_choice.h"
#include "app/repetition_rule.h"
#include "lesson/course_keys.h"
#include "lesson/lesson_cursor.h"
#include "lesson/word_row.h"

namespace qv {
class Random;
}
namespace qv::data {
class Query;
class Session;
}  // namespace qv::data

namespace qv::words {

class UnfinishedStore;

// The lesson a word module works on: its book, unit and lesson names, the source query on the
// book's TB_Word (`ABSQuery_Word_01`) and the in-memory work table WordTemp (`ABSQuery_Temp`) whose
// row order is the learning order. Moving through the table is done here; rowChanged() follows
// every move of the work table in browse state.
class WordLessonSession : public QObject, public lesson::LessonCursor {
    Q_OBJECT
public:
    // `workTable` is the in-memory table's name (WordTemp, WordMiniTemp...), `sourceName` the source
    // query's object name.
    explicit WordLessonSession(data::Session& session, QObject* parent = nullptr,
                               const QString& workTable = QStringLiteral("WordTemp"),
                               const QString& sourceName = QStringLiteral("ABSQuery_Word_01"));
    ~WordLessonSession() override;

    QString bookName, unitName, lessonName;

    // The position stored in a module's section becomes the current one.
    void takeCourse(const lesson::CourseKeys& keys);
    // A lesson picked from a course menu becomes the current one and is stored.
    void chooseCourse(const lesson::CourseKeys& keys, const CourseChoice& choice);
    CourseChoice currentCourse(const lesson::CourseKeys& keys) const;
    // Points the book connection at the current book; a failure is shown and the load that
    // follows finds no words.
    void openBook(const AppServices& services);
    // The current row as the "保存单词到" menu saves it; false when there is none.
    bool currentWord(WordRecord* word) const;

    // Reads the lesson from the current book and fills the work table in learning order (shuffled
    // when `randomOrder`), ciphered fields deciphered with `wordKey`; total = the lesson's size.
    // Returns the order the lesson's records were put in (1-based record numbers).
    QList<int> load(bool randomOrder, Random& random, const QByteArray& wordKey);
    // Up to `count` words of the book's other lessons, deciphered (distractors for a tiny lesson).
    QList<lesson::WordRow> otherWords(int count, const QByteArray& wordKey) const;
    // Takes the work table saved by `store`; false (and nothing changed) when it could not be read.
    bool restore(UnfinishedStore& store);
    void close();

    data::Query& work() const override { return *ABSQuery_Temp; }
    bool hasRows() const override;
    // Rows right after the last load or restore.
    int total() const { return total_; }
    int recNo() const override;
    int count() const override;

    void first() override;
    void next() override;
    void prior() override;
    // Goes to record `recNo` (1-based) the way the store's saved row is found: first, then forward.
    void moveTo(int recNo);

    lesson::WordRow row() const;
    QByteArray clip(ClipKind kind) const override;
    // GD_Flag = "1" on the current row (the word has been read after).
    void markRead();
    // Every non-null DanCi in table order.
    QStringList words() const;

signals:
    void rowChanged();

private:
    data::Session& session_;
    data::Query* ABSQuery_Temp;
    data::Query* ABSQuery_Word_01;
    QString workTable_;
    int total_ = 0;
};

}  // namespace qv::words
