#pragma once

#include <QString>

#include "media/flite_engine.h"

namespace qv::media {

// The natural voice's own pronunciation written in IPA the way Chinese learners' dictionaries write
// American English (the notation of the course books, with long vowels marked and r kept): stress
// marks before stressed syllables of words of more than one, words apart by a space.
// "hello" → "həˈloʊ", "water" → "ˈwɔːtər", "car" → "kɑːr", "happy" → "ˈhæpi".
QString AmericanIpa(const Pronunciation& pronunciation);

// A word's phones as a course source writes them ("l ih1 v", stress digits on the vowels) in the
// same notation; each consonant before a vowel opens that vowel's syllable, so the stress mark
// lands where a dictionary puts it ("r ih0 f y uw1 z" → "rɪˈfjuːz").
QString AmericanIpaOfPhones(const QString& phones);

}  // namespace qv::media
