// The mini word window: the endless loop, its menu and its own course menu, on the fixture course
// and the virtual sound device.
#include <QMenu>
#include <QTest>

#include "app/clip_router.h"
#include "data/database_registry.h"
#include "word_fixture.h"
#include "words/mini_form.h"

using namespace qv;
using qv::test::FixtureLesson;
using qv::test::MakeWords;
using qv::test::WordFixture;

namespace {

// The window as main() makes it: its clip ends routed to its loop while it shows.
struct Mini {
    // Held by reference, so the fixture must outlive this struct. It is declared first because the
    // constructor builds the form from the fixture's services, and the router's lambda reads both.
    WordFixture& f;
    TMiniForm form;
    ClipRouter router;
    explicit Mini(WordFixture& fixture)
        : f(fixture), form(fixture.services), router([this]() -> ClipEndListener* {
              // Yields null unless the shell's module code is MiniWord, so a clip end has no
              // listener in any other module.
              return f.shell.moduleCode == ModuleCode::MiniWord ? form.clipEndListener() : nullptr;
          }) {
        data::configureMainConnections(f.session, f.home.folder(), f.keys);
        router.attach(f.play);
    }
    // The body runs before the members are destroyed, so the loader has finished while the form
    // and the fixture still exist.
    ~Mini() { form.courseLoader().wait(); }
    words::MiniWordLoop& loop() { return form.loop(); }
    // Calls the load step by hand instead of waiting for the real timer. The tests rely on the
    // loop playing once this returns.
    void show() {
        form.show();
        loop().Timer1Timer();
    }
    // Steps of the loop as "timer:interval" with the row each played clip came from, in virtual time.
    QStringList run(int count) {
        // With a step timer armed, the pass notes it, moves the device by its interval and calls
        // its handler. With none armed a clip may be sounding, so the device moves 1 ms and the
        // event loop gets a chance to deliver the clip's end.
        QStringList steps;
        AutoSpeakChain& chain = loop().autoSpeak();
        // The result can be shorter than count: the walk also ends when the chain stops or after
        // 100000 passes.
        for (int guard = 0; guard < 100000 && steps.size() < count && chain.running(); ++guard) {
            int armed = 0;
            for (int n = 1; n <= 3; ++n)
                if (chain.timer(n)->isActive()) armed = n;
            if (!armed) {
                f.device.advance(1);
                QCoreApplication::processEvents();
                continue;
            }
            steps << QStringLiteral("%1:%2@%3")
                         .arg(armed)
                         .arg(chain.timer(armed)->interval())
                         .arg(loop().lesson().recNo());
            f.device.advance(chain.timer(armed)->interval());
            // armed was read before the handlers run, so a handler that starts another timer does
            // not set off a second step in the same pass.
            if (armed == 1) chain.AutoSpeakTimer01Timer();
            if (armed == 2) chain.AutoSpeakTimer02Timer();
            if (armed == 3) chain.AutoSpeakTimer03Timer();
        }
        return steps;
    }
};

// The tests call this before the window is shown, since showing it loads the lesson named in these
// settings.
void useLesson(WordFixture& f, const QString& lesson) {
    f.settings.writeString("MiniWord", "BookName", test::kFixtureBook);
    f.settings.writeString("MiniWord", "UnitName", test::kFixtureUnit);
    f.settings.writeString("MiniWord", "LessonName", lesson);
}

}  // namespace

class TestMiniForm : public QObject {
    Q_OBJECT
private slots:
    void aOneWordLessonLoopsTheSameWord() {
        WordFixture f({{"L1", MakeWords(1, "word", 60, 90)}});
        useLesson(f, "L1");
        Mini m(f);
        m.show();
        QCOMPARE(f.shell.moduleCode, ModuleCode::MiniWord);
        QVERIFY(m.loop().playing());
        QCOMPARE(m.form.findChild<QLabel*>("LearnDisp_Label")->text(), QString("word01"));
        QCOMPARE(m.form.findChild<QLabel*>("ChineseDisp_Label")->text(), QString("[n.] 意思01"));
        // Without JGTime the pause is two seconds, and the word comes round again and again.
        QCOMPARE(m.run(7),
                 (QStringList{"1:1@1", "2:2000@1", "3:2000@1", "1:1@1", "2:2000@1", "3:2000@1", "1:1@1"}));
        // Timer 1 starts the foreign clip, timer 2 the Chinese one, and timer 3 only moves on. The
        // seven steps hold three of the first and two of the second, so five voices.
        QCOMPARE(f.device.voicesStarted(3), 5);
    }

    void theMenuShowsWhatTheLoopUses() {
        WordFixture f({{"L1", MakeWords(2, "word", 60, 0)}});
        useLesson(f, "L1");
        Mini m(f);
        m.show();
        m.form.updateMenu();
        QCOMPARE(m.form.M_JGTimer->text(), QString("间隔时间[2]"));
        QCOMPARE(m.form.M_Timers->text(), QString("发音次数[1]"));
        // The count stands at its lower limit of 1, so it cannot go down, while the pause of 2
        // seconds still can.
        QVERIFY(!m.form.M_Timers_Dec->isEnabled());
        QVERIFY(m.form.M_JGTimer_Dec->isEnabled());
        QVERIFY(!m.form.M_AutoPlay->isEnabled());
        QVERIFY(m.form.M_Stop->isEnabled());
        m.form.M_Timers_Add->trigger();
        // The first trigger takes the pause from 2 to 1; the second has to leave it at 1.
        m.form.M_JGTimer_Dec->trigger();
        m.form.M_JGTimer_Dec->trigger();  // never below one second
        m.form.updateMenu();
        QCOMPARE(m.form.M_Timers->text(), QString("发音次数[2]"));
        QCOMPARE(m.form.M_JGTimer->text(), QString("间隔时间[1]"));
        QVERIFY(m.form.M_Timers_Dec->isEnabled());
        QVERIFY(!m.form.M_JGTimer_Dec->isEnabled());
        // The pause changes at once, the count from the next word on; the second word then sounds
        // twice, one second after each clip, and the loop goes back to the first.
        m.form.M_SpeakChinese->trigger();
        // The default given is true, so a false result proves that the key was written.
        QCOMPARE(f.settings.readBool("MiniWord", "SpeakChinese", true), false);
        // Word 1 keeps the count of 1 it started with, so timer 1 comes once. With Chinese off
        // timer 2 drops out, and timer 3 follows after the new 1000 ms. Word 2 takes the count of
        // 2, which gives timer 1 at 1 ms and again at 1000 ms.
        QCOMPARE(m.run(6), (QStringList{"1:1@1", "3:1000@1", "1:1@2", "1:1000@2", "3:1000@2", "1:1@1"}));
    }

    void closingDuringAClipLetsItEndAndNothingFollows() {
        WordFixture f({{"L1", MakeWords(3, "word", 200, 200)}});
        useLesson(f, "L1");
        Mini m(f);
        m.show();
        // Fires the first step by hand, so that the window closes 50 ms into a clip of 200 ms.
        m.loop().autoSpeak().AutoSpeakTimer01Timer();
        f.device.advance(50);
        QCOMPARE(f.device.playingVoices(), 1);
        m.form.close();
        QVERIFY(!m.loop().playing());
        // Moves 4000 ms in all, far beyond the 150 ms left of the clip, and lets its end reach the
        // router on the way.
        for (int i = 0; i < 400; ++i) {
            f.device.advance(10);
            QCoreApplication::processEvents();
        }
        // Together with the finish time below, this tells a clip that ran to its end from one that
        // was cut off.
        QVERIFY(!f.device.record(3).stopped);
        QVERIFY(f.device.record(3).finishedAtMs > 0);
        QCOMPARE(f.device.voicesStarted(3), 1);
        // Virtual time does not fire these timers by itself, so a step left waiting would show
        // here and not in the voice count.
        for (int n = 1; n <= 3; ++n) QVERIFY(!m.loop().autoSpeak().timer(n)->isActive());
    }

    void muteHoldsUntilTheNextAutoPlay() {
        WordFixture f({{"L1", MakeWords(2, "word", 60, 0)}});
        useLesson(f, "L1");
        Mini m(f);
        m.show();
        m.form.M_Mute->trigger();
        m.loop().autoSpeak().AutoSpeakTimer01Timer();
        QCOMPARE(f.play.volume(3), 0);
        // The unusual default tells a missing key from a stored false: the menu's mute lasts for
        // the run and is not saved.
        QCOMPARE(f.settings.readString("MiniWord", "Mute", "absent"), QString("absent"));
        m.form.M_Stop->trigger();
        QVERIFY(!m.loop().playing());
        // Starting again clears the mute. The load and the first step are then called by hand, so
        // that a clip sets the volume checked below.
        m.form.M_AutoPlay->trigger();
        m.loop().Timer1Timer();
        m.loop().autoSpeak().AutoSpeakTimer01Timer();
        QCOMPARE(f.play.volume(3), 100);
    }

    void itsOwnCourseMenuChoosesTheLesson() {
        WordFixture f({{"L1", MakeWords(2)}, {"L2", MakeWords(3, "other")}});
        useLesson(f, "L1");
        Mini m(f);
        m.show();
        // Waits for the loader first and then runs the pending events, because the course entry is
        // looked up right after.
        m.form.courseLoader().wait();
        QCoreApplication::processEvents();
        QMenu* popup = m.form.MiniForm_PopupMenu;
        QCOMPARE(popup->actions().value(3)->text(), QString("选择课程"));
        QMenu* books = popup->actions().value(3)->menu();
        QVERIFY(books && !books->actions().isEmpty());
        QMenu* units = books->actions().first()->menu();
        // The menus are not opened on screen, so the signal is sent by hand before the entries of
        // each level are read.
        emit units->aboutToShow();
        QMenu* lessons = units->actions().first()->menu();
        emit lessons->aboutToShow();
        QCOMPARE(lessons->actions().size(), 2);
        // L1 is the lesson in the settings, so it carries the check mark.
        QVERIFY(lessons->actions()[0]->isChecked());
        lessons->actions()[1]->trigger();
        QCOMPARE(f.settings.readString("MiniWord", "LessonName", ""), QString("L2"));
        // Choosing stores the lesson name; this load step then brings in the three words of L2,
        // and the loop goes on playing.
        m.loop().Timer1Timer();
        QCOMPARE(m.loop().lesson().count(), 3);
        QVERIFY(m.loop().playing());
        // Closing takes the course entry out of the menu again.
        m.form.courseLoader().wait();
        QCoreApplication::processEvents();
        m.form.close();
        QVERIFY(popup->actions().value(3)->text() != QString("选择课程"));
    }
};

QTEST_MAIN(TestMiniForm)
#include "tst_mini_form.moc"
