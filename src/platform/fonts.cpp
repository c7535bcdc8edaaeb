#include "fonts.h"

#include <fontconfig/fontconfig.h>

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>

namespace qv {

const InterfaceFace kInterfaceFaces[4] = {
    {"QuorvelSerifCJK-Regular.otf", "Quorvel Serif CJK", "Noto Serif CJK SC"},
    {"QuorvelSerifCJK-Bold.otf", "Quorvel Serif CJK", "Noto Serif CJK SC"},
    {"QuorvelSansCJK-Regular.otf", "Quorvel Sans CJK", "Noto Sans CJK SC"},
    {"QuorvelSansCJK-Bold.otf", "Quorvel Sans CJK", "Noto Sans CJK SC"},
};

namespace {

const QString kSansFull = QStringLiteral("Noto Sans CJK SC");

QString firstInstalled(const QStringList& families, const QStringList& candidates) {
    for (const QString& c : candidates)
        for (const QString& f : families)
            if (f.compare(c, Qt::CaseInsensitive) == 0) return f;
    return candidates.isEmpty() ? QString() : candidates.last();
}

// The interface face registered for a full face, or an empty string.
QString registeredFaceFor(const QStringList& registered, const QString& fullFamily) {
    for (const InterfaceFace& face : kInterfaceFaces)
        if (fullFamily.compare(QLatin1String(face.fullFamily), Qt::CaseInsensitive) == 0 &&
            registered.contains(QLatin1String(face.family)))
            return QLatin1String(face.family);
    return {};
}

// A CJK face: its own interface face before it. Any other family draws its Chinese with the
// fallback sans face, which the interface face stands in front of in turn.
QStringList withInterfaceFaces(const QStringList& registered, const QString& family) {
    if (const QString own = registeredFaceFor(registered, family); !own.isEmpty()) return {own, family};
    if (const QString sans = registeredFaceFor(registered, kSansFull); !sans.isEmpty())
        return {family, sans, kSansFull};
    return {family};
}

// The face fontconfig picks for a family name, as Qt's font database does for a generic name
// ("Sans Serif"), without opening it: a full CJK face takes a megabyte to open. Empty when
// fontconfig finds none or names a family Qt does not list.
QString matchedFamily(const QString& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.toUtf8().constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QString found;
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        found = QString::fromUtf8(reinterpret_cast<const char*>(name));
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return QFontDatabase::hasFamily(found) ? found : QString();
}

struct DesignFamilies {
    QStringList tahoma, song, phonetic;
};

// The font list is long and built afresh at every call: it is read once for the three names.
DesignFamilies lookUpFamilies(const QStringList& registered) {
    const QStringList families = QFontDatabase::families();
    const auto pick = [&](const QStringList& candidates) {
        return withInterfaceFaces(registered, firstInstalled(families, candidates));
    };
    return {pick({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")}),
            pick({QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"), kSansFull}),
            pick({QStringLiteral("Charis SIL"), QStringLiteral("DejaVu Sans")})};
}

// Every widget that is built asks for its fonts; only UseInterfaceFonts changes the answer.
DesignFamilies& designFamilies(const QStringList* registered = nullptr) {
    static DesignFamilies found = lookUpFamilies({});
    if (registered) found = lookUpFamilies(*registered);
    return found;
}

}  // namespace

QStringList fontFamiliesFor(const QString& designName) {
    const DesignFamilies& found = designFamilies();
    if (designName == QLatin1String("QvTahoma")) return found.tahoma;
    if (designName == QString::fromUtf8("宋体")) return found.song;
    if (designName == QLatin1String("QvFrench Phonetic")) return found.phonetic;
    return {designName};
}

QString fontFamilyFor(const QString& designName) {
    return fontFamiliesFor(designName).first();
}

QFont designFont(const QString& designName, int pixelSize, bool bold) {
    QFont f;
    f.setFamilies(fontFamiliesFor(designName));
    if (pixelSize > 0) f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QStringList UseInterfaceFonts(const QString& fontFolder) {
    const QDir dir(fontFolder);
    QStringList registered;
    for (const InterfaceFace& face : kInterfaceFaces) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(QLatin1String(face.file)));
        if (id < 0) continue;
        for (const QString& family : QFontDatabase::applicationFontFamilies(id))
            if (!registered.contains(family)) registered << family;
    }
    if (registered.isEmpty()) return registered;
    designFamilies(&registered);
    // The default font names a generic family ("Sans Serif"), which a list of families skips: the
    // face it stands for comes first, with its own interface face when it is a CJK face (a Chinese
    // desktop), else with the fallback sans face's behind it.
    QFont font = QGuiApplication::font();
    QString face = matchedFamily(font.family());
    if (face.isEmpty()) face = QFontInfo(font).family();
    const QStringList families = withInterfaceFaces(registered, face);
    font.setFamilies(families);
    QGuiApplication::setFont(font);
    return registered;
}

}  // namespace qv
