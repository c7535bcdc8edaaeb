#include "color_scheme.h"

namespace qv {

namespace {
// The untinted look of scheme 0: a light blue-grey.
constexpr int kBaseHue = 205;
constexpr int kBaseSaturation = 40;

QColor tinted(const ColorScheme& s, int lightness, int extraSaturation = 0) {
    const int hue = (kBaseHue + s.hueOffset) % 360;
    const int sat = qBound(0, kBaseSaturation + s.saturation * 2 + extraSaturation, 255);
    return QColor::fromHsl(hue, sat, lightness);
}
}  // namespace

ColorScheme ColorScheme::byIndex(int scheme) {
    switch (scheme) {
        case 1:
            return {40, 120, QColor(0xFF, 0x00, 0xFF)};
        case 2:
            return {50, 250, QColor(0x00, 0x80, 0x00)};
        case 3:
            return {60, 70, QColor(0x80, 0x00, 0xFF)};
        case 4:
            return {50, 210, QColor(0x80, 0x80, 0x00)};
        default:
            return {0, 0, QColor(0x36, 0x85, 0xFC)};
    }
}

QColor ColorScheme::mainColor() const {
    return tinted(*this, 232);
}
QColor ColorScheme::borderColor() const {
    return tinted(*this, 140, 40);
}

QPalette ColorScheme::palette() const {
    QPalette p;
    const QColor window = mainColor();
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::Base, QColor(Qt::white));
    p.setColor(QPalette::AlternateBase, tinted(*this, 242));
    p.setColor(QPalette::Button, tinted(*this, 220));
    p.setColor(QPalette::Highlight, tinted(*this, 120, 60));
    p.setColor(QPalette::HighlightedText, QColor(Qt::white));
    p.setColor(QPalette::WindowText, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::ButtonText, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Text, QColor(0x10, 0x10, 0x10));
    p.setColor(QPalette::Mid, borderColor());
    p.setColor(QPalette::Dark, tinted(*this, 110, 40));
    p.setColor(QPalette::Light, tinted(*this, 248));
    // What cannot be pressed must look it: grey text on a paler face in every scheme.
    const QColor disabledText(0x9A, 0x9A, 0x9A);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Button, tinted(*this, 236));
    p.setColor(QPalette::Disabled, QPalette::Base, tinted(*this, 244));
    return p;
}

QString ColorScheme::styleSheet() const {
    const QString border = borderColor().name();
    const QString pressed = tinted(*this, 196, 30).name();
    const QString hover = tinted(*this, 214, 20).name();
    return QStringLiteral(
               "QToolButton[navButton=\"true\"] { border: 1px solid transparent; border-radius: 6px; }"
               "QToolButton[navButton=\"true\"]:hover { background: %2; border-color: %1; }"
               "QToolButton[navButton=\"true\"]:checked { background: %3; border-color: %1; }")
        .arg(border, hover, pressed);
}

}  // namespace qv
