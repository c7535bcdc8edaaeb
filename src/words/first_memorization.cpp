/*
 * Takes one word lesson through four learning modes: browsing, reading after, a word-by-word drill
 * and a spelling drill. Choosing a mode or a course only starts Timer1; when it fires, the lesson
 * table is restored or loaded and its first display is made. After that, row moves in the lesson
 * drive the page through rowChanged(), and drill answers come back as signals. loading_ keeps
 * moves made by a load from refreshing the first two modes and keeps start-up from overwriting
 * settings. passFinished_ carries the end of a pass to Leave(), which must save the table before
 * closing it.
 */
#include "first_memorization.h"

#include "app/named_timer.h"
#include "app/shell_state.h"
#include "data/cipher_keys.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "media/sound_recorder.h"
#include "media/sound_service.h"
#include "platform/dialogs.h"
#include "platform/flag_scope.h"
#include "platform/phonetic.h"
#include "words/unfinished_store.h"
#include "words/word_review_settings.h"

namespace qv::words {

namespace {

// Indexed by mode number minus one, so mode 3 takes the third caption.
const QString kModeCaptions[] = {QStringLiteral("浏览记忆"), QStringLiteral("跟读记忆"),
                                 QStringLiteral("逐词记忆"), QStringLiteral("拼写记忆")};

}  // namespace

// C++ initialises members in the order the class declares them, not in the order of this list;
// drills_ and browse_ are handed lesson_, options_ and Speak_Timer here.
FirstMemorization::FirstMemorization(AppServices& services, QObject* parent)
    : QObject(parent),
      s_(services),
      settings_(services.settings),
      system_(services.settings),
      lesson_(services.session, this),
      drills_(lesson_, services.clock, this),
      store_(std::make_unique<UnfinishedStore>(services.settings, WordStenoSettings::section(),
                                               services.session, QStringLiteral("UnFinishedWord1"))),
      browse_(services, lesson_, lesson_.lessonName, options_, Speak_Timer,
              AutoSpeakOptions{settings_.qvSpeakCiShu, settings_.chiSpeakCiShu, settings_.jgTime,
                               settings_.speakChinese, [this] { return settings_.loopSpeak(); }},
              this) {
    // Each handler stops its timer before doing anything else, so one start leads to one action.
    NameTimer(Timer1, this, "Timer1", 200, &FirstMemorization::Timer1Timer);
    NameTimer(Speak_Timer, this, "Speak_Timer", 500, &FirstMemorization::Speak_TimerTimer);
    NameTimer(Timer_Hint, this, "Timer_Hint", 2000, &FirstMemorization::Timer_HintTimer);
    connect(&lesson_, &WordLessonSession::rowChanged, this, &FirstMemorization::rowChanged);
    // Handed over as a function rather than a value, so the accent setting is read at the time it
    // is asked for.
    lesson_.setAccentSource([this] { return system_.accent(); });
    recorder_.setLesson(lesson_);
    // Learn_1..Learn_4 tell the current lesson's finished modes.
    progress_.setFinishedKeys([this](int mode) { return settings_.learn(mode); });
    drills_.queue().setRecorder(&recorder_);
    browse_.setRecorder(&recorder_);
    connect(&options_, &lesson::HeaderOptions::shown, this, &FirstMemorization::headerShown);
    // A header change goes through the same delayed load as a mode change; starting a running
    // QTimer restarts it, so several quick changes end in one load.
    connect(&options_, &lesson::HeaderOptions::reloadWanted, &Timer1, qOverload<>(&QTimer::start));
    connect(&browse_, &lesson::BrowsePlayback::stepsShown, this, &FirstMemorization::stepsShown);
    connect(&browse_, &lesson::BrowsePlayback::playingShown, this, &FirstMemorization::playingShown);
    connect(&browse_, &lesson::BrowsePlayback::focusWanted, this, &FirstMemorization::focusWanted);
    connect(&drills_, &WordDrills::speakRequested, this, &FirstMemorization::speak);
    connect(&drills_, &WordDrills::finished, this, &FirstMemorization::drillFinished);
    connect(&drills_, &WordDrills::failed, this, &FirstMemorization::showError);
    connect(&drills_, &WordDrills::answered, this, [this](bool right) {
        if (s_.soundService && system_.soundTS())
            s_.soundService->PlayFeedbackSound(2,
                                               right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
    });
}

FirstMemorization::~FirstMemorization() = default;

void FirstMemorization::showError(const QString& message) {
    s_.dialogs.showError(message, dialogParent_);
}

// Mode 3 has its own setting and any other mode reads the spelling one. A stored value outside 1
// to 3, such as 0 or 7, gives the setting's default.
int FirstMemorization::drillOption(int mode) const {
    const Setting<int>& key = mode == 3 ? settings_.zcLearnMode : settings_.pxLearnMode;
    const int option = key();
    return option >= 1 && option <= 3 ? option : key.defaultValue();
}

// ---- start, leave, lesson choice

void FirstMemorization::StartModule() {
    {
        // Held for the whole block so that a drill opened by chooseMode() below does not write its
        // fixed header values over the learner's stored ones.
        FlagScope loading(loading_);
        lesson_.takeCourse(settings_.course);
        lesson_.openBook(s_);
        browse_.setSpeed(s_.shell.speechRate);
        // The header must be filled before a mode is chosen: chooseMode() starts from the current
        // view and changes only some fields, so the random order, for one, is carried over from
        // here.
        lesson::HeaderView h;
        h.foreignCount = settings_.qvSpeakCiShu();
        h.chineseCount = settings_.chiSpeakCiShu();
        h.pauseSeconds = settings_.jgTime();
        h.speakChinese = settings_.speakChinese();
        h.randomOrder = settings_.randomOrder();
        h.mute = settings_.mute();
        showHeader(h);
        emit lessonShown(lesson_.lessonName);

        const UnfinishedStore::StartChoice choice = store_->startupChoice();
        if (choice.allFinished) {
            chooseMode(1);
            // chooseMode() has just announced the mode with the images from the progress record;
            // this second signal must follow it to show all four modes with image 2.
            emit modeShown(1, {2, 2, 2, 2});
            emit positionCaptionShown(kModeCaptions[0]);
            s_.dialogs.messageBox(
                lesson_.lessonName + QStringLiteral(" 在智能记忆中已学习完！可选择新内容进行学习。"),
                programCaption_ + QStringLiteral("提示"), MsgIcon::Warning, MsgButton::Ok, dialogParent_);
        } else {
            // A mode number out of range opens browsing, so the module never starts without a mode.
            chooseMode(choice.mode >= 1 && choice.mode <= 4 ? choice.mode : 1);
        }
    }
    if (s_.shell.hintCounter > 0) {
        Timer_Hint.setInterval(2000);
        Timer_Hint.start();
    }
}

void FirstMemorization::Leave() {
    // Stopped first so that no pending load or speech runs once the lesson is closed.
    for (QTimer* t : {&Timer1, &Speak_Timer, &Timer_Hint}) t->stop();
    drills_.resetJudgement();
    browse_.chain().stop();
    // Pages count from 0, so mode 3 is saved as page 2; page 4 stands for no mode chosen.
    const int page = mode_ >= 1 ? mode_ - 1 : 4;
    // A finished pass leaves nothing to resume: saved as an emptied table, so the next start
    // opens the following mode.
    store_->saveFirstMemorization(page, passFinished_ ? 0 : lesson_.count(), lesson_.recNo(), total());
    // Must come after the save, which still reads the row count and the current row from the open
    // table.
    lesson_.close();
    wordList_.clear();
    if (s_.recorder) s_.recorder->endRecordedSoundPlayback();
}

CourseChoice FirstMemorization::currentCourse() const {
    return lesson_.currentCourse(settings_.course);
}

void FirstMemorization::chooseCourse(const CourseChoice& choice) {
    lesson_.chooseCourse(settings_.course, choice);
    // Makes the coming load announce the mode images again, since they belong to the lesson and no
    // mode change will announce them.
    lessonChanged_ = true;
    emit lessonShown(lesson_.lessonName);
    if (browse_.running()) stop();
    Timer1.start();
}

// ---- header

void FirstMemorization::showHeader(const lesson::HeaderView& h) {
    options_.show(h);
}

// Numbers outside 1 to 4 are ignored. Choosing the current mode again is not filtered out: it
// resets the pass and loads the lesson anew.
void FirstMemorization::chooseMode(int mode) {
    if (mode < 1 || mode > 4) return;
    // Tests the mode being left, so it must stand before mode_ is changed.
    if (mode_ == 1 && browse_.running()) stop();
    drills_.resetJudgement();
    mode_ = mode;
    recorder_.setMode(mode);
    passFinished_ = false;
    // modeImages() reads mode_, so the new mode has to be in place by now.
    emit modeShown(mode, modeImages());
    lesson::HeaderView h = options_.view();
    if (mode == 1) {
        h.foreignCount = settings_.qvSpeakCiShu();
        h.chineseCount = settings_.chiSpeakCiShu();
        h.pauseSeconds = settings_.jgTime();
        h.countsEnabled = true;
        h.muteEnabled = true;
        emit positionCaptionShown(kModeCaptions[0]);
        store_->setUnfinishedMode(1);
    } else {
        // The drills speak each word once, aloud and in English only; the learner's choice is
        // written as if made in the header.
        h.foreignCount = h.chineseCount = h.pauseSeconds = 1;
        h.countsEnabled = false;
        h.speakChinese = false;
        h.speakChineseEnabled = false;
        h.mute = false;
        h.muteEnabled = false;
        // Example: with 3 repeats stored, starting the module in mode 4 shows 1 but keeps 3
        // stored, and a change to browsing brings 3 back. Choosing mode 4 later stores 1, and
        // browsing then shows 1.
        if (!loading_) {
            for (const Setting<int>* key :
                 {&settings_.qvSpeakCiShu, &settings_.chiSpeakCiShu, &settings_.jgTime})
                key->set(1);
            settings_.speakChinese.set(false);
            settings_.mute.set(false);
        }
        if (mode >= 3) emit optionShown(mode, drillOption(mode));
    }
    showHeader(h);
    Timer1.setInterval(200);
    // Restarts the delay, so clicking quickly through several modes loads only for the last one.
    Timer1.start();
}

void FirstMemorization::setSpeed(int position) {
    browse_.setSpeed(position);
    // During start-up the position comes from the shell state itself, so only later changes are
    // stored.
    if (loading_) return;
    system_.storeSpeechRate(s_.shell, position);
}

// ---- loading

void FirstMemorization::Timer1Timer() {
    // A QTimer repeats by default, and the load may wait on a resume dialog; stopping first keeps
    // the timer from firing again meanwhile.
    Timer1.stop();
    loadLesson();
}

// Browsing always loads afresh; the other modes may resume a saved table. A database error skips
// whatever is left, including the first display, and the scope still clears loading_.
void FirstMemorization::loadLesson() {
    FlagScope loading(loading_);
    try {
        int row = 1;
        bool restored = false;
        if (mode_ != 1 && store_->resumeFirstMemorization(mode_ - 1, s_.dialogs, dialogParent_) ==
                              UnfinishedStore::Resume::Restore) {
            // A disk table that cannot be read back (TempDB.dat missing or damaged) means a fresh load.
            restored = lesson_.restore(*store_);
            if (restored) lesson_.loadAccents(s_);
            if (restored && mode_ == 2) row = store_->recordRow();
        }
        // Only read-after returns to its saved row: saved at row 7, it passes 7 to afterLoad().
        // The drills treat the first row as the current word and need no row number.
        if (!restored) lesson_.load(options_.view().randomOrder, s_.random, s_.keys.wordFieldKey());
        // Examples and word forms must be loaded before afterLoad(), because the first browse
        // display looks both up.
        examples_.load(s_.session, lesson_.lessonName, s_.keys.wordFieldKey());
        forms_.load(s_.session, lesson_.lessonName, s_.keys.wordFieldKey());
        afterLoad(row);
    } catch (const data::DbError& e) {
        showError(e.message());
    }
}

QList<int> FirstMemorization::modeImages() {
    return progress_.modeImages(recorder_.place(), mode_);
}

void FirstMemorization::finishPass(int mode) {
    progress_.markFinished(recorder_.place(), mode);
    // The pass counts as finished for Leave() only when the finished mode is still the chosen one.
    if (mode == mode_) passFinished_ = true;
}

// Every load begins a new pass, so the finished flag and the set of browsed rows are cleared. The
// row argument matters in mode 2 only.
void FirstMemorization::afterLoad(int row) {
    recorder_.present();
    passFinished_ = false;
    browsed_.clear();
    if (lesson_.hasRows()) {
        // The review follows the lesson learned here.
        WordReviewSettings(s_.settings).followWordSteno.set(true);
        if (lessonChanged_) emit modeImagesShown(modeImages());
    }
    lessonChanged_ = false;
    switch (mode_) {
        case 1:
            // Called directly because rowChanged() ignores this mode while loading_ is set.
            showBrowseRow(true);
            break;
        case 2:
            lesson_.moveTo(row);
            emit positionCaptionShown(kModeCaptions[1]);
            // Must be taken before the row is shown, since the neighbouring words come from this
            // list.
            wordList_ = lesson_.words();
            showReadAfterRow();
            speak();
            break;
        default:
            emit positionCaptionShown(kModeCaptions[mode_ - 1]);
            // Needed for an empty lesson, where presentDrillRow() and its own counters are
            // skipped.
            emit countersShown(mode_, drills_.queue().finished(total()), total());
            if (lesson_.hasRows()) presentDrillRow();
            break;
    }
}

void FirstMemorization::rowChanged() {
    switch (mode_) {
        case 1:
            if (!loading_) showBrowseRow(false);
            break;
        case 2:
            if (loading_) break;
            // Sent before the new row is shown, so listeners can finish with the old one first.
            emit rowLeft();
            showReadAfterRow();
            armSpeak(10);
            break;
        case 3:
        // Moving a word to the back appends, deletes and scrolls; without the moving() test, those
        // in-between rows would be presented and spoken as well.
        case 4:
            // The loading flag is not consulted: the first row is presented when the load reaches it.
            if (!drills_.queue().moving() && lesson_.hasRows()) presentDrillRow();
            break;
        default:
            break;
    }
}

// A new start cancels the pending one, so stepping quickly through rows speaks only the row where
// the learner stops.
void FirstMemorization::armSpeak(int intervalMs) {
    Speak_Timer.setInterval(intervalMs);
    Speak_Timer.start();
}

void FirstMemorization::Speak_TimerTimer() {
    // Stopped before speaking, so a restart of the shared timer made during speak() stays in
    // force.
    Speak_Timer.stop();
    speak();
}

// ---- browse

void FirstMemorization::speakExample() {
    // Silent when the row has no word, the word has no example or there is no sound service.
    const lesson::WordRow row = lesson_.row();
    const lesson::WordExample* e = row.danCi ? examples_.find(*row.danCi) : nullptr;
    if (e && s_.soundService)
        s_.soundService->PlayRecordClip(e->sound, options_.view().mute, browse_.speed());
}

void FirstMemorization::showBrowseRow(bool afterLoad) {
    const lesson::WordRow row = lesson_.row();
    RowView v;
    v.recNo = lesson_.recNo();
    v.position = lesson::PositionText(v.recNo, total());
    // A missing word appears as 无 on the first display but as empty text after a move.
    if (afterLoad) {
        // The first display shows the meaning without its part of speech.
        v.word = row.danCi.value_or(QStringLiteral("无"));
        v.meaning = lesson::BareMeaningText(row);
        emit positionCaptionShown(kModeCaptions[0]);
    } else {
        v.word = row.danCi.value_or(QString());
        v.meaning = lesson::MeaningText(row);
    }
    if (const lesson::WordExample* e = row.danCi ? examples_.find(*row.danCi) : nullptr) {
        v.example = e->sentence;
        v.exampleTranslation = e->translation;
    }
    if (row.danCi) v.forms = forms_.text(*row.danCi, row.ciXing.value_or(QString()));
    emit rowShown(1, v);
    browse_.show(v.word, v.meaning, afterLoad, v.forms);
    // Browsing is done once every word of the lesson has been shown.
    if (lesson_.hasRows()) browsed_.insert(v.recNo);
    // Row numbers are counted, not steps: in a lesson of 20, going back and forth over rows 1 to
    // 19 does not finish it, and row 20 does. The total() > 0 test keeps an empty lesson from
    // passing as 0 of 0, and passFinished_ keeps the pass from being marked twice.
    if (mode_ == 1 && !passFinished_ && total() > 0 && browsed_.size() >= total()) finishPass(1);
}

void FirstMemorization::prior() {
    // The read-after page's steps need no focus: its row display sets its step buttons.
    if (mode_ == 1)
        browse_.prior();
    else
        lesson_.prior();
}

void FirstMemorization::next() {
    if (mode_ == 1)
        browse_.next();
    else
        lesson_.next();
}

// ---- read after

RowView FirstMemorization::currentRowView() const {
    // Shared by read-after and both drills. Position and neighbours stay empty here; only
    // showReadAfterRow() fills them.
    const lesson::WordRow row = lesson_.row();
    RowView v;
    v.recNo = lesson_.recNo();
    v.word = row.danCi.value_or(QString());
    v.phonetic = lesson_.phoneticOf(row);
    v.meaning = lesson::MeaningText(row);
    v.flagged = row.gdFlag == QLatin1String("1");
    return v;
}

void FirstMemorization::showReadAfterRow() {
    RowView v = currentRowView();
    v.position = lesson::PositionText(v.recNo, total());
    if (settings_.gdYxWxDisp()) {
        const lesson::Neighbours n = lesson::NeighbourWords(wordList_, v.recNo, total());
        v.above = n.above;
        v.below = n.below;
    }
    emit rowShown(2, v);
    emit stepsShown(lesson_.canPrior(), lesson_.canNext());
}

void FirstMemorization::markRead() {
    try {
        lesson_.markRead();
    } catch (const data::DbError& e) {
        showError(e.message());
        // A mark that could not be stored must not count as a met word or complete the pass.
        return;
    }
    if (lesson_.hasRows()) recorder_.met(lesson_.row().danCi.value_or(QString()));
    if (mode_ == 2 && lesson_.allRead()) finishPass(2);
    // Shown again so that the flag just set becomes visible.
    if (mode_ == 2 && lesson_.hasRows()) showReadAfterRow();
}

// ---- drills

void FirstMemorization::presentDrillRow() {
    emit rowShown(mode_, currentRowView());
    // With 20 words in total and 15 rows left, this shows 5 finished.
    emit countersShown(mode_, drills_.queue().finished(total()), total());
    if (mode_ == 3) drills_.startCountdown();
    armSpeak(10);
}

// Stored unchecked; drillOption() replaces a value out of range when it reads the setting back.
void FirstMemorization::chooseOption(int mode, int option) {
    (mode == 3 ? settings_.zcLearnMode : settings_.pxLearnMode).set(option);
}

void FirstMemorization::answer(const QString& typed) {
    if (!lesson_.hasRows()) return;
    // The verdict returns through the signals of drills_ connected in the constructor: answered
    // plays the sound, finished ends the pass.
    drills_.answer(typed, lesson_.row().danCi.value_or(QString()));
}

void FirstMemorization::drillFinished(int page) {
    // The last word never leaves the queue, so counting rows would stop at 19 of 20; the full
    // total is sent instead.
    emit countersShown(mode_, total(), total());
    // Page 2 is mode 3 and any other page means spelling. Marked before the question is asked, so
    // the pass counts whatever the learner answers.
    finishPass(page == 2 ? 3 : 4);
    if (page != 2) {
        finished_.askNewLesson(
            lesson_.lessonName,
            QStringLiteral("在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”"
                           "则重新开始拼写记忆学习。"));
    } else if (finished_.askNextMode(
                   lesson_.lessonName,
                   QStringLiteral("在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，点击“"
                                  "取消”则重新开始逐词记忆学习。"))) {
        chooseMode(4);
    }
}

void FirstMemorization::Timer_HintTimer() {
    Timer_Hint.stop();
    emit hintDue();
}

}  // namespace qv::words
