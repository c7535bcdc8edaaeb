#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <numbers>

#include "resource_art.h"

namespace qv::tools {

namespace {

// Each icon is drawn on a 32 x 32 design grid; the painter is scaled for other sizes.
using IconDraw = std::function<void(QPainter&)>;

QPainterPath star(QPointF c, double outer, double inner, int points) {
    QPainterPath p;
    for (int i = 0; i < points * 2; ++i) {
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        const double r = i % 2 ? inner : outer;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? p.moveTo(pt) : p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

void outlineFill(QPainter& p, const QPainterPath& path, QColor fill) {
    p.setPen(QPen(fill.darker(160), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

QList<IconDraw> iconDrawings() {
    QList<IconDraw> d;
    d << [](QPainter& p) { outlineFill(p, star({16, 17}, 14, 6, 5), QColor(250, 200, 30)); };
    d << [](QPainter& p) {
        QPainterPath h;
        h.moveTo(16, 28);
        h.cubicTo(2, 18, 2, 6, 10, 5);
        h.cubicTo(13, 4.5, 15, 6.5, 16, 9);
        h.cubicTo(17, 6.5, 19, 4.5, 22, 5);
        h.cubicTo(30, 6, 30, 18, 16, 28);
        outlineFill(p, h, QColor(225, 40, 60));
    };
    d << [](QPainter& p) {
        p.setPen(QPen(QColor(240, 140, 20), 2.2, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 8; ++i) {
            const double a = i * std::numbers::pi / 4;
            p.drawLine(QPointF(16 + 10 * std::cos(a), 16 + 10 * std::sin(a)),
                       QPointF(16 + 14.5 * std::cos(a), 16 + 14.5 * std::sin(a)));
        }
        QPainterPath c;
        c.addEllipse(QPointF(16, 16), 7.5, 7.5);
        outlineFill(p, c, QColor(255, 190, 40));
    };
    d << [](QPainter& p) {
        QPainterPath full;
        full.addEllipse(QPointF(15, 16), 12, 12);
        QPainterPath bite;
        bite.addEllipse(QPointF(21, 12), 10, 10);
        outlineFill(p, full.subtracted(bite), QColor(90, 120, 230));
    };
    d << [](QPainter& p) {
        for (int i = 0; i < 6; ++i) {
            p.save();
            p.translate(16, 16);
            p.rotate(i * 60);
            QPainterPath petal;
            petal.addEllipse(QPointF(0, -8), 4.5, 7.5);
            outlineFill(p, petal, QColor(240, 110, 170));
            p.restore();
        }
        QPainterPath c;
        c.addEllipse(QPointF(16, 16), 4, 4);
        outlineFill(p, c, QColor(250, 210, 60));
    };
    d << [](QPainter& p) {
        QPainterPath a;
        a.moveTo(16, 9);
        a.cubicTo(26, 3, 32, 14, 26, 24);
        a.cubicTo(23, 29, 19, 29, 16, 27);
        a.cubicTo(13, 29, 9, 29, 6, 24);
        a.cubicTo(0, 14, 6, 3, 16, 9);
        outlineFill(p, a, QColor(210, 30, 40));
        QPainterPath leaf;
        leaf.moveTo(16, 9);
        leaf.cubicTo(17, 3, 22, 2, 24, 3);
        leaf.cubicTo(22, 7, 19, 9, 16, 9);
        outlineFill(p, leaf, QColor(60, 170, 60));
    };
    d << [](QPainter& p) {
        QPainterPath f;
        f.moveTo(4, 16);
        f.cubicTo(10, 6, 20, 6, 24, 16);
        f.cubicTo(20, 26, 10, 26, 4, 16);
        f.moveTo(23, 16);
        f.lineTo(30, 9);
        f.lineTo(30, 23);
        f.closeSubpath();
        outlineFill(p, f, QColor(30, 170, 170));
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(10, 14), 1.6, 1.6);
    };
    d << [](QPainter& p) {
        QPainterPath wall;
        wall.addRect(7, 15, 18, 13);
        outlineFill(p, wall, QColor(240, 220, 170));
        QPainterPath roof;
        roof.moveTo(3, 16);
        roof.lineTo(16, 4);
        roof.lineTo(29, 16);
        roof.closeSubpath();
        outlineFill(p, roof, QColor(190, 70, 40));
        QPainterPath door;
        door.addRect(14, 20, 5, 8);
        outlineFill(p, door, QColor(130, 80, 40));
    };
    d << [](QPainter& p) {
        QPainterPath trunk;
        trunk.addRect(14, 20, 4, 9);
        outlineFill(p, trunk, QColor(130, 85, 45));
        QPainterPath crown;
        crown.addEllipse(QPointF(16, 13), 10, 10);
        outlineFill(p, crown, QColor(60, 160, 70));
    };
    d << [](QPainter& p) {
        QPainterPath body;
        body.addRoundedRect(3, 14, 26, 9, 3, 3);
        body.moveTo(9, 14);
        body.lineTo(12, 8);
        body.lineTo(21, 8);
        body.lineTo(24, 14);
        body.closeSubpath();
        outlineFill(p, body.simplified(), QColor(40, 110, 220));
        QPainterPath wheels;
        wheels.addEllipse(QPointF(9, 24), 3.2, 3.2);
        wheels.addEllipse(QPointF(23, 24), 3.2, 3.2);
        outlineFill(p, wheels, QColor(50, 50, 50));
    };
    d << [](QPainter& p) {
        // A beach ball: six coloured slices and a white cap.
        const QColor colors[] = {QColor(235, 60, 60),   QColor(250, 250, 250), QColor(40, 120, 230),
                                 QColor(250, 250, 250), QColor(250, 200, 40),  QColor(250, 250, 250)};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            p.setBrush(colors[i]);
            p.drawPie(QRectF(3, 3, 26, 26), i * 60 * 16, 60 * 16);
        }
        p.setBrush(QColor(250, 250, 250));
        p.drawEllipse(QPointF(16, 16), 3.5, 3.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(110, 110, 110), 1.4));
        p.drawEllipse(QPointF(16, 16), 13, 13);
    };
    d << [](QPainter& p) {
        QPainterPath bell;
        bell.moveTo(6, 24);
        bell.cubicTo(9, 21, 8, 8, 16, 6);
        bell.cubicTo(24, 8, 23, 21, 26, 24);
        bell.closeSubpath();
        outlineFill(p, bell, QColor(235, 185, 50));
        QPainterPath clapper;
        clapper.addEllipse(QPointF(16, 26), 2.8, 2.8);
        outlineFill(p, clapper, QColor(190, 130, 30));
    };
    d << [](QPainter& p) {
        p.setPen(QPen(QColor(130, 60, 190), 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13, 24), QPointF(13, 6));
        p.drawLine(QPointF(25, 21), QPointF(25, 4));
        QPainterPath beam;
        beam.moveTo(12, 5);
        beam.lineTo(26, 2);
        beam.lineTo(26, 7);
        beam.lineTo(12, 10);
        beam.closeSubpath();
        outlineFill(p, beam, QColor(130, 60, 190));
        QPainterPath heads;
        heads.addEllipse(QPointF(9.5, 24.5), 4.2, 3.2);
        heads.addEllipse(QPointF(21.5, 21.5), 4.2, 3.2);
        outlineFill(p, heads, QColor(150, 80, 210));
    };
    d << [](QPainter& p) {
        QPainterPath leaf;
        leaf.moveTo(5, 27);
        leaf.cubicTo(4, 12, 14, 4, 28, 4);
        leaf.cubicTo(28, 18, 20, 28, 5, 27);
        outlineFill(p, leaf, QColor(110, 190, 50));
        p.setPen(QPen(QColor(60, 120, 30), 1.2));
        p.drawLine(QPointF(5, 27), QPointF(22, 10));
    };
    d << [](QPainter& p) {
        QPainterPath cloud;
        cloud.addEllipse(QPointF(11, 15), 6.5, 6.5);
        cloud.addEllipse(QPointF(19, 12), 8, 8);
        cloud.addEllipse(QPointF(25, 17), 5, 5);
        cloud.addRoundedRect(6, 15, 22, 7, 3, 3);
        outlineFill(p, cloud.simplified(), QColor(170, 205, 245));
        p.setPen(QPen(QColor(40, 110, 220), 1.8, Qt::SolidLine, Qt::RoundCap));
        for (int x : {10, 16, 22}) p.drawLine(QPointF(x, 25), QPointF(x - 2, 30));
    };
    d << [](QPainter& p) {
        QPainterPath canopy;
        canopy.moveTo(3, 16);
        canopy.cubicTo(4, 6, 28, 6, 29, 16);
        canopy.cubicTo(25, 13, 21, 13, 16, 16);
        canopy.cubicTo(11, 13, 7, 13, 3, 16);
        outlineFill(p, canopy, QColor(220, 50, 160));
        p.setPen(QPen(QColor(80, 60, 60), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 15), QPointF(16, 26));
        p.drawArc(QRectF(16, 23, 5, 5), 180 * 16, 180 * 16);
    };
    d << [](QPainter& p) {
        QPainterPath cup;
        cup.moveTo(6, 10);
        cup.lineTo(22, 10);
        cup.lineTo(20, 26);
        cup.lineTo(8, 26);
        cup.closeSubpath();
        outlineFill(p, cup, QColor(245, 245, 235));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(140, 90, 60), 2.2));
        p.drawEllipse(QPointF(24, 16), 4, 4.5);
        p.setPen(QPen(QColor(150, 150, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 7), QPointF(12, 3));
        p.drawLine(QPointF(16, 7), QPointF(17, 3));
    };
    d << [](QPainter& p) {
        QPainterPath key;
        key.addEllipse(QPointF(9, 16), 6, 6);
        key.addRect(13, 14.5, 16, 3);
        key.addRect(23, 17, 2.5, 5);
        key.addRect(27, 17, 2.5, 4);
        QPainterPath hole;
        hole.addEllipse(QPointF(8, 16), 2.2, 2.2);
        outlineFill(p, key.simplified().subtracted(hole), QColor(225, 175, 40));
    };
    d << [](QPainter& p) {
        const QPointF top(16, 2), right(27, 13), bottom(16, 27), left(5, 13);
        const QColor colors[] = {QColor(240, 70, 60), QColor(250, 200, 40), QColor(60, 170, 230),
                                 QColor(90, 190, 90)};
        const QPointF corners[] = {top, right, bottom, left};
        for (int i = 0; i < 4; ++i) {
            QPainterPath part;
            part.moveTo(16, 13);
            part.lineTo(corners[i]);
            part.lineTo(corners[(i + 1) % 4]);
            part.closeSubpath();
            outlineFill(p, part, colors[i]);
        }
        p.setPen(QPen(QColor(90, 90, 90), 1.0));
        p.drawLine(QPointF(16, 27), QPointF(21, 31));
    };
    d << [](QPainter& p) {
        QPainterPath hull;
        hull.moveTo(3, 21);
        hull.lineTo(29, 21);
        hull.lineTo(24, 28);
        hull.lineTo(8, 28);
        hull.closeSubpath();
        outlineFill(p, hull, QColor(150, 90, 50));
        QPainterPath sail;
        sail.moveTo(16, 3);
        sail.lineTo(16, 19);
        sail.lineTo(6, 19);
        sail.closeSubpath();
        outlineFill(p, sail, QColor(250, 250, 250));
        QPainterPath flag;
        flag.moveTo(17, 5);
        flag.lineTo(26, 19);
        flag.lineTo(17, 19);
        flag.closeSubpath();
        outlineFill(p, flag, QColor(240, 90, 60));
    };
    return d;
}

QImage drawIcon(const IconDraw& draw, int size) {
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    p.end();
    return img;
}

}  // namespace

QByteArray icoFile(const QList<QImage>& images) {
    QByteArray out;
    auto u16 = [](QByteArray& b, quint16 v) {
        const quint16 le = qToLittleEndian(v);
        b.append(reinterpret_cast<const char*>(&le), 2);
    };
    auto u32 = [](QByteArray& b, quint32 v) {
        const quint32 le = qToLittleEndian(v);
        b.append(reinterpret_cast<const char*>(&le), 4);
    };
    QList<QByteArray> bodies;
    for (const QImage& source : images) {
        const QImage img = source.convertToFormat(QImage::Format_ARGB32);
        const int w = img.width();
        const int h = img.height();
        QByteArray b;
        // BITMAPINFOHEADER; the height counts the colour rows and the mask rows.
        u32(b, 40);
        u32(b, quint32(w));
        u32(b, quint32(h * 2));
        u16(b, 1);
        u16(b, 32);
        u32(b, 0);
        const int maskStride = ((w + 31) / 32) * 4;
        u32(b, quint32(w * h * 4 + maskStride * h));
        u32(b, 0);
        u32(b, 0);
        u32(b, 0);
        u32(b, 0);
        for (int y = h - 1; y >= 0; --y) {
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const QRgb c = line[x];
                const char bgra[4] = {char(qBlue(c)), char(qGreen(c)), char(qRed(c)), char(qAlpha(c))};
                b.append(bgra, 4);
            }
        }
        // The AND mask marks fully transparent pixels, for readers that ignore alpha.
        for (int y = h - 1; y >= 0; --y) {
            QByteArray row(maskStride, '\0');
            const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < w; ++x)
                if (qAlpha(line[x]) == 0) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            b.append(row);
        }
        bodies << b;
    }
    u16(out, 0);
    u16(out, 1);  // icon
    u16(out, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        out.append(char(images[i].width() >= 256 ? 0 : images[i].width()));
        out.append(char(images[i].height() >= 256 ? 0 : images[i].height()));
        out.append('\0');  // no palette
        out.append('\0');
        u16(out, 1);
        u16(out, 32);
        u32(out, quint32(bodies[i].size()));
        u32(out, offset);
        offset += quint32(bodies[i].size());
    }
    for (const QByteArray& b : bodies) out.append(b);
    return out;
}

QList<QByteArray> makeIcons() {
    QList<QByteArray> icons;
    for (const IconDraw& draw : iconDrawings())
        icons << icoFile({drawIcon(draw, 32), drawIcon(draw, 16), drawIcon(draw, 48)});
    return icons;
}

}  // namespace qv::tools
