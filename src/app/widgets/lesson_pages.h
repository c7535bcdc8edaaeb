#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QEvent;
class QObject;
class QFrame;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTableView;
class QToolButton;
class QWidget;

namespace qv::lesson {
struct HeaderView;
class HeaderOptions;
}  // namespace qv::lesson

// The parts of a lesson page that the word and sentence modules share: the header with the
// repetition counts and options, the mode buttons and the browse page with its grid.
namespace qv {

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
    QLabel* LevelTag = nullptr;  // the book's school level beside the lesson, when it has one
    QLabel* LearnPositionLabel = nullptr;
    QLabel* sLabel8 = nullptr;  // "当前位置:"
    void build(QWidget* parent, const QString& muteName = QStringLiteral("sCheckBox3"));
    // Shows the values and what can be changed, without reporting them as the learner's changes.
    void show(const lesson::HeaderView& h);
    // The speed slider (-50..+50) at the program's speech rate, without reporting it as a change.
    void showSpeed(int rate);
    // The lesson learned, its book and the book's school level (empty: none) in the tooltip.
    void showLesson(const QString& lesson, const QString& book, const QString& level);
    // Hands the learner's changes of the counts and the three options to the module's header.
    void wire(lesson::HeaderOptions& options);
};

struct ModeBar {
    QFrame* sPanel2 = nullptr;
    QList<QToolButton*> buttons;  // sSpeedButton1, sSpeedButton2, ... one per caption
    void build(QWidget* parent, const QStringList& captions);
    // Image 0: not current, 1: the current mode, 2: the mode is finished.
    static void setImage(QToolButton* button, int image);
};

// What a word page shows beside the meaning: the word's taught forms ("过去式 went · 过去分词 gone")
// and its example sentence with its translation and a button that speaks it. Hidden while the word
// has neither (sentence books, older word books); the button only while it has an example.
struct WordNotesPanel {
    QFrame* panel = nullptr;         // <prefix>ExamplePanel
    QLabel* formsLabel = nullptr;    // <prefix>FormsLabel
    QLabel* exampleLabel = nullptr;  // <prefix>ExampleLabel
    QPushButton* button = nullptr;   // <prefix>ExampleButton, 听例句
    void build(QWidget* parent, const QString& prefix);
    void show(const QString& forms, const QString& sentence, const QString& translation);
    // While on, the panel keeps its place (hidden) between words, so a page sized around it does
    // not jump when a word's notes come and go.
    void setKeepRoom(bool on);
};

struct BrowsePage {
    QFrame* LL_Panel1 = nullptr;
    QFrame* LL_Panel2 = nullptr;
    QLabel* LL_DispLabel = nullptr;
    QLabel* LL_ChineseLabel = nullptr;
    // The word's forms and example under the meaning (LL_ExamplePanel...).
    WordNotesPanel notes;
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
    // The page's own events, for the frame's event filter: a double click on the word, the meaning
    // or their panels opens full screen (true: the event is used); the grid's resize re-lays its
    // columns.
    bool filterEvent(QObject* watched, QEvent* event, const std::function<void()>& showFullScreen);
};

}  // namespace qv
