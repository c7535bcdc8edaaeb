#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <optional>

#include "app/app_services.h"
#include "app/course_choice.h"
#include "lesson/item_lesson.h"
#include "mp3/mp3_job.h"
#include "mp3/voice_out_settings.h"

class QWidget;

namespace qv::mp3 {

// The MP3 making module without its widgets: the lesson of words or sentences, the job input as
// section `VoiceOut` holds it, the job on its own thread and what the learner sees of it (state,
// row, elapsed time, the course hint). The frame writes the learner's choices through the setters
// below, which store them in the settings; a job reads the settings when it starts, so what the
// screen shows is what runs.
class Mp3Making : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Running, Stopped, Finished, Failed };
    Q_ENUM(State)

    // The ranges of the counts and of the pause, as the spin edits offer them.
    static constexpr int kMaxCount = 99;
    static constexpr int kMaxPause = 5;
    // The entries of "输出格式:" and "音频参数:"; each list has one.
    static QStringList formats();
    static QStringList audioParameters();

    explicit Mp3Making(AppServices& services, QObject* parent = nullptr);
    ~Mp3Making() override;

    // Parent of the module's message boxes.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }

    VoiceOutSettings& settings() { return settings_; }
    const VoiceOutSettings& settings() const { return settings_; }
    const lesson::ItemLesson& lesson() const { return lesson_; }
    Mp3Job& job() { return job_; }
    lesson::LessonContent content() const { return content_; }
    State state() const { return state_; }
    bool running() const { return job_.isRunning(); }
    bool loading() const { return loading_; }
    // The options as the screen shows them and a job runs them: the settings bounded to what the
    // spin edits and lists offer.
    int foreignCount() const { return qBound(1, settings_.qvSpeakCiShu(), kMaxCount); }
    int chineseCount() const { return qBound(1, settings_.chiSpeakCiShu(), kMaxCount); }
    int pauseSeconds() const { return qBound(1, settings_.jgTime(), kMaxPause); }
    int firstSpeakIndex() const { return qBound(0, settings_.firstSpeak(), 1); }
    int lyricEncodingIndex() const { return qBound(0, settings_.lrcOutputFormat(), 1); }
    // The output folder, ending in "/".
    QString outputFolder() const { return settings_.outputFolder(); }
    // "hh:mm:ss" since the job started.
    QString elapsedText() const;
    // What a job started now would make, from the lesson and the settings.
    Mp3JobInput jobInput() const;

    // --- start, leave, lesson choice
    // Takes the content from `DefLearn`, creates the output folder, arms the load and the hint.
    void Start();
    // Ends a running job (the output and lyric file keep what was made), stops the timers and the
    // word player and closes the lesson.
    void Leave();
    CourseChoice currentCourse(lesson::LessonContent content) const;
    // Stores the chosen lesson and reloads; a lesson of the other kind switches the content.
    // Ignored (false) while a job runs.
    bool chooseCourse(lesson::LessonContent content, const CourseChoice& choice);

    // --- options: each writes its key (ignored while loading)
    void chooseContent(lesson::LessonContent content);
    void setForeignCount(int count);
    void setChineseCount(int count);
    void setPauseSeconds(int seconds);
    void setSpeakChinese(bool on);
    void setRandomOrder(bool on);
    void setWriteLyrics(bool on);
    // 0 foreign first, 1 Chinese first (which turns the Chinese clips on).
    void setFirstSpeak(int index);
    // 0 UTF-8, 1 ANSI.
    void setLyricEncoding(int index);
    // The program's speech rate (it does not change the output).
    void setSpeed(int position);
    // Creates the output folder and opens it in the file browser.
    void openOutputFolder();

    // --- the job
    // False (nothing happens) while loading, while a job runs or when the lesson is empty.
    bool start();
    // Ends the job after the block being written; finished state follows.
    void stop();

public slots:
    void Timer1Timer();
    void TimeTimerTimer();
    void Timer_HintTimer();

signals:
    // The content and lesson name in use (after the start, a content or a lesson choice).
    void courseShown(qv::lesson::LessonContent content, const QString& lessonName);
    // A lesson was loaded with `count` rows: the progress starts again, elapsed time at zero.
    void lessonLoaded(int count);
    // The item to show (an empty one clears the display).
    void itemShown(const qv::lesson::LessonItem& item);
    // The row a running job is at (1-based).
    void progressShown(int row);
    void stateChanged(qv::mp3::Mp3Making::State state);
    void elapsedShown(const QString& text);
    // Choosing Chinese first turned the Chinese clips on.
    void speakChineseShown(bool on);
    // A failure ended the job; the message box follows.
    void failed(const QString& message);
    void hintDue();

private:
    void loadCourse();
    void rowStarted(int row);
    void jobFailed(const QString& message);
    void jobFinished(const Mp3JobResult& result);
    void setState(State state);
    void showElapsed();

    AppServices& s_;
    VoiceOutSettings settings_;
    lesson::ItemLesson lesson_;
    Mp3Job job_;
    lesson::LessonContent content_ = lesson::LessonContent::Words;
    State state_ = State::Idle;
    bool loading_ = false;
    bool leaving_ = false;
    quint32 startTick_ = 0;
    QPointer<QWidget> dialogParent_;
    QTimer Timer1;      // lesson load
    QTimer TimeTimer;   // elapsed time while a job runs
    QTimer Timer_Hint;  // course hint for new learners
};

}  // namespace qv::mp3
