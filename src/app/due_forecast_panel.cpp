#include "due_forecast_panel.h"

#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "due_forecast.h"
#include "platform/fonts.h"

namespace qv {

namespace {
// Room above the tallest bar for its count, below the summary line.
constexpr int kChartTop = 50;
constexpr int kAxisHeight = 16;
}  // namespace

DueForecastPanel::DueForecastPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("DueForecastPanel"));
    setFixedHeight(130);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("DueTodayLabel"));
    // The bold face the main window's captions already use: a bold face of the default family
    // would be one more CJK face mapped and rasterised at start-up for this one line.
    summary_->setFont(designFont(QString::fromUtf8("宋体"), 15, true));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addWidget(summary_);
    layout->addStretch();
    hide();
}

void DueForecastPanel::setSource(DueForecast* source) {
    source_ = source;
    setVisible(source_ != nullptr);
    // A hidden page catches up when it shows again.
    if (source_)
        source_->watchDue(this, [this] {
            if (isVisible()) refresh();
        });
}

void DueForecastPanel::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    refresh();
}

void DueForecastPanel::refresh() {
    if (!source_) return;
    const std::optional<int> due = source_->dueToday();
    days_ = due ? source_->dueForecast(kDays) : QVector<int>();
    const bool any = std::any_of(days_.cbegin(), days_.cend(), [](int n) { return n > 0; });
    if (!due)
        summary_->setText(QStringLiteral("今日复习：正在计算…"));
    else if (*due > 0)
        summary_->setText(
            QStringLiteral("今日复习：%1 个单词（在“单词复习”的课程菜单中选择“今日复习”）").arg(*due));
    else if (any)
        summary_->setText(QStringLiteral("今日复习：今天没有要复习的单词。下面是未来30天要复习的单词数。"));
    else
        summary_->setText(
            QStringLiteral("今日复习：学过的单词会按记忆规律安排复习，先在“单词初记”中学习吧。"));
    update();
}

QString DueForecastPanel::summary() const {
    return summary_->text();
}

QRect DueForecastPanel::chartRect() const {
    return rect().adjusted(12, kChartTop, -12, -kAxisHeight - 4);
}

QFont DueForecastPanel::countFont() const {
    QFont small = font();
    small.setPointSize(8);
    return small;
}

QString DueForecastPanel::barLabel(int day) const {
    if (day < 0 || day >= days_.size() || days_[day] <= 0) return {};
    const QString count = QString::number(days_[day]);
    const double slot = double(chartRect().width()) / days_.size();
    return QFontMetrics(countFont()).horizontalAdvance(count) <= slot ? count : QString();
}

QString DueForecastPanel::barTip(const QPoint& pos) const {
    const QRect chart = chartRect();
    if (days_.isEmpty() || pos.x() < chart.left() || pos.x() > chart.right() || pos.y() > chart.bottom() + 3)
        return {};
    const int d =
        std::min(int(days_.size()) - 1, int((pos.x() - chart.left()) * days_.size() / chart.width()));
    const QString when = d == 0 ? QStringLiteral("今天") : QStringLiteral("%1天后").arg(d);
    return days_[d] > 0 ? QStringLiteral("%1：%2 个单词").arg(when).arg(days_[d])
                        : QStringLiteral("%1：没有要复习的单词").arg(when);
}

bool DueForecastPanel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = barTip(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QFrame::event(event);
}

void DueForecastPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (days_.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect chart = chartRect();
    const int most = std::max(1, *std::max_element(days_.cbegin(), days_.cend()));
    const double slot = double(chart.width()) / days_.size();
    const QColor bar = palette().color(QPalette::Highlight);
    p.setFont(countFont());
    for (int d = 0; d < days_.size(); ++d) {
        const int h = days_[d] == 0 ? 0 : std::max(2, int(chart.height() * days_[d] / double(most)));
        const QRectF r(chart.left() + d * slot + 1, chart.bottom() - h, slot - 2, h);
        p.fillRect(r, d == 0 ? bar : bar.lighter(140));
        // Each count within its own slot, so neighbours never overlap.
        if (const QString label = barLabel(d); !label.isEmpty()) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(QRectF(chart.left() + d * slot, r.top() - 14, slot, 13), Qt::AlignCenter, label);
        }
    }
    p.setPen(palette().color(QPalette::WindowText));
    const int axis = chart.bottom() + 3;
    for (const int d : {0, 7, 14, 21, 29}) {
        const QString label = d == 0 ? QStringLiteral("今天") : QStringLiteral("%1天后").arg(d);
        p.drawText(QRectF(chart.left() + d * slot - 20, axis, slot + 40, kAxisHeight),
                   Qt::AlignHCenter | Qt::AlignTop, label);
    }
}

}  // namespace qv
