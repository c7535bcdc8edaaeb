#include "word_review.h"

#include "app/named_timer.h"
#include "app/shell_state.h"
#include "data/cipher_keys.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "lesson/answer_check.h"
#include "lesson/review_lesson.h"
#include "lesson/review_states.h"
#include "media/sound_service.h"
#include "platform/dialogs.h"
#include "platform/flag_scope.h"
#include "platform/phonetic.h"
#include "platform/program_folder.h"
#include "words/unfinished_store.h"
#include "words/word_steno_settings.h"

namespace qv::words {

namespace {

const QString kModeCaptions[] = {QStringLiteral("回想记忆"), QStringLiteral("听选记忆"),
                                 QStringLiteral("听写记忆")};
const QString kRecallPrompt = QStringLiteral(" 提示:听发音回想单词，点击单词位置查看。");
const QString kJudgePrompt = QStringLiteral(" 听到的与所想的是否正确吗？");
const QString kRepeatPrompt = QStringLiteral("  请大声朗读三遍，并认真记忆！");

}  // namespace

lesson::DrillVisibility DictationVisibility(int option) {
    lesson::DrillVisibility v;
    v.word = false;
    v.phonetic = option == 1;
    v.meaning = option == 1 || option == 2;
    return v;
}

WordReview::WordReview(AppServices& services, QObject* parent)
    : QObject(parent),
      s_(services),
      settings_(services.settings),
      system_(services.settings),
      lesson_(services.session, this),
      queue_(lesson_.work()),
      choose_(lesson_, services.random, this),
      store_(std::make_unique<UnfinishedStore>(services.settings, WordReviewSettings::section(),
                                               services.session, QStringLiteral("UnFinishedWord2"))) {
    NameTimer(Timer1, this, "Timer1", 200, &WordReview::Timer1Timer);
    NameTimer(Speak_Timer, this, "Speak_Timer", 200, &WordReview::Speak_TimerTimer);
    NameTimer(TXie_Timer, this, "TXie_Timer", 1500, &WordReview::TXie_TimerTimer);
    NameTimer(Timer_Hint, this, "Timer_Hint", 2000, &WordReview::Timer_HintTimer);
    connect(&lesson_, &WordLessonSession::rowChanged, this, &WordReview::rowChanged);
    lesson_.setAccentSource([this] { return system_.accent(); });
    // In today's review every word is recorded under its own book and lesson.
    recorder_.setPlace([this] {
        return today_ ? lesson_.rowPlace()
                      : lesson::RecordPlace{lesson_.bookName, lesson_.unitName, lesson_.lessonName};
    });
    // Learn_1..Learn_3 tell the current lesson's finished modes.
    progress_.setFinishedKeys([this](int mode) { return settings_.learn(mode); });
    queue_.setRecorder(&recorder_);
    connect(&choose_, &HearChooseDrill::questionShown, this, [this] { recorder_.present(); });
    connect(&choose_, &HearChooseDrill::answered, this, [this](bool right) {
        // The lesson stands on the question's row while its answers are shown.
        recorder_.answer(lesson_.row().danCi.value_or(QString()), right);
    });
    connect(&choose_, &HearChooseDrill::speakRequested, this, &WordReview::speak);
    // The notes of the word asked stay until the next question.
    connect(&choose_, &HearChooseDrill::answered, this, &WordReview::showNotes);
    connect(&choose_, &HearChooseDrill::questionShown, this, &WordReview::clearNotes);
    connect(&choose_, &HearChooseDrill::questionCleared, this, &WordReview::clearNotes);
    connect(&choose_, &HearChooseDrill::answered, this, &WordReview::feedback);
    connect(&choose_, &HearChooseDrill::passFinished, this, [this] {
        // Both choices are the same hear-and-choose drill.
        const QString tail = QStringLiteral(" 在听选练习中已学习完，可以继续选择新的内容进行听选练习。");
        s_.dialogs.messageBox(QStringLiteral("「") + lessonTitle() + QStringLiteral("」") + tail,
                              QStringLiteral("提示"), MsgIcon::Information, MsgButton::Ok, dialogParent_);
        // A new pass of the same mode.
        finishPass(2);
        Timer1.start();
    });
}

WordReview::~WordReview() = default;

void WordReview::showError(const QString& message) {
    s_.dialogs.showError(message, dialogParent_);
}

int WordReview::dictationOption() const {
    const int option = settings_.txieLearnMode();
    return option >= 1 && option <= 3 ? option : 1;
}

QString WordReview::queueFile() const {
    return s_.folder.path(QStringLiteral("data\\WZStrList.dat"));
}

// ---- start, leave, lesson choice

void WordReview::StartModule() {
    {
        FlagScope loading(loading_);
        followFirstMemorization();
        lesson_.takeCourse(settings_.course);
        lesson_.openBook(s_);
        speed_ = s_.shell.speechRate;
        // Only "随机顺序" and the speed act here; the rest shows the section's values.
        header_.foreignCount = settings_.qvSpeakCiShu();
        header_.chineseCount = settings_.chiSpeakCiShu();
        header_.pauseSeconds = settings_.jgTime();
        header_.randomOrder = settings_.randomOrder();
        header_.speakChinese = false;
        header_.mute = false;
        header_.countsEnabled = header_.speakChineseEnabled = header_.muteEnabled = false;
        emit headerShown(header_);
        emit lessonShown(lesson_.lessonName);
        const UnfinishedStore::StartChoice choice = store_->startupChoice();
        if (choice.allFinished) {
            chooseMode(1);
            emit modeShown(1, {2, 2, 2});
            s_.dialogs.messageBox(
                lesson_.lessonName + QStringLiteral(" 在单词复习中已学习完！可选择新内容进行学习。"),
                programCaption_ + QStringLiteral("提示"), MsgIcon::Warning, MsgButton::Ok, dialogParent_);
        } else {
            chooseMode(choice.mode >= 1 && choice.mode <= 3 ? choice.mode : 1);
        }
    }
    // Today's count is ready by the time the course menu opens.
    if (s_.review) s_.review->prepare();
    if (s_.shell.hintCounter > 0) {
        Timer_Hint.setInterval(2000);
        Timer_Hint.start();
    }
}

void WordReview::Leave() {
    for (QTimer* t : {&Timer1, &Speak_Timer, &TXie_Timer, &Timer_Hint}) t->stop();
    choose_.stop();
    // A finished pass leaves nothing to resume; today's review is worked out afresh each time.
    if (mode_ >= 1 && !today_)
        store_->saveReview(mode_ - 1, passFinished_ ? 0 : lesson_.count(), choose_.pass().queue(),
                           queueFile(), total_);
    lesson_.close();
}

CourseChoice WordReview::currentCourse() const {
    return lesson_.currentCourse(settings_.course);
}

void WordReview::followFirstMemorization() {
    if (!settings_.followWordSteno()) return;
    const CourseChoice learned = WordStenoSettings(s_.settings).course.choice();
    const CourseChoice own = settings_.course.choice();
    if (learned.bookName == own.bookName && learned.unitName == own.unitName &&
        learned.lessonName == own.lessonName)
        return;
    settings_.course.store(learned);
    // What was left unfinished belongs to the other lesson.
    store_->dropPending();
}

QList<int> WordReview::modeImages() {
    // Today's review is no lesson of a book: nothing of it is marked finished.
    if (today_) {
        QList<int> images;
        for (int m = 1; m <= 3; ++m) images << (m == mode_ ? 1 : 0);
        return images;
    }
    return progress_.modeImages(recorder_.place(), mode_);
}

void WordReview::finishPass(int mode) {
    if (today_) return;
    progress_.markFinished(recorder_.place(), mode);
    if (mode == mode_) passFinished_ = true;
}

void WordReview::chooseCourse(const CourseChoice& choice) {
    // The learner's own choice: the review no longer follows first memorization.
    settings_.followWordSteno.set(false);
    today_ = false;
    todayItems_.clear();
    lesson_.chooseCourse(settings_.course, choice);
    lessonChanged_ = true;
    emit lessonShown(lesson_.lessonName);
    Timer1.start();
}

QString WordReview::lessonTitle() const {
    return today_ ? lesson::TodayReviewTitle() : lesson_.lessonName;
}

QString WordReview::todayReviewCaption() const {
    const std::optional<int> due = s_.review ? s_.review->leftToday() : std::optional<int>(0);
    return lesson::TodayReviewTitle() +
           (due ? QStringLiteral(" (%1)").arg(*due) : QStringLiteral(" (计算中…)"));
}

void WordReview::chooseTodayReview() {
    QList<lesson::DueItem> due;
    if (s_.review) {
        s_.review->prepare();
        s_.review->waitForBuild();
        due = s_.review->todayItems();
    }
    if (due.isEmpty()) {
        if (s_.dialogs.messageBox(QStringLiteral("今天没有需要复习的单词。是否打开“单词初记”学习新的单词？"),
                                  QStringLiteral("提示"), MsgIcon::Question, MsgButton::Yes | MsgButton::No,
                                  dialogParent_) == MsgButton::Yes)
            emit firstMemorizationWanted();
        return;
    }
    choose_.stop();
    TXie_Timer.stop();
    today_ = true;
    todayItems_ = due;
    emit lessonShown(lessonTitle());
    Timer1.start();
}

void WordReview::chooseMode(int mode) {
    if (mode < 1 || mode > 3) return;
    mode_ = mode;
    recorder_.setMode(mode);
    choose_.stop();
    clearNotes();
    TXie_Timer.stop();
    reveal_ = 0;
    wordShown_ = meaningShown_ = false;
    choose_.setChooseMeaning(true);
    passFinished_ = false;
    emit modeShown(mode, modeImages());
    emit positionCaptionShown(kModeCaptions[mode - 1]);
    if (mode == 1) {
        setRecallStage(0, kRecallPrompt);
        store_->setUnfinishedMode(1);
    } else {
        header_.foreignCount = header_.chineseCount = 1;
        emit headerShown(header_);
    }
    if (mode == 3) emit optionShown(dictationOption());
    Timer1.setInterval(200);
    Timer1.start();
}

void WordReview::setRandomOrder(bool on) {
    header_.randomOrder = on;
    if (loading_) return;
    settings_.randomOrder.set(on);
    Timer1.start();
}

void WordReview::setSpeed(int position) {
    speed_ = position;
    if (loading_) return;
    system_.storeSpeechRate(s_.shell, position);
}

void WordReview::speak() {
    Speak_Timer.setInterval(200);
    Speak_Timer.start();
}

void WordReview::Speak_TimerTimer() {
    Speak_Timer.stop();
    if (s_.soundService && lesson_.hasRows())
        s_.soundService->PlayRecordClip(lesson_.clip(ClipKind::Foreign), false, speed_);
}

const lesson::WordExample* WordReview::currentExample() const {
    const lesson::WordRow row = lesson_.row();
    return lesson_.hasRows() && row.danCi ? examples_.find(*row.danCi) : nullptr;
}

void WordReview::showNotes() {
    const lesson::WordExample* e = currentExample();
    const lesson::WordRow row = lesson_.row();
    const QString forms =
        lesson_.hasRows() && row.danCi ? forms_.text(*row.danCi, row.ciXing.value_or(QString())) : QString();
    emit notesShown(forms, e ? e->sentence : QString(), e ? e->translation : QString());
}

void WordReview::speakExample() {
    const lesson::WordExample* e = currentExample();
    if (e && s_.soundService) s_.soundService->PlayRecordClip(e->sound, false, speed_);
}

void WordReview::feedback(bool right) {
    // One switch for the feedback sounds of every module.
    if (s_.soundService && system_.soundTS())
        s_.soundService->PlayFeedbackSound(2, right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
}

// ---- loading

void WordReview::Timer1Timer() {
    Timer1.stop();
    loadLesson();
}

void WordReview::loadLesson() {
    FlagScope loading(loading_);
    choose_.stop();
    try {
        if (today_) {
            const QList<int> order = lesson_.loadReview(s_, todayItems_);
            total_ = lesson_.total();
            afterLoad(order, false);
            return;
        }
        QList<int> order;
        bool restored = false;
        if (store_->resumeReview(mode_ - 1, s_.dialogs, dialogParent_) == UnfinishedStore::Resume::Restore) {
            // A damaged or missing queue file means the pass starts afresh, like a damaged table.
            if (mode_ == 2) {
                if (const auto saved = LoadQuestionQueue(queueFile()); saved && lesson_.restore(*store_)) {
                    order = *saved;
                    restored = true;
                }
            } else {
                restored = lesson_.restore(*store_);
            }
        }
        if (restored) lesson_.loadAccents(s_);
        if (!restored) order = lesson_.load(header_.randomOrder, s_.random, s_.keys.wordFieldKey());
        examples_.load(s_.session, lesson_.lessonName, s_.keys.wordFieldKey());
        forms_.load(s_.session, lesson_.lessonName, s_.keys.wordFieldKey());
        // A resumed pass still counts the whole lesson: its table keeps every word.
        total_ = lesson_.total();
        afterLoad(order, restored);
    } catch (const data::DbError& e) {
        showError(e.message());
    }
}

void WordReview::afterLoad(const QList<int>& order, bool restored) {
    recorder_.present();
    passFinished_ = false;
    if (lesson_.hasRows() && lessonChanged_) emit modeImagesShown(modeImages());
    lessonChanged_ = false;
    switch (mode_) {
        case 1:
            emit labelsCleared(1);
            clearNotes();
            reveal_ = 0;
            wordShown_ = meaningShown_ = false;
            showCounters();
            speak();
            break;
        case 2: {
            // A resumed pass asks its saved queue; every word of the table serves as a distractor.
            QList<int> rows = order;
            if (restored) {
                rows.clear();
                for (int r = 1; r <= lesson_.count(); ++r) rows << r;
            }
            startChoosePass(rows, order);
            break;
        }
        default:
            if (lesson_.hasRows()) presentDictation();
            break;
    }
}

void WordReview::startChoosePass(const QList<int>& rows, const QList<int>& queue) {
    // A lesson of fewer than four words borrows its missing distractors from the rest of the book.
    QList<lesson::WordRow> borrowed;
    if (rows.size() < 4) {
        try {
            borrowed = lesson_.otherWords(4 - int(rows.size()), s_.keys.wordFieldKey());
        } catch (const data::DbError& e) {
            qWarning("No distractors from the book: %s", qPrintable(e.message()));
        }
    }
    choose_.startPass(rows, borrowed, queue);
}

void WordReview::showCounters() {
    emit countersShown(mode_, total_ - lesson_.count(), total_);
}

void WordReview::rowChanged() {
    if (queue_.moving()) return;
    if (mode_ == 1) {
        emit labelsCleared(1);
        clearNotes();
        if (!loading_) presentRecall();
    } else if (mode_ == 3 && lesson_.hasRows()) {
        // The loading flag is not consulted: the first row is presented when the load reaches it.
        presentDictation();
    }
}

// ---- recall

void WordReview::setRecallStage(int subPage, const QString& prompt) {
    emit recallStage(subPage, prompt);
}

void WordReview::presentRecall() {
    showCounters();
    reveal_ = 0;
    wordShown_ = meaningShown_ = false;
    setRecallStage(0, kRecallPrompt);
    speak();
}

void WordReview::clickWord() {
    if (mode_ != 1 || !lesson_.hasRows()) return;
    if (!wordShown_) ++reveal_;
    wordShown_ = true;
    emit recallRevealed(0, lesson_.row().danCi.value_or(QString()));
    if (reveal_ > 1) setRecallStage(1, kJudgePrompt);
}

void WordReview::clickMeaning() {
    if (mode_ != 1 || !lesson_.hasRows()) return;
    if (!meaningShown_) ++reveal_;
    meaningShown_ = true;
    emit recallRevealed(2, lesson::MeaningText(lesson_.row()));
    showNotes();
    if (reveal_ > 1) setRecallStage(1, kJudgePrompt);
}

void WordReview::clickPhonetic() {
    if (mode_ != 1 || !lesson_.hasRows()) return;
    const lesson::WordRow row = lesson_.row();
    // The phonetic transcription is help beyond the recall itself.
    recorder_.hint();
    emit recallRevealed(1, lesson_.phoneticOf(row));
}

void WordReview::recallRight() {
    queue_.answer(true);
    if (queue_.onLastWord()) {
        // The last word stays in the work table.
        emit countersShown(mode_, total_, total_);
        finishPass(1);
        if (finished_.askNextMode(
                lessonTitle(), QStringLiteral("在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，点击“"
                                              "取消”则重新开始回想记忆学习。")))
            chooseMode(2);
        return;
    }
    try {
        queue_.removeCurrent();
    } catch (const data::DbError& e) {
        showError(e.message());
    }
    setRecallStage(0, kRecallPrompt);
}

void WordReview::recallWrong() {
    queue_.answer(false);
    setRecallStage(2, kRepeatPrompt);
    speak();
}

void WordReview::recallNext() {
    setRecallStage(0, kRecallPrompt);
    try {
        queue_.moveToBack();
    } catch (const data::DbError& e) {
        showError(e.message());
    }
}

// ---- hear and choose

void WordReview::chooseMeaning(bool on) {
    if (choose_.chooseMeaning() == on) return;
    choose_.stop();
    choose_.setChooseMeaning(on);
    Timer1.start();
}

// ---- dictation

void WordReview::presentDictation() {
    const lesson::WordRow row = lesson_.row();
    clearNotes();
    emit dictationShown(row.danCi.value_or(QString()), lesson_.phoneticOf(row), lesson::MeaningText(row));
    showCounters();
    emit focusEdit();
    speak();
}

void WordReview::dictationAnswer(const QString& typed) {
    if (mode_ != 3 || !lesson_.hasRows()) return;
    // An empty answer is compared like any other: it is wrong for every word.
    const QString word = lesson_.row().danCi.value_or(QString());
    const bool right = lesson::WordAnswerRight(typed, word);
    emit dictationAnswered(right);
    if (!right) emit correctionShown(lesson::CorrectionHtml(lesson::MarkDifferences(typed, word, false)));
    showNotes();
    feedback(right);
    if (pause_.answered(right)) {
        emit countersShown(mode_, total_, total_);
        finishPass(3);
        finished_.askAfterTyping(lessonTitle(), kModeCaptions[2]);
    }
}

void WordReview::TXie_TimerTimer() {
    TXie_Timer.stop();
    if (mode_ != 3 || !lesson_.hasRows()) return;
    pause_.moveOn([this](const QString& m) { showError(m); });
}

void WordReview::setDictationOption(int option) {
    settings_.txieLearnMode.set(option);
    emit focusEdit();
}

void WordReview::Timer_HintTimer() {
    Timer_Hint.stop();
    emit hintDue();
}

}  // namespace qv::words
