/*
 * Paints a fixed set of 640 by 480 pictures in code and returns them as JPEG bytes. makePictures
 * takes turns between landscape, which is driven by a table of scenes, and pattern, which is
 * driven by a kind number. Each picture has its own seeded Rng, so its random choices don't depend
 * on the pictures before it. Within a picture the draws come from one sequence: adding, removing
 * or moving an rng call changes whatever is drawn after it. Both painters work from back to front,
 * later shapes covering earlier ones.
 */
#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>
#include <vector>

#include "resource_art.h"

namespace qv::tools {

namespace {

// The sun positions in scenes() and several loops in pattern() are plain pixel values chosen for
// this size, so a new size means changing them too.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A small generator of our own, so pictures come out the same with any standard library.
class Rng {
public:
    // A shift-and-xor generator that reaches state 0 stays there for good. The added constant
    // gives seed 0 a usable start, and the multiplication moves neighbouring seeds such as 1 and 2
    // far apart.
    explicit Rng(quint64 seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {}
    double next() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        // The shift keeps the top 53 bits, as many as a double holds exactly, so the result is at
        // least 0 and below 1.
        return double((s_ * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 53);
    }
    double range(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    quint64 s_;
};

// The entries in scenes() fill these fields by position. Swapping two fields of the same type
// would still compile but would mix up the colours or switches of each scene.
struct Scene {
    QColor skyTop, skyBottom, sun, far, mid, near, water;
    double sunX, sunY, sunRadius;
    bool night = false;
    bool snow = false;
    bool lake = false;
    bool pines = false;
    int clouds = 3;
};

// A ridge line by midpoint displacement between two heights.
std::vector<double> ridge(Rng& rng, int points, double base, double roughness) {
    std::vector<double> h(size_t(points), base);
    // points - 1 must be a power of two, so that halving the step reaches each inner point exactly
    // once. With 65 points the steps are 64, 32, 16, 8, 4 and 2.
    int step = points - 1;
    double amp = roughness;
    // The ends are set before the loop because the first pass averages them to place the middle.
    h.front() = base + rng.range(-amp, amp);
    h.back() = base + rng.range(-amp, amp);
    while (step > 1) {
        // The first pass with 65 points sets only point 32, from 0 and 64; the next sets 16 and
        // 48, from neighbours that are already final.
        for (int i = step / 2; i < points - 1; i += step)
            h[size_t(i)] = (h[size_t(i - step / 2)] + h[size_t(i + step / 2)]) / 2 + rng.range(-amp, amp);
        step /= 2;
        // Each finer pass moves the points less, which leaves large hills with small bumps. A
        // roughness of 70 goes to 38.5 and then to about 21.
        amp *= 0.55;
    }
    return h;
}

// Closes the ridge line along the bottom edge so that it can be filled as a solid hill. At least
// two heights are needed, since the spacing divides by their number less one; 65 heights stand 10
// pixels apart.
QPainterPath ridgePath(const std::vector<double>& h) {
    QPainterPath p;
    p.moveTo(0, kHeight);
    const double dx = double(kWidth) / double(h.size() - 1);
    for (size_t i = 0; i < h.size(); ++i) p.lineTo(double(i) * dx, h[i]);
    p.lineTo(kWidth, kHeight);
    p.closeSubpath();
    return p;
}

// The five ellipses are painted one by one, so with a translucent colour the places where they
// overlap turn denser. A size of 40 spreads their centres up to 48 pixels sideways but only 10 up
// or down.
void drawCloud(QPainter& p, Rng& rng, QPointF at, double size, QColor color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QPointF(at.x() + rng.range(-1.2, 1.2) * size, at.y() + rng.range(-0.25, 0.25) * size),
                      size * rng.range(0.6, 1.0), size * rng.range(0.35, 0.55));
}

// base is the foot of the tree, and since y grows downwards, heights are subtracted from it.
void drawPine(QPainter& p, QPointF base, double height, QColor color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color.darker(140));
    p.drawRect(QRectF(base.x() - height * 0.04, base.y() - height * 0.15, height * 0.08, height * 0.15));
    p.setBrush(color);
    // The tiers go from the top down, each lower one wider and overlapping the one above. For a
    // height of 100 their tips lie 100, 78 and 56 above the foot, with half widths of 18, 25 and
    // 32.
    for (int tier = 0; tier < 3; ++tier) {
        const double top = base.y() - height * (1.0 - tier * 0.22);
        const double bottom = base.y() - height * (0.12 + (2 - tier) * 0.17) + height * 0.15;
        const double half = height * (0.18 + tier * 0.07);
        QPainterPath t;
        t.moveTo(base.x(), top);
        t.lineTo(base.x() + half, bottom);
        t.lineTo(base.x() - half, bottom);
        t.closeSubpath();
        p.drawPath(t);
    }
}

void drawRoundTree(QPainter& p, QPointF base, double height, QColor color) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 80, 50));
    p.drawRect(QRectF(base.x() - height * 0.05, base.y() - height * 0.45, height * 0.1, height * 0.45));
    p.setBrush(color);
    // The crown reaches down past the top of the trunk, so no gap shows: for a height of 100 it
    // spans 29 to 101 above the foot, while the trunk ends at 45.
    p.drawEllipse(QPointF(base.x(), base.y() - height * 0.65), height * 0.32, height * 0.36);
}

// Layers go on in order of distance: sky, stars, glow and sun, clouds, three ridges, then the lake
// and the trees. Moving a step changes both what covers what and the random numbers that later
// steps receive.
QImage landscape(const Scene& s, quint64 seed) {
    Rng rng(seed);
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double horizon = kHeight * 0.62;

    // The gradient ends at the horizon, about y 298, but the fill covers the whole image; below
    // the horizon it goes on in the bottom colour.
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, s.skyTop);
    sky.setColorAt(1, s.skyBottom);
    p.fillRect(img.rect(), sky);
    if (s.night) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 180; ++i) {
            p.setBrush(QColor(255, 255, 240, int(rng.range(90, 255))));
            p.drawEllipse(QPointF(rng.range(0, kWidth), rng.range(0, horizon * 0.9)), rng.range(0.5, 1.6),
                          rng.range(0.5, 1.6));
        }
    }
    // The glow fades from a translucent sun colour to the same colour at zero alpha, at four times
    // the sun's radius, so its edge is not visible.
    QRadialGradient glow(QPointF(s.sunX, s.sunY), s.sunRadius * 4);
    QColor halo = s.sun;
    halo.setAlpha(110);
    glow.setColorAt(0, halo);
    glow.setColorAt(1, QColor(s.sun.red(), s.sun.green(), s.sun.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(s.sunX, s.sunY), s.sunRadius * 4, s.sunRadius * 4);
    p.setBrush(s.sun);
    p.drawEllipse(QPointF(s.sunX, s.sunY), s.sunRadius, s.sunRadius);
    for (int i = 0; i < s.clouds; ++i) {
        QColor c = s.night ? QColor(180, 180, 210, 60) : QColor(255, 255, 255, 150);
        drawCloud(p, rng, QPointF(rng.range(40, kWidth - 40), rng.range(40, horizon * 0.55)),
                  rng.range(25, 45), c);
    }

    // The three arrays run in step from far to near. The far ridge stands highest, around y 208,
    // and is the most jagged; the near one lies around y 308 and is the flattest.
    const QColor layers[] = {s.far, s.mid, s.near};
    const double bases[] = {horizon - 90, horizon - 40, horizon + 10};
    const double rough[] = {70, 45, 25};
    for (int l = 0; l < 3; ++l) {
        const std::vector<double> h = ridge(rng, 65, bases[l], rough[l]);
        const QPainterPath mountain = ridgePath(h);
        QLinearGradient shade(0, bases[l] - rough[l], 0, kHeight);
        shade.setColorAt(0, layers[l].lighter(115));
        shade.setColorAt(1, layers[l].darker(125));
        p.setBrush(shade);
        p.drawPath(mountain);
        // Only the far ridge gets snow. A plain rectangle down to about y 183 is clipped to the
        // ridge shape, so just the parts of peaks above that height turn white. restore() drops
        // the clip, which would otherwise crop the nearer ridges.
        if (s.snow && l == 0) {
            p.save();
            p.setClipPath(mountain);
            p.setBrush(QColor(250, 250, 255));
            p.drawRect(QRectF(0, 0, kWidth, bases[0] - rough[0] * 0.35));
            p.restore();
        }
    }

    if (s.lake) {
        // The water starts at y 336, below the near ridge's mean height, and covers the full
        // width, so the ridges seem to end at the shore.
        const double waterline = kHeight * 0.7;
        QLinearGradient water(0, waterline, 0, kHeight);
        water.setColorAt(0, s.water.lighter(120));
        water.setColorAt(1, s.water.darker(130));
        p.setBrush(water);
        p.drawRect(QRectF(0, waterline, kWidth, kHeight - waterline));
        p.setPen(QPen(QColor(255, 255, 255, 70), 1.2));
        for (int i = 0; i < 40; ++i) {
            const double y = rng.range(waterline + 4, kHeight - 4);
            const double x = rng.range(0, kWidth);
            p.drawLine(QPointF(x, y), QPointF(x + rng.range(20, 70), y));
        }
        QColor shine = s.sun;
        shine.setAlpha(120);
        p.setPen(QPen(shine, 3, Qt::SolidLine, Qt::RoundCap));
        // The reflection sits right below the sun as ten strokes that shorten towards the viewer,
        // from 50 pixels either side at y 344 to 18.5 at y 425.
        for (int i = 0; i < 10; ++i) {
            const double y = waterline + 8 + i * 9;
            const double w = 50 - i * 3.5;
            p.drawLine(QPointF(s.sunX - w, y), QPointF(s.sunX + w, y));
        }
        p.setPen(Qt::NoPen);
    }

    // By a lake, fewer and smaller trees stand in a line at the shore, within a few pixels of y
    // 336. Otherwise they are scattered over the foreground, between y 374 and y 470.
    const int trees = s.lake ? 7 : 12;
    for (int i = 0; i < trees; ++i) {
        const double x = rng.range(0, kWidth);
        const double y =
            s.lake ? kHeight * 0.7 + rng.range(-2, 4) : rng.range(kHeight * 0.78, kHeight * 0.98);
        const double height = rng.range(45, 95) * (s.lake ? 0.7 : 1.0);
        const QColor c = s.near.darker(int(rng.range(110, 150)));
        if (s.pines)
            drawPine(p, QPointF(x, y), height, c);
        else
            drawRoundTree(p, QPointF(x, y), height, c.lighter(115));
    }
    // Painting must be finished before the image is handed back, so the painter is ended here
    // rather than by its destructor.
    p.end();
    return img;
}

// kind picks the design, and any value without its own case falls to the quilt. The seed sets the
// base hue and, in the designs that draw more numbers, the details as well.
QImage pattern(int kind, quint64 seed) {
    Rng rng(seed);
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Hue is a circle from 0 to 1, and fmod drops whole turns: a base of 0.8 plus 0.5 gives 1.3,
    // which becomes 0.3. Adding 0.5 therefore gives the opposite colour.
    auto hue = [&](double h, double s = 0.55, double v = 0.95) {
        return QColor::fromHsvF(std::fmod(h, 1.0), s, v);
    };
    const double base = rng.next();
    p.fillRect(img.rect(), hue(base, 0.25, 0.98));
    p.setPen(Qt::NoPen);
    switch (kind) {
        case 0:  // concentric rings
            // The largest disc comes first, so each smaller one leaves only a ring of it visible.
            // A radius of 420 reaches past the corners, which are 400 from the centre.
            for (int r = 420; r > 0; r -= 24) {
                p.setBrush(hue(base + r / 600.0));
                p.drawEllipse(QPointF(kWidth / 2.0, kHeight / 2.0), r, r);
            }
            break;
        case 1: {  // hexagon tiles
            const double size = 34;
            // Rows and columns start at -1 and run past the far edges, so that cut tiles fill the
            // borders.
            for (int row = -1; row < kHeight / (size * 1.5) + 2; ++row)
                for (int col = -1; col < kWidth / (size * std::sqrt(3.0)) + 2; ++col) {
                    // Odd rows shift by half a tile so the hexagons interlock. For row -1 the
                    // remainder is -1, which still counts as true.
                    const double cx = col * size * std::sqrt(3.0) + (row % 2 ? size * std::sqrt(3.0) / 2 : 0);
                    const double cy = row * size * 1.5;
                    QPainterPath hex;
                    for (int k = 0; k < 6; ++k) {
                        const double a = std::numbers::pi / 6 + k * std::numbers::pi / 3;
                        // Drawing each tile 2 pixels smaller than its cell leaves thin lines of
                        // background between the tiles.
                        const QPointF pt(cx + (size - 2) * std::cos(a), cy + (size - 2) * std::sin(a));
                        k == 0 ? hex.moveTo(pt) : hex.lineTo(pt);
                    }
                    hex.closeSubpath();
                    p.setBrush(hue(base + rng.range(0, 0.25), rng.range(0.35, 0.7)));
                    p.drawPath(hex);
                }
            break;
        }
        case 2:  // rolling waves
            // Each band is filled down to the bottom edge and the next one covers all but its top,
            // so the order from top to bottom matters. The last band starts around y 474.
            for (int band = 0; band < 14; ++band) {
                QPainterPath w;
                const double y0 = band * 38 - 20;
                w.moveTo(0, kHeight);
                for (int x = 0; x <= kWidth; x += 8)
                    w.lineTo(x, y0 + 18 * std::sin(x / 60.0 + band * 0.8) + 8 * std::sin(x / 23.0));
                w.lineTo(kWidth, kHeight);
                w.closeSubpath();
                p.setBrush(hue(base + 0.5 + band * 0.015, 0.3 + band * 0.04, 0.98 - band * 0.03));
                p.drawPath(w);
            }
            break;
        case 3: {  // turned chequer board
            p.translate(kWidth / 2.0, kHeight / 2.0);
            p.rotate(30);
            // The board reaches 480 pixels from the centre on each side, more than the 400 to a
            // corner, so no corner stays bare after the turn.
            for (int y = -12; y < 12; ++y)
                for (int x = -12; x < 12; ++x) {
                    p.setBrush((x + y) % 2 ? hue(base, 0.5, 0.9) : hue(base + 0.5, 0.4, 0.98));
                    p.drawRect(QRectF(x * 40, y * 40, 40, 40));
                }
            break;
        }
        case 4:  // triangle mosaic
            for (int y = 0; y < kHeight; y += 40)
                for (int x = 0; x < kWidth; x += 40)
                    for (int t = 0; t < 2; ++t) {
                        QPainterPath tri;
                        tri.moveTo(x, y);
                        // t chooses the half of the square: 0 gives the triangle below the
                        // diagonal, 1 the one above it.
                        tri.lineTo(t ? x + 40 : x, y + 40);
                        tri.lineTo(x + 40, t ? y : y + 40);
                        tri.closeSubpath();
                        p.setBrush(hue(base + rng.range(0, 0.3), rng.range(0.3, 0.8), rng.range(0.7, 1.0)));
                        p.drawPath(tri);
                    }
            break;
        case 5:  // mandala
            p.translate(kWidth / 2.0, kHeight / 2.0);
            // Outer rings are painted first so that inner petals lie on top. The petals go from 18
            // on ring 6 to 8 on ring 1.
            for (int ring = 6; ring >= 1; --ring) {
                const int petals = 6 + ring * 2;
                for (int k = 0; k < petals; ++k) {
                    // Each petal is turned from the same starting position; without save and
                    // restore the rotations would add up.
                    p.save();
                    p.rotate(360.0 * k / petals + ring * 7);
                    p.setBrush(hue(base + ring * 0.07, 0.6, 0.95));
                    p.drawEllipse(QPointF(0, -ring * 32.0), 14.0 + ring * 2, 26.0 + ring * 4);
                    p.restore();
                }
            }
            break;
        case 6:  // bubbles
            for (int i = 0; i < 90; ++i) {
                QColor c = hue(base + rng.range(0, 0.4), 0.5, 0.95);
                c.setAlpha(int(rng.range(80, 170)));
                p.setBrush(c);
                const double r = rng.range(10, 70);
                p.drawEllipse(QPointF(rng.range(0, kWidth), rng.range(0, kHeight)), r, r);
            }
            break;
        case 7:  // diagonal stripes
            p.translate(kWidth / 2.0, kHeight / 2.0);
            p.rotate(-35);
            // The 40 stripes cover -600 to 600 in both directions, enough to reach the corners at
            // any angle.
            for (int i = -20; i < 20; ++i) {
                p.setBrush(hue(base + i * 0.02, 0.45 + 0.2 * (i % 2), 0.95));
                p.drawRect(QRectF(i * 30, -600, 30, 1200));
            }
            break;
        case 8:  // spiral of dots
            for (int i = 0; i < 420; ++i) {
                const double a = i * 0.35;
                // The distance grows by 0.75 per dot, about 13 pixels per turn. The last dots lie
                // some 317 from the centre, so the outer turns run off the top and bottom.
                const double r = 3 + i * 0.75;
                p.setBrush(hue(base + i / 420.0, 0.6, 0.9));
                p.drawEllipse(QPointF(kWidth / 2.0 + r * std::cos(a), kHeight / 2.0 + r * std::sin(a)),
                              3 + i / 60.0, 3 + i / 60.0);
            }
            break;
        default:  // quilt of squares and circles
            for (int y = 0; y < kHeight; y += 80)
                for (int x = 0; x < kWidth; x += 80) {
                    p.setBrush(hue(base + rng.range(0, 0.3), 0.4, 0.95));
                    // The square is inset by 2 pixels, which leaves seams 4 pixels wide between
                    // neighbours.
                    p.drawRect(QRectF(x + 2, y + 2, 76, 76));
                    p.setBrush(hue(base + 0.5 + rng.range(0, 0.2), 0.5, 0.9));
                    p.drawEllipse(QPointF(x + 40, y + 40), rng.range(12, 32), rng.range(12, 32));
                }
            break;
    }
    p.end();
    return img;
}

// makePictures derives each seed from the position in this list, so inserting or moving an entry
// also reshapes the ridges, clouds and trees of the scenes after it. New scenes are best added at
// the end.
QList<Scene> scenes() {
    auto c = [](int r, int g, int b) { return QColor(r, g, b); };
    // sky top, sky bottom, sun, far, mid, near, water, sun x, y, radius, night, snow, lake, pines, clouds
    return {
        {c(90, 160, 230), c(200, 230, 250), c(255, 240, 180), c(120, 150, 190), c(80, 140, 110),
         c(60, 120, 60), c(60, 130, 190), 500, 90, 30, false, true, false, true, 4},
        {c(250, 140, 90), c(255, 210, 150), c(255, 230, 160), c(170, 110, 130), c(120, 80, 110),
         c(70, 50, 70), c(200, 110, 110), 320, 250, 40, false, false, true, false, 2},
        {c(10, 20, 60), c(40, 60, 120), c(240, 240, 220), c(50, 60, 100), c(35, 45, 80), c(20, 30, 50),
         c(30, 50, 90), 140, 90, 22, true, false, true, true, 1},
        {c(140, 200, 250), c(230, 245, 255), c(255, 250, 210), c(180, 190, 220), c(150, 190, 150),
         c(90, 160, 80), c(70, 160, 200), 120, 70, 28, false, false, false, false, 5},
        {c(200, 220, 240), c(240, 245, 250), c(255, 255, 240), c(200, 210, 230), c(220, 230, 240),
         c(160, 180, 200), c(150, 180, 210), 480, 110, 26, false, true, false, true, 3},
        {c(250, 190, 110), c(255, 230, 180), c(255, 200, 120), c(200, 150, 100), c(210, 170, 110),
         c(180, 130, 80), c(190, 150, 110), 200, 140, 45, false, false, false, false, 1},
        {c(60, 120, 200), c(150, 200, 240), c(255, 245, 200), c(90, 110, 150), c(60, 110, 90), c(40, 90, 50),
         c(40, 110, 170), 560, 60, 24, false, false, true, true, 3},
        {c(120, 90, 170), c(250, 170, 140), c(255, 220, 170), c(110, 90, 140), c(80, 70, 110), c(50, 50, 70),
         c(120, 100, 150), 420, 230, 34, false, false, true, false, 2},
        {c(170, 210, 240), c(240, 240, 220), c(255, 250, 220), c(160, 170, 150), c(200, 160, 80),
         c(180, 110, 50), c(120, 150, 170), 90, 100, 30, false, false, false, false, 4},
        {c(25, 35, 80), c(90, 70, 130), c(250, 230, 200), c(70, 60, 110), c(50, 45, 85), c(30, 30, 55),
         c(60, 60, 110), 520, 120, 18, true, true, false, true, 0},
        {c(100, 180, 240), c(210, 240, 255), c(255, 255, 220), c(130, 180, 200), c(110, 190, 160),
         c(80, 170, 110), c(40, 150, 200), 300, 80, 32, false, false, true, false, 5},
        {c(230, 120, 80), c(250, 200, 120), c(255, 240, 190), c(150, 90, 80), c(110, 70, 60), c(70, 45, 40),
         c(170, 100, 80), 560, 260, 38, false, true, false, true, 2},
        {c(150, 190, 220), c(220, 230, 235), c(250, 250, 240), c(150, 160, 170), c(120, 140, 130),
         c(90, 110, 90), c(110, 140, 160), 250, 60, 20, false, false, true, true, 6},
        {c(60, 140, 210), c(180, 220, 250), c(255, 250, 200), c(100, 140, 200), c(190, 200, 120),
         c(150, 170, 60), c(70, 140, 210), 400, 100, 30, false, false, false, false, 3},
        {c(15, 30, 50), c(30, 80, 100), c(230, 250, 230), c(30, 60, 70), c(20, 50, 55), c(10, 35, 40),
         c(20, 60, 80), 330, 80, 16, true, false, true, false, 0},
        {c(240, 160, 170), c(255, 220, 210), c(255, 240, 230), c(200, 150, 170), c(170, 190, 140),
         c(120, 160, 90), c(200, 170, 190), 160, 120, 30, false, false, false, false, 4},
    };
}

QByteArray jpeg(const QImage& img) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, so the encoded picture is there as soon as save
    // returns.
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 85);
    return bytes;
}

}  // namespace

QList<QByteArray> makePictures() {
    QList<QByteArray> pictures;
    const QList<Scene> all = scenes();
    // Landscapes and patterns take turns, so the first pictures of the games vary.
    int scene = 0;
    // The 10 used below must match the number of designs in pattern(). A new case there is not
    // painted until this limit is raised.
    int kind = 0;
    // Runs until both sources are used up. With 16 scenes and 10 patterns, the first 20 pictures
    // alternate and the last 6 are landscapes.
    while (scene < all.size() || kind < 10) {
        // The comma keeps ++scene under the if, so the index moves on only after a picture was
        // added.
        if (scene < all.size()) pictures << jpeg(landscape(all[scene], quint64(scene + 1))), ++scene;
        if (kind < 10) pictures << jpeg(pattern(kind, quint64(100 + kind))), ++kind;
    }
    return pictures;
}

}  // namespace qv::tools
