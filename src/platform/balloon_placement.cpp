#include "balloon_placement.h"

#include <QtGlobal>

namespace qv {

namespace {
constexpr int kArrowOffset = 24;  // the arrow's usual distance from the left edge
constexpr int kArrowMargin = 12;  // the arrow never sits closer than this to a corner
}  // namespace

BalloonPlacement PlaceBalloon(const QRect& anchor, const QSize& size, const QRect& available) {
    BalloonPlacement p;
    const int tipX = anchor.left() + anchor.width() / 2;
    int left = tipX - kArrowOffset;
    left = qMin(left, available.right() + 1 - size.width());
    left = qMax(left, available.left());
    const int below = anchor.bottom() + 1;
    p.arrowUp =
        below + size.height() <= available.bottom() + 1 || anchor.top() - size.height() < available.top();
    const int top = p.arrowUp ? below : anchor.top() - size.height();
    p.topLeft = QPoint(
        left, qBound(available.top(), top, qMax(available.top(), available.bottom() + 1 - size.height())));
    p.arrowX = qBound(kArrowMargin, tipX - left, qMax(kArrowMargin, size.width() - kArrowMargin));
    return p;
}

}  // namespace qv
