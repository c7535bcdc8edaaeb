#include "sentence_reading.h"

#include "app/named_timer.h"
#include "app/shell_state.h"
#include "app/text_helpers.h"
#include "data/cipher_keys.h"
#include "data/db_error.h"
#include "data/query.h"
#include "media/sound_service.h"
#include "platform/dialogs.h"

namespace qv::sentences {

namespace {
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};
}  // namespace

TypingView TypingViewFor(int option, const SentenceRow& row) {
    TypingView v;
    v.sentence = option == 2 ? MaskSentence(row.juZi) : row.juZi;
    v.translation = row.juYi;
    v.shown = option != 3;
    return v;
}

SentenceReading::SentenceReading(AppServices& services, QObject* parent)
    : FullScreenSource(parent),
      s_(services),
      settings_(services.settings),
      system_(services.settings),
      lesson_(services.session, this),
      queue_(lesson_.work()),
      chain_(services.shell, *this,
             AutoSpeakOptions{settings_.qvSpeakCiShu, settings_.chiSpeakCiShu, settings_.jgTime,
                              settings_.speakChinese, [this] { return settings_.loopSpeak(); }},
             this) {
    NameTimer(Timer1, this, "Timer1", 200, &SentenceReading::Timer1Timer);
    NameTimer(Speak_Timer, this, "Speak_Timer", 100, &SentenceReading::Speak_TimerTimer);
    NameTimer(TXie_Timer, this, "TXie_Timer", 1500, &SentenceReading::TXie_TimerTimer);
    NameTimer(Timer_Hint, this, "Timer_Hint", 2000, &SentenceReading::Timer_HintTimer);
    connect(&lesson_, &SentenceLessonSession::rowChanged, this, &SentenceReading::rowChanged);
    connect(&options_, &words::HeaderOptions::shown, this, &SentenceReading::headerShown);
    connect(&options_, &words::HeaderOptions::reloadWanted, &Timer1, qOverload<>(&QTimer::start));
    connect(&chain_, &AutoSpeakChain::runningChanged, this, &FullScreenSource::autoPlayChanged);
    connect(&chain_, &AutoSpeakChain::reachedEnd, this, &SentenceReading::stop);
}

int SentenceReading::typingOption() const {
    const int option = settings_.txieLearnMode();
    return option >= 1 && option <= 3 ? option : 1;
}

void SentenceReading::StartModule() {
    {
        FlagScope loading(loading_);
        lesson_.takeCourse(settings_.course);
        emit lessonShown(lesson_.lessonName);
        lesson_.openBook(s_);
        speed_ = s_.shell.speechRate;
        words::HeaderView h;
        h.speakChinese = settings_.speakChinese();
        h.randomOrder = settings_.randomOrder();
        h.mute = settings_.mute();
        showHeader(h);
        chooseMode(1);
    }
    if (s_.shell.hintCounter > 0) {
        Timer_Hint.setInterval(2000);
        Timer_Hint.start();
    }
}

void SentenceReading::Leave() {
    if (chain_.running()) stop();
    for (QTimer* t : {&Timer1, &Speak_Timer, &TXie_Timer, &Timer_Hint}) t->stop();
    lesson_.close();
}

void SentenceReading::chooseCourse(const CourseChoice& choice) {
    lesson_.chooseCourse(settings_.course, choice);
    emit lessonShown(lesson_.lessonName);
    if (chain_.running()) stop();
    Timer1.start();
}

void SentenceReading::showHeader(const words::HeaderView& h) {
    options_.show(h);
}

void SentenceReading::chooseMode(int mode) {
    if (mode < 1 || mode > 2) return;
    if (mode_ == 1 && chain_.running()) stop();
    TXie_Timer.stop();
    mode_ = mode;
    emit modeShown(mode, {mode == 1 ? 1 : 0, mode == 2 ? 1 : 0});
    words::HeaderView h = options_.view();
    h.foreignCount = settings_.qvSpeakCiShu();
    h.chineseCount = settings_.chiSpeakCiShu();
    h.pauseSeconds = settings_.jgTime();
    h.countsEnabled = true;
    h.speakChineseEnabled = false;
    if (mode == 1) {
        h.muteEnabled = true;
    } else {
        // The drill speaks each sentence aloud, in English only; written as the boxes' own changes.
        h.speakChinese = false;
        h.mute = false;
        h.muteEnabled = false;
        if (!loading_) {
            settings_.speakChinese.set(false);
            settings_.mute.set(false);
        }
        emit optionShown(typingOption());
    }
    showHeader(h);
    Timer1.setInterval(200);
    Timer1.start();
}

void SentenceReading::setSpeed(int position) {
    speed_ = position;
    if (loading_) return;
    system_.storeSpeechRate(s_.shell, position);
}

// ---- loading

void SentenceReading::Timer1Timer() {
    Timer1.stop();
    loadLesson();
}

void SentenceReading::loadLesson() {
    FlagScope loading(loading_);
    try {
        lesson_.load(options_.view().randomOrder, s_.random, s_.keys.sentenceFieldKey());
    } catch (const data::DbError& e) {
        s_.dialogs.showError(e.message(), dialogParent_);
        return;
    }
    if (mode_ == 1) {
        showBrowseRow(true);
    } else if (lesson_.hasRows()) {
        presentTyping();
    }
}

void SentenceReading::rowChanged() {
    if (mode_ == 1) {
        if (!loading_) showBrowseRow(false);
    } else if (mode_ == 2 && !queue_.moving() && lesson_.hasRows()) {
        // The loading flag is not consulted: the first row is presented when the load reaches it.
        presentTyping();
    }
}

void SentenceReading::armSpeak(int ms) {
    Speak_Timer.setInterval(ms);
    Speak_Timer.start();
}

void SentenceReading::speak() {
    armSpeak(100);
}

void SentenceReading::Speak_TimerTimer() {
    Speak_Timer.stop();
    playNow();
}

void SentenceReading::playNow() {
    if (s_.soundService && lesson_.hasRows())
        s_.soundService->PlayRecordClip(lesson_.clip(ClipKind::Foreign), options_.view().mute, speed_);
}

quint64 SentenceReading::playAutoClip(ClipKind kind) {
    if (!s_.soundService) return 0;
    return s_.soundService->PlayRecordClip(lesson_.clip(kind), options_.view().mute, speed_);
}

// ---- browse

void SentenceReading::showBrowseRow(bool afterLoad) {
    browseRow_ = lesson_.row();
    const int recNo = lesson_.recNo();
    emit browseShown(browseRow_.juZi, browseRow_.juYi,
                     QString::number(recNo) + QLatin1Char('/') + QString::number(lesson_.count()), recNo);
    emit itemChanged();
    if (afterLoad) {
        emit playingShown(false);
        emit stepsShown(false, lesson_.count() > 1);
        emit focusWanted();
        lastClickedRow_ = recNo;
        return;
    }
    emit stepsShown(!chain_.running() && lesson_.canPrior(), !chain_.running() && lesson_.canNext());
    if (!chain_.running()) armSpeak(500);
}

FullScreenSource::Item SentenceReading::fullScreenItem() const {
    return Item{lesson_.lessonName, browseRow_.juZi, browseRow_.juYi, lesson_.recNo(), lesson_.count()};
}

void SentenceReading::gridRowChosen(int recNo) {
    if (lesson_.hasRows() && recNo != lesson_.recNo()) lesson_.work().setRecNo(recNo);
}

void SentenceReading::gridClicked() {
    if (lesson_.recNo() == lastClickedRow_)
        playNow();
    else
        lastClickedRow_ = lesson_.recNo();
}

void SentenceReading::prior() {
    lesson_.prior();
    emit stepsShown(!chain_.running() && lesson_.canPrior(), !chain_.running() && lesson_.canNext());
    emit focusWanted();
}

void SentenceReading::next() {
    lesson_.next();
    emit stepsShown(!chain_.running() && lesson_.canPrior(), !chain_.running() && lesson_.canNext());
    emit focusWanted();
}

void SentenceReading::stepBack() {
    if (chain_.running()) stop();
    if (lesson_.canPrior()) prior();
}

void SentenceReading::stepForward() {
    if (chain_.running()) stop();
    if (!lesson_.hasRows()) return;
    // The list wraps around: after the last record comes the first.
    if (lesson_.recNo() != lesson_.count())
        next();
    else
        lesson_.first();
}

void SentenceReading::play() {
    if (chain_.running() || !lesson_.hasRows()) return;
    // A clip still sounding (the scroll's own speech) is simply replaced: its end is no step.
    Speak_Timer.stop();
    emit playingShown(true);
    emit stepsShown(false, false);
    emit focusWanted();
    chain_.start();
}

void SentenceReading::stop() {
    chain_.stop();
    emit playingShown(false);
    emit stepsShown(lesson_.canPrior(), lesson_.canNext());
    if (s_.soundService) s_.soundService->StopClip();
    emit focusWanted();
}

// ---- typing

void SentenceReading::presentTyping() {
    emit typingShown(TypingViewFor(typingOption(), lesson_.row()));
    emit countersShown(lesson_.total() - lesson_.count(), lesson_.total());
    armSpeak(100);
}

void SentenceReading::answer(const QString& typed) {
    if (mode_ != 2 || !lesson_.hasRows()) return;
    const QString text = typed.trimmed();
    if (text.isEmpty()) return;
    answerRight_ = text == lesson_.row().juZi;
    emit typingAnswered(answerRight_);
    if (s_.soundService && system_.soundTS())
        s_.soundService->PlayFeedbackSound(
            2, answerRight_ ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
    if (queue_.onLastWord()) {
        emit countersShown(lesson_.total(), lesson_.total());
        const MsgButton answer = s_.dialogs.messageBox(
            lesson_.lessonName + QStringLiteral("\r\n") +
                QStringLiteral("在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始"
                               "逐词记忆学习。"),
            QStringLiteral("提示"), MsgIcon::Information, MsgButton::Ok | MsgButton::Cancel, dialogParent_);
        if (answer == MsgButton::Ok) {
            Timer_Hint.setInterval(500);
            Timer_Hint.start();
        } else {
            Timer1.start();
        }
        return;
    }
    TXie_Timer.setInterval(answerRight_ ? 1500 : 3500);
    TXie_Timer.start();
}

void SentenceReading::TXie_TimerTimer() {
    TXie_Timer.stop();
    if (mode_ != 2 || !lesson_.hasRows()) return;
    try {
        if (answerRight_)
            queue_.removeCurrent();
        else
            queue_.moveToBack();
    } catch (const data::DbError& e) {
        s_.dialogs.showError(e.message(), dialogParent_);
    }
}

void SentenceReading::chooseOption(int option) {
    settings_.txieLearnMode.set(option);
    if (mode_ == 2 && lesson_.hasRows()) emit typingShown(TypingViewFor(option, lesson_.row()));
}

void SentenceReading::Timer_HintTimer() {
    Timer_Hint.stop();
    emit hintDue();
}

}  // namespace qv::sentences
