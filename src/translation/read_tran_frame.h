#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"
#include "translation/read_translation.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QSlider;
class QToolButton;

namespace qv {

// Module "阅读翻译" (ReadTranFrame): a source and a target pane, translation between English and
// Chinese through the online service, and reading either pane (or a selection) aloud, optionally
// into an MP3 file. A view over translation::ReadTranslation.
class TReadTranFrame : public ModuleFrame {
    Q_OBJECT
public:
    TReadTranFrame(AppServices& services, QWidget* parent = nullptr);
    ~TReadTranFrame() override;

    void StartModule() override;
    void LeaveModule() override;
    ClipEndListener* clipEndListener() override { return &flow_; }

    translation::ReadTranslation& flow() { return flow_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void wire();
    void applySourceFont();
    void applyTargetFont();
    void swapLanguages();
    void loadTextFile();
    void startReading();
    void showReading(bool on);
    void highlight(int pane, int start, int length);
    void chooseOutFolder();
    QPlainTextEdit* pane(int which) const;

    AppServices& s_;
    translation::ReadTranslation flow_;
    bool loading_ = false;

    QPlainTextEdit* sMemo1 = nullptr;
    QPlainTextEdit* sMemo2 = nullptr;
    QComboBox* sComboBox1 = nullptr;
    QComboBox* sComboBox2 = nullptr;
    QToolButton* sSpeedButton1 = nullptr;   // swap
    QToolButton* sSpeedButton4 = nullptr;   // translate
    QRadioButton* sRadioButton1 = nullptr;  // 原文内容
    QRadioButton* sRadioButton2 = nullptr;  // 目标内容
    QCheckBox* sCheckBox1 = nullptr;        // 鼠标选读
    QCheckBox* sCheckBox2 = nullptr;        // 转换MP3
    QToolButton* sSpeedButton5 = nullptr;   // 载 入
    QToolButton* sSpeedButton2 = nullptr;   // 开 始
    QToolButton* sSpeedButton3 = nullptr;   // 停 止
    QSlider* sTrackBar1 = nullptr;          // 朗读速度
    QFrame* sPanel_Out = nullptr;
    QLineEdit* Edit_OutFile = nullptr;
    QToolButton* sSpeedButton6 = nullptr;  // 打开文件夹
    QToolButton* sSpeedButton7 = nullptr;  // 设置
    QProgressBar* sGauge1 = nullptr;       // 转换进度
};

}  // namespace qv
