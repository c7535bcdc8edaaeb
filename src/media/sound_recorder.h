#pragma once

#include <QColor>
#include <QObject>
#include <QTimer>
#include <memory>
#include <vector>

#include "media/audio_device.h"
#include "media/pcm_buffer.h"
#include "media/spectrum_analyzer.h"

namespace qv::media {

class RenderJob;

// The sound recorder: records from an input device and channel into memory (44,100 Hz, two
// channels), keeps the last recording until the next one, plays it back, and feeds a live
// spectrum of what it hears. It knows nothing of widgets; SpectrumDisplay draws its spectrum and
// RecorderControls fills the device lists.
class SoundRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // Voice tag of the recorder's playback on the output device.
    static constexpr int kPlaybackTag = 100;

    // The value of status().
    enum Status {
        Idle = 0,     // nothing recorded yet, nothing running
        Opening = 1,  // the input device is being opened
        Ready = 2,    // a recording is held, nothing running
        Recording = 3,
        Finalizing = 4,   // recording ended; the recording is being put together
        PlayingBack = 5,  // the last recording is being played
    };
    // The recorder's stop operations, chosen by status in StopRecorder().
    enum class StopOperation { None, StopRecording, Stop, StopPlayback };
    static StopOperation stopOperationFor(int status);

    // Both devices must outlive the recorder.
    SoundRecorder(AudioInput& input, AudioOutput& output, QObject* parent = nullptr);
    ~SoundRecorder() override;

    // --- input devices and channels ---
    // Whether the devices can be listed without waiting for them to open.
    bool inputDevicesReady() const;
    int inputDeviceCount() const;
    QString inputDeviceName(int device) const;
    // 0 when the device is selected, non-zero when it cannot be used.
    int selectInputDevice(int device);
    int selectedInputDevice() const { return selectedDevice_; }
    int inputChannelCount(int device) const;
    QString inputChannelName(int device, int channel) const;
    int currentInputChannel(int device) const;
    // 0 when the channel's volume can be read and set.
    int checkInputChannel(int device, int channel) const;
    int inputChannelVolume(int device, int channel) const;
    void setInputChannelVolume(int device, int channel, int volume);

    // --- state and stop operations ---
    int status() const { return status_; }
    // Ends a playback of the recording; a running recording is left alone.
    void reset();
    void stopRecording();  // Recording -> Finalizing
    void stop();           // ends whatever runs: opening, recording, finalizing, playback
    void stopPlayback();

    // --- the operations the modules use ---
    void StartRecording(int device, int channel);
    void StopRecorder();
    // Stops a running recording as StopRecorder does, then plays the last recording back.
    void PlayRecording();
    // Ends the recorded sound's playback (the recording itself is kept).
    void endRecordedSoundPlayback() { stopPlayback(); }

    std::shared_ptr<const PcmBuffer> lastRecording() const { return last_; }
    qint64 recordedMs() const;

    // --- spectrum ---
    void setSpectrumColors(const QColor& background, const QColor& bars, const QColor& peaks);
    QColor spectrumBackground() const { return spectrumColors_[0]; }
    QColor spectrumBarColor() const { return spectrumColors_[1]; }
    QColor spectrumPeakColor() const { return spectrumColors_[2]; }
    void showSpectrum();
    void hideSpectrum();
    bool isSpectrumVisible() const { return spectrumVisible_; }
    // Current band levels, 0..1.
    const std::vector<float>& spectrum() const { return spectrum_; }

signals:
    void soundPlaybackDone();
    void recordingDuration(int milliseconds);
    void recordingFinalizationDone(int result);
    void spectrumChanged();
    void spectrumVisibilityChanged(bool visible);

private:
    void captured(const float* frames, qint64 count);
    void finalize();
    void playbackFinished(quint64 generation);
    void updatePlaybackSpectrum();
    void setSpectrum(std::vector<float> levels);

    AudioInput& input_;
    AudioOutput& output_;
    int selectedDevice_ = 0;
    int status_ = Idle;
    std::unique_ptr<CaptureSession> capture_;
    std::vector<float> recording_;
    std::shared_ptr<const PcmBuffer> last_;
    quint64 finalizeGeneration_ = 0;

    std::shared_ptr<PlaybackStream> playbackStream_;
    std::unique_ptr<RenderJob> playbackJob_;
    std::unique_ptr<OutputVoice> playbackVoice_;
    quint64 playbackGeneration_ = 0;
    QTimer playbackSpectrumTimer_;

    SpectrumAnalyzer analyzer_;
    std::vector<float> spectrum_;
    QColor spectrumColors_[3] = {Qt::black, Qt::green, Qt::darkGreen};
    bool spectrumVisible_ = false;
};

}  // namespace qv::media
