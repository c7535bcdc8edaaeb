#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "app/course_choice.h"
#include "lesson/course_keys.h"
#include "lesson/lesson_session.h"
#include "lesson/word_accents.h"
#include "platform/setting.h"

namespace qv {
struct AppServices;
}
namespace qv::data {
class Query;
class Session;
}  // namespace qv::data

namespace qv::lesson {

// What a lesson of the voice repeat and MP3 modules holds: the words or the sentences of a lesson.
enum class LessonContent { Words = 0, Sentences = 1 };

// One row of the work table WordTextTemp, as read back (a null text reads as empty). For a
// sentence, `text` is the sentence and `meaning` its translation; phonetic and part of speech are
// empty.
struct LessonItem {
    QString text, phonetic, partOfSpeech, meaning;
    // The phonetic as shown beside the item's recording (in IPA, both accents where the book has
    // them); soundForeign is the recording of the accent chosen in 系统设置.
    QString shownPhonetic;
    QByteArray soundForeign, soundChinese;
    QString lesson;

    // The meaning as shown under the item: "[n.] 苹果" when there is a part of speech.
    QString meaningLine() const {
        return partOfSpeech.isEmpty() ? meaning : QStringLiteral("[%1] %2").arg(partOfSpeech, meaning);
    }
};

// The lesson keys of a module that works on either a word or a sentence lesson: both lessons side
// by side (`c…` and `j…` keys), which of them is in use (`DefLearn`) and the order rule.
struct ItemCourseKeys {
    ItemCourseKeys(IniFile& ini, const QString& section)
        : words(ini, section, qv::lesson::DefaultWordCourse(), QStringLiteral("c")),
          sentences(ini, section, qv::lesson::DefaultSentenceCourse(), QStringLiteral("j")),
          defLearn(ini, section, QStringLiteral("DefLearn"), 0),
          randomOrder(ini, section, QStringLiteral("RandomOrder"), true) {}

    qv::lesson::CourseKeys words, sentences;
    Setting<int> defLearn;
    Setting<bool> randomOrder;

    // Any value but 1 means words, as a hand-edited file may hold anything.
    LessonContent content() const {
        return defLearn() == 1 ? LessonContent::Sentences : LessonContent::Words;
    }
    const qv::lesson::CourseKeys& keysFor(LessonContent c) const {
        return c == LessonContent::Sentences ? sentences : words;
    }
};

// The statement text that rebuilds WordTextTemp in MEMORY for the content, one line each, ending
// with the select that opens it.
QStringList ItemTableScript(LessonContent content);

// A lesson of words or sentences read into the work table WordTextTemp in the order rule, with the
// field ciphers undone, and kept as a list of items. The source query is `ABSQuery_Word_Scene`,
// the work table `ABSQuery_Temp`.
class ItemLesson : public LessonSession {
    Q_OBJECT
public:
    explicit ItemLesson(data::Session& session, QObject* parent = nullptr);

    // Points the book connection at the content's book, reads the lesson and fills the work table.
    // A book that cannot be opened is reported through the dialogs; the lesson then holds what the
    // connection finds, usually nothing.
    void load(const AppServices& services, LessonContent content, const CourseChoice& course,
              bool randomOrder);

    const QList<LessonItem>& items() const { return items_; }
    // The items of the last load, also after close().
    int count() const override { return static_cast<int>(items_.size()); }
    LessonContent content() const { return content_; }

protected:
    void ownRecordingTaken(const OwnRecording& recording) override;

private:
    QList<LessonItem> items_;
    LessonContent content_ = LessonContent::Words;
    WordAccents accents_;
    Accent accent_ = Accent::American;
};

}  // namespace qv::lesson
