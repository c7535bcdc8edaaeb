#include "glyph_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "platform/fonts.h"

namespace qv {

namespace {

// Painted in logical pixels on a pixmap with `scale` device pixels each, so the tile and its
// characters are drawn (not stretched) at that scale.
QPixmap GlyphPixmap(const QString& glyph, const QColor& color, int size, qreal scale) {
    const int pixels = qRound(size * scale);
    QPixmap pm(pixels, pixels);
    pm.setDevicePixelRatio(scale);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, color.lighter(135));
    g.setColorAt(1, color.darker(115));
    p.setBrush(g);
    p.setPen(QPen(color.darker(150), qMax(1.0, size / 48.0)));
    p.drawRoundedRect(r, size * 0.2, size * 0.2);
    QFont f = designFont(QString::fromUtf8("宋体"), int(size * (glyph.size() > 1 ? 0.36 : 0.55)), true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, glyph);
    p.end();
    return pm;
}

}  // namespace

QIcon GlyphIcon(const QString& glyph, const QColor& color, int size) {
    // One drawing per common screen scale: a 200 % screen gets a sharp tile, not a doubled one.
    QIcon icon;
    for (const qreal scale : {1.0, 1.5, 2.0, 3.0}) icon.addPixmap(GlyphPixmap(glyph, color, size, scale));
    return icon;
}

}  // namespace qv
