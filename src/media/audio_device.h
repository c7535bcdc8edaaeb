#pragma once

#include <QStringList>
#include <functional>
#include <memory>

#include "media/playback_stream.h"

namespace qv::media {

// Sample format on the device side; every sound is converted to it before it is played.
struct DeviceFormat {
    int sampleRate = 44100;
    int channels = 2;
};

// One sound being played on an output device.
class OutputVoice {
public:
    virtual ~OutputVoice() = default;
    // Starts pulling from the stream.
    virtual void start() = 0;
    // Stops taking samples from the stream at once (what a real device has already been given,
    // a fraction of a second, may still sound); the finished callback is not called afterwards.
    virtual void stop() = 0;
};

// Where played sounds go. Each voice pulls its own stream; `finished` is called once, possibly on
// another thread, after the device has played the last sample of a stream that ran out.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual DeviceFormat outputFormat() const = 0;
    // Devices opened when first needed start opening now, off the calling thread, so that they
    // are ready by the first sound; the others have nothing to do.
    virtual void prepare() {}
    // `tag` names the voice for a virtual device's inspection (the player number, or the recorder).
    virtual std::unique_ptr<OutputVoice> createVoice(std::shared_ptr<PlaybackStream> stream, int tag,
                                                     std::function<void()> finished) = 0;
};

// A running capture from an input device; destroying it ends the capture.
class CaptureSession {
public:
    virtual ~CaptureSession() = default;
};

// Where recordings come from: devices, each with named input channels that may have a volume.
class AudioInput {
public:
    using SampleSink = std::function<void(const float* frames, qint64 count)>;

    virtual ~AudioInput() = default;
    // Whether the devices can be listed without waiting: devices opened at first need may still be
    // opening on their worker.
    virtual bool isReady() const { return true; }
    virtual QStringList inputDeviceNames() const = 0;
    // False when the device is gone or cannot record in our format.
    virtual bool isAccessible(int device) const = 0;
    virtual QStringList inputChannelNames(int device) const = 0;
    virtual int currentInputChannel(int device) const = 0;
    // Whether the channel has a volume that can be read and set.
    virtual bool hasChannelVolume(int device, int channel) const = 0;
    virtual int channelVolume(int device, int channel) const = 0;  // 0..100
    virtual void setChannelVolume(int device, int channel, int volume) = 0;
    // Delivers captured frames in `format` to `sink` on the thread that started the capture;
    // nullptr when the device cannot be opened.
    virtual std::unique_ptr<CaptureSession> startCapture(int device, int channel, DeviceFormat format,
                                                         SampleSink sink) = 0;
};

}  // namespace qv::media
