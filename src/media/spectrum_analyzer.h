#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

namespace qv::media {

class RealFft;

// Turns the latest samples of a sound into a few frequency bands for the recorder's spectrum
// display. Bands are spaced logarithmically from about 60 Hz to half the sample rate; each value
// is the band's level in dB mapped to 0..1 (-70 dB and below = 0, 0 dB = 1). The FFT comes from
// the codec library; without it every band is 0.
class SpectrumAnalyzer {
public:
    static constexpr int kFftSize = 1024;

    explicit SpectrumAnalyzer(int bandCount = 32);
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    // `frames` interleaved frames of `channels` channels; only the last kFftSize frames count.
    std::vector<float> analyze(const float* frames, qint64 count, int channels, int sampleRate);
    // Frequency in Hz at the lower edge of a band.
    double bandLowHz(int band, int sampleRate) const;

private:
    int bands_;
    std::unique_ptr<RealFft> fft_;
    std::vector<float> window_;
};

}  // namespace qv::media
