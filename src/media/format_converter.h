#pragma once

#include <QtGlobal>
#include <memory>
#include <vector>

namespace qv::media {

class Resampler;

// Converts interleaved float frames from one rate and channel count to another: channels are
// mapped first (mono is copied to both sides, stereo is averaged to mono), then the codec
// library's resampler (soxr) converts the rate. Same-rate input passes through without one; a
// converter that needs one when the codec library cannot be loaded is not valid.
class FormatConverter {
public:
    FormatConverter(int inRate, int inChannels, int outRate, int outChannels);
    ~FormatConverter();
    FormatConverter(const FormatConverter&) = delete;
    FormatConverter& operator=(const FormatConverter&) = delete;

    bool isValid() const { return valid_; }
    int inRate() const { return inRate_; }
    int inChannels() const { return inChannels_; }

    // Appends the converted frames to out.
    void process(const float* in, qint64 frames, std::vector<float>& out);
    // Appends what the resampler still holds; the converter is then ready for a new sound.
    void flush(std::vector<float>& out);

private:
    void resample(const float* in, qint64 frames, std::vector<float>& out);

    int inRate_, inChannels_, outRate_, outChannels_;
    std::unique_ptr<Resampler> resampler_;
    bool valid_ = true;
    std::vector<float> mapped_;
};

// Maps interleaved frames from inChannels to outChannels and appends them to out.
void mapChannels(const float* in, qint64 frames, int inChannels, int outChannels, std::vector<float>& out);

}  // namespace qv::media
