#include "format_converter.h"

#include "media/codec_library.h"

namespace qv::media {

void mapChannels(const float* in, qint64 frames, int inChannels, int outChannels, std::vector<float>& out) {
    const size_t base = out.size();
    out.resize(base + size_t(frames) * size_t(outChannels));
    float* o = out.data() + base;
    if (inChannels == outChannels) {
        std::copy(in, in + frames * inChannels, o);
        return;
    }
    for (qint64 f = 0; f < frames; ++f, in += inChannels, o += outChannels) {
        if (outChannels == 1) {
            float sum = 0;
            for (int c = 0; c < inChannels; ++c) sum += in[c];
            o[0] = sum / float(inChannels);
        } else {
            for (int c = 0; c < outChannels; ++c) o[c] = in[inChannels == 1 ? 0 : qMin(c, inChannels - 1)];
        }
    }
}

FormatConverter::FormatConverter(int inRate, int inChannels, int outRate, int outChannels)
    : inRate_(inRate), inChannels_(inChannels), outRate_(outRate), outChannels_(outChannels) {
    if (inRate <= 0 || inChannels <= 0 || outRate <= 0 || outChannels <= 0) {
        valid_ = false;
        return;
    }
    if (inRate != outRate) {
        const CodecTable* codecs = Codecs();
        if (codecs) resampler_.reset(codecs->newResampler(inRate, outRate, outChannels));
        valid_ = resampler_ != nullptr;
    }
}

FormatConverter::~FormatConverter() = default;

void FormatConverter::process(const float* in, qint64 frames, std::vector<float>& out) {
    if (!valid_ || frames <= 0) return;
    if (!resampler_) {
        mapChannels(in, frames, inChannels_, outChannels_, out);
        return;
    }
    mapped_.clear();
    mapChannels(in, frames, inChannels_, outChannels_, mapped_);
    resample(mapped_.data(), frames, out);
}

void FormatConverter::flush(std::vector<float>& out) {
    if (!valid_ || !resampler_) return;
    resample(nullptr, 0, out);
    resampler_->clear();
}

void FormatConverter::resample(const float* in, qint64 frames, std::vector<float>& out) {
    // Enough room for this block at the new rate plus the resampler's delay; loop until it is drained.
    const size_t room = size_t(double(frames) * outRate_ / inRate_) + 4096;
    size_t consumed = 0;
    for (;;) {
        const size_t base = out.size();
        out.resize(base + room * size_t(outChannels_));
        size_t idone = 0, odone = 0;
        const float* src = in ? in + consumed * size_t(outChannels_) : nullptr;
        const size_t ilen = in ? size_t(frames) - consumed : 0;
        resampler_->process(src, ilen, &idone, out.data() + base, room, &odone);
        out.resize(base + odone * size_t(outChannels_));
        consumed += idone;
        if (in && consumed >= size_t(frames) && odone < room) break;
        if (!in && odone == 0) break;
        if (in && idone == 0 && odone == 0) break;
    }
}

}  // namespace qv::media
