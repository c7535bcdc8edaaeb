#pragma once

#include <QFrame>
#include <QImage>
#include <memory>

#include "sound_compare.h"

class QComboBox;
class QProgressBar;
class QPushButton;
class QSlider;

namespace qv {

struct AppServices;
struct ColorScheme;
class RecorderControls;

namespace media {
class RecordToggle;
}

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
// "录 音" and "试 听", the recording gauge, and the recording device, channel and volume.
class SoundComparePanel : public QWidget {
    Q_OBJECT
public:
    SoundComparePanel(AppServices& services, QWidget* parent = nullptr);
    ~SoundComparePanel() override;

    // Device lists, waveform colours and a reset recorder, as the module starts.
    void start(const ColorScheme& scheme);
    void applyScheme(const ColorScheme& scheme);
    // The module's leave steps: the recorded sound stops playing; a recording still running ends.
    void leave();

    // A letter or symbol is pressed: player 1 stops and closes, and the pictures go as the rules say.
    void pressItem(const QString& item);
    // Plays a model sound on player 1 through the temp file (from memory when the file cannot be
    // written) and has its waveform drawn in the first panel. An empty sound plays nothing.
    void playModel(const QByteArray& sound, const QString& tempName);

    const SoundCompare& state() const { return logic_; }
    SoundCompare& state() { return logic_; }
    DrawPanel* modelPanel() const { return DrawPanel1; }
    DrawPanel* recordingPanel() const { return DrawPanel2; }

    // Handlers, public so that tests can call them as the sound components would.
    void recordClicked();
    void listenClicked();
    void recordingProgress(int milliseconds);
    void recordingFinished(int result);
    void waveformReady(int player, int width);

signals:
    // "朗 读": the module plays its current item again.
    void speakClicked();

private:
    void giveWaveformColors(int player);
    void showRecordCaption();

    AppServices& s_;
    SoundCompare logic_;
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
    std::unique_ptr<media::RecordToggle> recordToggle_;
    QColor waveBackground_ = Qt::white;
    QColor waveLine_ = Qt::darkBlue;
};

}  // namespace pronunciation
}  // namespace qv
