// Browse mode with automatic playback (page 0) and read-after mode with recording (page 1).
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "app/full_screen_form.h"
#include "app/shell_state.h"
#include "data/db_error.h"
#include "data/query.h"
#include "media/record_button.h"
#include "media/sound_recorder.h"
#include "media/sound_service.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/phonetic.h"
#include "word_frame01.h"
#include "words/word_grid_model.h"
#include "words/word_row.h"

namespace qv {

namespace {
// Settings section read here for the repeat counts, the loop switch and the display of
// neighbouring words.
const QString kSection = QStringLiteral("WordSteno");
}

// ---- page 0

void TWordFrame01::setGridSource(bool on) {
    // Detaching the model cuts the link from grid selection to work table, and syncGrid then does
    // nothing because model() is null.
    if (!on) {
        DBGridEh1->setModel(nullptr);
        return;
    }
    // With the model already in place this returns early, so each attachment makes one connection.
    // setModel gives the view a new selection model, which is why the signal has to be connected
    // again after a detach.
    if (DBGridEh1->model() == gridModel_) return;
    DBGridEh1->setModel(gridModel_);
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Grid rows count from 0 and records from 1, so row 4 selects record 5. The
                // validity test skips the signal sent when the current index is cleared.
                if (current.isValid() && ABSQuery_Temp->active()) ABSQuery_Temp->setRecNo(current.row() + 1);
            });
    layoutGridColumns();
}

void TWordFrame01::syncGrid() {
    const int recNo = ABSQuery_Temp->active() ? ABSQuery_Temp->recNo() : 0;
    // Selecting only on a difference keeps grid and table from driving each other in a loop: after
    // a click on row 4 the table is at record 5, and nothing is left to select.
    if (DBGridEh1->model() && recNo > 0 && DBGridEh1->currentIndex().row() != recNo - 1)
        DBGridEh1->selectRow(recNo - 1);
}

// Puts page 0 into its stopped state for a fresh lesson: play button shown, stop and previous
// disabled, next enabled. Unlike browseAfterScroll it starts no speech timer.
void TWordFrame01::browseAfterLoad() {
    LearnPositionLabel->setText(QStringLiteral("浏览记忆"));
    const words::WordRow row = words::ReadWordRow(*ABSQuery_Temp);
    // The first display shows the meaning without its part of speech.
    LL_DispLabel->setText(row.danCi.value_or(QStringLiteral("无")));
    LL_ChineseLabel->setText(words::BareMeaningText(row));
    LL_JSPanel->setText(words::PositionText(ABSQuery_Temp->recNo(), total_));
    sBitBtn1->setVisible(true);
    sBitBtn2->setVisible(false);
    sBitBtn3->setEnabled(false);
    sBitBtn4->setEnabled(false);
    sBitBtn5->setEnabled(true);
    syncGrid();
    if (fullScreenShowing()) {
        s_.fullScreen->showLesson(SelLessonLabel->text().trimmed());
        s_.fullScreen->showItem(LL_DispLabel->text().trimmed(), LL_ChineseLabel->text().trimmed(),
                                words::PositionText(ABSQuery_Temp->recNo(), ABSQuery_Temp->recordCount()));
    }
    focusDisplay();
    // The loaded row counts as already chosen, so a first click on it speaks at once in
    // gridClicked.
    lastClickedRow_ = ABSQuery_Temp->recNo();
}

// Redraws everything from the current record, so it makes no difference whether the grid, a step
// button or playback moved the table.
void TWordFrame01::browseAfterScroll() {
    const words::WordRow row = words::ReadWordRow(*ABSQuery_Temp);
    LL_DispLabel->setText(row.danCi.value_or(QString()));
    LL_ChineseLabel->setText(words::MeaningText(row));
    LL_JSPanel->setText(words::PositionText(ABSQuery_Temp->recNo(), total_));
    if (fullScreenShowing())
        s_.fullScreen->showItem(LL_DispLabel->text().trimmed(), LL_ChineseLabel->text().trimmed(),
                                words::PositionText(ABSQuery_Temp->recNo(), ABSQuery_Temp->recordCount()));
    setStepButtons();
    syncGrid();
    // Each scroll restarts the 500 ms wait, so paging quickly through rows does not speak every
    // one. During playback the AutoSpeak timers do the speaking and this one must stay out of
    // their way.
    if (!s_.shell.autoPlay) {
        Speak_Timer->setInterval(500);
        Speak_Timer->start();
    }
}

void TWordFrame01::setStepButtons() {
    // Playback moves the row itself, so neither step button may be used while it runs, whatever
    // the record.
    if (s_.shell.autoPlay) {
        sBitBtn4->setEnabled(false);
        sBitBtn5->setEnabled(false);
        return;
    }
    const int recNo = ABSQuery_Temp->active() ? ABSQuery_Temp->recNo() : 0;
    const int count = ABSQuery_Temp->active() ? ABSQuery_Temp->recordCount() : 0;
    sBitBtn4->setEnabled(recNo > 1);
    // Next stays enabled on record 1 even in a lesson of one word. With 10 records, record 1 gives
    // previous off and next on, and record 10 gives the reverse.
    sBitBtn5->setEnabled(recNo <= 1 || recNo < count);
}

void TWordFrame01::focusDisplay() {
    // A visible full-screen window gets the focus first, so stepping from this frame does not take
    // the keyboard away from it.
    if (fullScreenShowing()) {
        s_.fullScreen->activateWindow();
        s_.fullScreen->setFocus();
    } else if (currentPage() == 0) {
        DBGridEh1->setFocus();
    }
}

void TWordFrame01::gridClicked() {
    // A second click on the row already chosen speaks it at once; the scroll to a new row speaks
    // it after a moment by itself.
    const int recNo = ABSQuery_Temp->active() ? ABSQuery_Temp->recNo() : 0;
    // The record comes from the table, not from the clicked index, so the selection handler in
    // setGridSource must have moved the table first. After row 3, a click on row 5 only stores 5;
    // another click on 5 speaks.
    if (recNo == lastClickedRow_)
        speakRow();
    else
        lastClickedRow_ = recNo;
}

void TWordFrame01::sBitBtn4Click() {
    if (!ABSQuery_Temp->active()) return;
    ABSQuery_Temp->prior();
    setStepButtons();
    focusDisplay();
}

void TWordFrame01::sBitBtn5Click() {
    if (!ABSQuery_Temp->active()) return;
    ABSQuery_Temp->next();
    setStepButtons();
    focusDisplay();
}

// Starts playback by locking the controls that would interfere, loading the counts and setting the
// flag. After that the timers carry it: AutoSpeakTimer01 plays the foreign clip, 02 the Chinese
// one, and 03 changes the row and starts 01 again.
void TWordFrame01::sBitBtn1Click() {
    sBitBtn1->setEnabled(false);
    sBitBtn4->setEnabled(false);
    sBitBtn5->setEnabled(false);
    sPanel1->setEnabled(false);
    sBitBtn3->setEnabled(true);
    if (s_.fullScreen) {
        s_.fullScreen->FullScreen_Menu_Stop->setEnabled(true);
        s_.fullScreen->FullScreen_Menu_AutoPlay->setEnabled(false);
    }
    focusDisplay();
    autoSpeak_.foreignCount = s_.settings.readInteger(kSection, QStringLiteral("QvSpeakCiShu"), 1);
    autoSpeak_.chineseCount = s_.settings.readInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 1);
    // This must be true by the time the timer fires, because each AutoSpeak handler returns at
    // once when it is false.
    s_.shell.autoPlay = true;
    AutoSpeakTimer01->setInterval(1);
    AutoSpeakTimer01->start();
}

void TWordFrame01::sBitBtn3Click() {
    sBitBtn1->setText(QStringLiteral("播放"));
    sBitBtn1->setEnabled(true);
    sBitBtn3->setEnabled(false);
    // The flag goes first: the step buttons follow the row again, and the stopped clip's end
    // notification finds playback over.
    s_.shell.autoPlay = false;
    // A step still waiting its pause would otherwise join a playback started again soon after.
    for (QTimer* t : {AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03}) t->stop();
    setStepButtons();
    sPanel1->setEnabled(true);
    if (s_.soundService) s_.soundService->StopClip();
    if (s_.fullScreen) {
        s_.fullScreen->FullScreen_Menu_Stop->setEnabled(false);
        s_.fullScreen->FullScreen_Menu_AutoPlay->setEnabled(true);
    }
    focusDisplay();
}

void TWordFrame01::AutoSpeakTimer01Timer() {
    AutoSpeakTimer01->stop();
    if (!s_.shell.autoPlay) return;
    // Set before playClip, so that code run by the clip already sees which language is playing.
    autoSpeak_.lastClip = ClipKind::Foreign;
    playClip(ClipKind::Foreign, sCheckBox3->isChecked());
}

void TWordFrame01::AutoSpeakTimer02Timer() {
    AutoSpeakTimer02->stop();
    if (!s_.shell.autoPlay) return;
    autoSpeak_.lastClip = ClipKind::Chinese;
    playClip(ClipKind::Chinese, sCheckBox3->isChecked());
}

// Advances playback by one row. Of 20 records, 19 leads to 20; from 20 it goes back to 1 when
// LoopSpeak is on and stops otherwise.
void TWordFrame01::AutoSpeakTimer03Timer() {
    AutoSpeakTimer03->stop();
    if (!s_.shell.autoPlay) return;
    if (!ABSQuery_Temp->active() || ABSQuery_Temp->recNo() >= ABSQuery_Temp->recordCount()) {
        if (!s_.settings.readBool(kSection, QStringLiteral("LoopSpeak"), false)) {
            // Going through the button runs the same stop path as the learner's click. click() has
            // no effect on a disabled button, so this relies on sBitBtn1Click having enabled it.
            sBitBtn3->click();
            return;
        }
        ABSQuery_Temp->first();
    } else {
        ABSQuery_Temp->next();
    }
    // Both counts start over for the new row, and reading them again lets a changed setting take
    // effect from the next word.
    autoSpeak_.foreignCount = s_.settings.readInteger(kSection, QStringLiteral("QvSpeakCiShu"), 1);
    autoSpeak_.chineseCount = s_.settings.readInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 1);
    AutoSpeakTimer01->setInterval(1);
    AutoSpeakTimer01->start();
}

void TWordFrame01::showFullScreen() {
    if (s_.fullScreen) s_.fullScreen->show();
}

// ---- page 1

void TWordFrame01::readAfterShowRow(int position) {
    LearnPositionLabel->setText(QStringLiteral("跟读记忆"));
    for (QLabel* l : {GD_DispLabel, GD_RomanLabel, GD_ChineseLabel, GD_YiXueLabel, GD_WeiXueLabel})
        l->clear();
    GD_JSLabel->setText(words::PositionText(position, total_));
    // Refreshed here and reused by readAfterAfterScroll, which looks up neighbours without
    // building the list again.
    wordList_ = words::WordListOf(*ABSQuery_Temp);
    const words::WordRow row = words::ReadWordRow(*ABSQuery_Temp);
    if (row.danCi) GD_DispLabel->setText(*row.danCi);
    if (row.yinBiao) GD_RomanLabel->setText(phoneticToIpa(*row.yinBiao));
    GD_ChineseLabel->setText(words::MeaningText(row));
    // Any value other than "1" hides the tick; sSpeedButton17Click is what stores the "1".
    Image1->setVisible(row.gdFlag == QLatin1String("1"));
    if (s_.settings.readBool(kSection, QStringLiteral("GD_YX_WX_Disp"), true)) {
        const words::Neighbours n = words::NeighbourWords(wordList_, position, total_);
        GD_YiXueLabel->setText(n.above);
        GD_WeiXueLabel->setText(n.below);
    }
    setReadAfterButtons();
    sSpeedButton18->click();
}

void TWordFrame01::readAfterAfterScroll() {
    for (QLabel* l : {GD_DispLabel, GD_RomanLabel, GD_ChineseLabel, GD_YiXueLabel, GD_WeiXueLabel})
        l->clear();
    // Playback of a recording made for the previous word ends before the new word is shown and
    // spoken.
    if (s_.recorder) s_.recorder->endRecordedSoundPlayback();
    const words::WordRow row = words::ReadWordRow(*ABSQuery_Temp);
    if (row.danCi) GD_DispLabel->setText(*row.danCi);
    if (row.yinBiao) GD_RomanLabel->setText(phoneticToIpa(*row.yinBiao));
    GD_ChineseLabel->setText(words::MeaningText(row));
    const int position = ABSQuery_Temp->recNo();
    GD_JSLabel->setText(words::PositionText(position, total_));
    Image1->setVisible(row.gdFlag == QLatin1String("1"));
    if (s_.settings.readBool(kSection, QStringLiteral("GD_YX_WX_Disp"), true)) {
        const words::Neighbours n = words::NeighbourWords(wordList_, position, total_);
        GD_YiXueLabel->setText(n.above);
        GD_WeiXueLabel->setText(n.below);
    }
    setReadAfterButtons();
    // Speech begins from the timer, once this handler has returned; another scroll within 10 ms
    // restarts the wait.
    Speak_Timer->setInterval(10);
    Speak_Timer->start();
}

void TWordFrame01::setReadAfterButtons() {
    const int recNo = ABSQuery_Temp->active() ? ABSQuery_Temp->recNo() : 0;
    const int count = ABSQuery_Temp->active() ? ABSQuery_Temp->recordCount() : 0;
    sSpeedButton15->setEnabled(recNo > 1);
    sSpeedButton16->setEnabled(recNo <= 1 || recNo < count);
}

void TWordFrame01::sSpeedButton15Click() {
    if (!ABSQuery_Temp->active()) return;
    ABSQuery_Temp->prior();
    setReadAfterButtons();
}

void TWordFrame01::sSpeedButton16Click() {
    if (!ABSQuery_Temp->active()) return;
    ABSQuery_Temp->next();
    setReadAfterButtons();
}

void TWordFrame01::sSpeedButton17Click() {
    if (!ABSQuery_Temp->active() || ABSQuery_Temp->isEmpty()) return;
    try {
        ABSQuery_Temp->edit();
        ABSQuery_Temp->fieldByName(QStringLiteral("GD_Flag")).setAsString(QStringLiteral("1"));
        ABSQuery_Temp->post();
    } catch (const data::DbError& e) {
        // Drops the pending edit so that the row does not stay in edit state. The tick is shown
        // only after a successful post.
        ABSQuery_Temp->cancel();
        s_.dialogs.showError(e.message(), this);
        return;
    }
    Image1->show();
}

void TWordFrame01::sSpeedButton13Click() {
    if (!s_.recorder) return;
    // The caption carries the button's state: the current text goes in and the text to show next
    // comes back.
    sSpeedButton13->setText(media::pressRecordButton(*s_.recorder, sSpeedButton13->text(),
                                                     ComboInputDevices->currentIndex(),
                                                     ComboInputChannels->currentIndex()));
}

void TWordFrame01::sSpeedButton14Click() {
    if (!s_.recorder) return;
    // Listening also updates the caption of the record button, not its own, since that caption is
    // the one passed in.
    sSpeedButton13->setText(media::pressListenButton(*s_.recorder, sSpeedButton13->text()));
}

}  // namespace qv
