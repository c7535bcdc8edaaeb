#include "sound_compare_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/app_services.h"
#include "app/widgets/recorder_controls.h"
#include "media/record_button.h"
#include "media/sound_play.h"
#include "media/sound_recorder.h"
#include "media/sound_service.h"
#include "platform/color_scheme.h"
#include "platform/fonts.h"

namespace qv::pronunciation {

using media::RecordToggle;

DrawPanel::DrawPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setMinimumHeight(90);
}

void DrawPanel::draw(const QImage& picture, int left) {
    picture_ = picture;
    left_ = left;
    update();
}

void DrawPanel::erase() {
    picture_ = QImage();
    update();
}

void DrawPanel::paintEvent(QPaintEvent* event) {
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

SoundComparePanel::SoundComparePanel(AppServices& services, QWidget* parent) : QWidget(parent), s_(services) {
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
    connect(recordButton_, &QPushButton::clicked, this, &SoundComparePanel::recordClicked);
    connect(listenButton_, &QPushButton::clicked, this, &SoundComparePanel::listenClicked);
    if (s_.recorder) {
        recorderControls_ = new RecorderControls(*s_.recorder, s_.dialogs, ComboInputDevices,
                                                 ComboInputChannels, SliderVolume1, this);
        recordToggle_ = std::make_unique<RecordToggle>(*s_.recorder);
        connect(s_.recorder, &media::SoundRecorder::recordingDuration, this,
                &SoundComparePanel::recordingProgress);
        connect(s_.recorder, &media::SoundRecorder::recordingFinalizationDone, this,
                &SoundComparePanel::recordingFinished);
    }
    if (s_.sound)
        connect(s_.sound, &media::SoundPlay::WaveformReady, this, &SoundComparePanel::waveformReady);
}

SoundComparePanel::~SoundComparePanel() = default;

void SoundComparePanel::start(const ColorScheme& scheme) {
    applyScheme(scheme);
    if (recorderControls_) recorderControls_->FillInputDevices();
    if (s_.recorder) s_.recorder->reset();
}

void SoundComparePanel::applyScheme(const ColorScheme& scheme) {
    waveBackground_ = scheme.mainColor();
    waveLine_ = scheme.titleShadow;
    giveWaveformColors(SoundCompare::kModelPlayer);
    giveWaveformColors(SoundCompare::kRecordingPlayer);
}

void SoundComparePanel::giveWaveformColors(int player) {
    if (s_.sound) s_.sound->setWaveformColors(player, waveBackground_, waveLine_);
}

void SoundComparePanel::leave() {
    if (!s_.recorder) return;
    s_.recorder->endRecordedSoundPlayback();
    // A recording left running would go on filling memory with nobody to stop it.
    if (recordToggle_ && recordToggle_->recording()) recordToggle_->pressRecord(-1, -1);
}

void SoundComparePanel::pressItem(const QString& item) {
    const SoundCompare::Erase erase = logic_.pressItem(item);
    if (s_.sound) {
        s_.sound->stop(SoundCompare::kModelPlayer);
        s_.sound->close(SoundCompare::kModelPlayer);
    }
    if (erase.model) DrawPanel1->erase();
    if (erase.recording) DrawPanel2->erase();
}

void SoundComparePanel::playModel(const QByteArray& sound, const QString& tempName) {
    if (!s_.sound || !s_.soundService) return;
    const int player = SoundCompare::kModelPlayer;
    if (!s_.soundService->loadThroughTempFile(player, tempName, sound)) return;
    s_.sound->play(player);
    s_.sound->analyzeWaveform(player, DrawPanel1->width());
}

void SoundComparePanel::recordClicked() {
    DrawPanel2->erase();
    logic_.pressRecord();
    if (!recordToggle_) return;
    giveWaveformColors(SoundCompare::kRecordingPlayer);
    const bool stopping = recordToggle_->recording();
    recordToggle_->pressRecord(ComboInputDevices->currentIndex(), ComboInputChannels->currentIndex());
    if (stopping) gauge_->setValue(0);
    showRecordCaption();
}

void SoundComparePanel::listenClicked() {
    if (!recordToggle_) return;
    if (recordToggle_->recording()) gauge_->setValue(0);
    recordToggle_->pressListen();
    showRecordCaption();
}

void SoundComparePanel::showRecordCaption() {
    recordButton_->setText(recordToggle_ ? recordToggle_->caption() : RecordToggle::recordCaption());
}

void SoundComparePanel::recordingProgress(int milliseconds) {
    const SoundCompare::Progress p = SoundCompare::recordingProgress(milliseconds);
    gauge_->setValue(p.gauge);
    if (p.stop && recordToggle_ && recordToggle_->recording()) recordButton_->click();
}

void SoundComparePanel::recordingFinished(int result) {
    if (result != 0 || !s_.sound || !s_.recorder) return;
    const int player = SoundCompare::kRecordingPlayer;
    if (!s_.sound->loadRecording(player, *s_.recorder)) return;
    s_.sound->analyzeWaveform(player, DrawPanel2->width());
}

void SoundComparePanel::waveformReady(int player, int width) {
    const auto picture = logic_.waveformReady(player, width);
    if (!picture || !s_.sound) return;
    giveWaveformColors(SoundCompare::kModelPlayer);
    giveWaveformColors(SoundCompare::kRecordingPlayer);
    DrawPanel* panel = picture->panel == 1 ? DrawPanel1 : DrawPanel2;
    const auto left = logic_.pictureLeft(panel->width());
    if (!left) return;
    panel->draw(s_.sound->waveformBitmap(picture->player, panel->size()), *left);
}

}  // namespace qv::pronunciation
