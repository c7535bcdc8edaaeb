#pragma once

#include <QByteArray>
#include <QString>

#include "media/mp3_writer.h"
#include "media/pcm_buffer.h"

namespace qv::tools {

// Small sample-level helpers for making recordings and sounds.
namespace pcm {

media::PcmBuffer silence(int sampleRate, int channels, int milliseconds);
// Cuts leading and trailing stretches quieter than threshold (relative to the peak).
void trimSilence(media::PcmBuffer& pcm, float threshold = 0.02f);
// Scales the sound so that its peak is at `peak`; a silent sound stays as it is.
void normalizePeak(media::PcmBuffer& pcm, float peak);
// Short linear fades at both ends, so a cut never clicks.
void fadeEnds(media::PcmBuffer& pcm, int milliseconds);
// Appends b to a (same rate and channels).
void append(media::PcmBuffer& a, const media::PcmBuffer& b);
float peak(const media::PcmBuffer& pcm);
float rms(const media::PcmBuffer& pcm);

// A 16-bit PCM WAV file image.
QByteArray toWav(const media::PcmBuffer& pcm);
// An MP3 file image made with the project's MP3 writer; throws BuildError when encoding fails.
QByteArray toMp3(const media::PcmBuffer& pcm, const media::Mp3Settings& settings);

}  // namespace pcm

}  // namespace qv::tools
