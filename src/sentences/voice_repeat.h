#pragma once

#include <QObject>
#include <QTimer>
#include <optional>

#include "app/app_services.h"
#include "app/course_choice.h"
#include "lesson/item_lesson.h"

namespace qv::sentences {

// Section `VoiceRepeat`: the word and the sentence lesson, which of them is studied, and the order.
struct VoiceRepeatSettings : lesson::ItemCourseKeys {
    explicit VoiceRepeatSettings(IniFile& ini) : lesson::ItemCourseKeys(ini, section()) {}
    static QString section() { return QStringLiteral("VoiceRepeat"); }
};

// What the item display shows of a row: the word or sentence, the phonetic transcription in IPA
// (empty for sentences) and the meaning line.
struct RepeatItemView {
    QString text, phonetic, meaning;
    bool operator==(const RepeatItemView&) const = default;
};
RepeatItemView RepeatItemViewOf(const lesson::LessonItem& item);

// What the stepping buttons offer at a row: 上一个, 下一个, and whether there is anything to play
// or record at all. A lesson without rows offers nothing.
struct RepeatSteps {
    bool prior = false, next = false, item = false;
    bool operator==(const RepeatSteps&) const = default;
};
RepeatSteps RepeatStepsAt(int row, int count);

// The voice repeat module without its widgets: one lesson of words or sentences, stepped through
// by the learner one item at a time; every row change shows the item, ends the playback of the
// learner's recording and plays the item's recording once. Nothing advances by itself.
class VoiceRepeat : public QObject {
    Q_OBJECT
public:
    explicit VoiceRepeat(AppServices& services, QObject* parent = nullptr);

    VoiceRepeatSettings& settings() { return settings_; }
    const lesson::ItemLesson& lesson() const { return lesson_; }
    lesson::LessonContent content() const { return content_; }
    bool randomOrder() const { return randomOrder_; }
    bool loading() const { return loading_; }
    int row() const { return row_; }  // 1-based; 0 when the lesson has no rows
    int count() const { return lesson_.count(); }
    int speed() const { return speed_; }

    void StartModule();
    void Leave();
    std::optional<CourseChoice> currentCourse(CatalogueKind kind) const;
    void chooseCourse(CatalogueKind kind, const CourseChoice& choice);
    // The catalogue the lesson label offers: the one of the content studied.
    CatalogueKind catalogue() const {
        return content_ == lesson::LessonContent::Sentences ? CatalogueKind::Sentence : CatalogueKind::Word;
    }

    void pronounce();                                   // 发 音
    void prior();                                       // 上一个
    void next();                                        // 下一个
    void chooseContent(lesson::LessonContent content);  // 单词 / 课文
    void setRandomOrder(bool on);
    void setSpeed(int position);

    // The lesson load of the load timer; tests call it instead of waiting for the timer.
    void Timer1Timer();
    void Timer_HintTimer();

    QTimer Timer1;
    QTimer Timer_Hint;

signals:
    void contentShown(qv::lesson::LessonContent content);
    void lessonShown(const QString& lesson);
    // The item at `row` of `count` (row 0 and an empty view for a lesson without rows).
    void itemShown(const qv::sentences::RepeatItemView& item, int row, int count);
    void stepsShown(const qv::sentences::RepeatSteps& steps);
    void hintDue();

private:
    void showRow();
    void reload();

    AppServices& s_;
    VoiceRepeatSettings settings_;
    lesson::ItemLesson lesson_;
    lesson::LessonContent content_ = lesson::LessonContent::Words;
    bool randomOrder_ = true;
    bool loading_ = false;
    int row_ = 0;
    int speed_ = 0;
};

}  // namespace qv::sentences
