#include "qt_audio_device.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTimer>
#include <QtDebug>
#include <algorithm>
#include <mutex>

#include "media/format_converter.h"

namespace qv::media {

namespace {

constexpr int kBufferMs = 200;
constexpr int kFeedIntervalMs = 10;
// The sink is stopped this long after the last real sample has been played.
constexpr int kTailMarginMs = 30;
// A sink that has not drained this long after the end of its samples is stopped anyway.
constexpr int kDrainLimitMs = 3000;
constexpr int kCaptureFragmentMs = 40;

QAudioFormat pickFormat(const QAudioDevice& device, int rate, int channels) {
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleFormat(QAudioFormat::Float);
    if (device.isFormatSupported(f)) return f;
    f.setSampleFormat(QAudioFormat::Int16);
    if (device.isFormatSupported(f)) return f;
    QAudioFormat preferred = device.preferredFormat();
    if (preferred.sampleFormat() != QAudioFormat::Float) preferred.setSampleFormat(QAudioFormat::Int16);
    return preferred;
}

void toDeviceBytes(const float* in, qsizetype samples, const QAudioFormat& format, QByteArray& out) {
    if (format.sampleFormat() == QAudioFormat::Float) {
        out.append(reinterpret_cast<const char*>(in), samples * qsizetype(sizeof(float)));
        return;
    }
    const qsizetype base = out.size();
    out.resize(base + samples * 2);
    auto* dst = reinterpret_cast<qint16*>(out.data() + base);
    for (qsizetype i = 0; i < samples; ++i) dst[i] = qint16(std::clamp(in[i], -1.0f, 1.0f) * 32767.0f);
}

void fromDeviceBytes(const QByteArray& in, const QAudioFormat& format, std::vector<float>& out) {
    out.clear();
    if (format.sampleFormat() == QAudioFormat::Float) {
        const auto* src = reinterpret_cast<const float*>(in.constData());
        out.assign(src, src + in.size() / qsizetype(sizeof(float)));
    } else if (format.sampleFormat() == QAudioFormat::Int16) {
        const auto* src = reinterpret_cast<const qint16*>(in.constData());
        for (qsizetype i = 0; i < in.size() / 2; ++i) out.push_back(float(src[i]) / 32768.0f);
    } else if (format.sampleFormat() == QAudioFormat::Int32) {
        const auto* src = reinterpret_cast<const qint32*>(in.constData());
        for (qsizetype i = 0; i < in.size() / 4; ++i) out.push_back(float(double(src[i]) / 2147483648.0));
    } else {
        const auto* src = reinterpret_cast<const quint8*>(in.constData());
        for (qsizetype i = 0; i < in.size(); ++i) out.push_back((float(src[i]) - 128.0f) / 128.0f);
    }
}

// Shared between the voice handle (user-interface thread) and the sink (audio thread), so the
// sink never calls back into a voice that has been dropped.
struct Callback {
    std::mutex mutex;
    std::function<void()> done;
    void fire() {
        std::lock_guard lock(mutex);
        if (done) done();
        done = nullptr;
    }
    void clear() {
        std::lock_guard lock(mutex);
        done = nullptr;
    }
};

// Lives on the audio thread: owns the sink and feeds it from the stream.
class SinkFeeder : public QObject {
public:
    SinkFeeder(QAudioDevice device, QAudioFormat format, int channels, std::shared_ptr<PlaybackStream> stream,
               std::shared_ptr<Callback> callback)
        : device_(std::move(device)),
          format_(format),
          channels_(channels),
          stream_(std::move(stream)),
          callback_(std::move(callback)) {}

    void begin() {
        sink_ = new QAudioSink(device_, format_, this);
        sink_->setBufferSize(format_.bytesForDuration(kBufferMs * 1000));
        io_ = sink_->start();
        if (!io_) {
            qWarning("Sound output cannot be opened (error %d); the sound is skipped", int(sink_->error()));
            callback_->fire();
            return;
        }
        connect(&timer_, &QTimer::timeout, this, [this] { feed(); });
        timer_.start(kFeedIntervalMs);
        feed();
    }

    void end() {
        timer_.stop();
        if (sink_) sink_->stop();
    }

private:
    void feed() {
        if (!sink_ || !io_) return;
        if (sink_->error() == QAudio::FatalError || sink_->error() == QAudio::OpenError) {
            qWarning("Sound output failed (error %d); the sound is cut short", int(sink_->error()));
            finish();
            return;
        }
        // Write exactly what the server asks for, as PulseAudio's own clients do: writing ahead of
        // its requests makes it drop samples after a stall.
        const qint64 rate = format_.sampleRate();
        const qint64 bytesPerFrame = format_.bytesPerFrame();
        if (!dataEnded_) {
            const qint64 wanted = qint64(sink_->bytesFree()) / bytesPerFrame;
            if (wanted > 0) {
                scratch_.resize(size_t(wanted) * size_t(channels_));
                const qint64 frames = stream_->pull(scratch_.data(), wanted, false);
                chunk_.clear();
                toDeviceBytes(scratch_.data(), qsizetype(frames) * channels_, format_, chunk_);
                if (!chunk_.isEmpty()) writtenFrames_ += io_->write(chunk_) / bytesPerFrame;
            }
            if (stream_->atEnd()) {
                dataEnded_ = true;
                endUs_ = writtenFrames_ * 1000000 / rate;
                sinceEnd_.start();
            }
        }
        if (!dataEnded_) return;
        // After the end, silence is written only as the server asks for it. Once a whole buffer of
        // it has been taken, the server has read past the last real sample; the sink is stopped
        // when the playing position has passed it too. Stopping earlier would cut the tail off.
        const qint64 asked = qint64(sink_->bytesFree()) / bytesPerFrame;
        if (asked > 0) silenceFrames_ += io_->write(QByteArray(asked * bytesPerFrame, '\0')) / bytesPerFrame;
        const qint64 bufferFrames = qint64(sink_->bufferSize()) / bytesPerFrame;
        const bool drained =
            silenceFrames_ >= bufferFrames && sink_->processedUSecs() >= endUs_ + kTailMarginMs * 1000;
        if (drained || sinceEnd_.elapsed() > kDrainLimitMs) finish();
    }

    void finish() {
        end();
        callback_->fire();
    }

    QAudioDevice device_;
    QAudioFormat format_;
    int channels_;
    std::shared_ptr<PlaybackStream> stream_;
    std::shared_ptr<Callback> callback_;
    QAudioSink* sink_ = nullptr;
    QIODevice* io_ = nullptr;
    QTimer timer_{this};
    bool dataEnded_ = false;
    qint64 writtenFrames_ = 0;
    qint64 endUs_ = 0;
    qint64 silenceFrames_ = 0;
    QElapsedTimer sinceEnd_;
    std::vector<float> scratch_;
    QByteArray chunk_;
};

class QtVoice : public OutputVoice {
public:
    QtVoice(QThread* thread, QAudioDevice device, QAudioFormat format, int channels,
            std::shared_ptr<PlaybackStream> stream, std::function<void()> done)
        : callback_(std::make_shared<Callback>()), stream_(stream) {
        callback_->done = std::move(done);
        feeder_ = new SinkFeeder(std::move(device), format, channels, std::move(stream), callback_);
        feeder_->moveToThread(thread);
    }
    ~QtVoice() override {
        callback_->clear();
        // The sink belongs to the audio thread: close it there, and be done before returning, so
        // that no sink outlives the output device.
        QMetaObject::invokeMethod(
            feeder_,
            [f = feeder_] {
                f->end();
                delete f;
            },
            Qt::BlockingQueuedConnection);
    }
    void start() override {
        if (started_) return;
        started_ = true;
        QMetaObject::invokeMethod(
            feeder_, [f = feeder_] { f->begin(); }, Qt::QueuedConnection);
    }
    void stop() override {
        callback_->clear();
        if (!started_ || stopped_) return;
        stopped_ = true;
        QMetaObject::invokeMethod(
            feeder_, [f = feeder_] { f->end(); }, Qt::QueuedConnection);
    }

private:
    std::shared_ptr<Callback> callback_;
    std::shared_ptr<PlaybackStream> stream_;
    SinkFeeder* feeder_;
    bool started_ = false;
    bool stopped_ = false;
};

}  // namespace

QtAudioOutput::QtAudioOutput(const QAudioDevice& device) : device_(device) {
    qtFormat_ = pickFormat(device, 44100, 2);
    format_ = DeviceFormat{qtFormat_.sampleRate(), qtFormat_.channelCount()};
    thread_.setObjectName(QStringLiteral("audio output"));
    thread_.start();
}

QtAudioOutput::~QtAudioOutput() {
    thread_.quit();
    thread_.wait();
}

std::unique_ptr<OutputVoice> QtAudioOutput::createVoice(std::shared_ptr<PlaybackStream> stream, int,
                                                        std::function<void()> finished) {
    return std::make_unique<QtVoice>(&thread_, device_, qtFormat_, format_.channels, std::move(stream),
                                     std::move(finished));
}

// ---------------------------------------------------------------------------------------------

class QtAudioInput::Capture : public CaptureSession {
public:
    Capture(QtAudioInput* owner, const QAudioDevice& device, DeviceFormat wanted, SampleSink sink, int volume)
        : owner_(owner), key_(device.id()), wanted_(wanted), sink_(std::move(sink)) {
        format_ = pickFormat(device, wanted.sampleRate, wanted.channels);
        if (format_.sampleRate() != wanted.sampleRate || format_.channelCount() != wanted.channels)
            converter_ = std::make_unique<FormatConverter>(format_.sampleRate(), format_.channelCount(),
                                                           wanted.sampleRate, wanted.channels);
        source_ = std::make_unique<QAudioSource>(device, format_);
        source_->setVolume(volume / 100.0);
        // Small fragments, so the recording (and its duration events) follows the input closely.
        source_->setBufferSize(format_.bytesForDuration(kCaptureFragmentMs * 1000));
        io_ = source_->start();
        if (io_) QObject::connect(io_, &QIODevice::readyRead, io_, [this] { readAvailable(); });
        owner_->captures_.append(this);
    }
    ~Capture() override {
        owner_->captures_.removeAll(this);
        if (source_) source_->stop();
    }
    bool isOpen() const { return io_ != nullptr; }
    const QByteArray& key() const { return key_; }
    void setVolume(int volume) { source_->setVolume(volume / 100.0); }

private:
    void readAvailable() {
        const QByteArray bytes = io_->readAll();
        if (bytes.isEmpty()) return;
        fromDeviceBytes(bytes, format_, raw_);
        const qint64 frames = qint64(raw_.size()) / format_.channelCount();
        if (!converter_) {
            sink_(raw_.data(), frames);
            return;
        }
        converted_.clear();
        converter_->process(raw_.data(), frames, converted_);
        if (!converted_.empty()) sink_(converted_.data(), qint64(converted_.size()) / wanted_.channels);
    }

    QtAudioInput* owner_;
    QByteArray key_;
    DeviceFormat wanted_;
    SampleSink sink_;
    QAudioFormat format_;
    std::unique_ptr<FormatConverter> converter_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr;
    std::vector<float> raw_, converted_;
};

QtAudioInput::QtAudioInput() = default;

QList<QAudioDevice> QtAudioInput::devices() const {
    return QMediaDevices::audioInputs();
}

QStringList QtAudioInput::inputDeviceNames() const {
    QStringList names;
    for (const QAudioDevice& d : devices()) names << d.description();
    return names;
}

bool QtAudioInput::isAccessible(int device) const {
    const auto list = devices();
    return device >= 0 && device < list.size() && !list[device].isNull();
}

QStringList QtAudioInput::inputChannelNames(int device) const {
    return isAccessible(device) ? QStringList{QStringLiteral("Default")} : QStringList();
}

int QtAudioInput::currentInputChannel(int device) const {
    return isAccessible(device) ? 0 : -1;
}

bool QtAudioInput::hasChannelVolume(int device, int channel) const {
    return isAccessible(device) && channel == 0;
}

int QtAudioInput::channelVolume(int device, int channel) const {
    if (!hasChannelVolume(device, channel)) return 0;
    return volumes_.value(devices()[device].id(), 100);
}

void QtAudioInput::setChannelVolume(int device, int channel, int volume) {
    if (!hasChannelVolume(device, channel)) return;
    const QByteArray id = devices()[device].id();
    volumes_.insert(id, qBound(0, volume, 100));
    for (Capture* c : captures_)
        if (c->key() == id) c->setVolume(volumes_.value(id));
}

std::unique_ptr<CaptureSession> QtAudioInput::startCapture(int device, int channel, DeviceFormat format,
                                                           SampleSink sink) {
    if (!isAccessible(device)) return nullptr;
    const QAudioDevice d = devices()[device];
    auto capture =
        std::make_unique<Capture>(this, d, format, std::move(sink), channelVolume(device, channel));
    if (!capture->isOpen()) return nullptr;
    return capture;
}

SystemAudio createSystemAudio() {
    SystemAudio audio;
    audio.qtInput = std::make_unique<QtAudioInput>();
    audio.input = audio.qtInput.get();
    const QAudioDevice out = QMediaDevices::defaultAudioOutput();
    if (out.isNull()) {
        qWarning("No sound output device found: sounds run silently");
        audio.silentDevice = std::make_unique<VirtualAudioDevice>();
        audio.silentDevice->runInRealTime();
        audio.output = audio.silentDevice.get();
    } else {
        audio.qtOutput = std::make_unique<QtAudioOutput>(out);
        audio.output = audio.qtOutput.get();
    }
    return audio;
}

}  // namespace qv::media
