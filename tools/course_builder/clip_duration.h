// Whether an English word's recording lasts as long as its syllables suggest: a clip far too long
// or too short per syllable of the row's IPA says something else than the row (another word, a
// phrase read as letters, a cut-off or doubled recording).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::media {
struct PcmBuffer;
}

namespace qv::tools {

// The syllables of an IPA text: its vowel nuclei (a diphthong is one) and its syllabic l, n and m
// (ˈlɪsn, ˈbeɪsɪkl). At least 1.
int ipaSyllables(const QString& ipa);

// The speech of a decoded clip, between the first and the last window above the recording
// trimmer's thresholds, in frames: [first, end). Both -1 for a silent clip.
struct SpeechSpan {
    qint64 first = -1, end = -1;
    bool silent() const { return first < 0 || end < 0; }
};
SpeechSpan speechSpan(const media::PcmBuffer& pcm);

// Collects each word clip's length of speech against what its syllables take, and judges it
// against bounds measured on the shipped recordings: outside the plausible range a warning to
// review, far outside it (a 2 s "cat") an error.
class ClipDurationCheck {
public:
    // What a word of `syllables` syllables takes, as the voice says words alone: the medians of
    // the shipped clips are 470 ms for one syllable, 600 for two, 710 for three, 790 for four
    // (an edge of onset and release, then about 130 ms a syllable).
    static double expectedMs(int syllables) { return 340.0 + 130.0 * syllables; }
    // The clip's speech over the expected length: the shipped clips lie between 0.40 ("it") and
    // 2.2, 99 % of them between 0.56 and 1.56. Short closed words are short; the long end is
    // where a clip says more than its row.
    static constexpr double kLow = 0.36, kHigh = 1.75;     // a warning outside
    static constexpr double kFloor = 0.3, kCeiling = 2.6;  // an error outside

    // One clip: where it is (for messages), the row's IPA and the decoded clip.
    void add(const QString& where, const QString& ipa, const media::PcmBuffer& pcm);
    const QStringList& warnings() const { return warnings_; }
    const QStringList& errors() const { return errors_; }
    int checked() const { return int(perSyllable_.size()); }
    // "median 327 ms per syllable, 1 %–99 % 159–665 ms ..." of what was checked.
    QString summary() const;

private:
    QList<double> perSyllable_;  // speech per syllable, for the summary
    QStringList warnings_, errors_;
};

}  // namespace qv::tools
