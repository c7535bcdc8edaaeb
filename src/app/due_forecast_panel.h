#pragma once

#include <QFrame>
#include <QVector>

class QLabel;

namespace qv {

class DueForecast;

// The first page's view of the spaced review: how many words today's review holds and a bar for
// each of the next 30 days (how many fall due that day). Follows the review states as they move.
class DueForecastPanel : public QFrame {
    Q_OBJECT
public:
    static constexpr int kDays = 30;

    explicit DueForecastPanel(QWidget* parent = nullptr);

    void setSource(DueForecast* source);
    void refresh();

    QString summary() const;
    const QVector<int>& days() const { return days_; }
    // The count written above day `day`'s bar: empty for a day without words, or when the
    // number is wider than the bar (its tooltip tells it then).
    QString barLabel(int day) const;
    // What the bar under `pos` tells on hover; empty away from the bars.
    QString barTip(const QPoint& pos) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QRect chartRect() const;
    QFont countFont() const;

    DueForecast* source_ = nullptr;
    QLabel* summary_ = nullptr;
    QVector<int> days_;
};

}  // namespace qv
