#include <QCheckBox>
#include <QProgressBar>
#include <QtTest>

#include "game_fixture.h"
#include "games/game_frame2.h"

using namespace qv;
using namespace qv::test;

namespace {

QList<FixtureLesson> lessons() {
    QList<FixtureWord> same = MakeWords(3, QStringLiteral("same"));
    same[1].ciYi = same[0].ciYi;
    return {{QStringLiteral("十个"), MakeWords(10, QStringLiteral("word"), 120)},
            {QStringLiteral("七个"), MakeWords(7, QStringLiteral("seven"))},
            {QStringLiteral("同义"), same},
            {QStringLiteral("空课"), {}}};
}

QString number(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

const QColor kBlue(0, 0, 255);

}  // namespace

class TestGameFrame2 : public QObject {
    Q_OBJECT

    std::unique_ptr<GameFixture> fx;
    TGameFrame2* frame = nullptr;

    games::MatchingGame& game() { return frame->game(); }
    QLabel* label(int n) { return frame->findChild<QLabel*>(QStringLiteral("LabText_") + number(n)); }
    QLabel* icon(int n) { return frame->findChild<QLabel*>(QStringLiteral("Image_") + number(n)); }
    QWidget* row(int n) { return frame->findChild<QWidget*>(QStringLiteral("Select_sPanel") + number(n)); }
    QLabel* lines() { return frame->findChild<QLabel*>(QStringLiteral("Image1")); }
    QProgressBar* gauge() { return frame->findChild<QProgressBar*>(QStringLiteral("sGauge1")); }
    QTimer* timer(const char* name) { return frame->findChild<QTimer*>(QLatin1String(name)); }

    void open(const QString& lesson = QStringLiteral("十个")) {
        fx->settings.writeString("Game02", "LessonName", lesson);
        frame = fx->open<TGameFrame2>(ModuleCode::WordMatching);
        QVERIFY(frame);
        QCOMPARE(frame->objectName(), QStringLiteral("GameFrame2"));
        fx->recordSounds(&game());
        QVERIFY(timer("Timer1")->isActive());
        game().Timer1Timer();
        deal();
    }
    void deal() {
        QVERIFY(timer("Timer2")->isActive());
        QCOMPARE(timer("Timer2")->interval(), 1);
        game().Timer2Timer();
    }
    // The meaning row (8..14) that shows `meaning`, 0 when none does.
    int meaningRow(const QString& meaning) {
        for (int n = 8; n <= 14; ++n)
            if (label(n)->text() == meaning && !label(n)->font().bold()) return n;
        return 0;
    }
    QString meaningOf(int wordRow) { return QStringLiteral("意思") + label(wordRow)->text().right(2); }
    // Joins word row r with its meaning, word first.
    void join(int r) {
        const int m = meaningRow(meaningOf(r));
        QVERIFY2(m, qPrintable(label(r)->text()));
        press(label(r));
        press(icon(m));
    }
    int pairs() {
        int n = 0;
        while (n < 7 && !label(n + 1)->text().isEmpty()) ++n;
        return n;
    }
    QColor linePixel(int x, int y) { return lines()->pixmap().toImage().pixelColor(x, y); }

private slots:
    void init() { fx = std::make_unique<GameFixture>(lessons(), QStringLiteral("Game02")); }
    void cleanup() {
        frame = nullptr;
        fx.reset();
    }

    // 10 words: 7 pairs, "pass.wav" and a pause, then 3 pairs with rows 4..7 empty, then the end.
    void tenWordsTwoRounds() {
        open();
        QCOMPARE(pairs(), 7);
        for (int r = 1; r <= 7; ++r) {
            QVERIFY(meaningRow(meaningOf(r)));
            QCOMPARE(icon(r)->pixmap().toImage(), icon(meaningRow(meaningOf(r)))->pixmap().toImage());
        }
        fx->takeSounds();
        for (int r = 1; r <= 7; ++r) join(r);
        QCOMPARE(fx->takeSounds(), (QStringList{"OK.wav", "OK.wav", "OK.wav", "OK.wav", "OK.wav", "OK.wav",
                                                "pass.wav", "OK.wav"}));
        QVERIFY(!timer("Timer4")->isActive());
        QVERIFY(!timer("Timer5")->isActive());
        QVERIFY(timer("Timer3")->isActive());
        QCOMPARE(timer("Timer3")->interval(), 1500);
        game().Timer3Timer();
        deal();
        QCOMPARE(pairs(), 3);
        QVERIFY(lines()->pixmap().isNull());
        for (int n : {4, 5, 6, 7, 11, 12, 13, 14}) {
            QVERIFY(label(n)->text().isEmpty());
            QVERIFY(icon(n)->isHidden());
        }
        for (int r = 1; r <= 3; ++r) join(r);
        QCOMPARE(fx->takeSounds(), (QStringList{"OK.wav", "OK.wav", "OK.wav"}));
        QVERIFY(!timer("Timer3")->isActive());
        QVERIFY(timer("Timer5")->isActive());
        game().Timer5Timer();
        QCOMPARE(fx->takeSounds(), QStringList{"Win.wav"});
        QCOMPARE(fx->dialogs.messages().size(), 1);
        QCOMPARE(fx->dialogs.messages().first().text,
                 QStringLiteral("恭喜顺利过关，继续努力哦！\r\n\r\n请选择单词内容，继续进行游戏。"));
        QCOMPARE(fx->dialogs.messages().first().icon, MsgIcon::Information);
        for (int n = 1; n <= 14; ++n) QVERIFY(label(n)->text().isEmpty());
        QVERIFY(lines()->pixmap().isNull());
    }

    void exactlySevenWords() {
        open(QStringLiteral("七个"));
        QCOMPARE(pairs(), 7);
        for (int r = 1; r <= 7; ++r) join(r);
        QVERIFY(!timer("Timer3")->isActive());
        QVERIFY(timer("Timer5")->isActive());
        QVERIFY(!fx->takeSounds().contains("pass.wav"));
    }

    // A matched label or an empty row takes no click, and does not start the countdown.
    void deadRowsDoNothing() {
        open(QStringLiteral("同义"));
        press(label(6));
        press(row(13));
        QVERIFY(!timer("Timer4")->isActive());
        press(label(3));
        QVERIFY(timer("Timer4")->isActive());
        QVERIFY(label(3)->font().bold());
        press(label(3));  // the selected label again
        QVERIFY(!label(3)->font().bold());
        QCOMPARE(fx->takeSounds(), QStringList{"Fail.wav"});
        join(3);
        fx->takeSounds();
        press(label(3));
        press(label(meaningRow(meaningOf(1))));
        QVERIFY(fx->takeSounds().isEmpty());
        QCOMPARE(game().board().pairList().size(), 1);
    }

    // Two words with one meaning: either meaning row joins either word, and the round completes.
    void equalMeaningsMatchEitherWay() {
        fx->settings.writeBool("Game02", "RandomOrder", false);
        open(QStringLiteral("同义"));
        QCOMPARE(label(1)->text(), QStringLiteral("same01"));
        const int first = meaningRow(QStringLiteral("意思01"));
        press(label(2));
        press(label(first));
        QCOMPARE(game().board().pairList().size(), 1);
        join(1);
        join(3);
        QVERIFY(timer("Timer5")->isActive());
    }

    // Without RandomOrder the words come in the lesson's order; the meanings' rows stay shuffled.
    void lessonOrderWithoutRandomOrder() {
        fx->settings.writeBool("Game02", "RandomOrder", false);
        open();
        QStringList meanings;
        for (int r = 1; r <= 7; ++r) {
            QCOMPARE(label(r)->text(), QStringLiteral("word") + number(r));
            meanings << label(7 + r)->text();
        }
        QVERIFY(meanings !=
                (QStringList{"意思01", "意思02", "意思03", "意思04", "意思05", "意思06", "意思07"}));
    }

    // Lines run from the middle of the word's row to the middle of the meaning's row, blue, and move
    // with the rows when the window is resized.
    void linesFollowTheRows() {
        open();
        fx->w->resize(1100, 760);
        QCoreApplication::processEvents();
        QVERIFY(lines()->pixmap().isNull());
        join(2);
        const games::MatchingBoard::Pair pair = game().board().pairList().first();
        auto check = [&](int& y) {
            const int h = row(1)->height();
            QCOMPARE(lines()->pixmap().size(), lines()->size());
            const int yL = games::LineEndY(h, 5, pair.wordRow), yR = games::LineEndY(h, 5, pair.meaningRow);
            QCOMPARE(linePixel(0, yL), kBlue);
            QCOMPARE(linePixel(lines()->width() - 1, yR), kBlue);
            QCOMPARE(linePixel(0, yL + 6), QColor(Qt::white));
            y = yL;
        };
        int before = 0, after = 0;
        check(before);
        fx->w->resize(900, 560);
        QCoreApplication::processEvents();
        check(after);
        QVERIFY(after < before);
        // Every row of both columns is as high as the first, the last one too.
        for (int n = 2; n <= 14; ++n)
            QVERIFY2(qAbs(row(n)->height() - row(1)->height()) <= 1, qPrintable(QString::number(n)));
        // The line's row centre lies on the word row's centre.
        QVERIFY(qAbs(row(pair.wordRow)->geometry().center().y() - after) <= 1);
    }

    void completedInTheLastSecond() {
        open(QStringLiteral("七个"));
        for (int r = 1; r <= 6; ++r) join(r);
        for (int i = 0; i < 60; ++i) game().Timer4Timer();
        QCOMPARE(gauge()->value(), 0);
        join(7);
        QVERIFY(!timer("Timer4")->isActive());
        game().Timer4Timer();
        QVERIFY(fx->dialogs.messages().isEmpty());
        QVERIFY(timer("Timer5")->isActive());
    }

    // A time-out in the second round loads the whole lesson again from its first round.
    void timeOutRestartsTheLesson() {
        open();
        for (int r = 1; r <= 7; ++r) join(r);
        game().Timer3Timer();
        deal();
        QCOMPARE(pairs(), 3);
        press(label(1));
        for (int i = 0; i < 60; ++i) game().Timer4Timer();
        fx->takeSounds();
        game().Timer4Timer();
        QCOMPARE(fx->takeSounds(), QStringList{"WRONG.wav"});
        QCOMPARE(fx->dialogs.messages().size(), 1);
        QCOMPARE(fx->dialogs.messages().first().text,
                 QStringLiteral("到时间了，要加油哦！确定后将会重新开始。"));
        QCOMPARE(fx->dialogs.messages().first().icon, MsgIcon::Warning);
        QCOMPARE(gauge()->value(), 60);
        // The timed-out round takes no more clicks.
        press(label(meaningRow(meaningOf(1))));
        QVERIFY(game().board().pairList().isEmpty());
        QVERIFY(timer("Timer1")->isActive());
        game().Timer1Timer();
        deal();
        QCOMPARE(pairs(), 7);
        QCOMPARE(game().board().wordsLeft(), 3);
    }

    // A lesson chosen in the pause after a round is dealt from its own first round.
    void lessonChosenBetweenRounds() {
        open();
        for (int r = 1; r <= 7; ++r) join(r);
        QVERIFY(timer("Timer3")->isActive());
        fx->chooseLesson(QStringLiteral("七个"));
        QCOMPARE(gauge()->value(), 0);
        QCOMPARE(fx->settings.readString("Game02", "LessonName", QString()), QStringLiteral("七个"));
        game().Timer1Timer();
        QVERIFY(!timer("Timer3")->isActive());
        deal();
        QCOMPARE(pairs(), 7);
        QVERIFY(label(1)->text().startsWith(QStringLiteral("seven")));
        QCOMPARE(game().board().wordsLeft(), 0);
    }

    void noTimeLimit() {
        open();
        press(label(1));
        auto* box = frame->findChild<QCheckBox*>(QStringLiteral("sCheckBox4"));
        box->click();
        QVERIFY(!box->isEnabled());
        for (int i = 0; i < 100; ++i) game().Timer4Timer();
        QCOMPARE(gauge()->value(), 60);
        QVERIFY(fx->dialogs.messages().isEmpty());
    }

    // "图标提示" hides the 14 icons at once and is saved; the next round deals them hidden.
    void iconHints() {
        open();
        for (int n = 1; n <= 14; ++n) QVERIFY(icon(n)->isVisible());
        frame->findChild<QCheckBox*>(QStringLiteral("sCheckBox3"))->click();
        QCOMPARE(fx->settings.readBool("Game02", "ICOTS", true), false);
        for (int n = 1; n <= 14; ++n) QVERIFY(icon(n)->isHidden());
        for (int r = 1; r <= 7; ++r) join(r);
        game().Timer3Timer();
        deal();
        for (int n = 1; n <= 14; ++n) QVERIFY(icon(n)->isHidden());
    }

    void emptyLessonDealsNothing() {
        open(QStringLiteral("空课"));
        for (int n = 1; n <= 14; ++n) {
            QVERIFY(label(n)->text().isEmpty());
            press(label(n));
        }
        QVERIFY(!timer("Timer4")->isActive());
        QVERIFY(fx->takeSounds().isEmpty());
    }

    // The word is spoken when selected and again when a meaning-first pair is completed on it.
    void pronunciation() {
        open();
        QSignalSpy spoken(&game(), &games::GameFlow::wordSpoken);
        press(label(1));
        QCOMPARE(spoken.size(), 1);
        QCOMPARE(fx->play.status(3), int(media::SoundPlay::Playing));
        press(label(meaningRow(meaningOf(1))));
        QCOMPARE(spoken.size(), 1);
        press(label(meaningRow(meaningOf(2))));
        press(label(2));
        QCOMPARE(spoken.size(), 2);
        QCOMPARE(spoken.last().first().toString(), label(2)->text());
        frame->findChild<QCheckBox*>(QStringLiteral("sCheckBox1"))->click();
        QCOMPARE(fx->settings.readBool("Game02", "SpeakForeignlanguage", true), false);
        press(label(3));
        QCOMPARE(spoken.size(), 2);
    }
};

QTEST_MAIN(TestGameFrame2)
#include "tst_game_frame2.moc"
