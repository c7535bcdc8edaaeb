#pragma once

#include <QString>

namespace qv {

// Phonetic texts are stored in a legacy ASCII code (the symbol keys "E:", "R", "tF", "dV"...)
// or already in Unicode IPA. toIpa() gives the text to display; keys and stored values never change.
QString phoneticToIpa(const QString& text);

}  // namespace qv
