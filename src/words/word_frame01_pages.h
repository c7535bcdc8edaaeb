#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
class QToolButton;
class QWidget;

namespace qv {
class RecorderPanel;
}

// The controls of the word first-memorization frame, page by page, under the names the rest of the
// program and its tests use. Each build function lays out one page and names its widgets; the frame
// wires them to the module's learning logic.
namespace qv::words {

struct HeaderView;
class HeaderOptions;

// The header the word modules share: repetition counts, pause, the three check boxes, the speed,
// the lesson and the mode shown. The mute box is `sCheckBox3` in first memorization and
// `sCheckBox4` in review.
struct HeaderPanel {
    QFrame* sPanel1 = nullptr;
    QLabel* sLabel2 = nullptr;
    QSpinBox* sSpinEdit1 = nullptr;   // foreign repetitions
    QSpinBox* sSpinEdit2 = nullptr;   // Chinese repetitions
    QSpinBox* sSpinEdit3 = nullptr;   // pause seconds
    QCheckBox* sCheckBox1 = nullptr;  // 汉语发音
    QCheckBox* sCheckBox2 = nullptr;  // 随机顺序
    QCheckBox* sCheckBox3 = nullptr;  // 关闭声音
    QSlider* sTrackBar1 = nullptr;
    QLabel* SelLessonLabel = nullptr;
    QLabel* LearnPositionLabel = nullptr;
    QLabel* sLabel8 = nullptr;  // "当前位置:"
    void build(QWidget* parent, const QString& muteName = QStringLiteral("sCheckBox3"));
    // Shows the values and what can be changed, without reporting them as the learner's changes.
    void show(const HeaderView& h);
    // The speed slider (-50..+50) at the program's speech rate, without reporting it as a change.
    void showSpeed(int rate);
    // Hands the learner's changes of the counts and the three options to the module's header.
    void wire(HeaderOptions& options);
};

struct ModeBar {
    QFrame* sPanel2 = nullptr;
    QList<QToolButton*> buttons;  // sSpeedButton1, sSpeedButton2, ... one per caption
    void build(QWidget* parent, const QStringList& captions);
    // Image 0: not current, 1: the current mode, 2: the mode is finished.
    static void setImage(QToolButton* button, int image);
};

struct BrowsePage {
    QFrame* LL_Panel1 = nullptr;
    QFrame* LL_Panel2 = nullptr;
    QLabel* LL_DispLabel = nullptr;
    QLabel* LL_ChineseLabel = nullptr;
    QLabel* LL_JSPanel = nullptr;
    QPushButton* sBitBtn1 = nullptr;       // 播 放
    QPushButton* sBitBtn2 = nullptr;       // 暂 停, kept hidden
    QPushButton* sBitBtn3 = nullptr;       // 停 止
    QPushButton* sBitBtn4 = nullptr;       // 上一个
    QPushButton* sBitBtn5 = nullptr;       // 下一个
    QToolButton* sSpeedButton5 = nullptr;  // 全屏
    QPushButton* sBitBtn6 = nullptr;       // 存到用户词库
    QTableView* DBGridEh1 = nullptr;
    // The column shares of the grid's width less its record-number and scroll-bar room.
    QList<double> shares{0.35, 0.20, 0.45};
    void build(QWidget* page);
    void layoutGridColumns();
};

struct ReadAfterPage {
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
    RecorderPanel* GD_RecordPanel = nullptr;  // 录 音 is sSpeedButton13, 试 听 sSpeedButton14
    QToolButton* sSpeedButton15 = nullptr;  // previous
    QToolButton* sSpeedButton16 = nullptr;  // next
    QToolButton* sSpeedButton17 = nullptr;  // mark as read after
    QToolButton* sSpeedButton18 = nullptr;  // 发 音
    void build(QWidget* page);
    // The word and the meaning panel take 35 % of the middle panel's height each.
    void layoutPanels();
    void clear();
};

// Page 2 (word-by-word judgement, prefix "ZC_") and page 3 (spelling, prefix "PX_") share their
// options, labels and counters; each has its own answer controls.
struct DrillPage {
    QRadioButton* options[3] = {};
    QLabel* DispLabel = nullptr;
    QLabel* RomanLabel = nullptr;
    QLabel* ChineseLabel = nullptr;
    QLabel* JSLabel = nullptr;
    QLabel* RecCount_Label = nullptr;
    QToolButton* speakButton = nullptr;  // sSpeedButton11 / sSpeedButton12
    // Judgement
    QLabel* sLabel7 = nullptr;
    QStackedWidget* sPageControl2 = nullptr;
    QToolButton* answers[5] = {};  // sSpeedButton6 .. sSpeedButton10
    // Spelling
    QLineEdit* sEdit1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image_OK = nullptr;
    QLabel* Image_NO = nullptr;

    void build(QWidget* page, bool judge);
    void setVisibility(int option);
    void revealAll();
    void clear();
    void showCounters(int done, int total);
};

}  // namespace qv::words
