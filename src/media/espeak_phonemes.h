#pragma once

#include <QString>

#include "media/pinyin.h"

namespace qv::media {

// The espeak phoneme code of an IPA symbol ("iː" → "i:"); empty when unknown.
QString espeakPhoneme(const QString& ipa);
// A whole transcription as espeak phonemes ("əˈgriː" → "@'gri:", "ˈæpl" → "'ap@l": a syllabic l or
// n after a consonant gets its schwa); empty when it holds a symbol without a code.
QString espeakPhonemes(const QString& ipa);

// What the British voice says for a word: its British transcription read as phonemes, so what is
// heard is what is shown; the spelling when the transcription is empty or holds an unknown symbol.
SpeechPart BritishSpeech(const QString& britishIpa, const QString& spelling);

}  // namespace qv::media
