/*
 * Measures how long the speech in a decoded clip lasts and holds that against the length expected
 * for the syllables of its IPA. ClipDurationCheck::add() joins the two helpers, speechSpan() for
 * the length and ipaSyllables() for the count. It stores the milliseconds per syllable for
 * summary() and files a message as an error, as a warning or not at all.
 */
#include "clip_duration.h"

#include <algorithm>
#include <cmath>

#include "media/clip_recipe.h"
#include "media/pcm_buffer.h"
#include "pcm_tools.h"
#include "sound_shape.h"

namespace qv::tools {

int ipaSyllables(const QString& ipa) {
    // The sound shape counts vowel nuclei and syllabic consonants alike.
    return std::max(1, ipaShape(ipa).vowels);
}

SpeechSpan speechSpan(const media::PcmBuffer& pcm) {
    // Silence is what stays below the trimmer's thresholds in every 1 ms window: the trimmer's own
    // 5 ms windows fall anywhere on a decoded clip, so a faint first or last burst must count here.
    const media::RecordingStyle style;
    const int ch = pcm.channels;
    // At 44100 Hz a window is 44 frames. The floor of 1 keeps the loop below moving at rates under
    // 1000.
    const qint64 window = std::max(1, pcm.sampleRate / 1000);
    const double peak = pcm::peak(pcm);
    SpeechSpan span;
    // With a zero peak both thresholds would be zero and silent windows would pass as speech.
    if (peak <= 0) return span;
    for (qint64 from = 0; from < pcm.frames(); from += window) {
        const qint64 to = std::min(pcm.frames(), from + window);
        double sum = 0;
        for (qint64 i = from * ch; i < to * ch; ++i)
            sum += double(pcm.samples[size_t(i)]) * pcm.samples[size_t(i)];
        const double level = std::sqrt(sum / double((to - from) * ch));
        // The start is set once, while the end moves on with each later loud window, so pauses
        // inside the speech count as part of it.
        if (span.first < 0 && level >= peak * style.trim.threshold) span.first = from;
        if (level >= peak * style.trim.endThreshold) span.end = to;
    }
    return span;
}

void ClipDurationCheck::add(const QString& where, const QString& ipa, const media::PcmBuffer& pcm) {
    const SpeechSpan span = speechSpan(pcm);
    if (span.silent() || pcm.sampleRate <= 0) return;  // the recording check reports it
    const double ms = double(span.end - span.first) * 1000.0 / pcm.sampleRate;
    const int syllables = ipaSyllables(ipa);
    perSyllable_.append(ms / syllables);
    // A 2000 ms clip of one syllable gives 2000 / 470 = 4.26, above kCeiling and so an error; 600
    // ms gives 1.28 and no message.
    const double ratio = ms / expectedMs(syllables);
    const QString text =
        QStringLiteral("%1: %2 ms of speech for %3 syllable%4 (/%5/), %6 times the usual %7 ms")
            .arg(where)
            .arg(qRound(ms))
            .arg(syllables)
            .arg(syllables == 1 ? QString() : QStringLiteral("s"), ipa)
            .arg(ratio, 0, 'f', 2)
            .arg(qRound(expectedMs(syllables)));
    if (ratio < kFloor || ratio > kCeiling)
        errors_ << text;
    else if (ratio < kLow || ratio > kHigh)
        warnings_ << text;
}

QString ClipDurationCheck::summary() const {
    if (perSyllable_.isEmpty()) return QStringLiteral("no word clips");
    QList<double> v = perSyllable_;
    std::sort(v.begin(), v.end());
    const auto at = [&v](double q) {
        // The index is rounded down: of 10 sorted values, 0.99 picks int(8.91) = 8, the second
        // largest.
        return qRound(v[qBound(0, int(q * (v.size() - 1)), int(v.size()) - 1)]);
    };
    return QStringLiteral("median %1 ms per syllable, 1 %–99 % %2–%3 ms, range %4–%5 ms")
        .arg(at(0.5))
        .arg(at(0.01))
        .arg(at(0.99))
        .arg(qRound(v.first()))
        .arg(qRound(v.last()));
}

}  // namespace qv::tools
