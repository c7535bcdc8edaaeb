#pragma once

#include <QtGlobal>
#include <vector>

namespace qv::media {

// Decoded sound held in memory: interleaved 32-bit float samples in [-1, 1].
struct PcmBuffer {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;

    qint64 frames() const { return channels > 0 ? qint64(samples.size()) / channels : 0; }
    qint64 durationMs() const { return sampleRate > 0 ? frames() * 1000 / sampleRate : 0; }
    bool isEmpty() const { return samples.empty(); }
};

}  // namespace qv::media
