#include "media/system_audio.h"

#include <QCoreApplication>
#include <QThread>
#include <QtDebug>
#include <cstdio>
#include <cstdlib>

#include "media/format_converter.h"
#include "media/virtual_audio_device.h"
#include "platform/plugin_library.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qv::media {

FrameConversion MakeFrameConversion(DeviceFormat from, DeviceFormat to) {
    auto converter =
        std::make_shared<FormatConverter>(from.sampleRate, from.channels, to.sampleRate, to.channels);
    return [converter](const float* frames, qint64 count, std::vector<float>& out) {
        converter->process(frames, count, out);
    };
}

// Opens the devices, then runs their events for as long as they are in use: Qt's sound server
// engine belongs to the thread that made it and reconnects to a restarted server through it.
class DeferredSystemAudio::Thread : public QThread {
public:
    explicit Thread(std::function<void()> open) : open_(std::move(open)) {
        setObjectName(QStringLiteral("sound devices"));
    }

protected:
    void run() override {
        open_();
        exec();
    }

private:
    std::function<void()> open_;
};

namespace {

PluginLibrary& programLibrary() {
    static PluginLibrary library(QStringLiteral("quorvel_audio.so"));
    return library;
}

}  // namespace

DeferredSystemAudio::DeferredSystemAudio() : DeferredSystemAudio(programLibrary()) {}

DeferredSystemAudio::DeferredSystemAudio(PluginLibrary& library)
    : DeferredSystemAudio(Loader([&library](QString* error) {
          const SystemAudioApi* api = library.api<SystemAudioApi>();
          if (!api) *error = library.error();
          return api;
      })) {}

DeferredSystemAudio::DeferredSystemAudio(const SystemAudioApi& linked)
    : DeferredSystemAudio(Loader([&linked](QString*) { return &linked; })) {}

DeferredSystemAudio::DeferredSystemAudio(Loader loader) : loader_(std::move(loader)) {}

DeferredSystemAudio::~DeferredSystemAudio() {
    if (!thread_) return;
    open();
    thread_->quit();
    thread_->wait();
    silent_.reset();
    devices_.reset();
}

void DeferredSystemAudio::setFailureNotice(std::function<void(const QString&)> notice) {
    std::lock_guard lock(mutex_);
    notice_ = std::move(notice);
}

void DeferredSystemAudio::prepare() {
    start();
}

void DeferredSystemAudio::start() const {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::Closed) return;
    phase_ = Phase::Opening;
    auto* self = const_cast<DeferredSystemAudio*>(this);
    thread_ = std::make_unique<Thread>([self] { self->openOnDevicesThread(); });
    thread_->start();
}

void DeferredSystemAudio::openOnDevicesThread() {
    QString error;
    const SystemAudioApi* api = loader_(&error);
    std::unique_ptr<SystemAudioDevices> devices(api ? api->open(&MakeFrameConversion) : nullptr);
    std::unique_lock lock(mutex_);
    if (!api) {
        qWarning("The sound library cannot be loaded (%s): sounds run silently", qPrintable(error));
        // Queued before the devices count as open, so that whoever waited for them finds it posted.
        if (notice_) {
            const QString message =
                QStringLiteral("%1\n\n程序照常运行，但不能播放声音，也不能录音。").arg(error);
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [notice = notice_, message] { notice(message); },
                Qt::QueuedConnection);
        }
    }
    devices_ = std::move(devices);
    error_ = error;
    phase_ = Phase::Open;
    lock.unlock();
    opened_.notify_all();
}

void DeferredSystemAudio::open() const {
    start();
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return phase_ == Phase::Open; });
}

bool DeferredSystemAudio::isOpen() const {
    std::lock_guard lock(mutex_);
    return phase_ == Phase::Open;
}

bool DeferredSystemAudio::isSilent() const {
    open();
    return !devices_ || !devices_->output();
}

QString DeferredSystemAudio::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

AudioOutput& DeferredSystemAudio::openOutput() const {
    open();
    if (AudioOutput* output = devices_ ? devices_->output() : nullptr) return *output;
    if (!silent_) {
        if (devices_) qWarning("No sound output device found: sounds run silently");
        silent_ = std::make_unique<VirtualAudioDevice>();
        silent_->runInRealTime();
    }
    return *silent_;
}

AudioInput* DeferredSystemAudio::openInput() const {
    open();
    return devices_ ? &devices_->input() : nullptr;
}

DeviceFormat DeferredSystemAudio::outputFormat() const {
    return openOutput().outputFormat();
}

std::unique_ptr<OutputVoice> DeferredSystemAudio::createVoice(std::shared_ptr<PlaybackStream> stream, int tag,
                                                              std::function<void()> finished) {
    return openOutput().createVoice(std::move(stream), tag, std::move(finished));
}

QStringList DeferredSystemAudio::inputDeviceNames() const {
    const AudioInput* input = openInput();
    return input ? input->inputDeviceNames() : QStringList();
}

bool DeferredSystemAudio::isAccessible(int device) const {
    const AudioInput* input = openInput();
    return input && input->isAccessible(device);
}

QStringList DeferredSystemAudio::inputChannelNames(int device) const {
    const AudioInput* input = openInput();
    return input ? input->inputChannelNames(device) : QStringList();
}

int DeferredSystemAudio::currentInputChannel(int device) const {
    const AudioInput* input = openInput();
    return input ? input->currentInputChannel(device) : -1;
}

bool DeferredSystemAudio::hasChannelVolume(int device, int channel) const {
    const AudioInput* input = openInput();
    return input && input->hasChannelVolume(device, channel);
}

int DeferredSystemAudio::channelVolume(int device, int channel) const {
    const AudioInput* input = openInput();
    return input ? input->channelVolume(device, channel) : 0;
}

void DeferredSystemAudio::setChannelVolume(int device, int channel, int volume) {
    if (AudioInput* input = openInput()) input->setChannelVolume(device, channel, volume);
}

std::unique_ptr<CaptureSession> DeferredSystemAudio::startCapture(int device, int channel,
                                                                  DeviceFormat format, SampleSink sink) {
    AudioInput* input = openInput();
    return input ? input->startCapture(device, channel, format, std::move(sink)) : nullptr;
}

void exitAfterSound(int code) {
#if defined(__SANITIZE_ADDRESS__)
    // The leak check normally runs among the exit handlers skipped here.
    __lsan_do_leak_check();
#endif
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace qv::media
