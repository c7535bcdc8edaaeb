#pragma once

#include <QObject>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QSlider;
class QWidget;

namespace qv {
class Dialogs;
class ModuleFrame;
}  // namespace qv

namespace qv::games {

class GameFlow;

// The top bar both games share: the four option boxes, the speed track bar, the lesson label and
// the time gauge, under the names the rest of the program and its tests use. attach() shows the
// game's state in it and passes the learner's changes on; a click on the lesson label opens the
// word-book menu.
class GameTopBar : public QObject {
    Q_OBJECT
public:
    QFrame* sPanel1 = nullptr;
    QCheckBox* sCheckBox1 = nullptr;  // 朗读发音
    QCheckBox* sCheckBox2 = nullptr;  // 声音提示
    QCheckBox* sCheckBox3 = nullptr;  // 图标提示
    QCheckBox* sCheckBox4 = nullptr;  // 不限时间
    QSlider* sTrackBar1 = nullptr;
    QLabel* SelLessonLabel = nullptr;
    QProgressBar* sGauge1 = nullptr;

    void build(QWidget* parent);
    void attach(GameFlow& flow, ModuleFrame& frame, Dialogs& dialogs);
    // The lesson-choice balloon, pointing a third into the lesson label.
    void showHint(Dialogs& dialogs, QWidget* parent) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModuleFrame* frame_ = nullptr;
    Dialogs* dialogs_ = nullptr;
};

}  // namespace qv::games
