// The library of the 学习记录 page's accuracy chart (AccuracyChart), loaded with the page.
#include "record/accuracy_chart.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHash>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

namespace qv::record {

namespace {

// Distinct line colours after the scheme's own accent.
const QColor kLines[] = {QColor(0xE0, 0x6C, 0x2C), QColor(0x3A, 0x9A, 0x4A), QColor(0x9B, 0x4D, 0xCA),
                         QColor(0xC8, 0x3E, 0x5A), QColor(0x2A, 0x9D, 0xB0), QColor(0x8A, 0x7A, 0x20),
                         QColor(0x60, 0x60, 0x60)};

QWidget* create(QWidget* parent) {
    auto* view = new QChartView(new QChart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

QChart* chartOf(QWidget* view) {
    return static_cast<QChartView*>(view)->chart();
}

void show(QWidget* view, const QList<RecordStats::DrillLine>& drills) {
    QChart* chart = chartOf(view);
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    auto* weeks = new QBarCategoryAxis(chart);
    auto* percent = new QValueAxis(chart);
    // Headroom above 100 %, so a perfect week's dot is drawn whole; the ticks still end at 100.
    percent->setRange(0, 105);
    percent->setLabelFormat(QStringLiteral("%d%%"));
    percent->setTickType(QValueAxis::TicksDynamic);
    percent->setTickAnchor(0);
    percent->setTickInterval(20);
    if (!drills.isEmpty())
        for (const auto& w : drills.first().weeks) weeks->append(w.weekStart.toString(QStringLiteral("M/d")));
    chart->addAxis(weeks, Qt::AlignBottom);
    chart->addAxis(percent, Qt::AlignLeft);
    for (const auto& line : drills) {
        if (line.answers == 0) continue;
        auto* series = new QLineSeries(chart);
        series->setName(line.drill.name);
        series->setPointsVisible(true);
        // Weeks without answers of the drill leave a gap in its line rather than a drop to 0.
        for (int w = 0; w < line.weeks.size(); ++w) {
            if (line.weeks[w].answers == 0) {
                if (series->count()) {
                    chart->addSeries(series);
                    series->attachAxis(weeks);
                    series->attachAxis(percent);
                    const QString name = series->name();
                    const QColor c = series->color();
                    series = new QLineSeries(chart);
                    series->setName(name);
                    series->setColor(c);
                    series->setPointsVisible(true);
                }
                continue;
            }
            series->append(w, line.weeks[w].accuracy());
        }
        chart->addSeries(series);
        series->attachAxis(weeks);
        series->attachAxis(percent);
    }
}

void style(QWidget* view, const QPalette& pal) {
    QChart* chart = chartOf(view);
    chart->setBackgroundBrush(pal.color(QPalette::Base));
    chart->setBackgroundRoundness(4);
    chart->legend()->setLabelColor(pal.color(QPalette::Text));
    chart->legend()->setAlignment(Qt::AlignBottom);
    // One line per drill, each drill in the same colour every time; the segments of a drill
    // broken by a week without answers keep one legend entry.
    QStringList seen;
    int colour = 0;
    QHash<QString, QColor> colours;
    for (QAbstractSeries* s : chart->series()) {
        auto* line = static_cast<QLineSeries*>(s);
        if (!colours.contains(line->name())) {
            colours.insert(line->name(),
                           colour == 0 ? pal.color(QPalette::Highlight) : kLines[(colour - 1) % 7]);
            ++colour;
        }
        QPen pen(colours.value(line->name()));
        pen.setWidth(2);
        line->setPen(pen);
        line->setColor(colours.value(line->name()));
        const auto markers = chart->legend()->markers(line);
        for (auto* m : markers) m->setVisible(!seen.contains(line->name()));
        seen << line->name();
    }
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsColor(pal.color(QPalette::Text));
        axis->setGridLineColor(pal.color(QPalette::Mid).lighter(150));
        axis->setLinePenColor(pal.color(QPalette::Mid));
    }
}

const AccuracyChart kChart{create, show, style};

}  // namespace

}  // namespace qv::record

extern "C" Q_DECL_EXPORT const void* qv_plugin_entry(int abi) {
    return abi == qv::record::AccuracyChart::kAbi ? &qv::record::kChart : nullptr;
}
