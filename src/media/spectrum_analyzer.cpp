#include "spectrum_analyzer.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::media {

namespace {
constexpr double kLowestHz = 60.0;
constexpr double kFloorDb = -70.0;
}  // namespace

SpectrumAnalyzer::SpectrumAnalyzer(int bandCount)
    : bands_(std::max(1, bandCount)), cfg_(kiss_fftr_alloc(kFftSize, 0, nullptr, nullptr)) {
    window_.resize(kFftSize);
    for (int i = 0; i < kFftSize; ++i)
        window_[size_t(i)] = float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kFftSize - 1)));
}

SpectrumAnalyzer::~SpectrumAnalyzer() {
    kiss_fftr_free(cfg_);
}

double SpectrumAnalyzer::bandLowHz(int band, int sampleRate) const {
    const double top = sampleRate / 2.0;
    return kLowestHz * std::pow(top / kLowestHz, double(band) / bands_);
}

std::vector<float> SpectrumAnalyzer::analyze(const float* frames, qint64 count, int channels,
                                             int sampleRate) {
    std::vector<float> levels(size_t(bands_), 0.0f);
    if (count <= 0 || channels <= 0 || sampleRate <= 0) return levels;
    std::vector<kiss_fft_scalar> in(kFftSize, 0.0f);
    const qint64 n = std::min<qint64>(count, kFftSize);
    const float* start = frames + (count - n) * channels;
    for (qint64 i = 0; i < n; ++i) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += start[i * channels + c];
        in[size_t(kFftSize - n + i)] = sum / float(channels) * window_[size_t(kFftSize - n + i)];
    }
    std::vector<kiss_fft_cpx> out(kFftSize / 2 + 1);
    kiss_fftr(cfg_, in.data(), out.data());
    const double binHz = double(sampleRate) / kFftSize;
    // A full-scale sine through the Hann window peaks at kFftSize / 4 in magnitude.
    const double fullScale = kFftSize / 4.0;
    for (int b = 0; b < bands_; ++b) {
        const int lo = std::max(1, int(bandLowHz(b, sampleRate) / binHz));
        const int hi = std::min(kFftSize / 2, std::max(lo + 1, int(bandLowHz(b + 1, sampleRate) / binHz)));
        double peak = 0;
        for (int k = lo; k < hi; ++k)
            peak = std::max(peak, double(std::hypot(out[size_t(k)].r, out[size_t(k)].i)));
        const double db = 20.0 * std::log10(std::max(peak / fullScale, 1e-9));
        levels[size_t(b)] = float(std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0));
    }
    return levels;
}

}  // namespace qv::media
