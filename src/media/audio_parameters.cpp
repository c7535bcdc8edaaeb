#include "audio_parameters.h"

#include <QStringList>
#include <utility>

namespace qv::media {

namespace {

template <size_t N>
std::optional<int> lookUp(const std::pair<const char*, int> (&table)[N], const QString& word) {
    for (const auto& [name, value] : table)
        if (word == QLatin1String(name)) return value;
    return std::nullopt;
}

constexpr std::pair<const char*, int> kBitrates[] = {
    {"320kBPS", 320}, {"256kBPS", 256}, {"224kBPS", 224}, {"192kBPS", 192},
    {"160kBPS", 160}, {"128kBPS", 128}, {"112kBPS", 112}, {"96kBPS", 96},
    {"80kBPS", 80},   {"64kBPS", 64},   {"56kBPS", 56},   {"48kBPS", 48},
    {"40kBPS", 40},   {"32kBPS", 32},   {"24kBPS", 24},   {"16kBPS", 16},
};
constexpr std::pair<const char*, int> kSampleRates[] = {
    {"96kHz", 96000}, {"88kHz", 88200}, {"48kHz", 48000}, {"44kHz", 44100},
    {"32kHz", 32000}, {"24kHz", 24000}, {"22kHz", 22050}, {"16kHz", 16000},
    {"12kHz", 12000}, {"11kHz", 11025}, {"8kHz", 8000},   {"6kHz", 6000},
};
constexpr std::pair<const char*, int> kChannels[] = {{"Stereo", 2}, {"Mono", 1}};

}  // namespace

std::optional<Mp3Settings> parseAudioParameters(const QString& text) {
    QString cleaned = text;
    cleaned.remove(QLatin1Char(','));
    const QStringList words = cleaned.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 3) return std::nullopt;
    const auto bitrate = lookUp(kBitrates, words[0]);
    const auto rate = lookUp(kSampleRates, words[1]);
    const auto channels = lookUp(kChannels, words[2]);
    if (!bitrate || !rate || !channels) return std::nullopt;
    return Mp3Settings{*bitrate, *rate, *channels};
}

}  // namespace qv::media
