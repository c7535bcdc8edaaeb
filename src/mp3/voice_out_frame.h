#pragma once

#include <QPointer>
#include <QTimer>
#include <memory>

#include "app/app_services.h"
#include "app/module_frame.h"
#include "lesson/item_lesson.h"
#include "mp3/mp3_job.h"
#include "app/widgets/out_dir_form.h"
#include "mp3/voice_out_settings.h"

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
// file. A view over sentences::Mp3Job: it loads the lesson, keeps the options of section
// `VoiceOut` and shows the job's progress; the audio work runs on the job's own thread.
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

    mp3::Mp3Job& job() { return job_; }
    const lesson::ItemLesson& lesson() const { return lesson_; }
    // The folder dialog while it shows.
    TOutDirForm* outDirForm() const { return outDirForm_; }

public slots:
    void Timer1Timer();
    void TimeTimerTimer();
    void Timer_HintTimer();
    // "开 始" / "停 止".
    void StartButtonClick();

private:
    void build();
    void wire();
    void applyFonts();
    void showRow(int row);
    void clearItem();
    void setJobControlsEnabled(bool on);
    void jobFinished(const mp3::Mp3JobResult& result);
    void showElapsed();
    void chooseContent(lesson::LessonContent content);
    void showOutputFolder();
    void showOutDirForm();
    QString outputFolder() const;
    mp3::Mp3JobInput jobInput() const;

    AppServices& s_;
    mp3::VoiceOutSettings settings_;
    lesson::ItemLesson lesson_;
    mp3::Mp3Job job_;
    lesson::LessonContent content_ = lesson::LessonContent::Words;
    bool loading_ = false;
    quint32 startTick_ = 0;
    QTimer Timer1;      // lesson load
    QTimer TimeTimer;   // elapsed-time label while a job runs
    QTimer Timer_Hint;  // course hint for new learners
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
