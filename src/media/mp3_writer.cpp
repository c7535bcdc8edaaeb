#include "mp3_writer.h"

#include <lame/lame.h>

#include <QFile>
#include <vector>

#include "media/format_converter.h"

namespace qv::media {

struct Mp3Writer::Impl {
    QFile file;
    lame_global_flags* lame = nullptr;
    std::unique_ptr<FormatConverter> converter;
    std::vector<float> pending;  // frames at the output format, waiting for the encoder
    std::vector<unsigned char> mp3;
    int outChannels = 2;

    ~Impl() {
        if (lame) lame_close(lame);
    }

    // Encodes everything in `pending` and appends it to the file.
    bool encodePending() {
        const size_t frames = pending.size() / size_t(outChannels);
        if (frames == 0) return true;
        mp3.resize(frames * 5 / 4 + 7200);
        int n = 0;
        if (outChannels == 2) {
            n = lame_encode_buffer_interleaved_ieee_float(lame, pending.data(), int(frames), mp3.data(),
                                                          int(mp3.size()));
        } else {
            n = lame_encode_buffer_ieee_float(lame, pending.data(), nullptr, int(frames), mp3.data(),
                                              int(mp3.size()));
        }
        pending.clear();
        if (n < 0) return false;
        return file.write(reinterpret_cast<const char*>(mp3.data()), n) == n;
    }
};

Mp3Writer::Mp3Writer() = default;
Mp3Writer::~Mp3Writer() {
    if (d_) close();
}

bool Mp3Writer::fail(Error e) {
    error_ = e;
    return false;
}

void Mp3Writer::setSettings(const Mp3Settings& settings) {
    settings_ = settings;
}

bool Mp3Writer::isOpen() const {
    return d_ != nullptr;
}

bool Mp3Writer::create(const QString& path) {
    if (d_) close();
    const Mp3Settings& s = settings_;
    if (s.bitrateKbps <= 0 || s.sampleRate <= 0 || (s.channels != 1 && s.channels != 2))
        return fail(BadSettings);
    auto d = std::make_unique<Impl>();
    d->outChannels = s.channels;
    d->lame = lame_init();
    if (!d->lame) return fail(BadSettings);
    lame_set_in_samplerate(d->lame, s.sampleRate);
    lame_set_out_samplerate(d->lame, s.sampleRate);
    lame_set_num_channels(d->lame, s.channels);
    lame_set_mode(d->lame, s.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(d->lame, vbr_off);
    lame_set_brate(d->lame, s.bitrateKbps);
    lame_set_quality(d->lame, 5);
    lame_set_bWriteVbrTag(d->lame, 1);
    if (lame_init_params(d->lame) < 0) return fail(BadSettings);
    d->file.setFileName(path);
    if (!d->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(CreateFailed);
    d_ = std::move(d);
    error_ = NoError;
    return true;
}

bool Mp3Writer::setInputFormat(int channels, int sampleRate) {
    if (!d_) return fail(NotOpen);
    if (d_->converter && d_->converter->inChannels() == channels && d_->converter->inRate() == sampleRate) {
        error_ = NoError;
        return true;
    }
    // The previous piece ends here: let the resampler hand over its tail before switching.
    if (d_->converter) d_->converter->flush(d_->pending);
    if (!d_->encodePending()) return fail(WriteFailed);
    d_->converter =
        std::make_unique<FormatConverter>(sampleRate, channels, settings_.sampleRate, d_->outChannels);
    if (!d_->converter->isValid()) {
        d_->converter.reset();
        return fail(BadSettings);
    }
    error_ = NoError;
    return true;
}

bool Mp3Writer::write(const float* samples, qint64 frames) {
    if (!d_) return fail(NotOpen);
    if (!d_->converter && !setInputFormat(settings_.channels, settings_.sampleRate)) return false;
    if (frames < 0 || (frames > 0 && !samples)) return fail(EncodeFailed);
    d_->converter->process(samples, frames, d_->pending);
    if (!d_->encodePending()) return fail(WriteFailed);
    error_ = NoError;
    return true;
}

bool Mp3Writer::close() {
    if (!d_) return fail(NotOpen);
    bool ok = true;
    if (d_->converter) d_->converter->flush(d_->pending);
    ok = d_->encodePending();
    d_->mp3.resize(7200);
    const int n = lame_encode_flush(d_->lame, d_->mp3.data(), int(d_->mp3.size()));
    if (n < 0 || d_->file.write(reinterpret_cast<const char*>(d_->mp3.data()), n) != n) ok = false;
    // The first frame was reserved for the tag; now that the length is known, fill it in.
    unsigned char tag[2880];
    const size_t tagSize = lame_get_lametag_frame(d_->lame, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= sizeof tag) {
        if (!d_->file.seek(0) ||
            d_->file.write(reinterpret_cast<const char*>(tag), qint64(tagSize)) != qint64(tagSize))
            ok = false;
    }
    d_->file.close();
    if (d_->file.error() != QFileDevice::NoError) ok = false;
    d_.reset();
    error_ = ok ? NoError : WriteFailed;
    return ok;
}

QString Mp3Writer::errorString() const {
    switch (error_) {
        case NoError:
            return {};
        case CreateFailed:
            return QStringLiteral("the output file cannot be created");
        case BadSettings:
            return QStringLiteral("the encoder does not accept these settings");
        case EncodeFailed:
            return QStringLiteral("the samples cannot be encoded");
        case WriteFailed:
            return QStringLiteral("the output file cannot be written");
        default:
            return QStringLiteral("no output file is open");
    }
}

}  // namespace qv::media
