#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>
#include <functional>
#include <memory>

#include "app/app_services.h"
#include "sound_compare.h"

namespace qv {

struct ColorScheme;

namespace media {
class RecordToggle;
}

namespace pronunciation {

// The sound comparison of the letter and phonetic-symbol modules without its widgets: the model
// sound on player 1 with its picture in panel 1, the learner's recording (and a symbol's example
// word) on player 2 with the recording's picture in panel 2, the record / stop / listen toggle and
// the recording limit. The panel shows what the signals say and passes the presses here.
class SoundCompareFlow : public QObject {
    Q_OBJECT
public:
    explicit SoundCompareFlow(AppServices& services, QObject* parent = nullptr);
    ~SoundCompareFlow() override;

    // The size of picture panel 1 or 2, asked each time a waveform is analysed or drawn, since
    // the pictures are made to the panels' current size.
    void setPanelSizes(std::function<QSize(int panel)> sizeOf) { sizeOf_ = std::move(sizeOf); }

    const SoundCompare& state() const { return logic_; }
    SoundCompare& state() { return logic_; }
    bool recording() const;
    QString recordCaption() const;

    // Both players' waveform colours: the main window's colour behind the skin's shadow colour.
    void applyScheme(const ColorScheme& scheme);
    // The module starts: a recorder left in any state is reset.
    void resetRecorder();
    // The module's leave steps: the recorded sound stops playing; a recording still running ends.
    void leave();

    // A letter or symbol is pressed: player 1 stops and closes, and the pictures go as the rules say.
    void pressItem(const QString& item);
    // Plays a model sound on player 1 through the temp file (from memory when the file cannot be
    // written) and has its waveform analysed for panel 1. An empty sound plays nothing.
    void playModel(const QByteArray& sound, const QString& tempName);
    // Plays an example word on player 2 through its temp file; no waveform is made for it.
    void playExample(const QByteArray& sound, const QString& tempName);

    // "录 音" from the device and channel chosen; stopping also returns the gauge to 0.
    void pressRecord(int device, int channel);
    // "试 听": a running recording stops first, then the last recording plays.
    void pressListen();

    // Handlers of the recorder's and the players' reports (connected by the constructor; public
    // so that tests can call them as the sound components would).
    void recordingProgress(int milliseconds);
    void recordingFinished(int result);
    void waveformReady(int player, int width);

signals:
    void pictureErased(int panel);
    void pictureDrawn(int panel, const QImage& picture, int left);
    void gaugeChanged(int value);
    void recordCaptionChanged(const QString& caption);

private:
    void giveWaveformColors(int player);
    QSize panelSize(int panel) const { return sizeOf_ ? sizeOf_(panel) : QSize(); }

    AppServices& s_;
    SoundCompare logic_;
    std::unique_ptr<media::RecordToggle> recordToggle_;
    std::function<QSize(int panel)> sizeOf_;
    QColor waveBackground_ = Qt::white;
    QColor waveLine_ = Qt::darkBlue;
};

}  // namespace pronunciation
}  // namespace qv
