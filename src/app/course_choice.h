#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

enum class CatalogueKind { Word, Sentence };

// A book, unit and lesson picked from a course menu: bare names and 0-based item positions.
struct CourseChoice {
    int bookIdx = 0;
    QString bookName;
    int unitIdx = 0;
    QString unitName;
    int lessonIdx = 0;
    QString lessonName;
};

// How far a module has learned a lesson: none of its modes finished, some, or every one.
enum class LessonMark { None, Partly, Finished };

// The current word of a word module, as the learner sees it (plain text).
struct WordRecord {
    QString danCi, yinBiao, ciXing, ciYi;
    QByteArray soundQv, soundChi;  // the English and Chinese recordings as stored
    // The word's second accent when its book has one: the American transcription of soundQv and a
    // British recording.
    QString american{};
    QByteArray britishClip{};
};

}  // namespace qv
