#pragma once

#include <QtGlobal>
#include <vector>

typedef struct soxr* soxr_t;

namespace qv::media {

// Converts interleaved float frames from one rate and channel count to another: channels are
// mapped first (mono is copied to both sides, stereo is averaged to mono), then soxr resamples.
// Same-rate input passes through without a resampler.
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
    soxr_t soxr_ = nullptr;
    bool valid_ = true;
    std::vector<float> mapped_;
};

// Maps interleaved frames from inChannels to outChannels and appends them to out.
void mapChannels(const float* in, qint64 frames, int inChannels, int outChannels, std::vector<float>& out);

}  // namespace qv::media
