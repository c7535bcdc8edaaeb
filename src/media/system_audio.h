#pragma once

#include <QString>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "media/audio_device.h"

namespace qv {
class PluginLibrary;
}

namespace qv::media {

class VirtualAudioDevice;

// The machine's sound devices as the sound library opened them.
class SystemAudioDevices {
public:
    virtual ~SystemAudioDevices() = default;
    // nullptr when the machine has no output device.
    virtual AudioOutput* output() = 0;
    virtual AudioInput& input() = 0;
};

// Converts captured frames from the format a device records in to the one asked for, appending
// them to `out`; made by the program (the resampler is its own) and handed to the sound library.
using FrameConversion = std::function<void(const float* frames, qint64 count, std::vector<float>& out)>;
using FrameConversionMaker = FrameConversion (*)(DeviceFormat from, DeviceFormat to);

// The sound library's entry point (quorvel_audio.so, with Qt Multimedia and the sound server's
// client library), as the program loads it when it first needs sound, or as a program that links
// the devices in hands it over. The table's layout is its ABI: change kAbi with it.
struct SystemAudioApi {
    static constexpr int kAbi = 1;
    // Connects to the sound server and lists the devices; never fails (no server: no devices).
    // The devices' objects belong to the calling thread, which must run an event loop for the
    // sound server's reconnections.
    SystemAudioDevices* (*open)(FrameConversionMaker convert);
};

// The conversion the program gives the sound library.
FrameConversion MakeFrameConversion(DeviceFormat from, DeviceFormat to);

// The program's sound devices, opened when first needed rather than at start: prepare() loads the
// sound library and opens the devices on a thread of their own (when a module that plays or
// records opens, so that they are ready by its first sound); the first play, or the first look
// at the recording devices, waits for that or does it. Until then nothing of the sound library is
// loaded. Without an output device sounds run silently in real time; without the library too,
// and the notice is given its Chinese message once.
class DeferredSystemAudio : public AudioOutput, public AudioInput {
public:
    // The program's own sound library, quorvel_audio.so.
    DeferredSystemAudio();
    // The library through another loader (another folder).
    explicit DeferredSystemAudio(PluginLibrary& library);
    // Devices linked into this program.
    explicit DeferredSystemAudio(const SystemAudioApi& linked);
    ~DeferredSystemAudio() override;
    DeferredSystemAudio(const DeferredSystemAudio&) = delete;
    DeferredSystemAudio& operator=(const DeferredSystemAudio&) = delete;

    AudioOutput& output() { return *this; }
    AudioInput& input() { return *this; }

    // Called on the window's thread, once, when the sound library cannot be loaded.
    void setFailureNotice(std::function<void(const QString& message)> notice);

    // Starts loading and opening on the devices' thread; returns at once. Again: nothing.
    void prepare() override;
    // Waits until the devices are open, starting them first if need be.
    void open() const;
    bool isOpen() const;
    // Whether sounds run on the silent device (no output device, or no sound library). Opens.
    bool isSilent() const;
    // Why the library could not be had; empty when it was loaded (or not yet tried).
    QString error() const;

    DeviceFormat outputFormat() const override;
    std::unique_ptr<OutputVoice> createVoice(std::shared_ptr<PlaybackStream> stream, int tag,
                                             std::function<void()> finished) override;

    bool isReady() const override { return isOpen(); }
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
    class Thread;
    using Loader = std::function<const SystemAudioApi*(QString* error)>;
    explicit DeferredSystemAudio(Loader loader);

    // The first call starts the devices' thread.
    void start() const;
    void openOnDevicesThread();
    // The devices once open (waiting for them); the output falls back to the silent device.
    AudioOutput& openOutput() const;
    AudioInput* openInput() const;

    const Loader loader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable opened_;
    std::function<void(const QString&)> notice_;
    enum class Phase { Closed, Opening, Open };
    mutable Phase phase_ = Phase::Closed;
    QString error_;
    mutable std::unique_ptr<Thread> thread_;
    // Set by the devices' thread before the phase turns Open, never changed after.
    std::unique_ptr<SystemAudioDevices> devices_;
    // Made on the window's thread at the first sound when there is no output device.
    mutable std::unique_ptr<VirtualAudioDevice> silent_;
};

// Ends a process that used the system's sound devices, once main's own objects (the application
// object with them) are gone: it flushes the standard streams and exits without running the
// libraries' static destructors. Qt 6.4's PulseAudio engine is such a static object; it disconnects
// from the sound server without holding its loop's lock, so a message from the server arriving
// at that moment (a sink going idle as the program's streams close) crashed the process: one
// exit in seven of a process that ends the moment its clip stops.
[[noreturn]] void exitAfterSound(int code);

}  // namespace qv::media
