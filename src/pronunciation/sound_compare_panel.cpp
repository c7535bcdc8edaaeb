/*
 * Lays out the widgets of the sound comparison and ties them to a SoundCompareFlow. Presses on
 * record and listen go down to the flow, while its signals come back to draw or erase the two
 * pictures, move the gauge and relabel the record button. The flow asks for each picture panel's
 * size through a callback, so a resize needs no notice from here. The speak button is the
 * exception: its press leaves as a signal, because the owning module decides what to play.
 */
#include "sound_compare_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/app_services.h"
#include "app/widgets/recorder_controls.h"
#include "media/record_button.h"
#include "platform/fonts.h"

namespace qv::pronunciation {

using media::RecordToggle;

DrawPanel::DrawPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(90);
}

// Keeps the picture and its left edge and only schedules the repaint; paintEvent does the drawing,
// so the picture survives being covered or resized.
void DrawPanel::draw(const QImage& picture, int left) {
    picture_ = picture;
    left_ = left;
    update();
}

// A null image is the "no picture" state that paintEvent and hasPicture test. left_ keeps its old
// value, which does not matter because draw sets both together.
void DrawPanel::erase() {
    picture_ = QImage();
    update();
}

void DrawPanel::paintEvent(QPaintEvent* event) {
    // The frame is painted first, so that the picture lies over it. The picture goes in unscaled
    // from y = 0, and whatever exceeds the widget is clipped.
    QFrame::paintEvent(event);
    if (picture_.isNull()) return;
    QPainter p(this);
    p.drawImage(left_, 0, picture_);
}

namespace {

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFont(designFont(QString::fromUtf8("宋体"), 14));
    b->setMinimumHeight(30);
    return b;
}

QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(designFont(QString::fromUtf8("宋体"), 13));
    return l;
}

}  // namespace

SoundComparePanel::SoundComparePanel(SoundCompareFlow& flow, AppServices& services, QWidget* parent)
    : QWidget(parent), flow_(flow) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    DrawPanel1 = new DrawPanel(this);
    DrawPanel1->setObjectName(QStringLiteral("DrawPanel1"));
    DrawPanel2 = new DrawPanel(this);
    DrawPanel2->setObjectName(QStringLiteral("DrawPanel2"));
    layout->addWidget(DrawPanel1, 1);
    layout->addWidget(DrawPanel2, 1);

    auto* buttons = new QHBoxLayout;
    speakButton_ = button("sBitBtnSpeak", QStringLiteral("朗 读"), this);
    recordButton_ = button("sBitBtnRecord", RecordToggle::recordCaption(), this);
    listenButton_ = button("sBitBtnListen", RecordToggle::listenCaption(), this);
    buttons->addWidget(speakButton_);
    buttons->addWidget(recordButton_);
    buttons->addWidget(listenButton_);
    layout->addLayout(buttons);

    gauge_ = new QProgressBar(this);
    gauge_->setObjectName(QStringLiteral("sGauge1"));
    // The range is the recording limit itself, so a value from gaugeChanged goes in without
    // scaling. QProgressBar ignores a value outside its range, so one past the limit leaves the
    // bar where it stood.
    gauge_->setRange(0, SoundCompare::kRecordingLimitMs);
    gauge_->setValue(0);
    gauge_->setTextVisible(false);
    gauge_->setFixedHeight(12);
    layout->addWidget(gauge_);

    auto* devices = new QGridLayout;
    ComboInputDevices = new QComboBox(this);
    ComboInputDevices->setObjectName(QStringLiteral("ComboInputDevices"));
    ComboInputChannels = new QComboBox(this);
    ComboInputChannels->setObjectName(QStringLiteral("ComboInputChannels"));
    SliderVolume1 = new QSlider(Qt::Vertical, this);
    SliderVolume1->setObjectName(QStringLiteral("SliderVolume1"));
    // Top is 0: the slider shows 100 minus the channel's volume.
    SliderVolume1->setInvertedAppearance(true);
    SliderVolume1->setRange(0, 100);
    SliderVolume1->setFixedHeight(64);
    devices->addWidget(label(QStringLiteral("录音设备:"), this), 0, 0);
    devices->addWidget(ComboInputDevices, 0, 1);
    devices->addWidget(label(QStringLiteral("音源选择:"), this), 1, 0);
    devices->addWidget(ComboInputChannels, 1, 1);
    devices->addWidget(label(QStringLiteral("音 量"), this), 0, 2, Qt::AlignHCenter);
    devices->addWidget(SliderVolume1, 0, 3, 2, 1, Qt::AlignHCenter);
    devices->setColumnStretch(1, 1);
    layout->addLayout(devices);

    connect(speakButton_, &QPushButton::clicked, this, &SoundComparePanel::speakClicked);
    // Both indexes are read at the moment of the press, so the latest choice counts. An empty box
    // gives -1.
    connect(recordButton_, &QPushButton::clicked, &flow_, [this] {
        flow_.pressRecord(ComboInputDevices->currentIndex(), ComboInputChannels->currentIndex());
    });
    connect(listenButton_, &QPushButton::clicked, &flow_, &SoundCompareFlow::pressListen);
    // The recorder is optional: without one, recorderControls_ stays null and start() skips the
    // device lists.
    if (services.recorder)
        recorderControls_ = new RecorderControls(*services.recorder, services.dialogs, ComboInputDevices,
                                                 ComboInputChannels, SliderVolume1, this);

    // A panel gone before its flow has nothing left to measure.
    flow_.setPanelSizes([view = QPointer<SoundComparePanel>(this)](int panel) {
        // The empty size is also what the flow uses when no size function is set.
        return view ? view->drawPanel(panel)->size() : QSize();
    });
    // With this panel as the context object, the connections end when it is destroyed, even if the
    // flow lives on.
    connect(&flow_, &SoundCompareFlow::pictureErased, this, [this](int panel) { drawPanel(panel)->erase(); });
    connect(&flow_, &SoundCompareFlow::pictureDrawn, this,
            [this](int panel, const QImage& picture, int left) { drawPanel(panel)->draw(picture, left); });
    connect(&flow_, &SoundCompareFlow::gaugeChanged, gauge_, &QProgressBar::setValue);
    connect(&flow_, &SoundCompareFlow::recordCaptionChanged, recordButton_, &QPushButton::setText);
}

// Fills the device lists first and then has the flow reset the recorder. The reset runs even when
// there are no recorder controls.
void SoundComparePanel::start() {
    if (recorderControls_) recorderControls_->FillInputDevices();
    flow_.resetRecorder();
}

}  // namespace qv::pronunciation
