#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "lesson/lesson_session.h"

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

// The lesson the sentence module works on: the source query on the book's TB_Sentence
// (`ABSQuery_Scene_01`) and the in-memory work table TextTemp (`ABSQuery_Temp`) in learning order.
class SentenceLessonSession : public LessonSession {
    Q_OBJECT
public:
    explicit SentenceLessonSession(data::Session& session, QObject* parent = nullptr);

    void openBook(const AppServices& services) { openBookOf(services, QStringLiteral("Sentence")); }
    // Reads the lesson and fills the work table in learning order; total = the lesson's size.
    void load(bool randomOrder, Random& random, const QByteArray& sentenceKey);

    SentenceRow row() const;
};

}  // namespace qv::lesson
