// The two drills: word-by-word judgement (page 2) and spelling (page 3), on the work table as a queue.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "data/db_error.h"
#include "data/query.h"
#include "media/sound_service.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/phonetic.h"
#include "word_frame01.h"
#include "words/drill_queue.h"
#include "words/word_row.h"

namespace qv {

namespace {
// Section in which optionClick stores the chosen option of either drill.
const QString kSection = QStringLiteral("WordSteno");
// Shown on all three ways to sub-page 2: time running out, 不记得 and 错 误.
const QString kRepeatPrompt = QStringLiteral(" 请大声朗读三遍，并认真记忆！");

QString done(int n) {
    return QStringLiteral("完成:") + QString::number(n);
}
}  // namespace

// Prepares the drill on screen after a load. Any page other than 2 is treated as spelling, so page
// 2 or 3 must already be current.
void TWordFrame01::drillAfterLoad() {
    const bool judge = currentPage() == 2;
    LearnPositionLabel->setText(judge ? QStringLiteral("逐词记忆") : QStringLiteral("拼写记忆"));
    (judge ? ZC_RecCount_Label : PX_RecCount_Label)
        ->setText(QStringLiteral("总共:") + QString::number(total_));
    (judge ? ZC_JSLabel : PX_JSLabel)->setText(done(queue_->finished(total_)));
    applyVisibility(currentPage());
    // An empty table gets only its heading and counters; presenting a row would start a countdown
    // with no word to judge.
    if (ABSQuery_Temp->active() && !ABSQuery_Temp->isEmpty()) presentRow();
}

// Turns the current record into a new question: old texts go, the option's hiding rule is applied,
// then the new texts, counter, countdown and speech follow.
void TWordFrame01::presentRow() {
    const int page = currentPage();
    const bool judge = page == 2;
    QLabel* word = judge ? ZC_DispLabel : PX_DispLabel;
    QLabel* phonetic = judge ? ZC_RomanLabel : PX_RomanLabel;
    QLabel* meaning = judge ? ZC_ChineseLabel : PX_ChineseLabel;
    for (QLabel* l : {word, phonetic, meaning}) l->clear();
    if (!judge) {
        Image2->clear();
        sEdit1->clear();
    }
    // Takes back showAllDrillLabels from the previous answer, otherwise the new word would appear
    // with its solution visible.
    applyVisibility(page);
    const words::WordRow row = words::ReadWordRow(*ABSQuery_Temp);
    if (row.danCi) word->setText(*row.danCi);
    if (row.yinBiao) phonetic->setText(phoneticToIpa(*row.yinBiao));
    meaning->setText(words::MeaningText(row));
    (judge ? ZC_JSLabel : PX_JSLabel)->setText(done(queue_->finished(total_)));
    // Only the judgement drill has a time limit; spelling waits for the learner.
    if (judge) startCountdown();
    Speak_Timer->setInterval(10);
    Speak_Timer->start();
}

int TWordFrame01::checkedOption(int page) const {
    QRadioButton* const* options = page == 2 ? zcOptions_ : pxOptions_;
    for (int i = 0; i < 3; ++i)
        if (options[i]->isChecked()) return i + 1;
    // With no option checked the first one applies, so the result is always 1 to 3.
    return 1;
}

void TWordFrame01::applyVisibility(int page) {
    // The other pages have no drill labels, so a call made for them changes nothing.
    if (page != 2 && page != 3) return;
    const words::DrillVisibility v = words::VisibilityForOption(checkedOption(page));
    const bool judge = page == 2;
    (judge ? ZC_DispLabel : PX_DispLabel)->setVisible(v.word);
    (judge ? ZC_RomanLabel : PX_RomanLabel)->setVisible(v.phonetic);
    (judge ? ZC_ChineseLabel : PX_ChineseLabel)->setVisible(v.meaning);
}

// Reveals the answer whatever option is chosen. It stays visible until applyVisibility runs again,
// at the latest with the next presentRow.
void TWordFrame01::showAllDrillLabels() {
    const bool judge = currentPage() == 2;
    (judge ? ZC_DispLabel : PX_DispLabel)->setVisible(true);
    (judge ? ZC_RomanLabel : PX_RomanLabel)->setVisible(true);
    (judge ? ZC_ChineseLabel : PX_ChineseLabel)->setVisible(true);
}

void TWordFrame01::startCountdown() {
    // The countdown is reset before the ticking starts, because each tick only reads the time
    // remaining.
    countdown_.start();
    ZC_JSTimer->start();
}

void TWordFrame01::stopCountdown() {
    ZC_JSTimer->stop();
}

// Takes the queue operation as a member pointer so that removing and moving back share one error
// path. A database error is shown to the learner and goes no further; the caller gets no result.
void TWordFrame01::queueStep(void (words::DrillQueue::*step)()) {
    try {
        ((*queue_).*step)();
    } catch (const data::DbError& e) {
        s_.dialogs.showError(e.message(), this);
    }
}

// ---- page 2

void TWordFrame01::ZC_JSTimerTimer() {
    const int remaining = countdown_.remaining();
    // Zero is still displayed; only a negative value ends the wait. Readings of 1, 0, -1 give two
    // prompts and then the reveal.
    if (remaining >= 0) {
        sLabel7->setText(words::JudgementCountdown::promptText(remaining));
        return;
    }
    // Time is up: the learner reads the word aloud and it comes back later.
    stopCountdown();
    sPageControl2->setCurrentIndex(2);
    sLabel7->setText(kRepeatPrompt);
    speakRow();
    showAllDrillLabels();
}

// The learner claims to remember: the answer is revealed for checking on sub-page 1. The word
// stays in the queue until 正 确 confirms it.
void TWordFrame01::sSpeedButton6Click() {
    sPageControl2->setCurrentIndex(1);
    sLabel7->setText(QStringLiteral(" 您确认正确记住了吗？"));
    stopCountdown();
    showAllDrillLabels();
    speakRow();
}

void TWordFrame01::sSpeedButton7Click() {
    sPageControl2->setCurrentIndex(2);
    sLabel7->setText(kRepeatPrompt);
    stopCountdown();
    showAllDrillLabels();
    speakRow();
}

void TWordFrame01::sSpeedButton8Click() {
    // The last word takes its own path because it is not removed: the counter is set to the total
    // by hand, and the learner chooses between spelling and another round.
    if (queue_->onLastWord()) {
        // The last word stays in the work table.
        ZC_JSLabel->setText(done(total_));
        const MsgButton answer = s_.dialogs.messageBox(
            lessonName_ + QStringLiteral("\r\n") +
                QStringLiteral("在逐词记忆中已经学习完，点击“确定”进入拼写记忆功能学习，点击“取消”则重新开始"
                               "逐词记忆学习。"),
            QStringLiteral("提示"), MsgIcon::Information, MsgButton::Ok | MsgButton::Cancel, this);
        if (answer == MsgButton::Ok)
            modeButtons_[3]->click();
        else
            Timer1->start();
        return;
    }
    queueStep(&words::DrillQueue::removeCurrent);
    sPageControl2->setCurrentIndex(0);
    // Shows the full time until the first tick replaces it.
    sLabel7->setText(words::JudgementCountdown::promptText(words::JudgementCountdown::kSeconds));
}

// Reached from sub-page 1, where sSpeedButton6Click has already stopped the countdown and revealed
// the labels, so neither is repeated here.
void TWordFrame01::sSpeedButton9Click() {
    sPageControl2->setCurrentIndex(2);
    sLabel7->setText(kRepeatPrompt);
    speakRow();
}

void TWordFrame01::sSpeedButton10Click() {
    sPageControl2->setCurrentIndex(0);
    sLabel7->setText(words::JudgementCountdown::promptText(words::JudgementCountdown::kSeconds));
    startCountdown();
    // The word was not known, so it goes to the end of the queue: A, B, C becomes B, C, A.
    queueStep(&words::DrillQueue::moveToBack);
}

void TWordFrame01::optionClick(int page, int option, bool checked) {
    // Switching between radio buttons also reports the one being unchecked; this test lets only
    // the newly chosen option be applied and saved.
    if (checked) {
        applyVisibility(page);
        s_.settings.writeInteger(
            kSection, page == 2 ? QStringLiteral("ZC_Learn_Mode") : QStringLiteral("PX_Learn_Mode"), option);
    }
    // Focus returns to the input so that typing can go on, but only while the spelling page is
    // showing.
    if (page == 3 && currentPage() == 3) sEdit1->setFocus();
}

// ---- page 3

void TWordFrame01::sEdit1KeyPress() {
    if (!ABSQuery_Temp->active() || ABSQuery_Temp->isEmpty()) return;
    const words::WordRow row = words::ReadWordRow(*ABSQuery_Temp);
    const words::SpellingResult result = words::CheckSpelling(sEdit1->text(), row.danCi.value_or(QString()));
    // An ignored input leaves mark, sound and queue untouched, so the learner can keep typing.
    if (result == words::SpellingResult::Ignored) return;
    // Kept in a member because PX_TimerTimer needs it later to decide what happens to the word.
    answerRight_ = result == words::SpellingResult::Right;
    Image2->setPixmap(answerRight_ ? Image_OK->pixmap() : Image_NO->pixmap());
    playFeedback(answerRight_);
    showAllDrillLabels();
    if (queue_->onLastWord()) {
        PX_JSLabel->setText(done(total_));
        const MsgButton answer = s_.dialogs.messageBox(
            lessonName_ + QStringLiteral("\r\n") +
                QStringLiteral("在拼写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”则重新开始"
                               "逐词记忆学习。"),
            QStringLiteral("提示"), MsgIcon::Information, MsgButton::Ok | MsgButton::Cancel, this);
        if (answer == MsgButton::Ok) {
            Timer_Hint->setInterval(500);
            Timer_Hint->start();
        } else {
            Timer1->start();
        }
        return;
    }
    // A right answer moves on after 1.5 seconds; a wrong one stays for 3.5 so that the revealed
    // word can be studied.
    PX_Timer->setInterval(answerRight_ ? 1500 : 3500);
    PX_Timer->start();
}

void TWordFrame01::PX_TimerTimer() {
    PX_Timer->stop();
    // The learner may have changed mode or lesson during the pause, and the step would then hit a
    // row that was never answered.
    if (currentPage() != 3 || !ABSQuery_Temp->active() || ABSQuery_Temp->isEmpty()) return;
    // A right answer takes the word out of the queue; a wrong one sends it to the back to be asked
    // again.
    queueStep(answerRight_ ? &words::DrillQueue::removeCurrent : &words::DrillQueue::moveToBack);
}

void TWordFrame01::playFeedback(bool right) {
    if (!s_.soundService ||
        !s_.settings.readBool(QStringLiteral("SystemSet"), QStringLiteral("Sound_TS"), true))
        return;
    s_.soundService->PlayFeedbackSound(2, right ? QStringLiteral("ok.wav") : QStringLiteral("no.wav"));
}

}  // namespace qv
