#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "app/app_services.h"
#include "app/course_choice.h"
#include "app/system_settings.h"
#include "lesson/browse_playback.h"
#include "lesson/course_flow.h"
#include "lesson/drill_queue.h"
#include "lesson/drill_recorder.h"
#include "lesson/finished_question.h"
#include "lesson/header_options.h"
#include "lesson/header_view.h"
#include "lesson/lesson_progress.h"
#include "lesson/word_examples.h"
#include "words/word_drills.h"
#include "words/word_lesson_session.h"
#include "words/word_steno_settings.h"

class QWidget;

namespace qv::words {

class UnfinishedStore;

// The current word as a page shows it.
struct RowView {
    QString word, phonetic, meaning, position;
    QString example, exampleTranslation;  // browse: the word's example sentence, when the book has one
    QString forms;                        // browse: its taught forms ("过去式 went · 过去分词 gone")
    QString above, below;                 // read-after: the previous and the next word
    bool flagged = false;                 // read-after: the word has been read after
    int recNo = 0;
};

// The word first-memorization module without its widgets: four modes (1 browse, 2 read after the
// recording, 3 word-by-word judgement, 4 spelling), the header rules of each, the lesson load with
// the unfinished-learning store, automatic playback of the browse mode, the drills and the
// decisions at their end. The frame shows what the signals say and passes the learner's actions
// to the public slots; the full-screen window drives its browse page, browse().
class FirstMemorization : public QObject, public lesson::CourseFlow {
    Q_OBJECT
public:
    explicit FirstMemorization(AppServices& services, QObject* parent = nullptr);
    ~FirstMemorization() override;

    // Parent of the module's message boxes.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
    // The program's caption, which the "all learned" warning puts before its title.
    void setProgramCaption(const QString& caption) { programCaption_ = caption; }

    WordStenoSettings& settings() { return settings_; }
    WordLessonSession& lesson() { return lesson_; }
    WordDrills& drills() { return drills_; }
    AutoSpeakChain& autoSpeak() { return browse_.chain(); }
    lesson::BrowsePlayback& browse() { return browse_; }
    UnfinishedStore& store() { return *store_; }
    int mode() const { return mode_; }
    bool loading() const { return loading_; }
    int total() const { return lesson_.total(); }
    const QStringList& wordList() const { return wordList_; }
    lesson::HeaderView header() const { return options_.view(); }
    // The header as the learner changes it; the frame wires its controls here.
    lesson::HeaderOptions& options() { return options_; }
    int speed() const { return browse_.speed(); }
    int drillOption(int mode) const;

    // --- start, leave, lesson choice
    void StartModule();
    void Leave() override;
    CourseChoice currentCourse() const override;
    void chooseCourse(const CourseChoice& choice) override;
    LessonMark lessonMark(const CourseChoice& lesson) const override {
        return progress_.mark({lesson.bookName, lesson.unitName, lesson.lessonName});
    }

    // --- header
    void chooseMode(int mode);
    void setSpeed(int position);

    // --- browse (mode 1) and read-after (mode 2)
    void play() { browse_.play(); }
    void stop() { browse_.stop(); }
    // The browse page's step or the read-after page's, by the mode.
    void prior();
    void next();
    void gridRowChosen(int recNo) { browse_.gridRowChosen(recNo); }
    void gridClicked() { browse_.gridClicked(); }
    void markRead();
    // The current word at once, in every mode.
    void speak() { browse_.speakRow(); }
    // The current word's example sentence, when it has one.
    void speakExample();
    // --- drills (modes 3 and 4)
    void chooseOption(int mode, int option);
    void answer(const QString& typed);

public slots:
    void Timer1Timer();
    void Speak_TimerTimer();
    void Timer_HintTimer();

signals:
    // A mode was chosen: the frame shows its page, clears every page and sets the mode buttons'
    // images (0 plain, 1 current, 2 finished).
    void modeShown(int mode, const QList<int>& images);
    // The images alone, for a newly loaded lesson.
    void modeImagesShown(const QList<int>& images);
    void positionCaptionShown(const QString& caption);
    void headerShown(const qv::lesson::HeaderView& header);
    void lessonShown(const QString& lessonName);
    void rowShown(int mode, const qv::words::RowView& row);
    // The step buttons of the browse or read-after page.
    void stepsShown(bool prior, bool next);
    void playingShown(bool playing);
    void countersShown(int mode, int done, int total);
    void optionShown(int mode, int option);
    void hintDue();
    void focusWanted();
    // The playback of the learner's recording ends when the read-after page moves on.
    void rowLeft();

private:
    void setLoading(bool on) { loading_ = on; }
    void showHeader(const lesson::HeaderView& h);
    void loadLesson();
    void afterLoad(int restoredRow);
    void rowChanged();
    void showBrowseRow(bool afterLoad);
    // The current row with its word, phonetic transcription (in IPA), meaning and mark.
    RowView currentRowView() const;
    void showReadAfterRow();
    void presentDrillRow();
    void armSpeak(int intervalMs);
    void drillFinished(int page);
    // The mode buttons' images for the current lesson and mode; Learn_1..Learn_4 follow the lesson.
    QList<int> modeImages();
    // The pass of `mode` ended with every word done.
    void finishPass(int mode);
    void showError(const QString& message);

    AppServices& s_;
    WordStenoSettings settings_;
    SystemSettings system_;
    WordLessonSession lesson_;
    lesson::WordExamples examples_;
    lesson::WordForms forms_;
    WordDrills drills_;
    std::unique_ptr<UnfinishedStore> store_;
    QTimer Timer1;
    QTimer Speak_Timer;
    QTimer Timer_Hint;
    QWidget* dialogParent_ = nullptr;
    QString programCaption_;

    int mode_ = 0;
    bool loading_ = false;
    lesson::HeaderOptions options_{{settings_.qvSpeakCiShu, settings_.chiSpeakCiShu, settings_.jgTime,
                                    settings_.speakChinese, settings_.randomOrder, settings_.mute},
                                   loading_};
    lesson::BrowsePlayback browse_;
    lesson::DrillRecorder recorder_{s_.record, s_.clock, ModuleCode::WordFirst};
    lesson::LessonProgress progress_{s_.record, ModuleCode::WordFirst, 4};
    // The current pass ended: leaving keeps nothing to resume.
    bool passFinished_ = false;
    bool lessonChanged_ = false;  // the next load shows the new lesson's marks
    QSet<int> browsed_;           // rows shown in this load of the browse mode
    lesson::FinishedQuestion finished_{s_.dialogs, dialogParent_, Timer1, Timer_Hint};
    QStringList wordList_;
};

}  // namespace qv::words
