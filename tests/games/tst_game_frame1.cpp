#include <QCheckBox>
#include <QProgressBar>
#include <QSet>
#include <QtTest>

#include "app/own_recordings.h"
#include "app/system_settings.h"
#include "data/query.h"
#include "game_fixture.h"
#include "games/game_frame1.h"
#include "media/test_sounds.h"

using namespace qv;
using namespace qv::test;

namespace {

QList<FixtureLesson> lessons() {
    QList<FixtureWord> noted = MakeWords(15, QStringLiteral("note"), 120);
    noted[0].danCi = QStringLiteral("apple(red)pie (food)");
    QList<FixtureWord> words = MakeWords(15, QStringLiteral("word"), 120);
    words[0].american = QStringLiteral("wɜːrd");
    words[0].britishSound = mp3Bytes(sineTone(44100, 1, 120, 880));
    return {{QStringLiteral("十五个"), words},
            {QStringLiteral("十四个"), MakeWords(14, QStringLiteral("few"))},
            {QStringLiteral("带注释"), noted}};
}

// Pads to two digits, as the widget names and the fixture words have them: 7 gives "07" and 15
// gives "15".
QString number(int k) {
    return QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
}

}  // namespace

class TestGameFrame1 : public QObject {
    Q_OBJECT

    std::unique_ptr<GameFixture> fx;
    TGameFrame1* frame = nullptr;

    games::PuzzleGame& game() { return frame->game(); }
    // Widgets are found by object name, so names such as LabText_07 must stay as they are in the
    // frame; findChild() returns nullptr for a name it does not know.
    QLabel* text(int k) { return frame->findChild<QLabel*>(QStringLiteral("LabText_") + number(k)); }
    QLabel* icon(int k) { return frame->findChild<QLabel*>(QStringLiteral("Image_") + number(k)); }
    QWidget* card(int k) { return frame->findChild<QWidget*>(QStringLiteral("sPanel") + number(k)); }
    QProgressBar* gauge() { return frame->findChild<QProgressBar*>(QStringLiteral("sGauge1")); }
    QCheckBox* box(int n) { return frame->findChild<QCheckBox*>(QStringLiteral("sCheckBox%1").arg(n)); }
    QTimer* timer(const char* name) { return frame->findChild<QTimer*>(QLatin1String(name)); }

    // The visible card showing `shown`, 0 when none does.
    int cardWith(const QString& shown) {
        // Matched cards are hidden, so a text whose pair is already found gives 0 even if the
        // label still holds it.
        for (int k = 1; k <= 30; ++k)
            if (card(k)->isVisible() && text(k)->text() == shown) return k;
        return 0;
    }
    // Runs the armed load and the deal that follows it, as their timers would.
    void loadAndDeal() {
        // A failed QVERIFY in a helper leaves only the helper; the calling test goes on, though it
        // is already marked as failed.
        QVERIFY(timer("Timer1")->isActive());
        game().Timer1Timer();
        QVERIFY(timer("Timer2")->isActive());
        QCOMPARE(timer("Timer2")->interval(), 1000);
        game().Timer2Timer();
    }
    QStringList cardTexts() {
        QStringList out;
        for (int k = 1; k <= 30; ++k) out << text(k)->text();
        return out;
    }
    // Selects word i and then its meaning. Both cards must still be showing, because a hidden card
    // is reported as 0 and that is no valid card number.
    void match(int i) {
        press(text(cardWith(QStringLiteral("word%1").arg(number(i)))));
        press(text(cardWith(QStringLiteral("意思%1").arg(number(i)))));
    }

private slots:
    void init() {
        fx = std::make_unique<GameFixture>(lessons(), QStringLiteral("Game01"));
        frame = fx->open<TGameFrame1>(ModuleCode::PicturePuzzle);
        QVERIFY(frame);
        QCOMPARE(frame->objectName(), QStringLiteral("GameFrame1"));
        // Connected after open(), so sounds asked for while the frame opens are not in the list.
        fx->recordSounds(&game());
    }
    void cleanup() {
        // The frame lives in the window that the fixture owns, so the pointer is dropped before
        // the fixture goes.
        frame = nullptr;
        fx.reset();
    }

    // Before the first deal the cards are empty and the gauge full; the deal shows all 15 words
    // and meanings with shared icons over a picture, in a new arrangement every round.
    void dealShowsTheLesson() {
        QCOMPARE(frame->findChild<QLabel*>("SelLessonLabel")->text(), QStringLiteral("十五个"));
        QCOMPARE(gauge()->maximum(), 60);
        QCOMPARE(gauge()->value(), 60);
        for (int k = 1; k <= 30; ++k) {
            QVERIFY(text(k)->text().isEmpty());
            QVERIFY(icon(k)->isHidden());
        }
        QSet<QStringList> arrangements;
        for (int round = 0; round < 3; ++round) {
            // Only the first round needs a load. Later rounds call the deal alone, which shows
            // that the loaded words can be dealt again.
            if (round > 0)
                game().Timer2Timer();
            else
                loadAndDeal();
            const QStringList texts = cardTexts();
            for (int i = 1; i <= 15; ++i) {
                const int w = cardWith(QStringLiteral("word%1").arg(number(i)));
                const int m = cardWith(QStringLiteral("意思%1").arg(number(i)));
                QVERIFY2(w && m, qPrintable(texts.join(',')));
                QVERIFY(!icon(w)->pixmap().isNull());
                // A word and its meaning carry the same icon, compared by pixels since each label
                // holds its own pixmap.
                QCOMPARE(icon(w)->pixmap().toImage(), icon(m)->pixmap().toImage());
                QVERIFY(icon(w)->isVisible());
            }
            arrangements << texts;
            QVERIFY(!frame->findChild<QLabel*>("Image_Back")->pixmap().isNull());
        }
        // A set keeps equal arrangements once, so a size of 3 means that no two rounds had the
        // same order of cards.
        QCOMPARE(arrangements.size(), 3);
        // Dealing alone does not start the countdown; that takes a click.
        QVERIFY(!timer("Timer4")->isActive());
        QVERIFY(fx->dialogs.messages().isEmpty());
    }

    void fewerThanFifteenDealsNothing() {
        fx->chooseLesson(QStringLiteral("十四个"));
        // Choosing a lesson empties the gauge at once, before the load has run.
        QCOMPARE(gauge()->value(), 0);
        game().Timer1Timer();
        // The load finds 14 words and stops there, so no deal is armed.
        QVERIFY(!timer("Timer2")->isActive());
        QCOMPARE(fx->dialogs.messages().size(), 1);
        const ScriptedDialogs::Call m = fx->dialogs.messages().first();
        QCOMPARE(m.text, QStringLiteral("当前单词数量少于15个，请重新选择词库"));
        QCOMPARE(m.caption, QStringLiteral("提示"));
        QCOMPARE(m.icon, MsgIcon::Information);
        for (int k = 1; k <= 30; ++k) QVERIFY(text(k)->text().isEmpty());
        // The choice is saved even though the lesson could not be dealt.
        QCOMPARE(fx->settings.readString("Game01", "LessonName", QString()), QStringLiteral("十四个"));
    }

    // Right pair: both cards go, the picture shows there, the word is spoken; wrong pairs and
    // two cards of one kind sound the fail sound and leave nothing selected.
    void selectingAndMatching() {
        loadAndDeal();
        fx->takeSounds();
        const int w1 = cardWith("word01"), m1 = cardWith("意思01"), m2 = cardWith("意思02");
        // The cards are looked up once, before any press, because cardWith() no longer finds them
        // after they are matched.
        QSignalSpy spoken(&game(), &games::GameFlow::wordSpoken);
        press(text(w1));
        QVERIFY(text(w1)->font().bold());
        QCOMPARE(spoken.size(), 1);
        QCOMPARE(fx->play.status(3), int(media::SoundPlay::Playing));
        QVERIFY(timer("Timer4")->isActive());
        // Presses go to the label, the icon and the panel in turn, since a click on any of the
        // three counts as a click on the card.
        press(icon(m2));
        QVERIFY(!text(w1)->font().bold());
        press(text(m1));  // a meaning first: nothing spoken yet
        press(text(cardWith("意思03")));
        press(card(cardWith("word03")));
        const int w4 = cardWith("word04");
        press(text(w4));  // two words
        press(text(w4));
        press(text(w4));  // the selected card again
        // Four attempts, each a click and then a fail: word with wrong meaning, two meanings with
        // a word in between as the next start, and so on. Read in order: word01 and meaning 02,
        // meaning 01 and meaning 03, word03 and word04, word04 twice.
        QCOMPARE(fx->takeSounds(), (QStringList{"click.wav", "fail.wav", "click.wav", "fail.wav", "click.wav",
                                                "fail.wav", "click.wav", "fail.wav"}));
        // The three spoken words are word01, word03 and word04, each when it was selected first.
        // The press on word04 that failed against word03 spoke nothing.
        QCOMPARE(spoken.size(), 3);
        press(icon(m1));
        // With the meaning selected first, the word is spoken when it completes the pair.
        press(text(w1));
        QCOMPARE(fx->takeSounds(), (QStringList{"click.wav", "ok.wav"}));
        QCOMPARE(spoken.last().first().toString(), QStringLiteral("word01"));
        QVERIFY(!card(w1)->isVisible());
        QVERIFY(!card(m1)->isVisible());
        QCOMPARE(game().board().pairsFound(), 1);
        // The picture shows where the cards were: the grid paints nothing over it there.
        QVERIFY(frame->findChild<QWidget*>("RzGridPanel1")->childAt(card(w1)->geometry().center()) ==
                nullptr);
    }

    // A word card speaks the word in the accent chosen in 系统设置, changed while the game runs.
    void spokenWordsFollowTheAccent() {
        loadAndDeal();
        fx->device.setKeepSamples(true);
        const auto pitchOfWord01 = [this] {
            press(text(cardWith("word01")));
            press(text(cardWith("word01")));  // unselected again
            fx->device.advance(100);
            QCoreApplication::processEvents();
            return zeroCrossingHz(fx->device.record(media::SoundPlay::kWordPlayer).samples, 2, 44100);
        };
        QVERIFY(qAbs(pitchOfWord01() - ForeignHz(0)) < 15);
        SystemSettings(fx->settings).setAccent(Accent::British);
        QVERIFY(qAbs(pitchOfWord01() - 880) < 20);
    }

    // A word voiced by the background pass while the game is open is spoken with its new
    // recordings at once, in either accent, with the board as it was dealt.
    void wordsVoicedMeanwhileAreSpoken() {
        OwnRecordings hub;
        fx->services.ownRecordings = &hub;
        game().StartModule();
        loadAndDeal();
        fx->device.setKeepSamples(true);
        const QStringList dealt = cardTexts();
        const auto pitchOfWord02 = [this] {
            press(text(cardWith("word02")));
            press(text(cardWith("word02")));
            fx->device.advance(100);
            QCoreApplication::processEvents();
            return zeroCrossingHz(fx->device.record(media::SoundPlay::kWordPlayer).samples, 2, 44100);
        };
        QVERIFY(qAbs(pitchOfWord02() - ForeignHz(1)) < 15);
        OwnRecording r;
        r.book = kFixtureBook;
        r.lesson = QStringLiteral("十五个");
        r.text = QStringLiteral("word02");
        r.foreign = mp3Bytes(sineTone(44100, 1, 120, 660));
        r.accent = true;
        r.american = QStringLiteral("wɜːrd");
        r.britishClip = mp3Bytes(sineTone(44100, 1, 120, 990));
        OwnRecording elsewhere = r;  // the same word in another book's lesson is not this one
        elsewhere.book = QStringLiteral("用户词库");
        elsewhere.foreign = mp3Bytes(sineTone(44100, 1, 120, 1500));
        emit hub.made({elsewhere});
        QVERIFY(qAbs(pitchOfWord02() - ForeignHz(1)) < 15);
        emit hub.made({r});
        QCOMPARE(cardTexts(), dealt);
        QVERIFY(qAbs(pitchOfWord02() - 660) < 20);
        SystemSettings(fx->settings).setAccent(Accent::British);
        QVERIFY(qAbs(pitchOfWord02() - 990) < 20);
        fx->services.ownRecordings = nullptr;
    }

    void feedbackSoundsFollowTheBox() {
        loadAndDeal();
        box(2)->click();
        // The default passed here is true, so the check fails if the box did not write the
        // setting.
        QCOMPARE(fx->settings.readBool("Game01", "SoundTS", true), false);
        fx->takeSounds();
        match(1);
        // Two words make a wrong pair, so the silent path covers the fail sound as well as the
        // click and ok sounds from match(1).
        press(text(cardWith("word02")));
        press(text(cardWith("word03")));
        QVERIFY(fx->takeSounds().isEmpty());
        box(1)->click();
        QCOMPARE(fx->settings.readBool("Game01", "SpeakForeignlanguage", true), false);
        QSignalSpy spoken(&game(), &games::GameFlow::wordSpoken);
        match(2);
        QCOMPARE(spoken.size(), 0);
    }

    void iconHintsHideAtOnce() {
        loadAndDeal();
        box(3)->click();
        for (int k = 1; k <= 30; ++k) QVERIFY(icon(k)->isHidden());
        QCOMPARE(fx->settings.readBool("Game01", "ICOTS", true), false);
        // The next deal keeps them hidden; turning the box on shows them all again.
        game().Timer2Timer();
        QVERIFY(icon(1)->isHidden());
        box(3)->click();
        for (int k = 1; k <= 30; ++k) QVERIFY(icon(k)->isVisible());
    }

    // The countdown starts on the first click; a 60-second round times out on the 61st tick, shows
    // the message and deals anew; a timed-out round takes no more clicks.
    void countdownTimesOut() {
        loadAndDeal();
        // Ticks before the first click must not lower the gauge.
        for (int i = 0; i < 3; ++i) game().Timer4Timer();
        QCOMPARE(gauge()->value(), 60);
        press(text(cardWith("word05")));
        QVERIFY(timer("Timer4")->isActive());
        QCOMPARE(timer("Timer4")->interval(), 1000);
        // 60 ticks bring the gauge from 60 to 0 without ending the round; the time-out comes on
        // the tick that finds it at 0.
        for (int i = 1; i <= 60; ++i) game().Timer4Timer();
        QCOMPARE(gauge()->value(), 0);
        QVERIFY(fx->dialogs.messages().isEmpty());
        fx->takeSounds();
        game().Timer4Timer();
        QVERIFY(!timer("Timer4")->isActive());
        QCOMPARE(fx->takeSounds(), QStringList{"WRONG.wav"});
        QCOMPARE(fx->dialogs.messages().size(), 1);
        const ScriptedDialogs::Call m = fx->dialogs.messages().first();
        QCOMPARE(m.text, QStringLiteral("到时间了，要加油哦！确定后将会重新开始。"));
        QCOMPARE(m.caption, QStringLiteral("Quorvel"));
        QCOMPARE(m.icon, MsgIcon::Warning);
        QCOMPARE(gauge()->value(), 60);
        // word05 was selected when time ran out, so this press would complete the pair if the
        // round still took clicks.
        press(text(cardWith("意思05")));
        QCOMPARE(game().board().pairsFound(), 0);
        const QStringList before = cardTexts();
        // The time-out has armed Timer1 itself; loadAndDeal() checks that before it runs the load.
        loadAndDeal();
        QVERIFY(cardTexts() != before);
        QVERIFY(!timer("Timer4")->isActive());
    }

    void noTimeLimit() {
        loadAndDeal();
        press(text(cardWith("word05")));
        // One tick takes the gauge to 59, so that the return to 60 after the box is clicked can be
        // seen.
        game().Timer4Timer();
        QCOMPARE(gauge()->value(), 59);
        box(4)->click();
        // The box locks once it is used, so the limit cannot come back in the middle of a round.
        QVERIFY(!box(4)->isEnabled());
        QVERIFY(!timer("Timer4")->isActive());
        QCOMPARE(gauge()->value(), 60);
        for (int i = 0; i < 100; ++i) game().Timer4Timer();
        QCOMPARE(gauge()->value(), 60);
        QVERIFY(fx->dialogs.messages().isEmpty());
        // The next load unlocks the box.
        fx->chooseLesson(QStringLiteral("十五个"));
        game().Timer1Timer();
        QVERIFY(box(4)->isEnabled());
    }

    // All 15 pairs, the last one in the round's last second: won, never timed out.
    void wonInTheLastSecond() {
        loadAndDeal();
        for (int i = 1; i <= 14; ++i) match(i);
        // The gauge now stands at 0 and the next tick would time out, unless the last pair stops
        // the countdown first.
        for (int i = 1; i <= 60; ++i) game().Timer4Timer();
        QCOMPARE(gauge()->value(), 0);
        fx->takeSounds();
        match(15);
        QVERIFY(!timer("Timer4")->isActive());
        QVERIFY(timer("Timer5")->isActive());
        // The handler must check for itself that the round is over, as stopping a timer does not
        // take back a call that follows.
        game().Timer4Timer();  // a tick already on its way
        QVERIFY(fx->dialogs.messages().isEmpty());
        game().Timer5Timer();
        QCOMPARE(fx->takeSounds(), (QStringList{"click.wav", "ok.wav", "pass.wav"}));
        QCOMPARE(fx->dialogs.messages().size(), 1);
        const ScriptedDialogs::Call m = fx->dialogs.messages().first();
        QCOMPARE(m.text, QStringLiteral("恭喜顺利过关，继续努力哦！\r\n\r\n请选择单词内容，继续进行游戏。"));
        QCOMPARE(m.icon, MsgIcon::Information);
        QCOMPARE(gauge()->value(), 60);
        for (int k = 1; k <= 30; ++k) QVERIFY(!card(k)->isVisible());
        // A win arms no new load; the cards stay hidden until a lesson is chosen.
        QVERIFY(!timer("Timer1")->isActive());
    }

    // A lesson too small chosen mid-round: the message, the countdown stops, and the board is
    // cleared under the new lesson's name instead of keeping the old lesson's cards.
    void smallLessonDuringARound() {
        loadAndDeal();
        press(text(cardWith("word07")));
        fx->chooseLesson(QStringLiteral("十四个"));
        game().Timer1Timer();
        QVERIFY(!timer("Timer4")->isActive());
        QCOMPARE(fx->dialogs.messages().size(), 1);
        QCOMPARE(frame->findChild<QLabel*>("SelLessonLabel")->text(), QStringLiteral("十四个"));
        QCOMPARE(cardTexts(), QStringList(30, QString()));
        for (int k = 1; k <= 30; ++k) QVERIFY(icon(k)->isHidden());
        QVERIFY(frame->findChild<QLabel*>("Image_Back")->pixmap().isNull());
        // The empty cards take no clicks: no sound, no countdown.
        fx->takeSounds();
        press(card(1));
        QVERIFY(fx->takeSounds().isEmpty());
        QCOMPARE(game().board().pairsFound(), 0);
        QVERIFY(!timer("Timer4")->isActive());
        // A full lesson deals again.
        fx->chooseLesson(QStringLiteral("十五个"));
        loadAndDeal();
        QVERIFY(cardWith("word07"));
        QVERIFY(!frame->findChild<QLabel*>("Image_Back")->pixmap().isNull());
    }

    void parenthesisedNote() {
        fx->chooseLesson(QStringLiteral("带注释"));
        loadAndDeal();
        // The label shows the word without its notes, trailing space included, so the search text
        // needs that space too.
        const int w = cardWith(QStringLiteral("applepie "));
        QVERIFY2(w, qPrintable(cardTexts().join(',')));
        QSignalSpy spoken(&game(), &games::GameFlow::wordSpoken);
        press(text(w));
        QCOMPARE(spoken.size(), 1);
        press(text(cardWith("意思01")));
        QCOMPARE(game().board().pairsFound(), 1);
        // A pair begun with the word speaks it twice: once when it is selected and once when the
        // meaning matches.
        QCOMPARE(spoken.size(), 2);
    }

    // With hints on, the lesson label's balloon follows two seconds after the start; leaving the
    // module stops every timer.
    void lessonHintAndLeaving() {
        fx->shell.hintCounter = 1;
        // The module is opened a second time because init() opened it before the hint counter was
        // set. The frame pointer is taken again from the new call.
        frame = fx->open<TGameFrame1>(ModuleCode::PicturePuzzle);
        QVERIFY(timer("Timer_Hint")->isActive());
        QCOMPARE(timer("Timer_Hint")->interval(), 2000);
        game().Timer_HintTimer();
        QVERIFY(!timer("Timer_Hint")->isActive());
        QVERIFY(fx->dialogs.balloonVisible());
        const ScriptedDialogs::Call balloon = fx->dialogs.calls().last();
        QCOMPARE(balloon.kind, ScriptedDialogs::Kind::Balloon);
        QCOMPARE(balloon.text, QStringLiteral("点击这里，选择学习课程！"));
        // A round with a running countdown is set up first, so that leaving has an active timer to
        // stop.
        loadAndDeal();
        press(text(cardWith("word02")));
        QVERIFY(timer("Timer4")->isActive());
        frame->LeaveModule();
        for (QTimer* t : frame->findChildren<QTimer*>())
            QVERIFY2(!t->isActive(), qPrintable(t->objectName()));
        QVERIFY(!game().work().active());
    }

    void countdownStopsInAnotherModule() {
        loadAndDeal();
        press(text(cardWith("word01")));
        fx->shell.moduleCode = ModuleCode::WordFirst;
        game().Timer4Timer();
        // The tick sees that another module is current and stops the countdown without using up a
        // second, so the gauge stays at 60.
        QVERIFY(!timer("Timer4")->isActive());
        QCOMPARE(gauge()->value(), 60);
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_MAIN(TestGameFrame1)
#include "tst_game_frame1.moc"
