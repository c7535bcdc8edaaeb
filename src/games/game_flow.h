#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include "app/app_services.h"
#include "app/course_choice.h"
#include "app/module_table.h"
#include "app/own_recordings.h"
#include "games/game_countdown.h"
#include "games/game_settings.h"
#include "lesson/course_flow.h"
#include "lesson/drill_recorder.h"
#include "lesson/lesson_progress.h"
#include "lesson/word_accents.h"

class QWidget;

namespace qv::data {
class Query;
}

namespace qv::games {

// What the two word games share: the settings section, the lesson's work table, the options of the
// top bar, pronunciation and feedback sounds, the countdown (`Timer4`), the lesson load timer
// (`Timer1`) and the lesson-choice hint (`Timer_Hint`). Each game adds its deal and its rules.
class GameFlow : public QObject, public lesson::CourseFlow {
    Q_OBJECT
public:
    GameFlow(AppServices& services, ModuleCode code, const QString& section, QObject* parent = nullptr);
    ~GameFlow() override;

    void setDialogParent(QWidget* w) { dialogParent_ = w; }

    // Opens the icon table, reads the section, opens the book and arms the first load.
    void StartModule();
    void Leave() override;
    CourseChoice currentCourse() const override;
    void chooseCourse(const CourseChoice& choice) override;
    LessonMark lessonMark(const CourseChoice& lesson) const override {
        return progress_.mark({lesson.bookName, lesson.unitName, lesson.lessonName});
    }

    // The check boxes of the top bar and the speed track bar.
    void setSpeak(bool on);
    void setSoundTS(bool on);
    void setIcons(bool on);
    // "不限时间": checking it stops the clock and locks the box until the next load (or won round).
    void setNoLimit(bool on);
    void setSpeed(int tempo) { speed_ = tempo; }

    bool speakOn() const { return speak_; }
    bool soundOn() const { return soundTS_; }
    bool iconsOn() const { return icons_; }
    bool noLimit() const { return noLimit_; }
    int speed() const { return speed_; }
    const GameCountdown& countdown() const { return countdown_; }
    const QString& lessonName() const { return lessonName_; }
    data::Query& work() const { return *ABSQuery_Temp; }
    // Record n (1-based) of the icon table; past the last record, the last one.
    QByteArray icon(int n) const;

    QTimer Timer1, Timer4, Timer_Hint;

public slots:
    virtual void Timer1Timer() = 0;
    void Timer4Timer();
    void Timer_HintTimer();

signals:
    void lessonShown(const QString& lesson);
    // The options as read at start: speaking, feedback sounds, icons; the track bar position.
    void optionsShown(bool speak, bool sound, bool icons, int speed);
    // "不限时间" checked and enabled.
    void noLimitShown(bool checked, bool enabled);
    void gaugeShown(int maximum, int progress);
    void iconsShown(bool on);
    // The cards or rows changed; the view reads the board again.
    void boardChanged();
    void hintDue();
    // A feedback sound was asked of a player (a missing file plays nothing).
    void feedbackSounded(int player, const QString& file);
    // A word's recording was started on the word player.
    void wordSpoken(const QString& word);

protected:
    // Names a timer of the game, sets its interval and connects its tick; all but the countdown are
    // one-shot.
    template <class Game>
    void setUpTimer(QTimer& timer, const char* name, int interval, void (Game::*tick)()) {
        timer.setParent(this);
        timer.setObjectName(QLatin1String(name));
        timer.setInterval(interval);
        timer.setSingleShot(&timer != &Timer4);
        connect(&timer, &QTimer::timeout, static_cast<Game*>(this), tick);
    }
    // The round's time ran out: the board takes no more clicks.
    virtual void roundTimedOut() = 0;
    // The tables the game speaks from, which take the recordings the background pass makes for
    // the learner's own words while the game is open.
    virtual QList<data::Query*> recordingTables() const { return {ABSQuery_Temp}; }
    // Loads the lesson's words into WordTemp in `order` (record numbers of the query); the lesson's
    // size in `total` first when `order` is empty. Shows a database error and returns false.
    bool loadLesson(QList<int> order, int* total = nullptr, bool randomOrder = false);
    // Rebuilds a second work table from the same query (the matching game's SoundTemp).
    void copyLessonTo(data::Query& table, const QString& name, const QList<int>& order);
    // Opens `table` of Resource_Data in record order; false after showing a database error.
    bool openResource(data::Query& q, const QString& table);
    // Record n of an open resource table, clamped to its records; empty when it has none.
    static QByteArray recordAt(const data::Query& q, const QString& field, int n);
    // Plays the foreign recording of the first row of `table` whose word (through `form`) is `text`.
    void speakFrom(data::Query& table, const QString& text, QString (*form)(const QString&));
    // Starts a shipped sound; `gated` sounds play only while "声音提示" is on.
    void feedback(int player, const QString& file, bool gated);
    // Stops and closes a player (a feedback sound still playing is cut off).
    void silence(int player);
    void message(const QString& text, bool warning);
    // Reads GameTime and fills the gauge: the start of a load.
    void resetClock();
    // The load steps both games begin with: the countdown stops and the option boxes unlock.
    void beginLoad();
    void startCountdown();
    void stopCountdown();
    void showError(const QString& message);
    void takeOwnRecordings(const QList<OwnRecording>& made);

    AppServices& s_;
    GameSettings settings_;
    ModuleCode code_;
    QString bookName_, unitName_, lessonName_;
    data::Query* ABSQuery_Temp;
    data::Query* ABSQuery_Word;
    data::Query* ICO;
    GameCountdown countdown_;
    bool initialising_ = false;
    bool speak_ = true, soundTS_ = true, icons_ = true, noLimit_ = false;
    int speed_ = 0;
    QWidget* dialogParent_ = nullptr;
    // Each pair found or missed goes to the learning record.
    lesson::DrillRecorder recorder_;
    // A lesson is finished when a round of it is won.
    lesson::LessonProgress progress_;
    // The record order of the last load.
    QList<int> lastOrder_;
    // The lesson's words in their second accent: 英式 speaks their British recordings.
    lesson::WordAccents accents_;
};

// "恭喜顺利过关，继续努力哦！" and the next-step line: the won message of both games.
QString WonMessage();

}  // namespace qv::games
