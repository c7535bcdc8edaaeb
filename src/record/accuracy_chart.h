#pragma once

#include <QList>

#include "record/record_stats.h"

class QPalette;
class QWidget;

namespace qv::record {

// The 学习记录 page's chart of each drill's accuracy by week. It is drawn with Qt Charts (and Qt
// OpenGL under it), which nothing else uses: the chart lives in a library of its own
// (quorvel_charts.so) that the page loads when it is first made, so that the program does not
// load them at start. The table's layout is its ABI: change kAbi with it.
struct AccuracyChart {
    static constexpr int kAbi = 1;

    // A chart view, empty until show().
    QWidget* (*create)(QWidget* parent);
    // One line per drill with answers; a week without answers of the drill leaves a gap.
    void (*show)(QWidget* view, const QList<RecordStats::DrillLine>& drills);
    // The colours of `palette` for the background, axes and legend; the first drill's line in
    // its highlight colour.
    void (*style)(QWidget* view, const QPalette& palette);
};

}  // namespace qv::record
