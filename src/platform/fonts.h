#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace qv {

// Maps the font names the screens are designed with to fonts this machine has:
// "QvTahoma" → Tahoma or DejaVu Sans, "宋体" → SimSun or Noto CJK SC,
// "QvFrench Phonetic" → Charis SIL or DejaVu Sans (show its texts through phoneticToIpa()).
// Where the interface's own CJK faces are registered (UseInterfaceFonts), a font that draws its
// Chinese with a Noto CJK SC face names the smaller face first and the full face after it.
QFont designFont(const QString& designName, int pixelSize, bool bold = false);
// The first family of the design font.
QString fontFamilyFor(const QString& designName);
QStringList fontFamiliesFor(const QString& designName);

// The interface's own CJK faces: the Noto CJK SC faces the screens draw, cut down at build time
// to the characters of the program's texts and course names, every glyph kept as it is, under
// families of their own. They hold a fraction of the full faces' tables, which FreeType and
// HarfBuzz otherwise load whole for every face drawn. Registers the faces in `fontFolder` and
// puts them before the full faces in the design fonts and the application's default font, so a
// character outside them (a learner's own word) is drawn by the full face as before. Returns the
// families registered: none when the folder holds no faces, and everything draws as before.
// Called once at start, before the first window.
QStringList UseInterfaceFonts(const QString& fontFolder);

// The interface's faces, as the build makes them (file name in the program folder's fonts/,
// family, and the full face they are cut from).
struct InterfaceFace {
    const char* file;
    const char* family;
    const char* fullFamily;
};
extern const InterfaceFace kInterfaceFaces[4];

}  // namespace qv
