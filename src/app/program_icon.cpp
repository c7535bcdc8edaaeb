#include "app/program_icon.h"

#include <QDir>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <algorithm>

namespace qv {

namespace {

const QString kFolder = QStringLiteral(":/icons");

class ProgramIconEngine : public QIconEngine {
public:
    explicit ProgramIconEngine(QList<int> sides) : sides_(std::move(sides)) {}

    QIconEngine* clone() const override { return new ProgramIconEngine(sides_); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : sides_) sizes << QSize(side, side);
        return sizes;
    }

    // The smallest drawing at least as large as asked for, scaled down to it; past the largest,
    // the largest.
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = qMin(size.width(), size.height());
        if (side <= 0 || sides_.isEmpty()) return QPixmap();
        const auto at = std::lower_bound(sides_.begin(), sides_.end(), side);
        const int drawn = at == sides_.end() ? sides_.last() : *at;
        // Named as PNG and not detected: detection loads every image format plugin to ask it.
        QImageReader reader(QStringLiteral("%1/%2/com.quorvel.quorvel.png").arg(kFolder).arg(drawn), "png");
        reader.setAutoDetectImageFormat(false);
        if (drawn > side) reader.setScaledSize(QSize(side, side));
        return QPixmap::fromImage(reader.read());
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * scale, mode, state);
        pm.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, pm);
    }

private:
    QList<int> sides_;  // ascending
};

}  // namespace

QIcon ProgramIcon() {
    QList<int> sides;
    for (const QString& name : QDir(kFolder).entryList(QDir::Dirs))
        if (const int side = name.toInt(); side > 0) sides << side;
    std::sort(sides.begin(), sides.end());
    return QIcon(new ProgramIconEngine(sides));
}

}  // namespace qv
