#pragma once

#include <QFrame>
#include <QImage>

#include "sound_compare_flow.h"

class QComboBox;
class QProgressBar;
class QPushButton;
class QSlider;

namespace qv {

struct AppServices;
class RecorderControls;

namespace pronunciation {

// A panel that shows one waveform picture at the top, at a given left edge. Erasing it (a
// repaint of the panel) removes the picture.
class DrawPanel : public QFrame {
    Q_OBJECT
public:
    explicit DrawPanel(QWidget* parent = nullptr);
    void draw(const QImage& picture, int left);
    void erase();
    bool hasPicture() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }
    int pictureLeft() const { return left_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    int left_ = 0;
};

// The sound half of the letter and phonetic-symbol modules: the model's waveform (`DrawPanel1`,
// player 1) above the learner's recording's (`DrawPanel2`, player 2), the buttons "朗 读",
// "录 音" and "试 听", the recording gauge, and the recording device, channel and volume: a view
// of the module's SoundCompareFlow.
class SoundComparePanel : public QWidget {
    Q_OBJECT
public:
    SoundComparePanel(SoundCompareFlow& flow, AppServices& services, QWidget* parent = nullptr);

    // Device lists and a reset recorder, as the module starts.
    void start();

    SoundCompareFlow& flow() const { return flow_; }
    const SoundCompare& state() const { return flow_.state(); }
    SoundCompare& state() { return flow_.state(); }
    DrawPanel* modelPanel() const { return DrawPanel1; }
    DrawPanel* recordingPanel() const { return DrawPanel2; }

signals:
    // "朗 读": the module plays its current item again.
    void speakClicked();

private:
    DrawPanel* drawPanel(int panel) const { return panel == 1 ? DrawPanel1 : DrawPanel2; }

    SoundCompareFlow& flow_;
    DrawPanel* DrawPanel1;
    DrawPanel* DrawPanel2;
    QPushButton* speakButton_;
    QPushButton* recordButton_;
    QPushButton* listenButton_;
    QProgressBar* gauge_;
    QComboBox* ComboInputDevices;
    QComboBox* ComboInputChannels;
    QSlider* SliderVolume1;
    RecorderControls* recorderControls_ = nullptr;
};

}  // namespace pronunciation
}  // namespace qv
