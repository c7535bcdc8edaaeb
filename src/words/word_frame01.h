#pragma once

#include <QStringList>
#include <memory>

#include "app/app_services.h"
#include "app/auto_speak_host.h"
#include "app/module_frame.h"
#include "words/judgement_countdown.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTableView;
class QTimer;
class QToolButton;

namespace qv {

namespace data {
class Query;
}
namespace media {
class RecorderControls;
}
namespace words {
class DrillQueue;
class UnfinishedStore;
class WordGridModel;
struct WordRow;
}  // namespace words

// Module "单词初记" (WordFrame01): learning the words of one lesson in four modes, browse with
// automatic playback (page 0), read after the recording (page 1), word-by-word judgement (page 2)
// and spelling (page 3). A thin frame: the lesson load, queue, countdown and unfinished-learning
// store are the units of this folder.
class TWordFrame01 : public ModuleFrame, public AutoSpeakHost {
    Q_OBJECT
public:
    TWordFrame01(AppServices& services, QWidget* parent = nullptr);
    ~TWordFrame01() override;

    void StartModule() override;
    void LeaveModule() override;
    std::optional<CourseChoice> currentCourse(CatalogueKind kind) const override;
    void CourseChosen(CatalogueKind kind, const CourseChoice& choice) override;
    bool currentWord(WordRecord* word) const override;
    void ApplyScheme(const ColorScheme& scheme) override;

    QString autoSpeakSection() const override;
    bool autoSpeakPageShown() const override;
    AutoSpeakState& autoSpeakState() override { return autoSpeak_; }
    QTimer* autoSpeakTimer(int number) override;

    bool loading() const { return loading_; }
    int total() const { return total_; }
    const QStringList& wordList() const { return wordList_; }
    data::Query* workTable() const { return ABSQuery_Temp; }
    int currentPage() const;

public slots:
    // Timer ticks; each one-shot timer switches itself off first.
    void Timer1Timer();
    void Speak_TimerTimer();
    void AutoSpeakTimer01Timer();
    void AutoSpeakTimer02Timer();
    void AutoSpeakTimer03Timer();
    void Timer_HintTimer();
    void ZC_JSTimerTimer();
    void PX_TimerTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // --- building (word_frame01_ui.cpp)
    void buildHeader();
    void buildModeBar();
    void buildBrowsePage(QWidget* page);
    void buildReadAfterPage(QWidget* page);
    void buildJudgePage(QWidget* page);
    void buildSpellPage(QWidget* page);
    void createTimers();
    void applyFonts();
    void setButtonImage(QToolButton* button, int image);
    void layoutGridColumns();
    void layoutReadAfterPanels();

    // --- mode switch, load, header (word_frame01.cpp)
    void modeButtonClick(int mode);
    void clearPages();
    void setHeaderCount(QSpinBox* edit, int value);
    void setHeaderCheck(QCheckBox* box, bool checked);
    void spinEditChange(QSpinBox* edit);
    void checkBoxClick(QCheckBox* box);
    void trackBarChange(int position);
    void loadLesson();
    bool restoreUnfinished();
    void displayAfterLoad();
    void afterScroll();
    void speakRow();
    void playClip(ClipKind kind, bool mute);
    words::UnfinishedStore& store();
    QString lessonLabelText() const;
    bool fullScreenShowing() const;
    void focusDisplay();
    void SelLessonLabelClick();
    void sBitBtn6Click();

    // --- browse and read-after (word_frame01_browse.cpp)
    void browseAfterLoad();
    void browseAfterScroll();
    void setStepButtons();
    void syncGrid();
    void setGridSource(bool on);
    void gridClicked();
    void sBitBtn1Click();
    void sBitBtn3Click();
    void sBitBtn4Click();
    void sBitBtn5Click();
    void showFullScreen();
    void readAfterShowRow(int position);
    void readAfterAfterScroll();
    void setReadAfterButtons();
    void sSpeedButton15Click();
    void sSpeedButton16Click();
    void sSpeedButton17Click();
    void sSpeedButton13Click();
    void sSpeedButton14Click();

    // --- drills (word_frame01_drills.cpp)
    void drillAfterLoad();
    void presentRow();
    void applyVisibility(int page);
    void queueStep(void (words::DrillQueue::*step)());
    int checkedOption(int page) const;
    void startCountdown();
    void stopCountdown();
    void showAllDrillLabels();
    void sSpeedButton6Click();
    void sSpeedButton7Click();
    void sSpeedButton8Click();
    void sSpeedButton9Click();
    void sSpeedButton10Click();
    void sEdit1KeyPress();
    void optionClick(int page, int option, bool checked);
    void playFeedback(bool right);

    AppServices& s_;

    // Header
    QFrame* sPanel1 = nullptr;
    QLabel* sLabel2 = nullptr;
    QSpinBox* sSpinEdit1 = nullptr;
    QSpinBox* sSpinEdit2 = nullptr;
    QSpinBox* sSpinEdit3 = nullptr;
    QCheckBox* sCheckBox1 = nullptr;
    QCheckBox* sCheckBox2 = nullptr;
    QCheckBox* sCheckBox3 = nullptr;
    QSlider* sTrackBar1 = nullptr;
    QLabel* SelLessonLabel = nullptr;
    QLabel* LearnPositionLabel = nullptr;
    // Mode bar and pages
    QFrame* sPanel2 = nullptr;
    QToolButton* modeButtons_[4] = {};
    QStackedWidget* sPageControl1 = nullptr;
    // Page 0
    QFrame* LL_WordPanel = nullptr;
    QFrame* LL_MeaningPanel = nullptr;
    QLabel* LL_DispLabel = nullptr;
    QLabel* LL_ChineseLabel = nullptr;
    QLabel* LL_JSPanel = nullptr;
    QPushButton* sBitBtn1 = nullptr;
    QPushButton* sBitBtn2 = nullptr;
    QPushButton* sBitBtn3 = nullptr;
    QPushButton* sBitBtn4 = nullptr;
    QPushButton* sBitBtn5 = nullptr;
    QPushButton* sBitBtn6 = nullptr;
    QToolButton* sSpeedButton5 = nullptr;
    QTableView* DBGridEh1 = nullptr;
    words::WordGridModel* gridModel_ = nullptr;
    // Page 1
    QFrame* GD_MiddlePanel = nullptr;
    QFrame* GD_WordPanel = nullptr;
    QFrame* GD_MeaningPanel = nullptr;
    QLabel* GD_DispLabel = nullptr;
    QLabel* GD_RomanLabel = nullptr;
    QLabel* GD_ChineseLabel = nullptr;
    QLabel* GD_YiXueLabel = nullptr;
    QLabel* GD_WeiXueLabel = nullptr;
    QLabel* GD_JSLabel = nullptr;
    QLabel* Image1 = nullptr;
    QComboBox* ComboInputDevices = nullptr;
    QComboBox* ComboInputChannels = nullptr;
    QSlider* SliderVolume1 = nullptr;
    QToolButton* sSpeedButton13 = nullptr;
    QToolButton* sSpeedButton14 = nullptr;
    QFrame* sPanel_SpectrumDisp = nullptr;
    QToolButton* sSpeedButton15 = nullptr;
    QToolButton* sSpeedButton16 = nullptr;
    QToolButton* sSpeedButton17 = nullptr;
    QToolButton* sSpeedButton18 = nullptr;
    // Page 2
    QRadioButton* zcOptions_[3] = {};
    QLabel* ZC_DispLabel = nullptr;
    QLabel* ZC_RomanLabel = nullptr;
    QLabel* ZC_ChineseLabel = nullptr;
    QLabel* sLabel7 = nullptr;
    QLabel* ZC_JSLabel = nullptr;
    QLabel* ZC_RecCount_Label = nullptr;
    QStackedWidget* sPageControl2 = nullptr;
    QToolButton* sSpeedButton11 = nullptr;
    // Page 3
    QRadioButton* pxOptions_[3] = {};
    QLabel* PX_DispLabel = nullptr;
    QLabel* PX_RomanLabel = nullptr;
    QLabel* PX_ChineseLabel = nullptr;
    QLineEdit* sEdit1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image_OK = nullptr;
    QLabel* Image_NO = nullptr;
    QLabel* PX_JSLabel = nullptr;
    QLabel* PX_RecCount_Label = nullptr;
    QToolButton* sSpeedButton12 = nullptr;
    // Timers
    QTimer* Timer1 = nullptr;
    QTimer* Speak_Timer = nullptr;
    QTimer* AutoSpeakTimer01 = nullptr;
    QTimer* AutoSpeakTimer02 = nullptr;
    QTimer* AutoSpeakTimer03 = nullptr;
    QTimer* Timer_Hint = nullptr;
    QTimer* ZC_JSTimer = nullptr;
    QTimer* PX_Timer = nullptr;
    // Data
    data::Query* ABSQuery_Temp = nullptr;
    data::Query* ABSQuery_Word_01 = nullptr;
    std::unique_ptr<words::DrillQueue> queue_;
    std::unique_ptr<words::UnfinishedStore> store_;
    media::RecorderControls* recorderControls_ = nullptr;
    QWidget* spectrum_ = nullptr;

    // Frame state
    QString bookName_, unitName_, lessonName_;
    AutoSpeakState autoSpeak_;
    bool randomOrder_ = true;
    bool loading_ = false;
    int total_ = 0;
    QStringList wordList_;
    int lastClickedRow_ = 0;
    words::JudgementCountdown countdown_;
    bool answerRight_ = false;
};

}  // namespace qv
