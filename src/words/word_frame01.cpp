#include "word_frame01.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "app/course_menus.h"
#include "app/full_screen_form.h"
#include "app/main_form.h"
#include "app/shell_state.h"
#include "data/cipher_keys.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "data/table.h"
#include "media/recorder_controls.h"
#include "media/sound_recorder.h"
#include "media/sound_service.h"
#include "media/spectrum_display.h"
#include "platform/color_scheme.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "words/drill_queue.h"
#include "words/unfinished_store.h"
#include "words/word_lesson.h"
#include "words/word_row.h"

namespace qv {

namespace {
const QString kSection = QStringLiteral("WordSteno");
const QString kSystemSet = QStringLiteral("SystemSet");

// Clears a flag when the scope ends, also when a database error ends it early.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
};
}  // namespace

TWordFrame01::~TWordFrame01() = default;

int TWordFrame01::currentPage() const {
    return sPageControl1->currentIndex();
}

QString TWordFrame01::autoSpeakSection() const {
    return kSection;
}

bool TWordFrame01::autoSpeakPageShown() const {
    return currentPage() == 0;
}

QTimer* TWordFrame01::autoSpeakTimer(int number) {
    switch (number) {
        case 1:
            return AutoSpeakTimer01;
        case 2:
            return AutoSpeakTimer02;
        case 3:
            return AutoSpeakTimer03;
        default:
            return nullptr;
    }
}

words::UnfinishedStore& TWordFrame01::store() {
    // The main window points its disk table at UnFinishedWord1 before StartModule.
    if (!store_)
        store_ = std::make_unique<words::UnfinishedStore>(
            s_.settings, kSection, s_.session, s_.mainForm ? s_.mainForm->unFinishedInDisk() : nullptr,
            QStringLiteral("UnFinishedWord1"));
    return *store_;
}

bool TWordFrame01::fullScreenShowing() const {
    return s_.fullScreen && s_.fullScreen->isVisible();
}

void TWordFrame01::StartModule() {
    {
        FlagScope loading(loading_);
        sLabel2->setText(QStringLiteral("英语发音次数:"));
        if (s_.recorder) {
            recorderControls_ = new media::RecorderControls(*s_.recorder, s_.dialogs, ComboInputDevices,
                                                            ComboInputChannels, SliderVolume1, this);
            recorderControls_->FillInputDevices();
            ApplyScheme(
                ColorScheme::byIndex(s_.settings.readInteger(kSystemSet, QStringLiteral("SkinColor"), 0)));
        }
        bookName_ = s_.settings.readString(kSection, QStringLiteral("BookName"), QStringLiteral("少儿英语"));
        unitName_ = s_.settings.readString(kSection, QStringLiteral("UnitName"),
                                           QStringLiteral("《灵通少儿英语》(第1册)"));
        lessonName_ = s_.settings.readString(kSection, QStringLiteral("LessonName"),
                                             QStringLiteral("《灵通少儿英语》(第1册)第1组"));
        try {
            data::OpenBookDatabase(s_.session, s_.folder, s_.keys, s_.dialogs, QStringLiteral("Word"),
                                   bookName_);
        } catch (const data::DbError& e) {
            s_.dialogs.showError(e.message(), this);
        }
        // LoopSpeak and the pause are read where playback needs them.
        randomOrder_ = s_.settings.readBool(kSection, QStringLiteral("RandomOrder"), true);
        sTrackBar1->setRange(-50, 50);
        sTrackBar1->setValue(s_.shell.speechRate);
        sSpinEdit1->setValue(s_.settings.readInteger(kSection, QStringLiteral("QvSpeakCiShu"), 1));
        sSpinEdit2->setValue(s_.settings.readInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 1));
        sSpinEdit3->setValue(s_.settings.readInteger(kSection, QStringLiteral("JGTime"), 2));
        sCheckBox1->setEnabled(true);
        sCheckBox1->setChecked(s_.settings.readBool(kSection, QStringLiteral("SpeakChinese"), true));
        sCheckBox2->setChecked(randomOrder_);
        // A fresh install plays the clips aloud: a learner pressing "播 放" must hear the lesson.
        sCheckBox3->setChecked(s_.settings.readBool(kSection, QStringLiteral("Mute"), false));
        SelLessonLabel->setText(lessonName_);

        const words::UnfinishedStore::StartChoice choice = store().startupChoice();
        if (choice.allFinished) {
            modeButtons_[0]->click();
            for (QToolButton* b : modeButtons_) setButtonImage(b, 2);
            LearnPositionLabel->setText(modeButtons_[0]->text());
            const QString caption = (s_.mainForm ? s_.mainForm->windowTitle() : window()->windowTitle());
            s_.dialogs.messageBox(
                lessonName_ + QStringLiteral(" 在智能记忆中已学习完！可选择新内容进行学习。"),
                caption + QStringLiteral("提示"), MsgIcon::Warning, MsgButton::Ok, this);
        } else {
            // A mode number out of range opens browsing, so the module never starts without a mode.
            const int mode = choice.mode >= 1 && choice.mode <= 4 ? choice.mode : 1;
            modeButtons_[mode - 1]->click();
        }
        applyFonts();
    }
    if (s_.shell.hintCounter > 0) {
        Timer_Hint->setInterval(2000);
        Timer_Hint->start();
    }
}

void TWordFrame01::LeaveModule() {
    for (QTimer* t : {Timer1, Speak_Timer, AutoSpeakTimer01, AutoSpeakTimer02, AutoSpeakTimer03, Timer_Hint,
                      ZC_JSTimer, PX_Timer})
        t->stop();
    const bool open = ABSQuery_Temp->active();
    store().saveFirstMemorization(currentPage(), open ? ABSQuery_Temp->recordCount() : 0,
                                  open ? ABSQuery_Temp->recNo() : 0);
    ABSQuery_Temp->close();
    ABSQuery_Word_01->close();
    s_.shell.autoPlay = false;
    wordList_.clear();
    if (s_.recorder) s_.recorder->endRecordedSoundPlayback();
}

std::optional<CourseChoice> TWordFrame01::currentCourse(CatalogueKind kind) const {
    if (kind != CatalogueKind::Word) return std::nullopt;
    return CourseChoice{s_.settings.readInteger(kSection, QStringLiteral("BookIdx"), 0),   bookName_,
                        s_.settings.readInteger(kSection, QStringLiteral("UnitIdx"), 0),   unitName_,
                        s_.settings.readInteger(kSection, QStringLiteral("LessonIdx"), 0), lessonName_};
}

void TWordFrame01::CourseChosen(CatalogueKind kind, const CourseChoice& choice) {
    if (kind != CatalogueKind::Word) return;
    bookName_ = choice.bookName;
    unitName_ = choice.unitName;
    lessonName_ = choice.lessonName;
    SelLessonLabel->setText(lessonName_);
    s_.settings.writeInteger(kSection, QStringLiteral("BookIdx"), choice.bookIdx);
    s_.settings.writeString(kSection, QStringLiteral("BookName"), choice.bookName);
    s_.settings.writeInteger(kSection, QStringLiteral("UnitIdx"), choice.unitIdx);
    s_.settings.writeString(kSection, QStringLiteral("UnitName"), choice.unitName);
    s_.settings.writeInteger(kSection, QStringLiteral("LessonIdx"), choice.lessonIdx);
    s_.settings.writeString(kSection, QStringLiteral("LessonName"), choice.lessonName);
    if (s_.shell.autoPlay) {
        if (fullScreenShowing())
            s_.fullScreen->FullScreen_Menu_StopClick();
        else
            sBitBtn3->click();
    }
    Timer1->start();
}

bool TWordFrame01::currentWord(WordRecord* word) const {
    if (!ABSQuery_Temp->active() || ABSQuery_Temp->isEmpty()) return false;
    const words::WordRow row = words::ReadWordRow(*ABSQuery_Temp);
    word->danCi = row.danCi.value_or(QString());
    word->yinBiao = row.yinBiao.value_or(QString());
    word->ciXing = row.ciXing.value_or(QString());
    word->ciYi = row.ciYi.value_or(QString());
    return true;
}

void TWordFrame01::ApplyScheme(const ColorScheme& scheme) {
    if (!s_.recorder) return;
    s_.recorder->setSpectrumColors(scheme.mainColor(), scheme.borderColor(), scheme.titleShadow);
    if (!spectrum_) spectrum_ = media::SpectrumDisplay::attach(*s_.recorder, sPanel_SpectrumDisp);
    s_.recorder->showSpectrum();
}

// ---- mode switch and header

void TWordFrame01::modeButtonClick(int mode) {
    if (currentPage() == 0 && s_.shell.autoPlay) sBitBtn3->click();
    clearPages();
    sPageControl1->setCurrentIndex(mode - 1);
    auto finished = [this](int m) {
        return s_.settings.readInteger(kSection, QStringLiteral("Learn_%1").arg(m), 0) != 0 ? 2 : 0;
    };
    for (int m = 1; m <= 4; ++m) setButtonImage(modeButtons_[m - 1], m == mode ? 1 : finished(m));
    if (mode == 1) {
        {
            const QSignalBlocker b1(sSpinEdit1), b2(sSpinEdit2), b3(sSpinEdit3);
            sSpinEdit1->setValue(s_.settings.readInteger(kSection, QStringLiteral("QvSpeakCiShu"), 3));
            sSpinEdit2->setValue(s_.settings.readInteger(kSection, QStringLiteral("ChiSpeakCiShu"), 0));
            sSpinEdit3->setValue(s_.settings.readInteger(kSection, QStringLiteral("JGTime"), 1));
        }
        for (QWidget* w :
             std::initializer_list<QWidget*>{sSpinEdit1, sSpinEdit2, sSpinEdit3, sCheckBox2, sCheckBox3})
            w->setEnabled(true);
        LearnPositionLabel->setText(QStringLiteral("浏览记忆"));
        s_.settings.writeInteger(kSection, QStringLiteral("UnfinishedWZ"), 1);
        setGridSource(true);
    } else {
        for (QSpinBox* e : {sSpinEdit1, sSpinEdit2, sSpinEdit3}) {
            setHeaderCount(e, 1);
            e->setEnabled(false);
        }
        setHeaderCheck(sCheckBox1, false);
        sCheckBox1->setEnabled(false);
        sCheckBox2->setEnabled(true);
        setHeaderCheck(sCheckBox3, false);
        sCheckBox3->setEnabled(false);
        setGridSource(false);
        if (mode == 3) {
            sLabel7->setText(words::JudgementCountdown::promptText(words::JudgementCountdown::kSeconds));
            const int option = s_.settings.readInteger(kSection, QStringLiteral("ZC_Learn_Mode"), 1);
            zcOptions_[option >= 1 && option <= 3 ? option - 1 : 0]->setChecked(true);
        } else if (mode == 4) {
            const int option = s_.settings.readInteger(kSection, QStringLiteral("PX_Learn_Mode"), 1);
            pxOptions_[option >= 1 && option <= 3 ? option - 1 : 0]->setChecked(true);
        }
    }
    Timer1->setInterval(200);
    Timer1->start();
}

void TWordFrame01::clearPages() {
    for (QLabel* l : {LL_DispLabel, LL_ChineseLabel, GD_DispLabel, GD_RomanLabel, GD_ChineseLabel,
                      GD_YiXueLabel, GD_WeiXueLabel, ZC_DispLabel, ZC_RomanLabel, ZC_ChineseLabel,
                      PX_DispLabel, PX_RomanLabel, PX_ChineseLabel, sLabel7, Image2})
        l->clear();
    stopCountdown();
    ZC_JSLabel->setText(QStringLiteral("完成:"));
    ZC_RecCount_Label->setText(QStringLiteral("总共:"));
    PX_JSLabel->setText(QStringLiteral("完成:"));
    PX_RecCount_Label->setText(QStringLiteral("总共:"));
    sEdit1->clear();
    sPageControl2->setCurrentIndex(0);
}

void TWordFrame01::setHeaderCount(QSpinBox* edit, int value) {
    // Changed through the change handler, as a learner's change would be.
    {
        const QSignalBlocker block(edit);
        edit->setValue(value);
    }
    spinEditChange(edit);
}

void TWordFrame01::setHeaderCheck(QCheckBox* box, bool checked) {
    box->setChecked(checked);
    checkBoxClick(box);
}

void TWordFrame01::spinEditChange(QSpinBox* edit) {
    if (loading_) return;
    const char* key = edit == sSpinEdit1 ? "QvSpeakCiShu" : edit == sSpinEdit2 ? "ChiSpeakCiShu" : "JGTime";
    s_.settings.writeString(kSection, QLatin1String(key), edit->text());
}

void TWordFrame01::checkBoxClick(QCheckBox* box) {
    if (loading_) return;
    const bool on = box->isChecked();
    if (box == sCheckBox1) {
        s_.settings.writeBool(kSection, QStringLiteral("SpeakChinese"), on);
    } else if (box == sCheckBox2) {
        randomOrder_ = on;
        s_.settings.writeBool(kSection, QStringLiteral("RandomOrder"), on);
        Timer1->start();
    } else if (box == sCheckBox3) {
        s_.settings.writeBool(kSection, QStringLiteral("Mute"), on);
    }
}

void TWordFrame01::trackBarChange(int position) {
    if (loading_) return;
    s_.shell.speechRate = position;
    s_.settings.writeInteger(kSystemSet, QStringLiteral("QvTTSSpeed_A"), position);
}

// ---- loading

void TWordFrame01::Timer1Timer() {
    Timer1->stop();
    loadLesson();
}

void TWordFrame01::loadLesson() {
    FlagScope loading(loading_);
    const int page = currentPage();
    try {
        bool restored = false;
        if (page != 0 && store().resumeFirstMemorization(page, s_.dialogs, this) ==
                             words::UnfinishedStore::Resume::Restore)
            restored = restoreUnfinished();
        int row = 1;
        if (restored) {
            total_ = ABSQuery_Temp->recordCount();
            if (page == 1) row = store().recordRow();
        } else {
            words::OpenLessonWords(*ABSQuery_Word_01, lessonName_);
            total_ = ABSQuery_Word_01->recordCount();
            const QList<int> order = words::LessonOrder(total_, randomOrder_, s_.random);
            LL_JSPanel->setText(QStringLiteral("1/") + QString::number(total_));
            words::FillWordTable(*ABSQuery_Word_01, *ABSQuery_Temp, order, s_.keys.wordFieldKey());
        }
        switch (page) {
            case 0:
                browseAfterLoad();
                break;
            case 1:
                // The saved row: first row, then forward; 0 and 1 both give the first row.
                if (row > 1) ABSQuery_Temp->moveBy(row - 1);
                readAfterShowRow(ABSQuery_Temp->recNo());
                break;
            default:
                drillAfterLoad();
                break;
        }
    } catch (const data::DbError& e) {
        s_.dialogs.showError(e.message(), this);
    }
}

bool TWordFrame01::restoreUnfinished() {
    // A disk table that cannot be read back (TempDB.dat missing or damaged) means a fresh load.
    return store().copyFromDisk(*ABSQuery_Temp);
}

void TWordFrame01::afterScroll() {
    if (ABSQuery_Temp->state() != data::Dataset::State::Browse) return;
    switch (currentPage()) {
        case 0:
            if (!loading_) browseAfterScroll();
            break;
        case 1:
            if (!loading_) readAfterAfterScroll();
            break;
        case 2:
        case 3:
            if (!queue_->moving() && !ABSQuery_Temp->isEmpty()) presentRow();
            break;
        default:
            break;
    }
}

void TWordFrame01::Speak_TimerTimer() {
    Speak_Timer->stop();
    speakRow();
}

void TWordFrame01::speakRow() {
    playClip(ClipKind::Foreign, sCheckBox3->isChecked());
}

void TWordFrame01::playClip(ClipKind kind, bool mute) {
    if (!s_.soundService) return;
    QByteArray clip;
    if (ABSQuery_Temp->active() && !ABSQuery_Temp->isEmpty())
        clip = ABSQuery_Temp
                   ->fieldByName(kind == ClipKind::Foreign ? QStringLiteral("Sound_Qv")
                                                           : QStringLiteral("Sound_Chi"))
                   .asBytes();
    // An empty clip still reports its end, so automatic playback moves on.
    s_.soundService->PlayRecordClip(clip, mute, sTrackBar1->value());
}

// ---- lesson hint, menus, events

void TWordFrame01::Timer_HintTimer() {
    Timer_Hint->stop();
    if (fullScreenShowing()) return;
    const QPoint at =
        SelLessonLabel->mapToGlobal(QPoint(SelLessonLabel->width() / 3, SelLessonLabel->height()));
    s_.dialogs.showBalloon(QStringLiteral("提示："), QStringLiteral("点击这里，选择学习课程！"), at, 5000,
                           this);
}

void TWordFrame01::SelLessonLabelClick() {
    s_.dialogs.hideBalloon();
    if (s_.courseMenus) s_.courseMenus->WordLibSelect_Menu->popup(QCursor::pos());
}

void TWordFrame01::sBitBtn6Click() {
    if (s_.courseMenus)
        s_.courseMenus->UserWord_Menu->popup(sBitBtn6->mapToGlobal(QPoint(0, sBitBtn6->height())));
}

bool TWordFrame01::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (watched == SelLessonLabel && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                SelLessonLabelClick();
            break;
        case QEvent::MouseButtonDblClick:
            if (watched == LL_DispLabel || watched == LL_ChineseLabel || watched == LL_WordPanel ||
                watched == LL_MeaningPanel) {
                showFullScreen();
                return true;
            }
            break;
        case QEvent::Resize:
            if (watched == DBGridEh1) layoutGridColumns();
            if (watched == GD_MiddlePanel) layoutReadAfterPanels();
            break;
        default:
            break;
    }
    return ModuleFrame::eventFilter(watched, event);
}

void TWordFrame01::resizeEvent(QResizeEvent* event) {
    ModuleFrame::resizeEvent(event);
    s_.dialogs.hideBalloon();
}

}  // namespace qv
