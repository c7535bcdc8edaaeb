#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

#include "media/pcm_buffer.h"

namespace qv::test {

// A sine tone of the given length and format.
media::PcmBuffer sineTone(int sampleRate, int channels, int milliseconds, double frequencyHz,
                          float amplitude = 0.5f);

// A 16-bit PCM WAV image of the buffer.
QByteArray wavBytes(const media::PcmBuffer& pcm);

// An MP3 image of the buffer made with our own writer (CBR 128 kbit/s at the buffer's format
// unless told otherwise).
QByteArray mp3Bytes(const media::PcmBuffer& pcm, int bitrateKbps = 128);

// Root mean square of all samples.
double rms(const std::vector<float>& samples, size_t from = 0, size_t to = size_t(-1));

// Frequency estimated from the zero crossings of the first channel.
double zeroCrossingHz(const std::vector<float>& interleaved, int channels, int sampleRate);

}  // namespace qv::test
