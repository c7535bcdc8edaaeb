#include <QtTest>

#include "app/due_forecast.h"
#include "app/due_forecast_panel.h"

using namespace qv;

namespace {

class FixedForecast : public DueForecast {
public:
    explicit FixedForecast(QVector<int> days) : days_(std::move(days)) {}
    std::optional<int> dueToday() override { return days_.value(0); }
    QVector<int> dueForecast(int days) override { return days_.mid(0, days); }
    void watchDue(QObject*, std::function<void()>) override {}

private:
    QVector<int> days_;
};

}  // namespace

// The first page's forecast bars: every bar with words carries its count, not only today's and
// the tallest; a count wider than its bar is told by the bar's tooltip instead.
class TestDueForecastPanel : public QObject {
    Q_OBJECT
private slots:
    void everyBarWithWordsIsCounted() {
        QVector<int> days(DueForecastPanel::kDays, 0);
        days[0] = 15;
        days[1] = 1;
        days[3] = 2;
        days[6] = 40;
        days[22] = 123456;
        FixedForecast forecast(days);
        DueForecastPanel panel;
        panel.resize(780, 130);
        panel.setSource(&forecast);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.days(), days);
        for (int d : {0, 1, 3, 6}) QCOMPARE(panel.barLabel(d), QString::number(days[d]));
        for (int d : {2, 4, 29}) QCOMPARE(panel.barLabel(d), QString());
        // Six digits do not fit a thirtieth of the panel.
        QCOMPARE(panel.barLabel(22), QString());
        const double slot = (panel.width() - 24) / double(DueForecastPanel::kDays);
        const auto under = [&](int d) { return QPoint(12 + int((d + 0.5) * slot), panel.height() - 30); };
        QCOMPARE(panel.barTip(under(22)), QStringLiteral("22天后：123456 个单词"));
        QCOMPARE(panel.barTip(under(0)), QStringLiteral("今天：15 个单词"));
        QCOMPARE(panel.barTip(under(2)), QStringLiteral("2天后：没有要复习的单词"));
    }
};

QTEST_MAIN(TestDueForecastPanel)
#include "tst_due_forecast_panel.moc"
