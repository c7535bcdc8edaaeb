#pragma once

#include <QAudioDevice>
#include <QAudioFormat>
#include <QHash>
#include <QThread>
#include <memory>

#include "media/audio_device.h"
#include "media/system_audio.h"

namespace qv::media {

class QtOutputChannels;

// Sound output through Qt Multimedia. The streams live on a thread of their own so that a busy user
// interface does not starve them. Each voice tag (each player) keeps its stream open from clip to
// clip, so a clip that follows another starts without the start-up of a new stream. Streams open on
// the system's current output device; `device`, the one at start, sets the format.
class QtAudioOutput : public AudioOutput {
public:
    explicit QtAudioOutput(const QAudioDevice& device);
    ~QtAudioOutput() override;

    DeviceFormat outputFormat() const override { return format_; }
    std::unique_ptr<OutputVoice> createVoice(std::shared_ptr<PlaybackStream> stream, int tag,
                                             std::function<void()> finished) override;

private:
    QAudioFormat qtFormat_;
    DeviceFormat format_;
    QThread thread_;
    QtOutputChannels* channels_ = nullptr;  // lives on thread_
    quint64 lastVoiceId_ = 0;
};

// Recording through Qt Multimedia. Each input device offers one channel; its volume is the
// capture volume applied by Qt.
class QtAudioInput : public AudioInput {
public:
    // `convert` makes the conversion of a capture whose device cannot record in the format asked for.
    explicit QtAudioInput(FrameConversionMaker convert);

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
    QList<QAudioDevice> devices() const;
    FrameConversionMaker convert_;
    QHash<QByteArray, int> volumes_;
    class Capture;
    QList<Capture*> captures_;
};

// Qt Multimedia's devices as the sound library hands them to the program (DeferredSystemAudio):
// the output when the machine has one, the input always. Programs that link the devices in (the
// sound tests and benchmarks) use it as it is.
const SystemAudioApi& LinkedQtAudio();

}  // namespace qv::media
