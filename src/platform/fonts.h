#pragma once

#include <QFont>
#include <QString>

namespace qv {

// Maps the font names the screens are designed with to fonts this machine has:
// "QvTahoma" → Tahoma or DejaVu Sans, "宋体" → SimSun or Noto CJK SC,
// "QvFrench Phonetic" → Charis SIL or DejaVu Sans (show its texts through phoneticToIpa()).
QFont designFont(const QString& designName, int pixelSize, bool bold = false);
QString fontFamilyFor(const QString& designName);

}  // namespace qv
