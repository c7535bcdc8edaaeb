#include "spectrum_analyzer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "media/codec_library.h"

namespace qv::media {

namespace {
constexpr double kLowestHz = 60.0;
constexpr double kFloorDb = -70.0;
}  // namespace

SpectrumAnalyzer::SpectrumAnalyzer(int bandCount) : bands_(std::max(1, bandCount)) {
    window_.resize(kFftSize);
    for (int i = 0; i < kFftSize; ++i)
        window_[size_t(i)] = float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kFftSize - 1)));
}

SpectrumAnalyzer::~SpectrumAnalyzer() = default;

double SpectrumAnalyzer::bandLowHz(int band, int sampleRate) const {
    const double top = sampleRate / 2.0;
    return kLowestHz * std::pow(top / kLowestHz, double(band) / bands_);
}

std::vector<float> SpectrumAnalyzer::analyze(const float* frames, qint64 count, int channels,
                                             int sampleRate) {
    std::vector<float> levels(size_t(bands_), 0.0f);
    if (count <= 0 || channels <= 0 || sampleRate <= 0) return levels;
    // Made at the first analysis, not with the recorder that holds the analyser.
    if (!fft_) {
        const CodecTable* codecs = Codecs();
        if (codecs) fft_.reset(codecs->newRealFft(kFftSize));
        if (!fft_) return levels;
    }
    std::vector<float> in(kFftSize, 0.0f);
    const qint64 n = std::min<qint64>(count, kFftSize);
    const float* start = frames + (count - n) * channels;
    for (qint64 i = 0; i < n; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += start[i * channels + c];
        in[size_t(kFftSize - n + i)] = sum / float(channels) * window_[size_t(kFftSize - n + i)];
    }
    // (real, imaginary) pairs.
    std::vector<float> out(2 * (kFftSize / 2 + 1));
    fft_->forward(in.data(), out.data());
    const double binHz = double(sampleRate) / kFftSize;
    // A full-scale sine through the Hann window peaks at kFftSize / 4 in magnitude.
    const double fullScale = kFftSize / 4.0;
    for (int b = 0; b < bands_; ++b) {
        const int lo = std::max(1, int(bandLowHz(b, sampleRate) / binHz));
        const int hi = std::min(kFftSize / 2, std::max(lo + 1, int(bandLowHz(b + 1, sampleRate) / binHz)));
        double peak = 0;
        for (int k = lo; k < hi; ++k)
            peak = std::max(peak, double(std::hypot(out[2 * size_t(k)], out[2 * size_t(k) + 1])));
        const double db = 20.0 * std::log10(std::max(peak / fullScale, 1e-9));
        levels[size_t(b)] = float(std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0));
    }
    return levels;
}

}  // namespace qv::media
