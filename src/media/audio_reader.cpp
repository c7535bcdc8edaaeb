#include "audio_reader.h"

#include <mpg123.h>
#include <sndfile.h>

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <cstring>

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

sf_count_t vioLength(void* user) {
    return static_cast<QIODevice*>(user)->size();
}
sf_count_t vioSeek(sf_count_t offset, int whence, void* user) {
    auto* dev = static_cast<QIODevice*>(user);
    qint64 target = offset;
    if (whence == SEEK_CUR) target += dev->pos();
    if (whence == SEEK_END) target += dev->size();
    if (target < 0 || !dev->seek(target)) return -1;
    return dev->pos();
}
sf_count_t vioRead(void* ptr, sf_count_t count, void* user) {
    const qint64 n = static_cast<QIODevice*>(user)->read(static_cast<char*>(ptr), count);
    return n < 0 ? 0 : n;
}
sf_count_t vioWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t vioTell(void* user) {
    return static_cast<QIODevice*>(user)->pos();
}

mpg123_ssize_t mpgRead(void* user, void* buf, size_t count) {
    const qint64 n = static_cast<QIODevice*>(user)->read(static_cast<char*>(buf), qint64(count));
    return n < 0 ? -1 : mpg123_ssize_t(n);
}
off_t mpgSeek(void* user, off_t offset, int whence) {
    auto* dev = static_cast<QIODevice*>(user);
    qint64 target = offset;
    if (whence == SEEK_CUR) target += dev->pos();
    if (whence == SEEK_END) target += dev->size();
    if (target < 0 || !dev->seek(target)) return -1;
    return off_t(dev->pos());
}

}  // namespace

struct AudioReader::Impl {
    std::unique_ptr<QIODevice> dev;
    Container container = Container::Unknown;
    SNDFILE* sf = nullptr;
    mpg123_handle* mh = nullptr;
    int rate = 0;
    int channels = 0;
    qint64 frames = 0;
    bool atEnd = false;

    ~Impl() {
        if (sf) sf_close(sf);
        if (mh) {
            mpg123_close(mh);
            mpg123_delete(mh);
        }
    }

    bool openSndFile() {
        SF_VIRTUAL_IO vio{vioLength, vioSeek, vioRead, vioWrite, vioTell};
        SF_INFO info;
        std::memset(&info, 0, sizeof info);
        dev->seek(0);
        sf = sf_open_virtual(&vio, SFM_READ, &info, dev.get());
        if (!sf || info.channels <= 0 || info.samplerate <= 0) return false;
        rate = info.samplerate;
        channels = info.channels;
        frames = info.frames;
        return true;
    }

    bool openMp3() {
        int err = MPG123_OK;
        mh = mpg123_new(nullptr, &err);
        if (!mh) return false;
        mpg123_param(mh, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
        mpg123_format_none(mh);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_replace_reader_handle(mh, mpgRead, mpgSeek, nullptr) != MPG123_OK) return false;
        dev->seek(0);
        if (mpg123_open_handle(mh, dev.get()) != MPG123_OK) return false;
        long r = 0;
        int ch = 0, enc = 0;
        if (mpg123_getformat(mh, &r, &ch, &enc) != MPG123_OK || r <= 0 || ch <= 0) return false;
        // Keep one output format for the whole stream; later frames are converted to it.
        mpg123_format_none(mh);
        mpg123_format(mh, r, ch == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_scan(mh) != MPG123_OK) return false;
        const off_t len = mpg123_length(mh);
        rate = int(r);
        channels = ch;
        frames = len < 0 ? 0 : qint64(len);
        return true;
    }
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
    bool ok = false;
    if (c == Container::SndFile) ok = d_->openSndFile();
    if (c == Container::Mp3) ok = d_->openMp3();
    if (!ok) {
        d_.reset();
        setError(head.isEmpty() ? OpenFailed : recognised ? DecodeFailed : UnknownFormat);
        return false;
    }
    d_->container = c;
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
        default:
            return QStringLiteral("no file is open");
    }
}

int AudioReader::sampleRate() const {
    return d_ ? d_->rate : 0;
}
int AudioReader::channels() const {
    return d_ ? d_->channels : 0;
}
qint64 AudioReader::frameCount() const {
    return d_ ? d_->frames : 0;
}
qint64 AudioReader::durationMs() const {
    return d_ && d_->rate > 0 ? (d_->frames * 1000 + d_->rate / 2) / d_->rate : 0;
}

qint64 AudioReader::read(float* dst, qint64 maxFrames) {
    if (!d_) {
        setError(NotOpen);
        return 0;
    }
    if (d_->atEnd || maxFrames <= 0) return 0;
    qint64 got = 0;
    if (d_->container == Container::SndFile) {
        got = sf_readf_float(d_->sf, dst, maxFrames);
        if (got < 0) got = 0;
        if (got == 0) d_->atEnd = true;
        return got;
    }
    const size_t frameBytes = size_t(d_->channels) * sizeof(float);
    auto* out = reinterpret_cast<unsigned char*>(dst);
    size_t wanted = size_t(maxFrames) * frameBytes;
    while (wanted > 0) {
        size_t done = 0;
        const int rc = mpg123_read(d_->mh, out, wanted, &done);
        out += done;
        wanted -= done;
        got += qint64(done / frameBytes);
        if (rc == MPG123_DONE) {
            d_->atEnd = true;
            break;
        }
        if (rc == MPG123_NEW_FORMAT) continue;
        if (rc != MPG123_OK) {
            setError(DecodeFailed);
            d_->atEnd = true;
            break;
        }
        if (done == 0) break;
    }
    return got;
}

std::vector<float> AudioReader::readBlock() {
    std::vector<float> block;
    if (!d_) {
        setError(NotOpen);
        return block;
    }
    block.resize(size_t(d_->rate) * size_t(d_->channels));
    const qint64 got = read(block.data(), d_->rate);
    block.resize(size_t(got) * size_t(d_->channels));
    return block;
}

PcmBuffer AudioReader::readAll() {
    PcmBuffer pcm;
    if (!d_) {
        setError(NotOpen);
        return pcm;
    }
    pcm.sampleRate = d_->rate;
    pcm.channels = d_->channels;
    pcm.samples.reserve(size_t(d_->frames) * size_t(d_->channels));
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
