#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>
#include <vector>

#include "media/audio_device.h"

namespace qv::media {

// A sound device without hardware. Time only moves when advance() is called (by a test, or by
// the device's own timer after runInRealTime(), which is how the program runs silently on a
// machine without sound). Output voices consume their streams in that time, so a sound's end is
// reported exactly when its last sample is used; the virtual inputs yield a sine test signal.
class VirtualAudioDevice : public QObject, public AudioOutput, public AudioInput {
    Q_OBJECT
public:
    struct InputDevice {
        QString name;
        QStringList channels;
        bool accessible = true;
        bool hasVolume = true;
    };

    // What one voice of a tag has consumed so far (the latest voice of that tag).
    struct VoiceRecord {
        std::vector<float> samples;  // interleaved, at the device format, volume applied
        double startedAtMs = 0;
        double finishedAtMs = -1;  // -1 while the stream has not run out
        bool stopped = false;      // stopped from outside before it ran out
    };

    explicit VirtualAudioDevice(DeviceFormat format = {}, QObject* parent = nullptr);
    ~VirtualAudioDevice() override;

    // --- time ---
    // Consumes `ms` of virtual time: every playing voice takes its frames (waiting for the decoder,
    // never for the wall clock) and every capture receives test-signal frames.
    void advance(int ms);
    double nowMs() const { return timeMs_; }
    // Drives advance() from the wall clock; production's fallback when no sound device exists.
    void runInRealTime();

    // --- inspection ---
    // Keeping the samples costs memory; production switches it off.
    void setKeepSamples(bool on) { keepSamples_ = on; }
    bool hasRecord(int tag) const { return records_.contains(tag); }
    const VoiceRecord& record(int tag) const;
    int voicesStarted(int tag) const { return startCounts_.value(tag); }
    int playingVoices() const { return int(voices_.size()); }
    // How often the output was asked to get ready ahead of a sound (prepare()).
    int preparations() const { return preparations_; }

    // --- inputs ---
    void setInputDevices(const QList<InputDevice>& devices);
    void setTestSignal(double frequencyHz, float amplitude);
    // As devices that are still opening: isReady() answers false (they list as usual).
    void setInputsReady(bool ready) { inputsReady_ = ready; }

    // AudioOutput
    DeviceFormat outputFormat() const override { return format_; }
    void prepare() override { ++preparations_; }
    std::unique_ptr<OutputVoice> createVoice(std::shared_ptr<PlaybackStream> stream, int tag,
                                             std::function<void()> finished) override;

    // AudioInput
    bool isReady() const override { return inputsReady_; }
    QStringList inputDeviceNames() const override;
    bool isAccessible(int device) const override;
    QStringList inputChannelNames(int device) const override;
    int currentInputChannel(int device) const override;
    bool hasChannelVolume(int device, int channel) const override;
    int channelVolume(int device, int channel) const override;
    void setChannelVolume(int device, int channel, int volume) override;
    std::unique_ptr<CaptureSession> startCapture(int device, int channel, DeviceFormat format,
                                                 SampleSink sink) override;

private:
    int preparations_ = 0;
    bool inputsReady_ = true;
    class Voice;
    class Capture;
    friend class Voice;
    friend class Capture;

    void consume(qint64 frames, bool wait);

    DeviceFormat format_;
    qint64 frameClock_ = 0;  // frames consumed since the start: floor(timeMs_ * rate / 1000)
    double timeMs_ = 0;
    bool keepSamples_ = true;
    bool realTime_ = false;
    QList<Voice*> voices_;
    QList<Capture*> captures_;
    QHash<int, VoiceRecord> records_;
    QHash<int, int> startCounts_;
    QList<InputDevice> inputs_;
    QHash<QPair<int, int>, int> volumes_;
    double signalHz_ = 440.0;
    float signalAmplitude_ = 0.5f;
    QTimer realTimeTimer_;
    QElapsedTimer wallClock_;
    qint64 wallMs_ = 0;
};

}  // namespace qv::media
