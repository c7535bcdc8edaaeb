#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace qv {

// Where a balloon hint of `size` goes for an anchor (a global rectangle whose horizontal centre is
// where the arrow points) on a screen whose usable area is `available`: below the anchor with the
// arrow up, or above it with the arrow down when there is no room below; always kept inside the
// area horizontally, the arrow following the anchor.
struct BalloonPlacement {
    QPoint topLeft;
    bool arrowUp = true;
    int arrowX = 24;  // the arrow's tip, from the balloon's left edge
};

BalloonPlacement PlaceBalloon(const QRect& anchor, const QSize& size, const QRect& available);

}  // namespace qv
