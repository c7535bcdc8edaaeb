#include "virtual_audio_device.h"

#include <cmath>
#include <numbers>

namespace qv::media {

class VirtualAudioDevice::Voice : public OutputVoice {
public:
    Voice(VirtualAudioDevice* device, std::shared_ptr<PlaybackStream> stream, int tag,
          std::function<void()> done)
        : stream(std::move(stream)), tag(tag), done(std::move(done)), device_(device) {}
    ~Voice() override { stop(); }

    void start() override {
        if (running_ || ended_) return;
        running_ = true;
        VoiceRecord rec;
        rec.startedAtMs = device_->nowMs();
        device_->records_.insert(tag, rec);
        device_->startCounts_[tag] += 1;
        device_->voices_.append(this);
    }
    void stop() override {
        if (!running_) return;
        running_ = false;
        device_->voices_.removeAll(this);
        auto it = device_->records_.find(tag);
        if (it != device_->records_.end() && it->finishedAtMs < 0) it->stopped = true;
    }
    // Called by the device when the stream has run out.
    void end() {
        running_ = false;
        ended_ = true;
        device_->voices_.removeAll(this);
    }

    std::shared_ptr<PlaybackStream> stream;
    const int tag;
    std::function<void()> done;
    qint64 consumed = 0;

private:
    VirtualAudioDevice* device_;
    bool running_ = false;
    bool ended_ = false;
};

class VirtualAudioDevice::Capture : public CaptureSession {
public:
    Capture(VirtualAudioDevice* device, DeviceFormat format, int device_index, int channel, SampleSink sink)
        : format(format),
          deviceIndex(device_index),
          channel(channel),
          sink(std::move(sink)),
          device_(device) {
        device_->captures_.append(this);
    }
    ~Capture() override { device_->captures_.removeAll(this); }

    const DeviceFormat format;
    const int deviceIndex, channel;
    SampleSink sink;
    double phase = 0;
    double pendingFrames = 0;  // fraction carried between advances when the rates differ

private:
    VirtualAudioDevice* device_;
};

VirtualAudioDevice::VirtualAudioDevice(DeviceFormat format, QObject* parent)
    : QObject(parent), format_(format) {
    inputs_ = {InputDevice{QStringLiteral("Virtual Input"), {QStringLiteral("Default")}, true, true}};
    connect(&realTimeTimer_, &QTimer::timeout, this, [this] {
        const qint64 elapsed = wallClock_.elapsed();
        if (elapsed > wallMs_) advance(int(elapsed - wallMs_));
        wallMs_ = elapsed;
    });
}

VirtualAudioDevice::~VirtualAudioDevice() = default;

void VirtualAudioDevice::advance(int ms) {
    if (ms <= 0) return;
    timeMs_ += ms;
    const qint64 target = qint64(std::floor(timeMs_ * format_.sampleRate / 1000.0 + 1e-9));
    consume(target - frameClock_, !realTime_);
}

void VirtualAudioDevice::runInRealTime() {
    realTime_ = true;
    keepSamples_ = false;
    wallClock_.start();
    wallMs_ = 0;
    realTimeTimer_.start(10);
}

void VirtualAudioDevice::consume(qint64 frames, bool wait) {
    if (frames <= 0) return;
    const int ch = format_.channels;
    // Voices take their frames in slices small enough for the decoder's buffer.
    constexpr qint64 kSlice = 2048;
    std::vector<float> buffer(size_t(kSlice) * size_t(ch));
    const QList<Voice*> playing = voices_;
    QList<Voice*> ended;
    for (Voice* v : playing) {
        qint64 remaining = frames;
        bool out = false;
        while (remaining > 0 && !out) {
            const qint64 want = qMin(remaining, kSlice);
            const qint64 got = v->stream->pull(buffer.data(), want, wait);
            if (keepSamples_) {
                auto& s = records_[v->tag].samples;
                s.insert(s.end(), buffer.begin(), buffer.begin() + qsizetype(got * ch));
            }
            v->consumed += got;
            remaining -= got;
            if (got < want) {
                if (wait) v->stream->waitForDataOrEnd();
                out = v->stream->atEnd();
                if (!wait) break;  // an underrun in real time is silence, not the end
            }
        }
        if (!out && wait) {
            v->stream->waitForDataOrEnd();
            out = v->stream->atEnd();
        }
        if (out) {
            auto& rec = records_[v->tag];
            rec.finishedAtMs = rec.startedAtMs + double(v->consumed) * 1000.0 / format_.sampleRate;
            ended.append(v);
        }
    }
    frameClock_ += frames;
    for (Capture* c : QList<Capture*>(captures_)) {
        if (!captures_.contains(c)) continue;
        c->pendingFrames += double(frames) * c->format.sampleRate / format_.sampleRate;
        const qint64 n = qint64(c->pendingFrames);
        c->pendingFrames -= double(n);
        if (n <= 0) continue;
        std::vector<float> signal(size_t(n) * size_t(c->format.channels));
        const double step = 2.0 * std::numbers::pi * signalHz_ / c->format.sampleRate;
        const float gain = signalAmplitude_ * float(channelVolume(c->deviceIndex, c->channel)) / 100.0f;
        for (qint64 i = 0; i < n; ++i) {
            const float s = gain * float(std::sin(c->phase));
            c->phase = std::fmod(c->phase + step, 2.0 * std::numbers::pi);
            for (int k = 0; k < c->format.channels; ++k)
                signal[size_t(i) * size_t(c->format.channels) + size_t(k)] = s;
        }
        c->sink(signal.data(), n);
    }
    for (Voice* v : ended) {
        if (!playing.contains(v) || !voices_.contains(v)) continue;
        v->end();
        if (v->done) v->done();
    }
}

const VirtualAudioDevice::VoiceRecord& VirtualAudioDevice::record(int tag) const {
    static const VoiceRecord none;
    auto it = records_.constFind(tag);
    return it == records_.constEnd() ? none : *it;
}

void VirtualAudioDevice::setInputDevices(const QList<InputDevice>& devices) {
    inputs_ = devices;
}

void VirtualAudioDevice::setTestSignal(double frequencyHz, float amplitude) {
    signalHz_ = frequencyHz;
    signalAmplitude_ = amplitude;
}

std::unique_ptr<OutputVoice> VirtualAudioDevice::createVoice(std::shared_ptr<PlaybackStream> stream, int tag,
                                                             std::function<void()> finished) {
    return std::make_unique<Voice>(this, std::move(stream), tag, std::move(finished));
}

QStringList VirtualAudioDevice::inputDeviceNames() const {
    QStringList names;
    for (const auto& d : inputs_) names << d.name;
    return names;
}

bool VirtualAudioDevice::isAccessible(int device) const {
    return device >= 0 && device < inputs_.size() && inputs_[device].accessible;
}

QStringList VirtualAudioDevice::inputChannelNames(int device) const {
    return device >= 0 && device < inputs_.size() ? inputs_[device].channels : QStringList();
}

int VirtualAudioDevice::currentInputChannel(int device) const {
    return inputChannelNames(device).isEmpty() ? -1 : 0;
}

bool VirtualAudioDevice::hasChannelVolume(int device, int channel) const {
    return device >= 0 && device < inputs_.size() && inputs_[device].hasVolume && channel >= 0 &&
           channel < inputs_[device].channels.size();
}

int VirtualAudioDevice::channelVolume(int device, int channel) const {
    return volumes_.value({device, channel}, 100);
}

void VirtualAudioDevice::setChannelVolume(int device, int channel, int volume) {
    volumes_.insert({device, channel}, qBound(0, volume, 100));
}

std::unique_ptr<CaptureSession> VirtualAudioDevice::startCapture(int device, int channel, DeviceFormat format,
                                                                 SampleSink sink) {
    if (!isAccessible(device) || format.sampleRate <= 0 || format.channels <= 0) return nullptr;
    return std::make_unique<Capture>(this, format, device, channel, std::move(sink));
}

}  // namespace qv::media
