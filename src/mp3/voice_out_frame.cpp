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
#include <functional>

#include "app/glyph_icon.h"
#include "app/lesson_label.h"
#include "app/module_host.h"
#include "app/shell_state.h"
#include "app/system_set_form.h"
#include "app/widgets/out_dir_form.h"
#include "app/widgets/page_widgets.h"
#include "platform/dialogs.h"
#include "platform/flag_scope.h"
#include "platform/fonts.h"

namespace qv {

using namespace pages;
using lesson::LessonContent;

namespace {

QLabel* textLabel(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

// A widget's change handed to the backend's setter, except while the frame fills its widgets.
template <class T>
std::function<void(T)> UnlessLoading(const bool& loading, mp3::Mp3Making& making,
                                     void (mp3::Mp3Making::*apply)(T)) {
    return [&loading, &making, apply](T value) {
        if (!loading) (making.*apply)(value);
    };
}

}  // namespace

TVoiceOutFrame::TVoiceOutFrame(AppServices& services, QWidget* parent)
    : ModuleFrame(parent), s_(services), making_(services, this) {
    making_.setDialogParent(this);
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
    sSpinEdit1 = countSpin(sPanel1, QStringLiteral("sSpinEdit1"), mp3::Mp3Making::kMaxCount);
    sSpinEdit2 = countSpin(sPanel1, QStringLiteral("sSpinEdit2"), mp3::Mp3Making::kMaxCount);
    sSpinEdit3 = countSpin(sPanel1, QStringLiteral("sSpinEdit3"), mp3::Mp3Making::kMaxPause);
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
    sComboBox2 = combo("sComboBox2", mp3::Mp3Making::formats());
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
                making_.content() == LessonContent::Sentences ? CatalogueKind::Sentence : CatalogueKind::Word,
                QCursor::pos());
    });
    // The learner's choices go to the settings through the backend; none while the widgets are
    // being filled from them.
    const auto unlessLoading = [this](auto apply) { return UnlessLoading(loading_, making_, apply); };
    connect(sRadioButton1, &QRadioButton::clicked, this, [this] {
        if (!loading_) making_.chooseContent(LessonContent::Words);
    });
    connect(sRadioButton2, &QRadioButton::clicked, this, [this] {
        if (!loading_) making_.chooseContent(LessonContent::Sentences);
    });
    connect(sTrackBar1, &QSlider::valueChanged, this, unlessLoading(&mp3::Mp3Making::setSpeed));
    connect(sSpinEdit1, &QSpinBox::valueChanged, this, unlessLoading(&mp3::Mp3Making::setForeignCount));
    connect(sSpinEdit2, &QSpinBox::valueChanged, this, unlessLoading(&mp3::Mp3Making::setChineseCount));
    connect(sSpinEdit3, &QSpinBox::valueChanged, this, unlessLoading(&mp3::Mp3Making::setPauseSeconds));
    connect(sCheckBox1, &QCheckBox::toggled, this, unlessLoading(&mp3::Mp3Making::setSpeakChinese));
    connect(sCheckBox2, &QCheckBox::clicked, this, unlessLoading(&mp3::Mp3Making::setRandomOrder));
    connect(sCheckBox3, &QCheckBox::clicked, this, unlessLoading(&mp3::Mp3Making::setWriteLyrics));
    connect(sComboBox1, &QComboBox::currentIndexChanged, this, unlessLoading(&mp3::Mp3Making::setFirstSpeak));
    connect(sComboBox3, &QComboBox::currentIndexChanged, this,
            unlessLoading(&mp3::Mp3Making::setLyricEncoding));
    connect(sButton1, &QPushButton::clicked, &making_, &mp3::Mp3Making::openOutputFolder);
    connect(sButton2, &QPushButton::clicked, this, &TVoiceOutFrame::showOutDirForm);
    connect(sBitBtn1, &QPushButton::clicked, this, &TVoiceOutFrame::StartButtonClick);

    connect(&making_, &mp3::Mp3Making::courseShown, this, &TVoiceOutFrame::showCourse);
    connect(&making_, &mp3::Mp3Making::lessonLoaded, this, &TVoiceOutFrame::showLesson);
    connect(&making_, &mp3::Mp3Making::itemShown, this, &TVoiceOutFrame::showItem);
    connect(&making_, &mp3::Mp3Making::progressShown, sGauge1, &QProgressBar::setValue);
    connect(&making_, &mp3::Mp3Making::stateChanged, this, &TVoiceOutFrame::showState);
    connect(&making_, &mp3::Mp3Making::elapsedShown, TimeLabel, &QLabel::setText);
    connect(&making_, &mp3::Mp3Making::speakChineseShown, this, [this](bool on) {
        const QSignalBlocker quiet(sCheckBox1);
        sCheckBox1->setChecked(on);
    });
    connect(&making_, &mp3::Mp3Making::failed, sGauge1, &QProgressBar::reset);
    connect(&making_, &mp3::Mp3Making::hintDue, this,
            [this] { ShowCourseHint(s_.dialogs, SelLessonLabel, this); });
}

// ---- module protocol

void TVoiceOutFrame::StartModule() {
    {
        FlagScope loading(loading_);
        const mp3::VoiceOutSettings& settings = making_.settings();
        sLabel2->setText(QStringLiteral("英语发音次数:"));
        sTrackBar1->setRange(-50, 50);
        sTrackBar1->setValue(s_.shell.speechRate);
        sSpinEdit1->setValue(making_.foreignCount());
        sSpinEdit2->setValue(making_.chineseCount());
        sSpinEdit3->setValue(making_.pauseSeconds());
        sCheckBox1->setEnabled(true);
        sCheckBox1->setChecked(settings.speakChinese());
        sComboBox1->setCurrentIndex(making_.firstSpeakIndex());
        sCheckBox2->setChecked(settings.course.randomOrder());
        sCheckBox3->setChecked(settings.outLrc());
        sComboBox3->setCurrentIndex(making_.lyricEncodingIndex());
        sComboBox4->clear();
        sComboBox4->addItems(mp3::Mp3Making::audioParameters());
        sComboBox4->setCurrentIndex(0);
        showItem({});
        applyFonts();
    }
    making_.Start();
    showOutputFolder();
}

void TVoiceOutFrame::LeaveModule() {
    if (outDirForm_) outDirForm_->reject();
    making_.Leave();
}

std::optional<CourseChoice> TVoiceOutFrame::currentCourse(CatalogueKind kind) const {
    return making_.currentCourse(kind == CatalogueKind::Sentence ? LessonContent::Sentences
                                                                 : LessonContent::Words);
}

void TVoiceOutFrame::CourseChosen(CatalogueKind kind, const CourseChoice& choice) {
    if (making_.chooseCourse(
            kind == CatalogueKind::Sentence ? LessonContent::Sentences : LessonContent::Words, choice))
        sGauge1->reset();
}

void TVoiceOutFrame::ApplyScheme(const ColorScheme&) {
    applyFonts();
}

void TVoiceOutFrame::applyFonts() {
    FD_DispLabel->setFont(designFont(QStringLiteral("QvTahoma"), 24, true));
    FD_RomanLabel->setFont(designFont(QStringLiteral("QvFrench Phonetic"), 18));
    FD_ChineseLabel->setFont(designFont(QStringLiteral("宋体"), 20));
}

// ---- what the backend reports

void TVoiceOutFrame::showCourse(LessonContent content, const QString& lessonName) {
    // Only a click chooses the content; checking the button here does not.
    (content == LessonContent::Sentences ? sRadioButton2 : sRadioButton1)->setChecked(true);
    SelLessonLabel->setText(lessonName);
}

void TVoiceOutFrame::showLesson(int count) {
    sGauge1->setRange(1, qMax(1, count));
    sGauge1->setFormat(QStringLiteral("%v/%1").arg(count));
    sGauge1->reset();
    TimeLabel->setText(QStringLiteral("00:00:00"));
}

void TVoiceOutFrame::showItem(const lesson::LessonItem& item) {
    FD_DispLabel->setText(item.text);
    FD_RomanLabel->setText(item.shownPhonetic);
    FD_ChineseLabel->setText(item.meaningLine());
}

void TVoiceOutFrame::showState(mp3::Mp3Making::State state) {
    const bool running = state == mp3::Mp3Making::State::Running;
    for (QWidget* w : {static_cast<QWidget*>(sPanel1), static_cast<QWidget*>(sPanel2),
                       static_cast<QWidget*>(sButton1), static_cast<QWidget*>(sButton2)})
        w->setEnabled(!running);
    if (running) sGauge1->reset();
    sBitBtn1->setEnabled(true);
    sBitBtn1->setText(running ? QStringLiteral("停 止") : QStringLiteral("开 始"));
    sBitBtn1->setIcon(running ? GlyphIcon(QStringLiteral("■"), QColor(0xC8, 0x2E, 0x2E), 24)
                              : GlyphIcon(QStringLiteral("▶"), QColor(0x2E, 0x9E, 0x4A), 24));
}

// ---- output folder

void TVoiceOutFrame::showOutputFolder() {
    Edit_OutFile->setText(QDir::toNativeSeparators(making_.outputFolder()));
}

void TVoiceOutFrame::showOutDirForm() {
    if (outDirForm_) return;
    auto* form = new TOutDirForm(s_.dialogs, s_.settings, making_.outputFolder(), this);
    form->setAttribute(Qt::WA_DeleteOnClose);
    const QWidget* area = parentWidget() ? parentWidget() : this;
    form->move(
        TSystemSetForm::centredPosition(QRect(area->mapToGlobal(QPoint(0, 0)), area->size()), form->size()));
    connect(form, &TOutDirForm::folderChosen, this, [this] { showOutputFolder(); });
    outDirForm_ = form;
    form->open();
}

// ---- the job

void TVoiceOutFrame::StartButtonClick() {
    if (making_.running()) {
        // Ends after the block being written; the finished state then restores the frame.
        sBitBtn1->setEnabled(false);
        making_.stop();
        return;
    }
    making_.start();
}

}  // namespace qv
