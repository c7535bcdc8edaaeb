#include "audio_reader.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <cstring>

#include "media/codec_library.h"
#include "media/mp3_header.h"

namespace qv::media {

namespace {

enum class Container { Unknown, SndFile, Mp3 };

// Recognises the container from the first bytes; MP3 streams may start with an ID3v2 tag or
// straight with a frame.
Container sniff(const QByteArray& head) {
    if (head.startsWith("RIFF") || head.startsWith("RIFX") || head.startsWith("RF64") ||
        head.startsWith("OggS") || head.startsWith("fLaC") || head.startsWith("FORM"))
        return Container::SndFile;
    if (head.startsWith("ID3")) return Container::Mp3;
    // Also an MP3 stream behind a few bytes of junk: libsndfile would take it otherwise, and it
    // gets the length of header-less VBR files wrong.
    if (firstMp3Frame(head, 0) >= 0) return Container::Mp3;
    return Container::Unknown;
}

// A RIFF WAV whose data chunk claims more bytes than the file holds was cut short.
bool wavIsTruncated(QIODevice& dev) {
    const qint64 size = dev.size();
    if (!dev.seek(0)) return false;
    const QByteArray head = dev.peek(12);
    if (head.size() < 12 || !head.startsWith("RIFF")) return false;
    qint64 pos = 12;
    while (pos + 8 <= size) {
        if (!dev.seek(pos)) return false;
        const QByteArray chunk = dev.read(8);
        if (chunk.size() < 8) return true;
        const quint32 len = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (chunk.startsWith("data")) return len != 0xFFFFFFFFu && pos + 8 + qint64(len) > size;
        pos += 8 + qint64(len) + (len & 1);
    }
    return true;  // no data chunk before the end of the file
}

}  // namespace

struct AudioReader::Impl {
    std::unique_ptr<QIODevice> dev;
    std::unique_ptr<SoundDecoder> decoder;
};

AudioReader::AudioReader() = default;
AudioReader::~AudioReader() = default;
AudioReader::AudioReader(AudioReader&&) noexcept = default;
AudioReader& AudioReader::operator=(AudioReader&&) noexcept = default;

bool AudioReader::open(const QString& path, Format hint) {
    close();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        setError(OpenFailed);
        return false;
    }
    d_ = std::make_unique<Impl>();
    d_->dev = std::move(file);
    return openDevice(hint);
}

bool AudioReader::openMemory(const QByteArray& bytes, Format hint) {
    close();
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    d_ = std::make_unique<Impl>();
    d_->dev = std::move(buffer);
    return openDevice(hint);
}

bool AudioReader::openDevice(Format hint) {
    QIODevice& dev = *d_->dev;
    const QByteArray head = dev.peek(4096);
    Container c = sniff(head);
    const bool recognised = c != Container::Unknown;
    if (!recognised && !head.isEmpty()) c = hint == Format::Mp3 ? Container::Mp3 : Container::SndFile;
    const CodecTable* codecs = head.isEmpty() ? nullptr : Codecs();
    if (!head.isEmpty() && !codecs) {
        d_.reset();
        setError(CodecsMissing);
        return false;
    }
    if (c == Container::SndFile) d_->decoder.reset(codecs->openSoundFile(&dev));
    if (c == Container::Mp3) d_->decoder.reset(codecs->openMp3(&dev));
    if (!d_->decoder) {
        d_.reset();
        setError(head.isEmpty() ? OpenFailed : recognised ? DecodeFailed : UnknownFormat);
        return false;
    }
    setError(NoError);
    // The truncation checks look at the raw bytes; the decoders keep their own positions.
    const qint64 pos = dev.pos();
    if (c == Container::SndFile && wavIsTruncated(dev)) setError(Truncated);
    if (c == Container::Mp3) {
        const qint64 declared = declaredMp3StreamBytes(dev);
        if (declared > 0 && dev.size() < declared) setError(Truncated);
    }
    dev.seek(pos);
    return true;
}

void AudioReader::close() {
    d_.reset();
    setError(NotOpen);
}

bool AudioReader::isOpen() const {
    return d_ != nullptr;
}

QString AudioReader::errorString() const {
    switch (error_) {
        case NoError:
            return {};
        case OpenFailed:
            return QStringLiteral("the file cannot be opened");
        case UnknownFormat:
            return QStringLiteral("the content is not a known sound format");
        case Truncated:
            return QStringLiteral("the file is shorter than its header says");
        case DecodeFailed:
            return QStringLiteral("the sound data cannot be decoded");
        case CodecsMissing:
            return CodecError();
        default:
            return QStringLiteral("no file is open");
    }
}

int AudioReader::sampleRate() const {
    return d_ ? d_->decoder->sampleRate() : 0;
}
int AudioReader::channels() const {
    return d_ ? d_->decoder->channels() : 0;
}
qint64 AudioReader::frameCount() const {
    return d_ ? d_->decoder->frameCount() : 0;
}
qint64 AudioReader::durationMs() const {
    const int rate = sampleRate();
    return rate > 0 ? (frameCount() * 1000 + rate / 2) / rate : 0;
}

qint64 AudioReader::read(float* dst, qint64 maxFrames) {
    if (!d_) {
        setError(NotOpen);
        return 0;
    }
    if (maxFrames <= 0) return 0;
    bool failed = false;
    const qint64 got = d_->decoder->read(dst, maxFrames, &failed);
    if (failed) setError(DecodeFailed);
    return got;
}

std::vector<float> AudioReader::readBlock() {
    std::vector<float> block;
    if (!d_) {
        setError(NotOpen);
        return block;
    }
    const int rate = sampleRate(), ch = channels();
    block.resize(size_t(rate) * size_t(ch));
    const qint64 got = read(block.data(), rate);
    block.resize(size_t(got) * size_t(ch));
    return block;
}

PcmBuffer AudioReader::readAll() {
    PcmBuffer pcm;
    if (!d_) {
        setError(NotOpen);
        return pcm;
    }
    pcm.sampleRate = sampleRate();
    pcm.channels = channels();
    pcm.samples.reserve(size_t(frameCount()) * size_t(pcm.channels));
    for (;;) {
        std::vector<float> block = readBlock();
        if (block.empty()) break;
        pcm.samples.insert(pcm.samples.end(), block.begin(), block.end());
    }
    return pcm;
}

PcmBuffer decodeFile(const QString& path) {
    AudioReader r;
    if (!r.open(path)) return {};
    return r.readAll();
}

PcmBuffer decodeMemory(const QByteArray& bytes) {
    AudioReader r;
    if (!r.openMemory(bytes)) return {};
    return r.readAll();
}

}  // namespace qv::media
