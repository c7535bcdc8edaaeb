#include "media/codec_engines.h"

#include <SoundTouch.h>
#include <bzlib.h>
#include <kiss_fftr.h>
#include <lame/lame.h>
#include <mpg123.h>
#include <sndfile.h>
#include <soxr.h>

#include <QFile>
#include <QIODevice>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

#include "media/pcm_buffer.h"

namespace qv::media {

namespace {

// libsndfile reads through the device.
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

class SndFileDecoder : public SoundDecoder {
public:
    ~SndFileDecoder() override {
        if (sf_) sf_close(sf_);
    }

    bool open(QIODevice* dev) {
        SF_VIRTUAL_IO vio{vioLength, vioSeek, vioRead, vioWrite, vioTell};
        std::memset(&info_, 0, sizeof info_);
        dev->seek(0);
        sf_ = sf_open_virtual(&vio, SFM_READ, &info_, dev);
        return sf_ && info_.channels > 0 && info_.samplerate > 0;
    }

    int sampleRate() const override { return info_.samplerate; }
    int channels() const override { return info_.channels; }
    qint64 frameCount() const override { return info_.frames; }

    qint64 read(float* dst, qint64 maxFrames, bool*) override {
        if (atEnd_) return 0;
        qint64 got = sf_readf_float(sf_, dst, maxFrames);
        if (got < 0) got = 0;
        if (got == 0) atEnd_ = true;
        return got;
    }

private:
    SNDFILE* sf_ = nullptr;
    SF_INFO info_;
    bool atEnd_ = false;
};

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

class Mpg123Decoder : public SoundDecoder {
public:
    ~Mpg123Decoder() override {
        if (mh_) {
            mpg123_close(mh_);
            mpg123_delete(mh_);
        }
    }

    bool open(QIODevice* dev) {
        int err = MPG123_OK;
        mh_ = mpg123_new(nullptr, &err);
        if (!mh_) return false;
        mpg123_param(mh_, MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
        mpg123_format_none(mh_);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        for (size_t i = 0; i < count; ++i)
            mpg123_format(mh_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_replace_reader_handle(mh_, mpgRead, mpgSeek, nullptr) != MPG123_OK) return false;
        dev->seek(0);
        if (mpg123_open_handle(mh_, dev) != MPG123_OK) return false;
        long r = 0;
        int ch = 0, enc = 0;
        if (mpg123_getformat(mh_, &r, &ch, &enc) != MPG123_OK || r <= 0 || ch <= 0) return false;
        // Keep one output format for the whole stream; later frames are converted to it.
        mpg123_format_none(mh_);
        mpg123_format(mh_, r, ch == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_FLOAT_32);
        if (mpg123_scan(mh_) != MPG123_OK) return false;
        const off_t len = mpg123_length(mh_);
        rate_ = int(r);
        channels_ = ch;
        frames_ = len < 0 ? 0 : qint64(len);
        return true;
    }

    int sampleRate() const override { return rate_; }
    int channels() const override { return channels_; }
    qint64 frameCount() const override { return frames_; }

    qint64 read(float* dst, qint64 maxFrames, bool* failed) override {
        if (atEnd_) return 0;
        qint64 got = 0;
        const size_t frameBytes = size_t(channels_) * sizeof(float);
        auto* out = reinterpret_cast<unsigned char*>(dst);
        size_t wanted = size_t(maxFrames) * frameBytes;
        while (wanted > 0) {
            size_t done = 0;
            const int rc = mpg123_read(mh_, out, wanted, &done);
            out += done;
            wanted -= done;
            got += qint64(done / frameBytes);
            if (rc == MPG123_DONE) {
                atEnd_ = true;
                break;
            }
            if (rc == MPG123_NEW_FORMAT) continue;
            if (rc != MPG123_OK) {
                *failed = true;
                atEnd_ = true;
                break;
            }
            if (done == 0) break;
        }
        return got;
    }

private:
    mpg123_handle* mh_ = nullptr;
    int rate_ = 0, channels_ = 0;
    qint64 frames_ = 0;
    bool atEnd_ = false;
};

template <class Decoder>
SoundDecoder* openDecoder(QIODevice* dev) {
    auto decoder = std::make_unique<Decoder>();
    return decoder->open(dev) ? decoder.release() : nullptr;
}

class SoxrResampler : public Resampler {
public:
    explicit SoxrResampler(soxr_t soxr) : soxr_(soxr) {}
    ~SoxrResampler() override { soxr_delete(soxr_); }
    void process(const float* in, size_t inFrames, size_t* inDone, float* out, size_t outFrames,
                 size_t* outDone) override {
        soxr_process(soxr_, in, inFrames, inDone, out, outFrames, outDone);
    }
    void clear() override { soxr_clear(soxr_); }

private:
    soxr_t soxr_;
};

Resampler* newResampler(int inRate, int outRate, int channels) {
    soxr_error_t err = nullptr;
    const soxr_quality_spec_t q = soxr_quality_spec(SOXR_HQ, 0);
    soxr_t soxr = soxr_create(inRate, outRate, unsigned(channels), &err, nullptr, &q, nullptr);
    if (soxr && err) {
        soxr_delete(soxr);
        soxr = nullptr;
    }
    return soxr ? new SoxrResampler(soxr) : nullptr;
}

class SoundTouchStretcher : public TempoStretcher {
public:
    SoundTouchStretcher(int rate, int channels) {
        st_.setSampleRate(uint(rate));
        st_.setChannels(uint(channels));
    }
    void setTempoChange(double percent) override { st_.setTempoChange(percent); }
    void putSamples(const float* frames, unsigned count) override { st_.putSamples(frames, count); }
    unsigned receiveSamples(float* out, unsigned maxFrames) override {
        return st_.receiveSamples(out, maxFrames);
    }
    void flush() override { st_.flush(); }

private:
    soundtouch::SoundTouch st_;
};

TempoStretcher* newTempoStretcher(int rate, int channels) {
    // SoundTouch throws on a channel count it does not take.
    try {
        return new SoundTouchStretcher(rate, channels);
    } catch (const std::exception&) {
        return nullptr;
    }
}

class LameEncoder : public Mp3Encoder {
public:
    explicit LameEncoder(lame_global_flags* l, int channels) : l_(l), channels_(channels) {}
    ~LameEncoder() override { lame_close(l_); }
    int frameSamples() const override { return lame_get_framesize(l_); }
    int encoderDelay() const override { return lame_get_encoder_delay(l_); }

    bool encodeAll(const float* pcm, qint64 frames, QByteArray& out) override {
        constexpr qint64 kChunk = 8192;
        std::vector<unsigned char> buf(size_t(kChunk * 5 / 4 + 7200));
        for (qint64 at = 0; at < frames; at += kChunk) {
            const int n = int(qMin(kChunk, frames - at));
            const float* p = pcm + at * channels_;
            const int got =
                channels_ == 2
                    ? lame_encode_buffer_interleaved_ieee_float(l_, p, n, buf.data(), int(buf.size()))
                    : lame_encode_buffer_ieee_float(l_, p, nullptr, n, buf.data(), int(buf.size()));
            if (got < 0) return false;
            out.append(reinterpret_cast<const char*>(buf.data()), got);
        }
        const int got = lame_encode_flush(l_, buf.data(), int(buf.size()));
        if (got < 0) return false;
        out.append(reinterpret_cast<const char*>(buf.data()), got);
        return true;
    }

    QByteArray tagFrame() override {
        unsigned char tag[2880];
        const size_t size = lame_get_lametag_frame(l_, tag, sizeof tag);
        if (size == 0 || size > sizeof tag) return {};
        return QByteArray(reinterpret_cast<const char*>(tag), qsizetype(size));
    }

private:
    lame_global_flags* l_;
    int channels_;
};

Mp3Encoder* newMp3Encoder(int bitrateKbps, int sampleRate, int channels, bool withTag) {
    lame_global_flags* l = lame_init();
    if (!l) return nullptr;
    lame_set_in_samplerate(l, sampleRate);
    lame_set_out_samplerate(l, sampleRate);
    lame_set_num_channels(l, channels);
    lame_set_mode(l, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(l, vbr_off);
    lame_set_brate(l, bitrateKbps);
    lame_set_quality(l, 5);
    lame_set_disable_reservoir(l, 1);
    lame_set_bWriteVbrTag(l, withTag ? 1 : 0);
    if (lame_init_params(l) < 0) {
        lame_close(l);
        return nullptr;
    }
    return new LameEncoder(l, channels);
}

class KissRealFft : public RealFft {
public:
    explicit KissRealFft(kiss_fftr_cfg cfg) : cfg_(cfg) {}
    ~KissRealFft() override { kiss_fftr_free(cfg_); }
    void forward(const float* in, float* out) override {
        static_assert(sizeof(kiss_fft_cpx) == 2 * sizeof(float));
        kiss_fftr(cfg_, in, reinterpret_cast<kiss_fft_cpx*>(out));
    }

private:
    kiss_fftr_cfg cfg_;
};

RealFft* newRealFft(int size) {
    kiss_fftr_cfg cfg = kiss_fftr_alloc(size, 0, nullptr, nullptr);
    return cfg ? new KissRealFft(cfg) : nullptr;
}

bool writeWav16(const QString& path, const PcmBuffer& pcm) {
    SF_INFO info{};
    info.samplerate = pcm.sampleRate;
    info.channels = pcm.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file) return false;
    // Samples outside [-1, 1] are clipped rather than wrapped around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t frames = sf_count_t(pcm.frames());
    const bool ok = sf_writef_float(file, pcm.samples.data(), frames) == frames;
    return sf_close(file) == 0 && ok;
}

bool readBzip2File(const QString& path, QByteArray* out) {
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file) return false;
    int bzError = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&bzError, file, 0, 0, nullptr, 0);
    char buffer[1 << 16];
    while (bzError == BZ_OK) {
        const int n = BZ2_bzRead(&bzError, bz, buffer, int(sizeof buffer));
        if (n > 0) out->append(buffer, n);
    }
    const bool ok = bzError == BZ_STREAM_END;
    BZ2_bzReadClose(&bzError, bz);
    std::fclose(file);
    return ok;
}

const CodecTable kLinked{
    openDecoder<SndFileDecoder>,
    openDecoder<Mpg123Decoder>,
    newResampler,
    newTempoStretcher,
    newMp3Encoder,
    newRealFft,
    writeWav16,
    readBzip2File,
};

}  // namespace

const CodecTable& LinkedCodecs() {
    return kLinked;
}

}  // namespace qv::media
