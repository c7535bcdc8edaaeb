/*
 * Maps the font names used in the design to families present on this machine, then builds fonts
 * from them. Names without a mapping pass through unchanged.
 */
#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace qv {

namespace {

QString firstInstalled(const QStringList& candidates) {
    const QStringList families = QFontDatabase::families();
    // Candidates form the outer loop, so their order sets the preference, not the order of the
    // installed families.
    for (const QString& c : candidates)
        for (const QString& f : families)
            if (f.compare(c, Qt::CaseInsensitive) == 0) return f;
    // With no match the last candidate is returned even though it is not installed, leaving Qt to
    // substitute a font.
    return candidates.isEmpty() ? QString() : candidates.last();
}

}  // namespace

QString fontFamilyFor(const QString& designName) {
    if (designName == QLatin1String("QvTahoma"))
        return firstInstalled({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
    if (designName == QString::fromUtf8("宋体"))
        return firstInstalled({QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                               QStringLiteral("Noto Sans CJK SC")});
    if (designName == QLatin1String("QvFrench Phonetic"))
        return firstInstalled({QStringLiteral("Charis SIL"), QStringLiteral("DejaVu Sans")});
    return designName;
}

QFont designFont(const QString& designName, int pixelSize, bool bold) {
    QFont f(fontFamilyFor(designName));
    // Qt rejects pixel sizes of zero or less; such a value keeps the default size.
    if (pixelSize > 0) f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

}  // namespace qv
