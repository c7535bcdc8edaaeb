// 今日复习 in the word review frame, on a generated learning record: the due words of every book in
// order, answers moving their due days and the count in the course menu, words of a removed book
// skipped, one word met in two books reviewed once, and nothing due.
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "app/due_forecast_panel.h"
#include "app/system_settings.h"
#include "lesson/learning_record.h"
#include "lesson/record_database.h"
#include "lesson/review_states.h"
#include "word_fixture.h"
#include "words/unfinished_store.h"
#include "words/word_frame02.h"

using namespace qv;
using qv::lesson::LearningRecord;
using qv::lesson::Outcome;
using qv::lesson::RecordEntry;
using qv::test::MakeWords;
using qv::test::WordFixture;

namespace {

constexpr qint64 kDayMs = 24 * 3600 * 1000;

// Six words; the first has its second accent, the second one whose transcriptions agree.
QList<test::FixtureWord> lessonOne() {
    QList<test::FixtureWord> words = MakeWords(6);
    words[0].american = QStringLiteral("wɜːrd");
    words[0].britishSound = QByteArray("ID3 British clip");
    words[1].american = QStringLiteral("ˈwɜːd");
    words[1].britishSound = QByteArray("ID3 British two");
    return words;
}

// The fixture course with a learning record and the review states beside it, as main() has them.
struct TodayFixture : WordFixture {
    LearningRecord record{home.path("data/LearnRecord.dat"), keys.databasePassword(), clock, &dialogs};
    lesson::ReviewStates review{&record, clock, settings, session, home.folder()};
    TWordFrame02* frame = nullptr;

    TodayFixture() : WordFixture({{"L1", lessonOne()}, {"L2", MakeWords(4, QStringLiteral("other"))}}) {
        services.record = &record;
        services.review = &review;
        settings.writeString("WordReview", "BookName", test::kFixtureBook);
        settings.writeString("WordReview", "UnitName", test::kFixtureUnit);
        settings.writeString("WordReview", "LessonName", "L2");
    }
    ~TodayFixture() {
        if (w) {
            w->FirstPage_SpeedButtonClick();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        record.flush();
    }

    void answer(const QString& word, bool right, const QString& book = test::kFixtureBook,
                ModuleCode module = ModuleCode::WordFirst, int mode = 3, bool hinted = false) {
        RecordEntry e;
        e.module = module;
        e.mode = mode;
        e.place = {book, test::kFixtureUnit, QStringLiteral("L1")};
        e.text = word;
        e.outcome = right ? Outcome::Right : Outcome::Wrong;
        e.answerMs = 4000;
        e.hinted = hinted;
        record.append(e);
    }
    void openReview() {
        if (!w) {
            w = makeMainForm();
            w->show();
        }
        w->OpenModule(ModuleCode::WordReview);
        frame = qobject_cast<TWordFrame02*>(w->activeFrame());
        w->courseMenus()->waitForLoaders();
        load();
        review.waitForBuild();
    }
    void load() {
        if (frame->findChild<QTimer*>("Timer1")->isActive()) frame->flow().Timer1Timer();
    }
    // The first entry of the word course menu as it opens.
    QAction* menuHead() {
        QMenu* menu = w->courseMenus()->WordLibSelect_Menu;
        emit menu->aboutToShow();
        return menu->actions().value(0);
    }
    // The checked entries of the word course menu as it opens, by their full names.
    QStringList checkedEntries() {
        QMenu* menu = w->courseMenus()->WordLibSelect_Menu;
        emit menu->aboutToShow();
        QStringList out;
        const std::function<void(const QMenu*)> walk = [&](const QMenu* m) {
            for (const QAction* a : m->actions()) {
                if (a->isChecked()) out << a->toolTip();
                if (a->menu()) walk(a->menu());
            }
        };
        walk(menu);
        return out;
    }
    QStringList tableColumn(const char* field) {
        data::Query& t = frame->flow().lesson().work();
        QStringList out;
        for (int r = 0; r < t.recordCount(); ++r)
            out << t.valueAt(r, t.fieldIndex(QLatin1String(field))).toString();
        return out;
    }
    const lesson::MemoryState* state(const QString& word) {
        return review.words().state(lesson::ItemKey(word));
    }
};

}  // namespace

class TestTodayReview : public QObject {
    Q_OBJECT
private slots:
    void dueWordsComeInOrderAndAnswersMoveThem() {
        TodayFixture f;
        // Day 0 in 单词初记: word01 wrong then right (the least stable), word02 right after a hint,
        // word03 and word04 right (due in three days), word06 only met.
        f.answer("word01", false);
        f.answer("word01", true);
        f.answer("word02", true, test::kFixtureBook, ModuleCode::WordFirst, 3, true);
        f.answer("word03", true);
        f.answer("word04", true);
        // word05 first answered in a book since removed, then right in the fixture book: one word.
        f.answer("Word05", false, QStringLiteral("旧课本"));
        f.answer("word05", true);
        f.answer("gone", true, QStringLiteral("旧课本"));
        f.clock.advanceDays(2);
        f.openReview();
        QVERIFY(f.review.ready());

        QAction* head = f.menuHead();
        QCOMPARE(head->text(), QStringLiteral("今日复习 (3)"));
        head->trigger();
        f.load();
        QVERIFY(f.frame->flow().todayReview());
        QCOMPARE(f.frame->findChild<QLabel*>("SelLessonLabel")->text(), QStringLiteral("今日复习"));
        QCOMPARE(f.tableColumn("DanCi"), (QStringList{"word01", "word05", "word02"}));
        QCOMPARE(f.tableColumn("Book"), QStringList(3, test::kFixtureBook));
        QVERIFY(!f.tableColumn("Sound_Qv").isEmpty());

        // Recall, right: the word's due day moves on at once and the count drops.
        const int today = f.review.today();
        QVERIFY(f.state("word01")->due <= today);
        QTest::mouseClick(f.frame->findChild<QLabel*>("HX_DispLabel"), Qt::LeftButton);
        QTest::mouseClick(f.frame->findChild<QLabel*>("HX_ChineseLabel"), Qt::LeftButton);
        f.frame->findChild<QToolButton*>("sSpeedButton8")->click();
        QVERIFY(f.state("word01")->due > today);
        QCOMPARE(f.state("word01")->reviews, 3);
        QCOMPARE(f.menuHead()->text(), QStringLiteral("今日复习 (2)"));
        // The answer went into the record under the word's own book and lesson.
        const QList<RecordEntry> rows = f.record.entriesOf(lesson::ItemKind::Word, QStringLiteral("word01"));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.last().module, ModuleCode::WordReview);
        QCOMPARE(rows.last().place.lesson, QStringLiteral("L1"));

        // Hear and choose works on the same words: a wrong answer keeps word05 due tomorrow.
        f.frame->findChild<QToolButton*>("sSpeedButton2")->click();
        f.load();
        QCOMPARE(f.frame->currentPage(), 1);
        words::HearChooseDrill& drill = f.frame->flow().choose();
        drill.Timer_ABCDTimer();
        const QString asked = f.frame->flow().lesson().row().danCi.value_or(QString());
        drill.answer((drill.question().correctSlot + 1) % 4);
        QVERIFY(f.state(asked)->due == today + 1);
        QVERIFY(f.state(asked)->lapses >= 1);

        // The next day's forecast counts what is due then.
        const QVector<int> forecast = f.review.forecast(30);
        QCOMPARE(forecast.size(), 30);
        QVERIFY(forecast[1] >= 1);
    }

    // Today's review reads each word's second accent from its own book: both transcriptions in
    // 美式, the British recording in 英式.
    void dueWordsKeepTheirSecondAccent() {
        TodayFixture f;
        f.answer("word01", true);
        f.answer("word02", true);
        f.clock.advanceDays(4);
        f.openReview();
        f.menuHead()->trigger();
        f.load();
        QVERIFY(f.frame->flow().todayReview());
        words::WordLessonSession& lesson = f.frame->flow().lesson();
        QCOMPARE(f.tableColumn("DanCi").value(0), QString("word01"));
        lesson.first();
        QCOMPARE(lesson.phoneticOf(lesson.row()), QString("英 /ˈwɜːd/  美 /wɜːrd/"));
        QVERIFY(lesson.clip(ClipKind::Foreign).isEmpty());  // the fixture's words have no recordings
        SystemSettings(f.settings).setAccent(Accent::British);
        QCOMPARE(lesson.phoneticOf(lesson.row()), QString("英 /ˈwɜːd/"));
        QCOMPARE(lesson.clip(ClipKind::Foreign), QByteArray("ID3 British clip"));
        // Transcriptions that agree still show as the book's British one, with its recording.
        lesson.next();
        QCOMPARE(lesson.phoneticOf(lesson.row()), QString("英 /ˈwɜːd/"));
        QCOMPARE(lesson.clip(ClipKind::Foreign), QByteArray("ID3 British two"));
        SystemSettings(f.settings).setAccent(Accent::American);
        QCOMPARE(lesson.phoneticOf(lesson.row()), QString("/ˈwɜːd/"));
        QVERIFY(lesson.clip(ClipKind::Foreign).isEmpty());  // the book's own (missing) recording
    }

    // A review table of words of two books, saved and taken back (the unfinished store's round
    // trip) while the module's book is the first: each word shows and plays its own book's accents.
    void aResumedReviewReadsEachWordsOwnBook() {
        TodayFixture f;
        // A second book, with its own accent rows: the fixture's book file under another name.
        const QString second = QStringLiteral("第二课本");
        {
            test::TempProgramFolder other;
            QList<test::FixtureWord> words = MakeWords(2, QStringLiteral("other"));
            words[0].american = QStringLiteral("ˈʌðər");
            words[0].britishSound = QByteArray("ID3 other British");
            test::BuildWordCourse(other, f.keys, {{"M1", words}});
            QVERIFY(QFile::copy(other.path("data/w_test.dat"), f.home.path("data/w_two.dat")));
            data::Session s;
            for (const auto& [name, file] :
                 {std::pair{"Two", "data/w_two.dat"}, std::pair{"Menu", "data/m_Data.dat"}}) {
                s.database(name).setFileName(f.home.path(file));
                s.database(name).setPassword(f.keys.databasePassword());
            }
            data::Query q(s);
            q.setDatabaseName("Two");
            q.setSqlText("update TB_Word set Book=:b");
            q.setParam("b", second);
            q.execSql();
            q.setDatabaseName("Menu");
            q.setSqlText("insert into TB_cBook (Book, DBFileName) values (:b, 'w_two.dat')");
            q.setParam("b", second);
            q.execSql();
        }
        f.openReview();  // the program's connections, as the main window points them
        words::WordLessonSession review(f.session);
        review.bookName = test::kFixtureBook;
        review.lessonName = QStringLiteral("L2");
        review.openBook(f.services);
        lesson::DueItem one, two;
        one.item = lesson::ItemKey("word01"), one.book = test::kFixtureBook, one.lesson = "L1";
        two.item = lesson::ItemKey("other01"), two.book = second, two.lesson = "M1";
        review.loadReview(f.services, {one, two});
        QCOMPARE(review.words(), (QStringList{"word01", "other01"}));
        words::UnfinishedStore store(f.settings, "WordReview", f.session, "UnFinishedWord2");
        QVERIFY(store.copyToDisk());

        words::WordLessonSession resumed(f.session);
        resumed.bookName = test::kFixtureBook;
        resumed.lessonName = QStringLiteral("L2");
        resumed.openBook(f.services);
        resumed.setAccentSource([&f] { return SystemSettings(f.settings).accent(); });
        QVERIFY(resumed.restore(store));
        resumed.loadAccents(f.services);
        QCOMPARE(resumed.words(), (QStringList{"word01", "other01"}));
        resumed.first();
        QCOMPARE(resumed.phoneticOf(resumed.row()), QString("英 /ˈwɜːd/  美 /wɜːrd/"));
        resumed.next();
        QCOMPARE(resumed.phoneticOf(resumed.row()), QString("英 /ˈwɜːd/  美 /ˈʌðər/"));
        SystemSettings(f.settings).setAccent(Accent::British);
        QCOMPARE(resumed.clip(ClipKind::Foreign), QByteArray("ID3 other British"));
        resumed.first();
        QCOMPARE(resumed.clip(ClipKind::Foreign), QByteArray("ID3 British clip"));
    }

    void aBookLessonLeavesTodaysReview() {
        TodayFixture f;
        f.answer("word01", false);
        f.clock.advanceDays(1);
        f.openReview();
        QVERIFY(f.checkedEntries().contains(test::kFixtureBook));
        f.menuHead()->trigger();
        f.load();
        QCOMPARE(f.tableColumn("DanCi"), QStringList{"word01"});
        // While it is the lesson, 今日复习 alone is checked in the course menu, no book.
        QCOMPARE(f.checkedEntries(), QStringList{f.menuHead()->toolTip()});
        // Its one word recalled: the pass ends, but no book lesson is marked finished by it.
        QTest::mouseClick(f.frame->findChild<QLabel*>("HX_DispLabel"), Qt::LeftButton);
        QTest::mouseClick(f.frame->findChild<QLabel*>("HX_ChineseLabel"), Qt::LeftButton);
        f.dialogs.answerMessage(MsgButton::Cancel);
        f.frame->findChild<QToolButton*>("sSpeedButton8")->click();
        QVERIFY(f.dialogs.messages().last().text.startsWith(QStringLiteral("今日复习")));
        QVERIFY(f.record.finishedMarks().isEmpty());
        QCOMPARE(f.settings.readInteger("WordReview", "Learn_1", 0), 0);
        f.frame->CourseChosen(CatalogueKind::Word,
                              CourseChoice{0, test::kFixtureBook, 0, test::kFixtureUnit, 1, "L2"});
        f.load();
        QVERIFY(!f.frame->flow().todayReview());
        QVERIFY(!f.menuHead()->isChecked());
        QVERIFY(f.checkedEntries().contains(test::kFixtureBook));
        QCOMPARE(f.tableColumn("DanCi").size(), 4);
        QCOMPARE(f.settings.readString("WordReview", "LessonName", QString()), QStringLiteral("L2"));
    }

    void nothingDueOffersFirstMemorization() {
        TodayFixture f;
        f.answer("word01", true);  // due in three days
        f.openReview();
        QCOMPARE(f.menuHead()->text(), QStringLiteral("今日复习 (0)"));
        f.dialogs.answerMessage(MsgButton::Yes);
        f.menuHead()->trigger();
        QCOMPARE(f.dialogs.messages().last().text,
                 QStringLiteral("今天没有需要复习的单词。是否打开“单词初记”学习新的单词？"));
        QVERIFY(!f.frame->flow().todayReview());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(f.shell.moduleCode, ModuleCode::WordFirst);
        f.frame = nullptr;
    }

    void firstPageShowsTheDueCountAndForecast() {
        TodayFixture f;
        f.w = f.makeMainForm();
        f.w->setDueForecast(&f.review);
        f.w->show();
        DueForecastPanel* panel = f.w->dueForecastPanel();
        QVERIFY(panel->isVisible());
        f.review.waitForBuild();
        QCOMPARE(panel->summary(),
                 QStringLiteral("今日复习：学过的单词会按记忆规律安排复习，先在“单词初记”中学习吧。"));
        f.answer("word01", false);  // due tomorrow
        f.answer("word02", true);   // in three days
        f.answer("word03", true);
        QCOMPARE(panel->summary(),
                 QStringLiteral("今日复习：今天没有要复习的单词。下面是未来30天要复习的单词数。"));
        QCOMPARE(panel->days().mid(0, 4), (QVector<int>{0, 1, 0, 2}));
        QCOMPARE(panel->days().size(), DueForecastPanel::kDays);
        // Two days on, the page shows what is due when it comes back.
        f.clock.advanceDays(2);
        f.openReview();
        f.w->FirstPage_SpeedButtonClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->summary(),
                 QStringLiteral("今日复习：1 个单词（在“单词复习”的课程菜单中选择“今日复习”）"));
        QCOMPARE(panel->days().mid(0, 2), (QVector<int>{1, 2}));
    }

    void aRestoredRecordIsReadAgain() {
        TodayFixture f;
        f.answer("word01", true);
        f.review.prepare();
        f.review.waitForBuild();
        QCOMPARE(f.review.words().size(), 1);
        // Rows that arrive with a restored record file, not one by one.
        QVERIFY(f.record.withFileReleased([&](const QString& path) {
            lesson::RecordDatabase db(path, f.keys.databasePassword());
            db.open(QStringLiteral("aside.dat"), nullptr);
            RecordEntry e;
            e.atMs = f.clock.msecsSinceEpoch();
            e.module = ModuleCode::WordReview;
            e.mode = 3;
            e.place = {test::kFixtureBook, test::kFixtureUnit, QStringLiteral("L1")};
            e.text = QStringLiteral("word02");
            e.outcome = Outcome::Wrong;
            db.writeEntry(e);
            db.close();
            return true;
        }));
        QSignalSpy changed(&f.review, &lesson::ReviewStates::changed);
        emit f.record.replaced();
        f.review.waitForBuild();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(f.review.words().size(), 2);
        QVERIFY(f.state("word02"));
        QCOMPARE(f.review.words().dueCount(f.review.today() + 1), 1);
    }

    void aNewTargetRetentionBuildsTheStatesAgain() {
        TodayFixture f;
        f.answer("word01", true);  // good: 3 days at 90 %
        f.review.prepare();
        f.review.waitForBuild();
        const int first = f.review.today();
        QCOMPARE(f.state("word01")->due, first + 3);
        // 系统设置 stores 80 %: the next look at the states builds them for it (8 days).
        f.settings.writeInteger("SystemSet", "ReviewRetention", 80);
        f.review.leftToday();
        QVERIFY(f.review.building());
        f.review.waitForBuild();
        QCOMPARE(f.state("word01")->due, first + 8);
        QCOMPARE(f.review.words().model().parameters().targetRetention, 0.80);
    }

    void dailyLimitCapsTheLesson() {
        TodayFixture f;
        f.settings.writeInteger("SystemSet", "ReviewDailyLimit", 2);
        for (int i = 1; i <= 6; ++i)
            f.answer(QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0')), false);
        f.clock.advanceDays(1);
        f.openReview();
        QCOMPARE(f.menuHead()->text(), QStringLiteral("今日复习 (2)"));
        f.menuHead()->trigger();
        f.load();
        QCOMPARE(f.tableColumn("DanCi").size(), 2);
    }
};

QTEST_MAIN(TestTodayReview)
#include "tst_today_review.moc"
