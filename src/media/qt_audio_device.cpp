#include "qt_audio_device.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTimer>
#include <QtDebug>
#include <algorithm>
#include <mutex>
#include <utility>

namespace qv::media {

namespace {

// The stream's buffer. PulseAudio splits it between the server's queue and the sink's own
// latency, and a clip starting on an open stream waits behind what is queued.
constexpr int kBufferMs = 150;
constexpr int kFeedIntervalMs = 10;
// Between clips the stream is kept this far ahead of the playing position with silence.
constexpr int kSilenceLeadMs = 50;
// ... and while a clip waits for its first samples, this far.
constexpr int kWaitingLeadMs = 20;
// A stream without clips for this long is closed; longer than the pauses of an automatic playback
// (up to 9 s in the modules' settings), so that a playback keeps its stream.
constexpr int kIdleCloseMs = 30000;
// A stream whose playing position has not moved for this long is taken for dead (its device gone
// or the sound server stuck): longer than the start of a stream on a sink that was idle.
constexpr int kStallMs = 5000;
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

// Shared between the voice handle (user-interface thread) and the channel playing it (audio
// thread), so the channel never calls back into a voice that has been dropped.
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

// One output stream of the device, living on the audio thread. It stays open across clips: between
// them it is fed a little silence, and the next clip's samples follow that silence at once. Opening
// a stream for every clip cost the start-up of a new stream each time (filling its pre-buffer, and
// on a sink that was idle, waiting out the sink's long idle block: up to two seconds). A clip has
// ended when the playing position passes its last sample. The stream is closed after a while
// without clips, so an idle program does not keep the sound device busy.
// A stream always plays on the system's current output device: a device that has gone away (a
// headset unplugged) is never opened again, since Qt's sound server backend waits forever for
// such a stream to start; and a stream that dies while open ends its clip instead of stalling it.
class OutputChannel : public QObject {
public:
    OutputChannel(const QAudioFormat& format, int channels, int tag)
        : format_(format), channels_(channels), tag_(tag) {
        connect(&timer_, &QTimer::timeout, this, [this] { feed(); });
    }
    ~OutputChannel() override { close(); }

    int tag() const { return tag_; }
    bool busy() const { return voice_ != 0; }

    // Plays `stream` for `voice`; the callback fires once the stream has run out and been heard,
    // or at once when no stream can be opened.
    void play(quint64 voice, std::shared_ptr<PlaybackStream> stream, std::shared_ptr<Callback> callback) {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (sink_ && device.id() != deviceId_) close();
        if (!sink_ && !open(device)) {
            callback->fire();
            return;
        }
        voice_ = voice;
        stream_ = std::move(stream);
        callback_ = std::move(callback);
        dataEnded_ = false;
        feed();
    }

    // The voice was stopped or dropped: its samples stop here (what the stream already holds
    // still sounds, at most one buffer), and the channel goes back to silence.
    void release(quint64 voice) {
        if (voice_ != voice) return;
        detach();
    }

private:
    bool open(const QAudioDevice& device) {
        if (device.isNull()) {
            qWarning("No sound output device; the sound is skipped");
            return false;
        }
        deviceId_ = device.id();
        sink_ = new QAudioSink(device, format_, this);
        sink_->setBufferSize(format_.bytesForDuration(kBufferMs * 1000));
        io_ = sink_->start();
        if (!io_) {
            qWarning("Sound output cannot be opened (error %d); the sound is skipped", int(sink_->error()));
            close();
            return false;
        }
        writtenFrames_ = 0;
        lastPosition_ = -1;
        idle_.start();
        timer_.start(kFeedIntervalMs);
        return true;
    }

    void close() {
        timer_.stop();
        // Qt's PulseAudio sink runs this thread's events while it is deleted: no one may find the
        // sink here by then.
        QAudioSink* sink = std::exchange(sink_, nullptr);
        io_ = nullptr;
        if (!sink) return;
        sink->stop();
        delete sink;
    }

    void detach() {
        voice_ = 0;
        dataEnded_ = false;
        stream_.reset();
        callback_.reset();
        idle_.start();
    }

    qint64 write(const float* samples, qint64 frames) {
        chunk_.clear();
        toDeviceBytes(samples, qsizetype(frames) * channels_, format_, chunk_);
        const qint64 written = chunk_.isEmpty() ? 0 : io_->write(chunk_) / format_.bytesPerFrame();
        writtenFrames_ += written;
        return written;
    }

    qint64 framesFree() const { return qint64(sink_->bytesFree()) / format_.bytesPerFrame(); }

    // The stream can no longer play: Qt reports an error, the server no longer takes samples (it
    // removed the stream with its device), or the playing position has stood still too long.
    bool broken() {
        const QAudio::Error e = sink_->error();
        if (e == QAudio::FatalError || e == QAudio::OpenError || e == QAudio::IOError) return true;
        if (sink_->bytesFree() < 0) return true;
        const qint64 position = sink_->processedUSecs();
        if (position != lastPosition_) {
            lastPosition_ = position;
            stall_.start();
            return false;
        }
        return stall_.elapsed() > kStallMs;
    }

    void feed() {
        if (!sink_) return;
        if (broken()) {
            qWarning("Sound output stopped (error %d; the device may have gone); the sound is cut short",
                     int(sink_->error()));
            const auto callback = callback_;
            detach();
            close();
            if (callback) callback->fire();
            return;
        }
        const qint64 rate = format_.sampleRate();
        // Write only what the server asks for, as PulseAudio's own clients do: writing ahead of its
        // requests makes it drop samples after a stall.
        if (stream_ && !dataEnded_) {
            const qint64 wanted = framesFree();
            if (wanted > 0) {
                scratch_.resize(size_t(wanted) * size_t(channels_));
                write(scratch_.data(), stream_->pull(scratch_.data(), wanted, false));
            }
            if (stream_->atEnd()) {
                dataEnded_ = true;
                endFrame_ = writtenFrames_;
            }
        }
        // Silence where there is no clip: only enough to keep the stream running, so that a new
        // clip is heard soon after it starts. While a clip waits for its decoder's first block,
        // less still: the stream need only not run dry.
        const qint64 bufferFrames = qint64(sink_->bufferSize()) / format_.bytesPerFrame();
        const qint64 free = framesFree();
        const qint64 lead = qint64(stream_ && !dataEnded_ ? kWaitingLeadMs : kSilenceLeadMs) * rate / 1000;
        const qint64 queued = bufferFrames - free;
        if (free > 0 && queued < lead) {
            silence_.assign(size_t(std::min(free, lead - queued)) * size_t(channels_), 0.0f);
            write(silence_.data(), qint64(silence_.size()) / channels_);
        }
        if (dataEnded_ && sink_->processedUSecs() * rate / 1000000 >= endFrame_) {
            const auto callback = callback_;
            detach();
            if (callback) callback->fire();
        }
        if (!voice_ && idle_.elapsed() > kIdleCloseMs) close();
    }

    QAudioFormat format_;
    int channels_;
    int tag_;
    QByteArray deviceId_;  // of the open stream's device
    QAudioSink* sink_ = nullptr;
    QIODevice* io_ = nullptr;
    QTimer timer_{this};
    qint64 writtenFrames_ = 0;  // since the stream was opened, silence included
    qint64 lastPosition_ = -1;  // the playing position at the last feed, in microseconds
    QElapsedTimer stall_;       // since the playing position last moved

    quint64 voice_ = 0;  // 0 while no clip plays
    std::shared_ptr<PlaybackStream> stream_;
    std::shared_ptr<Callback> callback_;
    bool dataEnded_ = false;
    qint64 endFrame_ = 0;  // stream position just after the clip's last sample
    QElapsedTimer idle_;

    std::vector<float> scratch_;
    std::vector<float> silence_;
    QByteArray chunk_;
};

}  // namespace

// The output channels, on the audio thread. A voice plays on an idle channel of its tag (a player
// keeps its stream from clip to clip), or on a new one when that tag's channels are all busy.
class QtOutputChannels : public QObject {
public:
    QtOutputChannels(const QAudioFormat& format, int channels) : format_(format), channels_(channels) {}

    void play(quint64 voice, int tag, std::shared_ptr<PlaybackStream> stream,
              std::shared_ptr<Callback> callback) {
        OutputChannel* channel = nullptr;
        for (OutputChannel* c : list_)
            if (c->tag() == tag && !c->busy()) channel = c;
        if (!channel) {
            channel = new OutputChannel(format_, channels_, tag);
            channel->setParent(this);
            list_.append(channel);
        }
        channel->play(voice, std::move(stream), std::move(callback));
    }

    void release(quint64 voice) {
        for (OutputChannel* c : list_) c->release(voice);
    }

private:
    QAudioFormat format_;
    int channels_;
    QList<OutputChannel*> list_;
};

namespace {

class QtVoice : public OutputVoice {
public:
    QtVoice(QtOutputChannels* channels, quint64 id, int tag, std::shared_ptr<PlaybackStream> stream,
            std::function<void()> done)
        : channels_(channels),
          id_(id),
          tag_(tag),
          stream_(std::move(stream)),
          callback_(std::make_shared<Callback>()) {
        callback_->done = std::move(done);
    }
    ~QtVoice() override {
        callback_->clear();
        // Be done with the stream before returning: the player cancels it right after.
        if (started_)
            QMetaObject::invokeMethod(
                channels_, [c = channels_, id = id_] { c->release(id); }, Qt::BlockingQueuedConnection);
    }
    void start() override {
        if (started_) return;
        started_ = true;
        QMetaObject::invokeMethod(
            channels_,
            [c = channels_, id = id_, tag = tag_, stream = stream_, callback = callback_] {
                c->play(id, tag, stream, callback);
            },
            Qt::QueuedConnection);
    }
    void stop() override {
        callback_->clear();
        if (!started_) return;
        QMetaObject::invokeMethod(
            channels_, [c = channels_, id = id_] { c->release(id); }, Qt::QueuedConnection);
    }

private:
    QtOutputChannels* channels_;
    quint64 id_;
    int tag_;
    std::shared_ptr<PlaybackStream> stream_;
    std::shared_ptr<Callback> callback_;
    bool started_ = false;
};

}  // namespace

QtAudioOutput::QtAudioOutput(const QAudioDevice& device) {
    qtFormat_ = pickFormat(device, 44100, 2);
    format_ = DeviceFormat{qtFormat_.sampleRate(), qtFormat_.channelCount()};
    thread_.setObjectName(QStringLiteral("audio output"));
    channels_ = new QtOutputChannels(qtFormat_, format_.channels);
    channels_->moveToThread(&thread_);
    thread_.start();
}

QtAudioOutput::~QtAudioOutput() {
    // The streams belong to the audio thread: close them there, before the thread ends.
    QMetaObject::invokeMethod(
        channels_, [c = channels_] { delete c; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

std::unique_ptr<OutputVoice> QtAudioOutput::createVoice(std::shared_ptr<PlaybackStream> stream, int tag,
                                                        std::function<void()> finished) {
    return std::make_unique<QtVoice>(channels_, ++lastVoiceId_, tag, std::move(stream), std::move(finished));
}

// ---------------------------------------------------------------------------------------------

class QtAudioInput::Capture : public CaptureSession {
public:
    Capture(QtAudioInput* owner, const QAudioDevice& device, DeviceFormat wanted, SampleSink sink, int volume)
        : owner_(owner), key_(device.id()), wanted_(wanted), sink_(std::move(sink)) {
        format_ = pickFormat(device, wanted.sampleRate, wanted.channels);
        if (format_.sampleRate() != wanted.sampleRate || format_.channelCount() != wanted.channels)
            convert_ = owner->convert_(DeviceFormat{format_.sampleRate(), format_.channelCount()}, wanted);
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
        if (!convert_) {
            sink_(raw_.data(), frames);
            return;
        }
        converted_.clear();
        convert_(raw_.data(), frames, converted_);
        if (!converted_.empty()) sink_(converted_.data(), qint64(converted_.size()) / wanted_.channels);
    }

    QtAudioInput* owner_;
    QByteArray key_;
    DeviceFormat wanted_;
    SampleSink sink_;
    QAudioFormat format_;
    FrameConversion convert_;
    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr;
    std::vector<float> raw_, converted_;
};

QtAudioInput::QtAudioInput(FrameConversionMaker convert) : convert_(convert) {}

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

namespace {

class QtSystemAudio : public SystemAudioDevices {
public:
    explicit QtSystemAudio(FrameConversionMaker convert) : input_(convert) {
        const QAudioDevice out = QMediaDevices::defaultAudioOutput();
        if (!out.isNull()) output_ = std::make_unique<QtAudioOutput>(out);
    }
    AudioOutput* output() override { return output_.get(); }
    AudioInput& input() override { return input_; }

private:
    QtAudioInput input_;
    // Destroyed before the input, so that the output's thread has stopped feeding its open
    // stream before any other stream is torn down.
    std::unique_ptr<QtAudioOutput> output_;
};

SystemAudioDevices* openQtAudio(FrameConversionMaker convert) {
    return new QtSystemAudio(convert);
}

constexpr SystemAudioApi kQtAudio{&openQtAudio};

}  // namespace

const SystemAudioApi& LinkedQtAudio() {
    return kQtAudio;
}

}  // namespace qv::media
