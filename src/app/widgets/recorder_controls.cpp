#include "recorder_controls.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSlider>
#include <utility>

#include "app/after_first_paint.h"
#include "media/sound_recorder.h"
#include "platform/dialogs.h"

namespace qv {

RecorderControls::RecorderControls(media::SoundRecorder& recorder, Dialogs& dialogs, QComboBox* devices,
                                   QComboBox* channels, QSlider* volume, QObject* parent)
    : QObject(parent),
      recorder_(recorder),
      dialogs_(dialogs),
      devices_(devices),
      channels_(channels),
      volume_(volume) {
    volume_->setRange(0, 100);
    connect(devices_, &QComboBox::activated, this, &RecorderControls::deviceChosen);
    connect(channels_, &QComboBox::activated, this, &RecorderControls::channelChosen);
    connect(volume_, &QSlider::valueChanged, this, [this](int position) {
        if (!filling_) sliderMoved(position);
    });
}

void RecorderControls::FillInputDevices() {
    if (recorder_.inputDevicesReady()) {
        fillDevicesNow();
    } else if (!std::exchange(fillPending_, true)) {
        AfterFirstPaint(devices_, [this] {
            fillPending_ = false;
            fillDevicesNow();
        });
    }
}

void RecorderControls::fillDevicesNow() {
    {
        const QSignalBlocker block(devices_);
        devices_->clear();
        for (int i = 0; i < recorder_.inputDeviceCount(); ++i)
            devices_->addItem(recorder_.inputDeviceName(i));
        devices_->setCurrentIndex(devices_->count() > 0 ? 0 : -1);
    }
    lastGoodDevice_ = 0;
    FillInputChannels();
}

void RecorderControls::FillInputChannels() {
    const int device = devices_->currentIndex();
    const QSignalBlocker block(channels_);
    channels_->clear();
    if (device < 0) return;
    for (int i = 0; i < recorder_.inputChannelCount(device); ++i)
        channels_->addItem(recorder_.inputChannelName(device, i));
    const int current = recorder_.currentInputChannel(device);
    channels_->setCurrentIndex(current);
    showChannelVolume(device, current);
}

void RecorderControls::showChannelVolume(int device, int channel) {
    if (recorder_.checkInputChannel(device, channel) != 0) return;
    filling_ = true;
    volume_->setValue(100 - recorder_.inputChannelVolume(device, channel));
    filling_ = false;
}

void RecorderControls::deviceChosen(int index) {
    if (recorder_.selectInputDevice(index) != 0) {
        dialogs_.messageBox(QStringLiteral("The selected device is not accessible"), QStringLiteral("提示"),
                            MsgIcon::Error, MsgButton::Ok, devices_);
        const QSignalBlocker block(devices_);
        devices_->setCurrentIndex(lastGoodDevice_);
        return;
    }
    lastGoodDevice_ = index;
    FillInputChannels();
}

void RecorderControls::channelChosen(int index) {
    showChannelVolume(devices_->currentIndex(), index);
}

void RecorderControls::sliderMoved(int position) {
    const int device = devices_->currentIndex(), channel = channels_->currentIndex();
    if (device < 0 || channel < 0) return;
    recorder_.setInputChannelVolume(device, channel, 100 - position);
}

}  // namespace qv
