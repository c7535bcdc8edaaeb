#pragma once

#include <QObject>

class QComboBox;
class QSlider;

namespace qv {
class Dialogs;
}

namespace qv {

namespace media {
class SoundRecorder;
}

// The input device list, input channel list and input volume slider of a module that records.
// The vertical slider runs 0..100 with 0 at the top; it shows 100 minus the channel's volume.
// A device that cannot be selected brings up "The selected device is not accessible" and the list
// returns to the last device that worked.
class RecorderControls : public QObject {
    Q_OBJECT
public:
    RecorderControls(media::SoundRecorder& recorder, Dialogs& dialogs, QComboBox* devices,
                     QComboBox* channels, QSlider* volume, QObject* parent = nullptr);

    // Devices still opening (the sound library loads on its worker as the module opens) are listed
    // once the list has first painted, so that the module's first showing does not wait for them.
    void FillInputDevices();
    void FillInputChannels();
    int lastGoodDevice() const { return lastGoodDevice_; }

    // Handlers of the three controls (connected to their user signals by the constructor).
    void deviceChosen(int index);
    void channelChosen(int index);
    void sliderMoved(int position);

private:
    void fillDevicesNow();
    void showChannelVolume(int device, int channel);
    bool fillPending_ = false;

    media::SoundRecorder& recorder_;
    Dialogs& dialogs_;
    QComboBox* devices_;
    QComboBox* channels_;
    QSlider* volume_;
    int lastGoodDevice_ = 0;
    bool filling_ = false;
};

}  // namespace qv
