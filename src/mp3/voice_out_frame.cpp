#include "voice_out_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/glyph_icon.h"
#include "app/lesson_label.h"
#include "app/module_host.h"
#include "app/named_timer.h"
#include "app/shell_state.h"
#include "app/system_set_form.h"
#include "app/system_settings.h"
#include "media/audio_parameters.h"
#include "media/sound_service.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/flag_scope.h"
#include "platform/fonts.h"
#include "platform/program_folder.h"
#include "app/widgets/out_dir_form.h"
#include "app/widgets/page_widgets.h"

namespace qv {

using namespace pages;
using lesson::LessonContent;

namespace {

QLabel* textLabel(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

}  // namespace

TVoiceOutFrame::TVoiceOutFrame(AppServices& services, QWidget* parent)
    : ModuleFrame(parent), s_(services), settings_(services.settings), lesson_(services.session) {
    NameTimer(Timer1, this, "Timer1", 1, &TVoiceOutFrame::Timer1Timer);
    Timer1.setSingleShot(true);
    NameTimer(TimeTimer, this, "TimeTimer", 1000, &TVoiceOutFrame::TimeTimerTimer);
    NameTimer(Timer_Hint, this, "Timer_Hint", 2000, &TVoiceOutFrame::Timer_HintTimer);
    build();
    wire();
}

TVoiceOutFrame::~TVoiceOutFrame() = default;

void TVoiceOutFrame::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);

    sPanel1 = panel(this, QStringLiteral("sPanel1"));
    auto* g = new QGridLayout(sPanel1);
    SelLessonLabel = label(sPanel1, QStringLiteral("SelLessonLabel"));
    SelLessonLabel->setCursor(Qt::PointingHandCursor);
    SelLessonLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    sRadioButton1 = named(new QRadioButton(QStringLiteral("单词"), sPanel1), QStringLiteral("sRadioButton1"));
    sRadioButton2 = named(new QRadioButton(QStringLiteral("课文"), sPanel1), QStringLiteral("sRadioButton2"));
    auto* contentGroup = new QButtonGroup(sPanel1);
    contentGroup->addButton(sRadioButton1);
    contentGroup->addButton(sRadioButton2);
    sTrackBar1 = named(new QSlider(Qt::Horizontal, sPanel1), QStringLiteral("sTrackBar1"));
    sTrackBar1->setAccessibleName(QStringLiteral("朗读速度"));
    sTrackBar1->setTickInterval(5);
    sTrackBar1->setTickPosition(QSlider::TicksBelow);
    sLabel2 = label(sPanel1, QStringLiteral("sLabel2"), QStringLiteral("外语发音次数:"));
    sSpinEdit1 = countSpin(sPanel1, QStringLiteral("sSpinEdit1"), 99);
    sSpinEdit2 = countSpin(sPanel1, QStringLiteral("sSpinEdit2"), 99);
    sSpinEdit3 = countSpin(sPanel1, QStringLiteral("sSpinEdit3"), 5);
    sCheckBox1 = named(new QCheckBox(QStringLiteral("汉语发音"), sPanel1), QStringLiteral("sCheckBox1"));
    sCheckBox2 = named(new QCheckBox(QStringLiteral("随机顺序"), sPanel1), QStringLiteral("sCheckBox2"));
    sCheckBox3 = named(new QCheckBox(QStringLiteral("输出歌词"), sPanel1), QStringLiteral("sCheckBox3"));
    g->addWidget(textLabel(sPanel1, QStringLiteral("学习课程:")), 0, 0);
    g->addWidget(SelLessonLabel, 0, 1, 1, 3);
    g->addWidget(textLabel(sPanel1, QStringLiteral("学习内容:")), 0, 4);
    g->addWidget(sRadioButton1, 0, 5);
    g->addWidget(sRadioButton2, 0, 6);
    g->addWidget(textLabel(sPanel1, QStringLiteral("朗读速度")), 0, 7);
    g->addWidget(sTrackBar1, 0, 8);
    g->addWidget(sLabel2, 1, 0);
    g->addWidget(sSpinEdit1, 1, 1);
    g->addWidget(textLabel(sPanel1, QStringLiteral("汉语发音次数:")), 1, 2);
    g->addWidget(sSpinEdit2, 1, 3);
    g->addWidget(textLabel(sPanel1, QStringLiteral("朗读间隔时间:")), 1, 4);
    g->addWidget(sSpinEdit3, 1, 5);
    g->addWidget(sCheckBox1, 1, 6);
    g->addWidget(sCheckBox2, 1, 7);
    g->addWidget(sCheckBox3, 1, 8);
    g->setColumnStretch(8, 1);
    root->addWidget(sPanel1);

    sPanel2 = panel(this, QStringLiteral("sPanel2"));
    auto* lists = new QGridLayout(sPanel2);
    auto combo = [this](const char* name, const QStringList& items) {
        auto* c = named(new QComboBox(sPanel2), QLatin1String(name));
        c->addItems(items);
        return c;
    };
    sComboBox1 = combo("sComboBox1", {QStringLiteral("英语→汉语"), QStringLiteral("汉语→英语")});
    sComboBox2 = combo("sComboBox2", {QStringLiteral("MP3")});
    sComboBox3 = combo("sComboBox3", {QStringLiteral("Unicode格式编码"), QStringLiteral("ANSI格式编码")});
    sComboBox4 = combo("sComboBox4", {});
    lists->addWidget(textLabel(sPanel2, QStringLiteral("发音顺序:")), 0, 0);
    lists->addWidget(sComboBox1, 0, 1);
    lists->addWidget(textLabel(sPanel2, QStringLiteral("输出格式:")), 0, 2);
    lists->addWidget(sComboBox2, 0, 3);
    lists->addWidget(textLabel(sPanel2, QStringLiteral("歌词编码:")), 1, 0);
    lists->addWidget(sComboBox3, 1, 1);
    lists->addWidget(textLabel(sPanel2, QStringLiteral("音频参数:")), 1, 2);
    lists->addWidget(sComboBox4, 1, 3);
    root->addWidget(sPanel2);

    auto* progress = new QHBoxLayout;
    sGauge1 = named(new QProgressBar(this), QStringLiteral("sGauge1"));
    progress->addWidget(textLabel(this, QStringLiteral("转换进度:")));
    progress->addWidget(sGauge1, 1);
    root->addLayout(progress);

    auto* out = new QHBoxLayout;
    Edit_OutFile = named(new QLineEdit(this), QStringLiteral("Edit_OutFile"));
    Edit_OutFile->setReadOnly(true);
    sButton1 = bitButton(this, QStringLiteral("sButton1"), QStringLiteral("打开文件夹"));
    sButton2 = bitButton(this, QStringLiteral("sButton2"), QStringLiteral("设置"));
    out->addWidget(textLabel(this, QStringLiteral("保存位置:")));
    out->addWidget(Edit_OutFile, 1);
    out->addWidget(sButton1);
    out->addWidget(sButton2);
    root->addLayout(out);

    auto* run = new QHBoxLayout;
    sBitBtn1 = bitButton(this, QStringLiteral("sBitBtn1"), QStringLiteral("开 始"));
    sBitBtn1->setIcon(GlyphIcon(QStringLiteral("▶"), QColor(0x2E, 0x9E, 0x4A), 24));
    sBitBtn1->setMinimumWidth(120);
    TimeLabel = label(this, QStringLiteral("TimeLabel"), QStringLiteral("00:00:00"));
    run->addWidget(sBitBtn1);
    run->addWidget(TimeLabel);
    run->addStretch(1);
    root->addLayout(run);

    for (QLabel** l : {&FD_DispLabel, &FD_RomanLabel, &FD_ChineseLabel}) {
        const char* name = l == &FD_DispLabel    ? "FD_DispLabel"
                           : l == &FD_RomanLabel ? "FD_RomanLabel"
                                                 : "FD_ChineseLabel";
        *l = label(this, QLatin1String(name));
        (*l)->setAlignment(Qt::AlignCenter);
        (*l)->setWordWrap(true);
        root->addWidget(*l, l == &FD_RomanLabel ? 0 : 1);
    }
}

void TVoiceOutFrame::wire() {
    WatchLessonLabel(SelLessonLabel, s_.dialogs, [this] {
        if (host())
            host()->popupCatalogue(
                content_ == lesson::LessonContent::Sentences ? CatalogueKind::Sentence : CatalogueKind::Word,
                QCursor::pos());
    });
    connect(sRadioButton1, &QRadioButton::clicked, this, [this] { chooseContent(lesson::LessonContent::Words); });
    connect(sRadioButton2, &QRadioButton::clicked, this, [this] { chooseContent(lesson::LessonContent::Sentences); });
    connect(sTrackBar1, &QSlider::valueChanged, this, [this](int position) {
        if (loading_) return;
        SystemSettings(s_.settings).storeSpeechRate(s_.shell, position);
    });
    const std::pair<QSpinBox*, const Setting<int>*> spins[] = {{sSpinEdit1, &settings_.qvSpeakCiShu},
                                                               {sSpinEdit2, &settings_.chiSpeakCiShu},
                                                               {sSpinEdit3, &settings_.jgTime}};
    for (const auto& [edit, key] : spins)
        connect(edit, &QSpinBox::valueChanged, this, [this, key = *key](int v) {
            if (!loading_) key.set(v);
        });
    connect(sCheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) settings_.speakChinese.set(on);
    });
    connect(sCheckBox2, &QCheckBox::clicked, this, [this](bool on) {
        if (loading_) return;
        settings_.course.randomOrder.set(on);
        Timer1.start();
    });
    connect(sCheckBox3, &QCheckBox::clicked, this, [this](bool on) {
        if (!loading_) settings_.outLrc.set(on);
    });
    connect(sComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (loading_) return;
        settings_.firstSpeak.set(index);
        // Chinese first means the Chinese clips are spoken.
        if (index == 1) sCheckBox1->setChecked(true);
    });
    connect(sComboBox3, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!loading_) settings_.lrcOutputFormat.set(index);
    });
    connect(sButton1, &QPushButton::clicked, this, [this] {
        QDir().mkpath(outputFolder());
        s_.desktop.openFolder(outputFolder());
    });
    connect(sButton2, &QPushButton::clicked, this, &TVoiceOutFrame::showOutDirForm);
    connect(sBitBtn1, &QPushButton::clicked, this, &TVoiceOutFrame::StartButtonClick);

    connect(&job_, &mp3::Mp3Job::rowStarted, this, &TVoiceOutFrame::showRow);
    connect(&job_, &mp3::Mp3Job::failed, this, [this](const QString& message) {
        sGauge1->reset();
        s_.dialogs.messageBox(message, QStringLiteral("提示"), MsgIcon::Question, MsgButton::Ok, this);
    });
    connect(&job_, &mp3::Mp3Job::finished, this, &TVoiceOutFrame::jobFinished);
}

// ---- module protocol

void TVoiceOutFrame::StartModule() {
    {
        FlagScope loading(loading_);
        sLabel2->setText(QStringLiteral("英语发音次数:"));
        content_ = settings_.course.content();
        (content_ == lesson::LessonContent::Sentences ? sRadioButton2 : sRadioButton1)->setChecked(true);
        SelLessonLabel->setText(settings_.course.keysFor(content_).lessonName());
        sTrackBar1->setRange(-50, 50);
        sTrackBar1->setValue(s_.shell.speechRate);
        sSpinEdit1->setValue(settings_.qvSpeakCiShu());
        sSpinEdit2->setValue(settings_.chiSpeakCiShu());
        sSpinEdit3->setValue(settings_.jgTime());
        sCheckBox1->setEnabled(true);
        sCheckBox1->setChecked(settings_.speakChinese());
        sComboBox1->setCurrentIndex(qBound(0, settings_.firstSpeak(), 1));
        sCheckBox2->setChecked(settings_.course.randomOrder());
        sCheckBox3->setChecked(settings_.outLrc());
        sComboBox3->setCurrentIndex(qBound(0, settings_.lrcOutputFormat(), 1));
        sComboBox4->clear();
        sComboBox4->addItem(QStringLiteral("128kBPS, 44kHz, Stereo"));
        sComboBox4->setCurrentIndex(0);
        QDir().mkpath(outputFolder());
        showOutputFolder();
        clearItem();
        applyFonts();
    }
    Timer1.start();
    if (s_.shell.hintCounter > 0) Timer_Hint.start();
}

void TVoiceOutFrame::LeaveModule() {
    for (QTimer* t : {&Timer1, &TimeTimer, &Timer_Hint}) t->stop();
    if (outDirForm_) outDirForm_->reject();
    if (job_.isRunning()) {
        // The learner leaves mid-job: the output and the lyric file keep what was made so far.
        disconnect(&job_, nullptr, this, nullptr);
        job_.stop();
        job_.waitForDone();
    }
    if (s_.soundService) s_.soundService->StopClip();
    lesson_.close();
}

std::optional<CourseChoice> TVoiceOutFrame::currentCourse(CatalogueKind kind) const {
    return settings_.course
        .keysFor(kind == CatalogueKind::Sentence ? lesson::LessonContent::Sentences : lesson::LessonContent::Words)
        .choice();
}

void TVoiceOutFrame::CourseChosen(CatalogueKind kind, const CourseChoice& choice) {
    if (job_.isRunning()) return;
    const lesson::LessonContent chosen =
        kind == CatalogueKind::Sentence ? lesson::LessonContent::Sentences : lesson::LessonContent::Words;
    settings_.course.keysFor(chosen).store(choice);
    // The label shows what is loaded: a lesson of the other catalogue switches the content.
    if (chosen != content_) {
        content_ = chosen;
        settings_.course.defLearn.set(int(chosen));
        FlagScope loading(loading_);
        (chosen == lesson::LessonContent::Sentences ? sRadioButton2 : sRadioButton1)->setChecked(true);
    }
    SelLessonLabel->setText(choice.lessonName);
    sGauge1->reset();
    Timer1.start();
}

void TVoiceOutFrame::ApplyScheme(const ColorScheme&) {
    applyFonts();
}

void TVoiceOutFrame::applyFonts() {
    FD_DispLabel->setFont(designFont(QStringLiteral("QvTahoma"), 24, true));
    FD_RomanLabel->setFont(designFont(QStringLiteral("QvFrench Phonetic"), 18));
    FD_ChineseLabel->setFont(designFont(QStringLiteral("宋体"), 20));
}

// ---- lesson

void TVoiceOutFrame::Timer1Timer() {
    Timer1.stop();
    if (job_.isRunning()) return;
    {
        FlagScope loading(loading_);
        clearItem();
        lesson_.load(s_, content_, settings_.course.keysFor(content_).choice(),
                     settings_.course.randomOrder());
        sGauge1->setRange(1, qMax(1, lesson_.count()));
        sGauge1->setFormat(QStringLiteral("%v/%1").arg(lesson_.count()));
        sGauge1->reset();
        TimeLabel->setText(QStringLiteral("00:00:00"));
        // The first row shows with the gauge still empty.
        showRow(1);
    }
}

void TVoiceOutFrame::clearItem() {
    for (QLabel* l : {FD_DispLabel, FD_RomanLabel, FD_ChineseLabel}) l->clear();
}

void TVoiceOutFrame::showRow(int row) {
    if (row < 1 || row > lesson_.count()) return;
    const lesson::LessonItem& item = lesson_.items()[row - 1];
    FD_DispLabel->setText(item.text);
    FD_RomanLabel->setText(item.phonetic);
    FD_ChineseLabel->setText(item.meaningLine());
    if (!loading_) sGauge1->setValue(row);
}

void TVoiceOutFrame::chooseContent(lesson::LessonContent content) {
    if (loading_) return;
    settings_.course.defLearn.set(int(content));
    content_ = content;
    SelLessonLabel->setText(settings_.course.keysFor(content).lessonName());
    if (content == lesson::LessonContent::Words && s_.soundService) s_.soundService->StopClip();
    Timer1.start();
}

void TVoiceOutFrame::Timer_HintTimer() {
    Timer_Hint.stop();
    ShowCourseHint(s_.dialogs, SelLessonLabel, this);
}

// ---- output folder

QString TVoiceOutFrame::outputFolder() const {
    return settings_.outputFolder();
}

void TVoiceOutFrame::showOutputFolder() {
    Edit_OutFile->setText(QDir::toNativeSeparators(outputFolder()));
}

void TVoiceOutFrame::showOutDirForm() {
    if (outDirForm_) return;
    auto* form = new TOutDirForm(s_.dialogs, s_.settings, outputFolder(), this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    const QWidget* area = parentWidget() ? parentWidget() : this;
    form->move(
        TSystemSetForm::centredPosition(QRect(area->mapToGlobal(QPoint(0, 0)), area->size()), form->size()));
    connect(form, &TOutDirForm::folderChosen, this, [this] { showOutputFolder(); });
    outDirForm_ = form;
    form->open();
}

// ---- the job

void TVoiceOutFrame::setJobControlsEnabled(bool on) {
    for (QWidget* w : {static_cast<QWidget*>(sPanel1), static_cast<QWidget*>(sPanel2),
                       static_cast<QWidget*>(sButton1), static_cast<QWidget*>(sButton2)})
        w->setEnabled(on);
}

mp3::Mp3JobInput TVoiceOutFrame::jobInput() const {
    mp3::Mp3JobInput in;
    for (const lesson::LessonItem& item : lesson_.items())
        in.rows << mp3::JobRow{item.text, item.meaning, item.soundForeign, item.soundChinese};
    in.foreignCount = sSpinEdit1->value();
    in.chineseCount = sSpinEdit2->value();
    in.speakChinese = settings_.speakChinese();
    in.chineseFirst = sComboBox1->currentIndex() == 1;
    const int interval = sSpinEdit3->value();
    in.leadInFile = s_.folder.path(QStringLiteral("MuteData\\1.MP3"));
    in.gapFile =
        s_.folder.path(QStringLiteral("MuteData\\%1.MP3").arg(interval >= 1 && interval <= 4 ? interval : 5));
    in.clipFile = s_.folder.path(QStringLiteral("temp\\Temp_File.mp3"));
    const lesson::CourseKeys& keys = settings_.course.keysFor(content_);
    in.bookName = keys.bookName();
    in.lessonName = keys.lessonName();
    in.files = mp3::MakeJobFiles(outputFolder(), in.bookName, in.lessonName,
                                       content_ == lesson::LessonContent::Sentences);
    in.audio = media::parseAudioParameters(sComboBox4->currentText()).value_or(media::Mp3Settings{});
    in.writeLyrics = sCheckBox3->isChecked();
    in.lyricEncoding =
        sComboBox3->currentIndex() == 1 ? mp3::LrcEncoding::Ansi : mp3::LrcEncoding::Utf8;
    return in;
}

void TVoiceOutFrame::StartButtonClick() {
    if (job_.isRunning()) {
        // Ends after the block being written; jobFinished() then restores the frame.
        sBitBtn1->setEnabled(false);
        job_.stop();
        return;
    }
    if (loading_ || lesson_.count() == 0) return;
    setJobControlsEnabled(false);
    QDir().mkpath(s_.folder.path(QStringLiteral("temp")));
    startTick_ = s_.clock.tickCount();
    showElapsed();
    TimeTimer.start();
    sGauge1->reset();
    sBitBtn1->setText(QStringLiteral("停 止"));
    sBitBtn1->setIcon(GlyphIcon(QStringLiteral("■"), QColor(0xC8, 0x2E, 0x2E), 24));
    showRow(1);
    job_.start(jobInput());
}

void TVoiceOutFrame::jobFinished(const mp3::Mp3JobResult&) {
    setJobControlsEnabled(true);
    TimeTimer.stop();
    showElapsed();
    sBitBtn1->setEnabled(true);
    sBitBtn1->setText(QStringLiteral("开 始"));
    sBitBtn1->setIcon(GlyphIcon(QStringLiteral("▶"), QColor(0x2E, 0x9E, 0x4A), 24));
    if (s_.soundService) s_.soundService->PlayFeedbackSound(2, QStringLiteral("ok.wav"));
}

void TVoiceOutFrame::TimeTimerTimer() {
    showElapsed();
}

void TVoiceOutFrame::showElapsed() {
    const quint32 seconds = (s_.clock.tickCount() - startTick_) / 1000;
    TimeLabel->setText(QStringLiteral("%1:%2:%3")
                           .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                           .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

}  // namespace qv
