#pragma once

#include <QString>
#include <optional>

#include "media/mp3_writer.h"

namespace qv::media {

// Reads an audio parameter text such as "128kBPS, 44kHz, Stereo": the words are split at blanks
// (commas ignored) into bit-rate word, sample-rate word and channel word, each looked up in its
// table. nullopt when a word is missing or unknown.
std::optional<Mp3Settings> parseAudioParameters(const QString& text);

}  // namespace qv::media
