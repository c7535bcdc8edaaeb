#pragma once

#include <QString>

#include "app/app_services.h"
#include "app/auto_speak_chain.h"
#include "app/full_screen_source.h"
#include "lesson/lesson_cursor.h"

class QTimer;

namespace qv::lesson {

class HeaderOptions;
class DrillRecorder;

// The browse page of a module that plays a lesson's list aloud (word first memorization, sentence
// reading): "上一个"/"下一个" and the grid, automatic playback with "播 放"/"停 止", and the
// full-screen window that mirrors and drives the page. The module owns it: it shows each row on
// its own page, then hands the row's texts to show(); the step buttons, the scroll speech and the
// playback chain follow the same rules in both modules and live here.
class BrowsePlayback : public FullScreenSource, public AutoSpeakList {
    Q_OBJECT
public:
    // `lessonName` is the lesson's caption as the module keeps it; `header` gives the mute box;
    // `speakTimer` is the module's Speak_Timer, which the scroll arms and playback cancels.
    BrowsePlayback(AppServices& services, LessonCursor& lesson, const QString& lessonName,
                   const HeaderOptions& header, QTimer& speakTimer, AutoSpeakOptions options,
                   QObject* parent = nullptr);

    AutoSpeakChain& chain() { return chain_; }
    bool running() const { return chain_.running(); }
    // The tempo of every clip the module plays (the speed slider).
    int speed() const { return speed_; }
    void setSpeed(int position) { speed_ = position; }
    // Each item shown counts as met in the learning record.
    void setRecorder(DrillRecorder* recorder) { recorder_ = recorder; }

    // The module has shown the current row. Right after a load the page is at rest on its first
    // row; after a move the step buttons follow the row and, unless playback runs, the row speaks
    // 500 ms later.
    // `forms`: a word's taught forms, for the full-screen window.
    void show(const QString& text, const QString& meaning, bool afterLoad, const QString& forms = {});
    void prior();
    void next();
    void play();
    void stop();
    // The grid's current row moved to record `recNo` (1-based).
    void gridRowChosen(int recNo);
    // A second click on the row already chosen speaks it at once; the scroll to a new row speaks
    // it after a moment by itself.
    void gridClicked();
    // Plays the current row's foreign clip now, with the header's mute and the module's speed.
    void speakRow();

    // --- FullScreenSource
    Item fullScreenItem() const override;
    void stepBack() override;
    void stepForward() override;
    void speakItem() override { speakRow(); }
    bool autoPlaying() const override { return chain_.running(); }
    void startAutoPlay() override { play(); }
    void stopAutoPlay() override { stop(); }

    // --- AutoSpeakList
    quint64 playAutoClip(ClipKind kind) override;
    bool atLastItem() const override { return lesson_.atLast(); }
    void toFirstItem() override { lesson_.first(); }
    void toNextItem() override { lesson_.next(); }

signals:
    void stepsShown(bool prior, bool next);
    void playingShown(bool playing);
    void focusWanted();

private:
    // While playback runs both step buttons are off; otherwise they follow the row.
    void showSteps();

    AppServices& s_;
    LessonCursor& lesson_;
    const QString& lessonName_;
    const HeaderOptions& header_;
    QTimer& speakTimer_;
    AutoSpeakChain chain_;
    int speed_ = 0;
    int lastClickedRow_ = 0;
    QString text_, meaning_, forms_;  // what the page shows, mirrored by the full-screen window
    DrillRecorder* recorder_ = nullptr;
};

}  // namespace qv::lesson
