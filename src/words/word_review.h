#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "app/app_services.h"
#include "app/course_choice.h"
#include "app/system_settings.h"
#include "lesson/course_flow.h"
#include "lesson/drill_queue.h"
#include "lesson/drill_recorder.h"
#include "lesson/finished_question.h"
#include "lesson/header_view.h"
#include "lesson/lesson_progress.h"
#include "lesson/word_examples.h"
#include "words/hear_choose_drill.h"
#include "words/word_lesson_session.h"
#include "words/word_review_settings.h"

class QWidget;

namespace qv::words {

class UnfinishedStore;

// What dictation shows while the learner types, by option 1 音标词意, 2 纯 词 意, 3 纯 听 力; the
// word itself stays hidden until he answers.
lesson::DrillVisibility DictationVisibility(int option);

// The word review module without its widgets: three modes (1 recall, 2 hear and choose,
// 3 dictation) over the same lesson session, queue and unfinished-learning store as first
// memorization (section `WordReview`, disk table UnFinishedWord2, the hear-and-choose queue in
// data\WZStrList.dat). Every word is spoken once when it comes up and again on request.
class WordReview : public QObject, public lesson::CourseFlow {
    Q_OBJECT
public:
    explicit WordReview(AppServices& services, QObject* parent = nullptr);
    ~WordReview() override;

    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
    void setProgramCaption(const QString& caption) { programCaption_ = caption; }

    WordReviewSettings& settings() { return settings_; }
    WordLessonSession& lesson() { return lesson_; }
    HearChooseDrill& choose() { return choose_; }
    UnfinishedStore& store() { return *store_; }
    int mode() const { return mode_; }
    bool loading() const { return loading_; }
    int total() const { return total_; }
    int revealCount() const { return reveal_; }
    int dictationOption() const;
    QString queueFile() const;

    void StartModule();
    void Leave() override;
    CourseChoice currentCourse() const override;
    void chooseCourse(const CourseChoice& choice) override;
    LessonMark lessonMark(const CourseChoice& lesson) const override {
        return progress_.mark({lesson.bookName, lesson.unitName, lesson.lessonName});
    }

    void chooseMode(int mode);
    // 今日复习: the words due today across every book and the learner's library, as a lesson of
    // its own, least recalled first. With nothing due the learner is told so and offered 单词初记
    // (firstMemorizationWanted()).
    void chooseTodayReview();
    bool todayReview() const { return today_; }
    // 今日复习's entry in the course menu, with the number due.
    QString todayReviewCaption() const;
    // The lesson as messages name it: the book's lesson, or 今日复习.
    QString lessonTitle() const;
    void setRandomOrder(bool on);
    void setSpeed(int position);
    int speed() const { return speed_; }
    // "发 音": the word is spoken a moment later.
    void speak();
    // The current word's example sentence, once the answer is shown.
    void speakExample();

    // --- recall
    void clickWord();
    void clickPhonetic();
    void clickMeaning();
    void recallRight();  // "正 确"
    void recallWrong();  // "错 误"
    void recallNext();   // "下一个"
    // --- hear and choose: "选择词意" (true) or "选择单词"; a new pass starts
    void chooseMeaning(bool on);
    // --- dictation
    void dictationAnswer(const QString& typed);
    void setDictationOption(int option);

public slots:
    void Timer1Timer();
    void Speak_TimerTimer();
    void TXie_TimerTimer();
    void Timer_HintTimer();

signals:
    void modeShown(int mode, const QList<int>& images);
    // The images alone, for a newly loaded lesson.
    void modeImagesShown(const QList<int>& images);
    void positionCaptionShown(const QString& caption);
    void headerShown(const qv::lesson::HeaderView& header);
    void lessonShown(const QString& lessonName);
    void countersShown(int mode, int done, int total);
    void labelsCleared(int mode);
    // Recall: sub-page 0 (listening), 1 (judging) or 2 (repeating), and its prompt.
    void recallStage(int subPage, const QString& prompt);
    // Recall: a label uncovered: 0 word, 1 phonetic, 2 meaning.
    void recallRevealed(int which, const QString& text);
    void dictationShown(const QString& word, const QString& phonetic, const QString& meaning);
    void dictationAnswered(bool right);
    // After a wrong dictation: the word with the letters that differ marked (rich text).
    void correctionShown(const QString& html);
    // The word's forms and example sentence after the answer (recall: the meaning shown; hear and
    // choose: an answer chosen; dictation: the answer checked); empty texts when the next word
    // comes or the word has none.
    void notesShown(const QString& forms, const QString& sentence, const QString& translation);
    void optionShown(int option);
    void focusEdit();
    void hintDue();
    void firstMemorizationWanted();

private:
    void loadLesson();
    void afterLoad(const QList<int>& order, bool restored);
    void rowChanged();
    void presentRecall();
    void presentDictation();
    void showCounters();
    void setRecallStage(int subPage, const QString& prompt);
    void feedback(bool right);
    const lesson::WordExample* currentExample() const;
    void showNotes();
    void clearNotes() { emit notesShown({}, {}, {}); }
    void startChoosePass(const QList<int>& rows, const QList<int>& queue);
    void showError(const QString& message);
    QList<int> modeImages();
    // The pass of `mode` ended with every word done.
    void finishPass(int mode);
    // A review that follows first memorization takes the lesson learned there.
    void followFirstMemorization();

    AppServices& s_;
    WordReviewSettings settings_;
    SystemSettings system_;
    WordLessonSession lesson_;
    lesson::WordExamples examples_;
    lesson::WordForms forms_;
    lesson::DrillQueue queue_;
    HearChooseDrill choose_;
    std::unique_ptr<UnfinishedStore> store_;
    QTimer Timer1, Speak_Timer, TXie_Timer, Timer_Hint;
    lesson::AnswerPause pause_{queue_, TXie_Timer};
    lesson::DrillRecorder recorder_{s_.record, s_.clock, ModuleCode::WordReview};
    lesson::LessonProgress progress_{s_.record, ModuleCode::WordReview, 3};
    bool passFinished_ = false;
    bool lessonChanged_ = false;  // the next load shows the new lesson's marks
    QWidget* dialogParent_ = nullptr;
    QString programCaption_;
    lesson::FinishedQuestion finished_{s_.dialogs, dialogParent_, Timer1, Timer_Hint};

    int mode_ = 0;
    bool loading_ = false;
    int total_ = 0;
    int reveal_ = 0;
    bool wordShown_ = false, meaningShown_ = false;
    lesson::HeaderView header_;
    int speed_ = 0;
    bool today_ = false;
    QList<lesson::DueItem> todayItems_;
};

}  // namespace qv::words
