#pragma once

namespace qv::media {

// Readings that the per-character table of Unihan gets wrong for our texts. Each line is
// "<text> <syllables>", syllables in tone-number form (5 = neutral), one per character; "r" is
// the erhua ending that joins the syllable before it.
//  - kCharReadings: a character's usual reading where Unihan lists a rarer one first.
//  - kPhraseReadings: words whose polyphonic characters read otherwise than usual.
//  - kSoloReadings: a character standing alone, as a dictionary meaning ("教" is "teach").
extern const char* const kCharReadings;
extern const char* const kPhraseReadings;
extern const char* const kSoloReadings;

}  // namespace qv::media
