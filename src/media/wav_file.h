#pragma once

#include <QString>

#include "media/pcm_buffer.h"

namespace qv::media {

// Writes the samples as a 16-bit PCM WAV file, replacing any file of that name. False (and no
// file left behind) when the file cannot be written or the buffer has no format.
bool WriteWavFile(const QString& path, const PcmBuffer& pcm);

}  // namespace qv::media
