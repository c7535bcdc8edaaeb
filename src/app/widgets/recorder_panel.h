#pragma once

#include <QFrame>
#include <memory>

class QComboBox;
class QSlider;
class QToolButton;

namespace qv {

class Dialogs;
class RecorderControls;
class SpectrumDisplay;
struct ColorScheme;

namespace media {
class RecordToggle;
class SoundRecorder;
}  // namespace media

// The recording panel of a module that lets the learner record and hear his own voice: the
// device and channel lists, the input volume, the record and listen buttons and the live spectrum.
// Each module names its own two buttons; every other widget keeps its usual object name.
class RecorderPanel : public QFrame {
    Q_OBJECT
public:
    RecorderPanel(const QString& recordName, const QString& listenName, QWidget* parent = nullptr);
    ~RecorderPanel() override;

    // Fills the device lists from the recorder and wires the controls. Without a recorder (no
    // sound at all) the panel stays empty and its buttons do nothing.
    void start(media::SoundRecorder* recorder, Dialogs& dialogs);
    // Colours the spectrum for the scheme, attaches it to the panel and shows it.
    void applyScheme(const ColorScheme& scheme);
    // Ends the playback of the learner's recording, if any.
    void endPlayback();
    // Whether 录 音 can be pressed (a lesson without items offers nothing to repeat).
    void setRecordEnabled(bool on);

    QComboBox* ComboInputDevices;
    QComboBox* ComboInputChannels;
    QSlider* SliderVolume1;
    QToolButton* recordButton;
    QToolButton* listenButton;
    QFrame* sPanel_SpectrumDisp;

private:
    void pressRecord();
    void pressListen();

    media::SoundRecorder* recorder_ = nullptr;
    RecorderControls* controls_ = nullptr;
    SpectrumDisplay* spectrum_ = nullptr;
    std::unique_ptr<media::RecordToggle> toggle_;
};

}  // namespace qv
