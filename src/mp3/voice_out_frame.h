#pragma once

#include <QPointer>
#include <QTimer>
#include <memory>

#include "app/app_services.h"
#include "app/module_frame.h"
#include "app/widgets/out_dir_form.h"
#include "mp3/mp3_making.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace qv {

// Module "MP3制作" (VoiceOutFrame): turns a lesson's recordings into one MP3 file with a lyric
// file. A view over mp3::Mp3Making, which loads the lesson, keeps the options of section
// `VoiceOut` and runs the job; the frame shows what it reports and passes the learner's choices on.
class TVoiceOutFrame : public ModuleFrame {
    Q_OBJECT
public:
    TVoiceOutFrame(AppServices& services, QWidget* parent = nullptr);
    ~TVoiceOutFrame() override;

    void StartModule() override;
    void LeaveModule() override;
    std::optional<CourseChoice> currentCourse(CatalogueKind kind) const override;
    void CourseChosen(CatalogueKind kind, const CourseChoice& choice) override;
    void ApplyScheme(const ColorScheme& scheme) override;

    mp3::Mp3Making& making() { return making_; }
    mp3::Mp3Job& job() { return making_.job(); }
    const lesson::ItemLesson& lesson() const { return making_.lesson(); }
    // The folder dialog while it shows.
    TOutDirForm* outDirForm() const { return outDirForm_; }

public slots:
    void Timer1Timer() { making_.Timer1Timer(); }
    void TimeTimerTimer() { making_.TimeTimerTimer(); }
    void Timer_HintTimer() { making_.Timer_HintTimer(); }
    // "开 始" / "停 止".
    void StartButtonClick();

private:
    void build();
    void wire();
    void applyFonts();
    void showCourse(lesson::LessonContent content, const QString& lessonName);
    void showLesson(int count);
    void showItem(const lesson::LessonItem& item);
    void showState(mp3::Mp3Making::State state);
    void showOutputFolder();
    void showOutDirForm();

    AppServices& s_;
    mp3::Mp3Making making_;
    bool loading_ = false;  // while the widgets are filled from the settings
    QPointer<TOutDirForm> outDirForm_;

    QFrame* sPanel1 = nullptr;  // course and options
    QFrame* sPanel2 = nullptr;  // job lists
    QLabel* SelLessonLabel = nullptr;
    QRadioButton* sRadioButton1 = nullptr;  // 单词
    QRadioButton* sRadioButton2 = nullptr;  // 课文
    QSlider* sTrackBar1 = nullptr;
    QLabel* sLabel2 = nullptr;        // foreign count caption
    QSpinBox* sSpinEdit1 = nullptr;   // 外语发音次数
    QSpinBox* sSpinEdit2 = nullptr;   // 汉语发音次数
    QSpinBox* sSpinEdit3 = nullptr;   // 朗读间隔时间
    QCheckBox* sCheckBox1 = nullptr;  // 汉语发音
    QCheckBox* sCheckBox2 = nullptr;  // 随机顺序
    QCheckBox* sCheckBox3 = nullptr;  // 输出歌词
    QComboBox* sComboBox1 = nullptr;  // 发音顺序
    QComboBox* sComboBox2 = nullptr;  // 输出格式
    QComboBox* sComboBox3 = nullptr;  // 歌词编码
    QComboBox* sComboBox4 = nullptr;  // 音频参数
    QProgressBar* sGauge1 = nullptr;  // 转换进度
    QLineEdit* Edit_OutFile = nullptr;
    QPushButton* sButton1 = nullptr;  // 打开文件夹
    QPushButton* sButton2 = nullptr;  // 设置
    QPushButton* sBitBtn1 = nullptr;  // 开 始 / 停 止
    QLabel* TimeLabel = nullptr;
    QLabel* FD_DispLabel = nullptr;
    QLabel* FD_RomanLabel = nullptr;
    QLabel* FD_ChineseLabel = nullptr;
};

}  // namespace qv
