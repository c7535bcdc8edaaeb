// The 学习记录 page on a generated record, opened from its navigation button as a learner would:
// today's figures, each lesson's progress, the wrong words with their play buttons, the export,
// and the slots other sections use.
#include <QChartView>
#include <QFile>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/bar_frame.h"
#include "app/due_forecast_panel.h"
#include "app/navigation_bar.h"
#include "data/database.h"
#include "data/database_registry.h"
#include "lesson/learning_record.h"
#include "lesson/review_states.h"
#include "record/calendar_heat_map.h"
#include "record/record_frame.h"
#include "words/word_fixture.h"

using namespace qv;
using lesson::Outcome;
using lesson::RecordEntry;
using qv::test::MakeWords;
using qv::test::WordFixture;

namespace {

struct Fixture : test::RecordedWordFixture {
    Fixture() : RecordedWordFixture({{"L1", MakeWords(4, "word", 80)}, {"L2", MakeWords(2, "more")}}) {}
    void add(const QString& word, Outcome outcome, const QString& lesson = "L1", int mode = 3) {
        RecordEntry e;
        e.module = ModuleCode::WordReview;
        e.mode = mode;
        e.place = {test::kFixtureBook, test::kFixtureUnit, lesson};
        e.text = word;
        e.outcome = outcome;
        e.answerMs = 2000;
        record.append(e);
    }
    TRecordFrame* open() {
        openWindow();
        w->navigationBar()->openGroup(4);
        QToolButton* button = w->currentBarFrame()->button("BarButton2");
        if (!button || button->text() != QString("学习记录")) return nullptr;
        button->click();
        return qobject_cast<TRecordFrame*>(w->activeFrame());
    }
    template <class T>
    T* find(const char* name) const {
        return w->activeFrame()->findChild<T*>(QLatin1String(name));
    }
    QString label(const char* name) const { return find<QLabel>(name)->text(); }
    QStringList column(const char* table, int c) const {
        QStringList out;
        const auto* t = find<QTableWidget>(table);
        for (int r = 0; r < t->rowCount(); ++r) out << t->item(r, c)->text();
        return out;
    }
};

}  // namespace

class TestRecordFrame : public QObject {
    Q_OBJECT
private slots:
    void thePageShowsTodaysReviewAndTheNextDays() {
        Fixture f;
        lesson::ReviewStates review(&f.record, f.clock, f.settings, f.session, f.home.folder());
        f.services.review = &review;
        f.add("word01", Outcome::Wrong);  // due tomorrow
        f.add("word02", Outcome::Wrong);
        f.add("word03", Outcome::Right);  // in three days
        f.clock.advanceDays(1);
        TRecordFrame* page = f.open();
        QVERIFY(page);
        review.waitForBuild();
        QCOMPARE(f.label("TodayDueLabel"), QStringLiteral("2 个单词"));
        const auto* forecast = f.find<DueForecastPanel>("DueForecastPanel");
        QVERIFY(forecast && f.find<QWidget>("ReviewSection")->isAncestorOf(forecast));
        QCOMPARE(forecast->days().mid(0, 3), (QVector<int>{2, 0, 1}));
        f.w->FirstPage_SpeedButtonClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void thePageShowsWhatTheRecordHolds() {
        Fixture f;
        // Yesterday: L2 learned. Today: L1, word01 wrong twice, word02 once, 45 minutes studied.
        f.clock.advanceDays(-1);
        f.add("more01", Outcome::Right, "L2");
        f.record.addStudyTime(20 * 60000);
        f.clock.advanceDays(1);
        f.add("word01", Outcome::Wrong);
        f.add("word01", Outcome::Wrong);
        f.add("word02", Outcome::Wrong);
        f.add("word01", Outcome::Right);
        f.add("word03", Outcome::Met, "L1", 1);
        f.record.addStudyTime(45 * 60000);
        f.record.markFinished(ModuleCode::WordReview, 3, {test::kFixtureBook, test::kFixtureUnit, "L1"});

        TRecordFrame* page = f.open();
        QVERIFY(page);
        QCOMPARE(page->objectName(), QString("RecordFrame"));
        QCOMPARE(f.w->moduleCode(), ModuleCode::LearningRecord);
        QCOMPARE(f.label("TodayMinutesLabel"), QString("45 分钟"));
        QCOMPARE(f.label("TodayAnswersLabel"), QString("4 题"));
        QCOMPARE(f.label("TodayAccuracyLabel"), QString("25%"));
        QCOMPARE(f.label("TodayItemsLabel"), QString("3 个"));
        QVERIFY(f.find<QLabel>("EmptyLabel")->isHidden());

        QCOMPARE(f.column("LessonTable", 2), (QStringList{"L1", "L2"}));
        QCOMPARE(f.column("LessonTable", 3), (QStringList{"3", "1"}));
        QCOMPARE(f.column("LessonTable", 4), (QStringList{"1", "1"}));
        QCOMPARE(f.column("LessonTable", 5), (QStringList{"听写记忆", ""}));

        QCOMPARE(f.column("WrongTable", 0), (QStringList{"word01", "word02"}));
        QCOMPARE(f.column("WrongTable", 1), (QStringList{"2", "1"}));
        QCOMPARE(f.column("WrongTable", 2), (QStringList{"3", "1"}));
        const QString place = QStringLiteral("%1 · L1").arg(test::kFixtureBook);
        QCOMPARE(f.column("WrongTable", 3), (QStringList{place, place}));

        // Yesterday's and today's minutes in the calendar's last two days.
        const auto& days = page->stats().calendar;
        QCOMPARE(days.last().minutes, 45);
        QCOMPARE(days[days.size() - 2].minutes, 20);

        // The play button sounds the word's recording from its book.
        f.find<QToolButton>("PlayButton0")->click();
        QCOMPARE(f.play.status(3), 1);
    }

    // The lesson table names each book with its school level, when the catalogue gives one.
    void theLessonTableShowsTheBooksLevel() {
        Fixture f;
        f.openWindow();
        data::Database& menu = f.session.database(data::kMenuData);
        menu.execute("create table TB_cBookLevel (ID AUTOINC, Book WideString(50), Level WideString(20))");
        menu.execute(QStringLiteral("insert into TB_cBookLevel (Book, Level) values ('%1', '初中')")
                         .arg(test::kFixtureBook));
        f.add("word01", Outcome::Right);
        QVERIFY(f.open());
        // Read on a worker, so the first opening does not wait for the catalogue.
        QTRY_COMPARE(f.column("LessonTable", 0), QStringList{test::kFixtureBook + "（初中）"});
        QCOMPARE(f.column("LessonTable", 2), QStringList{"L1"});
    }

    void aWordWithoutARecordingIsToldNotPlayed() {
        Fixture f;
        f.add("notinbook", Outcome::Wrong);
        f.open();
        f.dialogs.setStrict(true);
        f.dialogs.answerMessage(MsgButton::Ok);
        f.find<QToolButton>("PlayButton0")->click();
        QCOMPARE(f.dialogs.messages().last().text, QString("没有找到“notinbook”的录音。"));
        QVERIFY(f.play.status(3) != 1);
    }

    // The chart comes from its own library, loaded with the page: one line per drill, broken
    // where a week had no answers, with one legend entry and the scheme's accent for the first.
    void theAccuracyChartDrawsEachDrillByWeek() {
        Fixture f;
        f.clock.advanceDays(-14);
        f.add("word01", Outcome::Wrong);
        f.add("word02", Outcome::Right);
        f.clock.advanceDays(14);
        f.add("word01", Outcome::Right);
        TRecordFrame* page = f.open();
        QVERIFY(page);
        QVERIFY(!f.find<QLabel>("AccuracyChartMissing"));
        auto* view = qobject_cast<QChartView*>(f.find<QWidget>("AccuracyChart"));
        QVERIFY(view);
        QChart* chart = view->chart();
        QList<QLineSeries*> lines;
        for (QAbstractSeries* s : chart->series()) lines << static_cast<QLineSeries*>(s);
        QCOMPARE(lines.size(), 2);
        const QString drill = record::DrillName(ModuleCode::WordReview, 3);
        QCOMPARE(lines[0]->name(), drill);
        QCOMPARE(lines[1]->name(), drill);
        QCOMPARE(lines[0]->count(), 1);
        QCOMPARE(lines[0]->at(0).y(), 50.0);
        QCOMPARE(lines[1]->at(0).y(), 100.0);
        QCOMPARE(lines[1]->at(0).x() - lines[0]->at(0).x(), 2.0);
        // The perfect week's dot lies whole inside the plot, below its top edge.
        const QPointF perfect = chart->mapToPosition(lines[1]->at(0), lines[1]);
        QVERIFY2(perfect.y() - lines[1]->markerSize() / 2 >= chart->plotArea().top(),
                 qPrintable(QStringLiteral("%1 in %2").arg(perfect.y()).arg(chart->plotArea().top())));
        QCOMPARE(lines[0]->color(), page->palette().color(QPalette::Highlight));
        QCOMPARE(lines[1]->color(), lines[0]->color());
        QCoreApplication::sendPostedEvents();  // the legend lays its markers out on the next pass
        int shown = 0;
        for (QLegendMarker* m : chart->legend()->markers()) shown += m->isVisible();
        QCOMPARE(shown, 1);
    }

    void anEmptyRecordSaysSo() {
        Fixture f;
        f.open();
        QVERIFY(!f.find<QLabel>("EmptyLabel")->isHidden());
        QCOMPARE(f.label("TodayAccuracyLabel"), QString("—"));
        QCOMPARE(f.find<QTableWidget>("WrongTable")->rowCount(), 0);
    }

    void theExportWritesTheWholeRecord() {
        Fixture f;
        f.add("word01", Outcome::Wrong);
        f.add("word02", Outcome::Right);
        TRecordFrame* page = f.open();
        // Rows after the page was drawn are in the file too.
        f.add("word03", Outcome::Right);
        const QString path = f.home.path("导出.csv");
        f.dialogs.answerSaveFile(path);
        f.dialogs.answerMessage(MsgButton::Ok);
        QVERIFY(page->exportCsv());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray csv = file.readAll();
        QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
        const QStringList lines = QString::fromUtf8(csv.mid(3)).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[3].contains(",word03,正确,"));
        QVERIFY(f.dialogs.messages().last().text.startsWith("学习记录已经导出到："));
    }

    void otherSectionsHaveTheirPlaces() {
        Fixture f;
        TRecordFrame* page = f.open();
        QLabel* due = page->addTodayFigure("今日待复习", "TodayDueLabel");
        QVBoxLayout* forecast = page->addSection("未来30天", "ForecastSection");
        QVERIFY(due && forecast);
        int refreshed = 0;
        connect(page, &TRecordFrame::refreshed, page, [&] {
            ++refreshed;
            due->setText("7 个");
        });
        page->refresh();
        QCOMPARE(refreshed, 1);
        QCOMPARE(f.label("TodayDueLabel"), QString("7 个"));
        QVERIFY(f.find<QWidget>("ForecastSection"));
    }

    void heatMapShadesFollowTheMinutes_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("level");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("a few") << 5 << 1;
        QTest::newRow("a quarter hour") << 15 << 2;
        QTest::newRow("most of an hour") << 45 << 3;
        QTest::newRow("hours") << 120 << 4;
    }
    void heatMapShadesFollowTheMinutes() {
        QFETCH(int, minutes);
        QFETCH(int, level);
        QCOMPARE(record::CalendarHeatMap::levelOf(minutes), level);
        record::CalendarHeatMap map;
        // Every level is its own shade, darker with more minutes.
        if (level > 0) QVERIFY(map.colorOf(level).lightness() < map.colorOf(level - 1).lightness());
    }
};

QTEST_MAIN(TestRecordFrame)
#include "tst_record_frame.moc"
