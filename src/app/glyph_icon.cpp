#include "glyph_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "platform/fonts.h"

namespace qv {

QIcon GlyphIcon(const QString& glyph, const QColor& color, int size) {
    QPixmap pm(size, size);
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
    return QIcon(pm);
}

}  // namespace qv
