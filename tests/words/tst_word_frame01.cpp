// The word first-memorization frame: browsing, automatic playback, read-after, header settings and
// lesson choice, on the fixture course and the virtual sound device.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "app/system_settings.h"
#include "app/widgets/fit_label.h"
#include "data/database.h"
#include "data/database_registry.h"
#include "media/audio_reader.h"
#include "media/test_sounds.h"
#include "userlib/entry_voicer.h"
#include "userlib/library_voicings.h"
#include "userlib/user_library_store.h"
#include "word_fixture.h"

using namespace qv;
using qv::test::FixtureLesson;
using qv::test::MakeWords;
using qv::test::WordFixture;

namespace {

// How long the current word's foreign clip sounded when spoken, on the virtual device; -1 when it
// did not end within two seconds.
double spokenMs(WordFixture& f) {
    // The clip is measured by playing it: speak() only asks for it, and the loop below moves the
    // virtual clock so that it can start and end.
    f.frame->flow().speak();
    // The loop has no early exit, so the device moves on by a full 2000 ms at every call. The
    // events are processed after each millisecond because work handed over through the event loop
    // would otherwise never be done.
    for (int ms = 0; ms < 2000; ++ms) {
        f.device.advance(1);
        QCoreApplication::processEvents();
    }
    // A negative finishedAtMs means the clip was still sounding when the loop ended. Example: a
    // clip started at 10 and finished at 510 gives 500, while one of 2500 ms gives -1, which fails
    // every length comparison made on the result.
    const auto& r = f.device.record(3);
    return r.finishedAtMs < 0 ? -1.0 : r.finishedAtMs - r.startedAtMs;
}

// One clip as the word player played it on the virtual device.
struct Played {
    // Keeps this default when the word player reported a stop without a new record on the device,
    // as for an empty clip.
    char kind = '-';  // 'F' foreign, 'C' Chinese, '-' nothing sounded
    // Times are virtual milliseconds of the device. With kind '-', only start is filled, with the
    // moment the stop was noticed; length and hz stay 0.
    double start = 0, length = 0, hz = 0;
};

// Runs automatic playback in virtual time: the device moves 1 ms at a time and the end of each clip
// comes back through the routing; an armed step timer lets its interval pass on the device and then
// fires. Stops when playback ends or after `maxClips` clips. `steps` receives "timer:interval".
QList<Played> runPlayback(WordFixture& f, int maxClips, QStringList* steps) {
    QList<Played> clips;
    // The spy must exist before the first clip ends. It catches the stops of all players, so the
    // loop below picks out the word player's by the signal's first argument.
    QSignalSpy stopped(&f.play, &media::SoundPlay::stopped);
    // The device keeps its last record after a clip, so a record counts as new only when its start
    // differs from this one. -1 matches no real start, which makes the first record new.
    double lastStart = -1;
    // Each pass either fires one armed timer or moves the device by 1 ms. The guard turns a
    // playback that never ends into a failed comparison instead of a test that hangs.
    for (int guard = 0; guard < 200000 && clips.size() < maxClips; ++guard) {
        int armed = 0;
        // If more than one timer were active, the highest number would win. In the expected chain
        // only one is armed at a time.
        for (int n = 1; n <= 3; ++n)
            if (f.frame->flow().autoSpeak().timer(n)->isActive()) armed = n;
        if (armed) {
            // Nobody waits for the real timer: its interval passes on the device at once and its
            // handler is called directly. The interval is read before the handler runs, since the
            // handler can arm a timer again with another one, as in "1:1" followed by "1:2000".
            QTimer* t = f.frame->flow().autoSpeak().timer(armed);
            if (steps) *steps << QStringLiteral("%1:%2").arg(armed).arg(t->interval());
            f.device.advance(t->interval());
            if (armed == 1) f.frame->flow().autoSpeak().AutoSpeakTimer01Timer();
            if (armed == 2) f.frame->flow().autoSpeak().AutoSpeakTimer02Timer();
            if (armed == 3) f.frame->flow().autoSpeak().AutoSpeakTimer03Timer();
            // Going round again without processing events keeps the real QTimer from firing the
            // same step a second time. A timer armed by the handler is found by the next scan.
            continue;
        }
        // Tested only when no timer is armed, so a pending step is still carried out. Past this
        // point a clip is sounding or its end is on its way through the event loop.
        if (!f.frame->flow().autoSpeak().running()) break;
        f.device.advance(1);
        QCoreApplication::processEvents();
        for (const QList<QVariant>& s : std::as_const(stopped)) {
            if (s.at(0).toInt() != media::SoundPlay::kWordPlayer) continue;
            Played p;
            // A new start time means that something really sounded since the last stop. Otherwise
            // the record is missing or belongs to an earlier clip, and taking it would count that
            // clip twice.
            if (f.device.hasRecord(3) && f.device.record(3).startedAtMs != lastStart) {
                const auto& r = f.device.record(3);
                lastStart = r.startedAtMs;
                p.start = r.startedAtMs;
                p.length = r.finishedAtMs - r.startedAtMs;
                // The kind is judged by length alone, so the fixture words must keep foreign clips
                // at 250 ms or less and Chinese ones above it. The tests here use 100 to 200 ms
                // against 300 ms.
                p.kind = p.length > 250 ? 'C' : 'F';
                // The pitch comes from the samples that reached the device, not from the source
                // clip, so it shows which word was heard and whether it was muted.
                p.hz = test::zeroCrossingHz(r.samples, 2, 44100);
            } else {
                p.start = f.device.nowMs();
            }
            clips << p;
        }
        // Without this the same stop would be read again on the next pass, this time as a '-'
        // clip, because its record is no longer new.
        stopped.clear();
    }
    return clips;
}

QString kinds(const QList<Played>& clips) {
    // One letter for each clip in playing order, so a whole run can be compared at once: a word
    // spoken twice and then translated reads "FFC".
    QString s;
    for (const Played& p : clips) s += QLatin1Char(p.kind);
    return s;
}

}  // namespace

// Each test builds its own WordFixture, so settings, course data, device and windows are not
// shared between tests. Settings that shape the start are written before openModule(), because the
// module fills its header while it opens. A slot ending in _data supplies the rows for the slot of
// the same name, which then runs once per row.
class TestWordFrame01 : public QObject {
    Q_OBJECT
private slots:
    void automaticPlaybackChain_data() {
        QTest::addColumn<bool>("mute");
        QTest::newRow("with sound") << false;
        QTest::newRow("muted clips keep the rhythm") << true;
    }
    void automaticPlaybackChain() {
        QFETCH(bool, mute);
        // 200 ms foreign and 300 ms Chinese clips lie on either side of the 250 ms limit by which
        // runPlayback() tells them apart.
        WordFixture f({{"L1", MakeWords(2, "word", 200, 300)}});
        // The foreign word is spoken twice and the Chinese once, with a pause setting of 2, which
        // shows up below as timer intervals of 2000 ms. The values differ from 1 so that ignoring
        // one of them would change the sequence.
        for (auto [k, v] : {std::pair{"QvSpeakCiShu", 2}, {"ChiSpeakCiShu", 1}, {"JGTime", 2}})
            f.settings.writeInteger("WordSteno", k, v);
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        f.settings.writeBool("WordSteno", "Mute", mute);
        f.openModule();
        f.click("sBitBtn1");
        QVERIFY(f.frame->flow().autoSpeak().running());
        // While playback runs, the header panel and the next button are locked; both lock states
        // are looked at again after the end.
        QVERIFY(!f.child<QWidget>("sPanel1")->isEnabled());
        QVERIFY(!f.child<QPushButton>("sBitBtn5")->isEnabled());
        QStringList steps;
        // Two words give six clips, far below the limit of 100, so the run ends because playback
        // stops by itself.
        const QList<Played> clips = runPlayback(f, 100, &steps);

        // Each word: foreign, 2 s, foreign, 2 s, Chinese, 2 s; the next word starts 1 ms after the move.
        QCOMPARE(kinds(clips), QString("FFCFFC"));
        // For each word, "1:1" starts the first foreign clip, "1:2000" the second, "2:2000" the
        // Chinese one, and "3:2000" moves on. Four steps for each of two words make eight; after
        // the last "3:2000" there is no further "1:1", because playback has ended.
        QCOMPARE(steps,
                 (QStringList{"1:1", "1:2000", "2:2000", "3:2000", "1:1", "1:2000", "2:2000", "3:2000"}));
        // The silence between clip i and clip i+1. The third is the change of word: 2000 ms of
        // timer 3 plus 1 ms of timer 1 make 2001.
        const double gaps[] = {2000, 2000, 2001, 2000, 2000};
        for (int i = 1; i < clips.size(); ++i) {
            // Lengths and gaps are checked in the muted row too: a muted clip must take as long as
            // an audible one, or the rhythm would change.
            QVERIFY2(qAbs(clips[i].length - (clips[i].kind == 'F' ? 200 : 300)) <= 3,
                     qPrintable(QString::number(i)));
            const double gap = clips[i].start - (clips[i - 1].start + clips[i - 1].length);
            QVERIFY2(qAbs(gap - gaps[i - 1]) <= 1.0,
                     qPrintable(QStringLiteral("gap %1: %2").arg(i).arg(gap)));
        }
        // A muted clip has no pitch to measure, so the identity of the words can be checked only
        // with sound on.
        if (!mute) {
            // The right word's clips: word 1 twice, its Chinese, then word 2.
            QVERIFY(qAbs(clips[0].hz - test::ForeignHz(0)) < 15);
            QVERIFY(qAbs(clips[2].hz - test::kChineseHz) < 30);
            QVERIFY(qAbs(clips[3].hz - test::ForeignHz(1)) < 15);
        }
        // LoopSpeak is absent: playback ends after the last word and the stopped state is back.
        QVERIFY(!f.frame->flow().autoSpeak().running());
        QCOMPARE(f.child<QPushButton>("sBitBtn1")->text(), QString("播 放"));
        QVERIFY(f.child<QPushButton>("sBitBtn1")->isEnabled());
        // Stopped state at the end of the list: play and previous are usable, stop is not, and
        // next stays off because the last word is still displayed.
        QVERIFY(!f.child<QPushButton>("sBitBtn3")->isEnabled());
        QVERIFY(f.child<QWidget>("sPanel1")->isEnabled());
        QVERIFY(f.child<QPushButton>("sBitBtn4")->isEnabled());
        QVERIFY(!f.child<QPushButton>("sBitBtn5")->isEnabled());
        QCOMPARE(f.text("LL_DispLabel"), QString("word02"));
        QCOMPARE(f.play.status(3), int(media::SoundPlay::Empty));
    }

    void freshInstallPlaysAloud() {
        WordFixture f({{"L1", MakeWords(2, "word", 200, 300)}});
        // Only the order is fixed here, so that the first clip is known. The Mute key is left
        // unwritten on purpose, since its default is what the test is about.
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        f.openModule();
        QVERIFY(!f.child<QCheckBox>("sCheckBox3")->isChecked());
        f.click("sBitBtn1");
        const QList<Played> clips = runPlayback(f, 100, nullptr);
        QVERIFY(!clips.isEmpty());
        QVERIFY(qAbs(clips[0].hz - test::ForeignHz(0)) < 15);  // a muted clip has no pitch
    }

    void loopSpeakStartsAgainAtTheTop() {
        WordFixture f({{"L1", MakeWords(2, "word", 100, 300)}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        // With Chinese off and one foreign clip per word, a round of two words is exactly two
        // clips, so the third clip can only come from a second round.
        f.settings.writeBool("WordSteno", "SpeakChinese", false);
        f.settings.writeBool("WordSteno", "LoopSpeak", true);
        f.settings.writeInteger("WordSteno", "QvSpeakCiShu", 1);
        f.settings.writeInteger("WordSteno", "JGTime", 1);
        f.openModule();
        f.click("sBitBtn1");
        // Looped playback does not end by itself, so the limit of 3 ends the run. Playback is
        // still on afterwards, with word01 displayed again, until the stop button is clicked
        // below.
        const QList<Played> clips = runPlayback(f, 3, nullptr);
        QCOMPARE(kinds(clips), QString("FFF"));
        QVERIFY(f.frame->flow().autoSpeak().running());
        QCOMPARE(f.text("LL_DispLabel"), QString("word01"));
        QCOMPARE(f.text("LL_JSPanel"), QString("1/2"));
        f.click("sBitBtn3");
        QVERIFY(!f.frame->flow().autoSpeak().running());
        // A timer left armed after the stop would start the next clip later, so all three are
        // looked at, not just the running flag.
        for (int n = 1; n <= 3; ++n) QVERIFY(!f.frame->flow().autoSpeak().timer(n)->isActive());
    }

    void emptyOrUnplayableClipStillMovesOn_data() {
        QTest::addColumn<QByteArray>("clip");
        QTest::newRow("empty clip") << QByteArray();
        QTest::newRow("not a sound") << QByteArray("this is no recording at all");
    }
    void emptyOrUnplayableClipStillMovesOn() {
        QFETCH(QByteArray, clip);
        QList<test::FixtureWord> words = MakeWords(2, "word", 150, 0);
        // Only the first word gets the bad clip. The second keeps a good one, which proves that
        // playback got past the first.
        words[0].soundQv = clip;
        WordFixture f({{"L1", words}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        f.settings.writeBool("WordSteno", "SpeakChinese", false);
        // Written out so that the pitch of the second clip can be measured below.
        f.settings.writeBool("WordSteno", "Mute", false);
        f.settings.writeInteger("WordSteno", "QvSpeakCiShu", 1);
        f.openModule();
        f.click("sBitBtn1");
        const QList<Played> clips = runPlayback(f, 10, nullptr);
        // The bad clip still has to report a stop, or playback would wait for it forever. That
        // stop comes without a new device record and reads '-'; the good clip of word 2 follows as
        // 'F'.
        QCOMPARE(kinds(clips), QString("-F"));
        QVERIFY(qAbs(clips[1].hz - test::ForeignHz(1)) < 15);
        QVERIFY(!f.frame->flow().autoSpeak().running());
        QCOMPARE(f.text("LL_DispLabel"), QString("word02"));
    }

    void firstDisplayShowsTheBareMeaning() {
        WordFixture f({{"L1", MakeWords(3)}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        f.openModule();
        QCOMPARE(f.text("LearnPositionLabel"), QString("浏览记忆"));
        QCOMPARE(f.text("LL_DispLabel"), QString("word01"));
        QCOMPARE(f.text("LL_ChineseLabel"), QString("意思01"));
        QCOMPARE(f.text("LL_JSPanel"), QString("1/3"));
        // There is nothing before the first word, so the previous button is off; the last word
        // turns off the next button in the same way.
        QVERIFY(!f.child<QPushButton>("sBitBtn4")->isEnabled());
        f.click("sBitBtn5");
        // The part of speech appears once the learner has stepped. Going back to word 1 below
        // shows "[n.] 意思01", not the bare text of the first display, so the bare form belongs to
        // opening the lesson and not to the word.
        QCOMPARE(f.text("LL_ChineseLabel"), QString("[n.] 意思02"));
        QCOMPARE(f.text("LL_JSPanel"), QString("2/3"));
        // Stepping does not speak at once: it arms this timer for 500 ms. The read-after page uses
        // the same timer with 10 ms.
        QCOMPARE(f.timer("Speak_Timer")->interval(), 500);
        QVERIFY(f.timer("Speak_Timer")->isActive());
        f.click("sBitBtn4");
        QCOMPARE(f.text("LL_ChineseLabel"), QString("[n.] 意思01"));
        f.click("sBitBtn5");
        f.click("sBitBtn5");
        // The third word has no part of speech.
        QCOMPARE(f.text("LL_ChineseLabel"), QString("意思03"));
        QVERIFY(!f.child<QPushButton>("sBitBtn5")->isEnabled());
        QVERIFY(f.child<QPushButton>("sBitBtn4")->isEnabled());
    }

    // A word with an example sentence shows it under the meaning and 听例句 plays its recording; a
    // word without one hides the panel.
    void exampleSentenceShowsAndSpeaks() {
        QList<test::FixtureWord> words = MakeWords(2, "word", 100, 300);
        words[0].example = QStringLiteral("I like my word01.");
        words[0].exampleTranslation = QStringLiteral("我喜欢我的单词。");
        // 880 Hz for the sentence, so that its recording can be told from the word's own clip by
        // pitch.
        words[0].exampleSound = test::mp3Bytes(test::sineTone(44100, 1, 400, 880));
        WordFixture f({{"L1", words}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        f.openModule();
        QVERIFY(!f.child<QFrame>("LL_ExamplePanel")->isHidden());
        QCOMPARE(f.text("LL_ExampleLabel"), QString("例句：I like my word01.\n我喜欢我的单词。"));
        f.click("LL_ExampleButton");
        // 600 virtual milliseconds leave room for the 400 ms recording to start and play to its
        // end.
        for (int ms = 0; ms < 600; ++ms) {
            f.device.advance(1);
            QCoreApplication::processEvents();
        }
        QVERIFY(f.device.hasRecord(3));
        QVERIFY(qAbs(test::zeroCrossingHz(f.device.record(3).samples, 2, 44100) - 880) < 20);
        // The second word has no example, so the panel that was visible for the first must go away
        // on the step.
        f.click("sBitBtn5");
        QVERIFY(f.child<QFrame>("LL_ExamplePanel")->isHidden());
    }

    // A word whose book gives both accents shows both transcriptions beside its American recording;
    // 英式 in 系统设置 plays its British recording and shows the British transcription alone, at
    // the next clip and display, without reopening the module. A word without a second accent
    // shows and plays as it always did.
    void accentChoiceSwitchesWhatIsHeardAndShown() {
        QList<test::FixtureWord> words = MakeWords(2, "word", 100, 300);
        // The first word has both transcriptions and a British recording of 880 Hz; the second
        // keeps the plain fixture data. One lesson thus covers a word with two accents and a word
        // with one.
        words[0].yinBiao = QStringLiteral("hɒt");
        words[0].american = QStringLiteral("hɑːt");
        words[0].britishSound = test::mp3Bytes(test::sineTone(44100, 1, 120, 880));
        WordFixture f({{"L1", words}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        f.openModule();
        auto* grid = f.child<QTableView>("DBGridEh1");
        // Column 1 holds the transcription. Its tooltip repeats the full text, and the row without
        // a second accent shows its transcription bare, without slashes or an accent mark.
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QString("英 /hɒt/  美 /hɑːt/"));
        QCOMPARE(grid->model()->index(0, 1).data(Qt::ToolTipRole).toString(), QString("英 /hɒt/  美 /hɑːt/"));
        QCOMPARE(grid->model()->index(1, 1).data().toString(), QString("ˈwɜːd"));
        f.clickMode(2);
        QCOMPARE(f.text("GD_RomanLabel"), QString("英 /hɒt/  美 /hɑːt/"));

        // Until this clip has played out: under the sanitizers a step that hands over through the
        // event loop can take longer than the fake milliseconds of a fixed loop.
        const auto heardHz = [&f] {
            // The device still holds the record of the previous clip. Taking the time before
            // asking lets the loop accept only a record that started at or after it.
            const double asked = f.device.nowMs();
            f.frame->flow().speak();
            for (int ms = 0; ms < 2000; ++ms) {
                f.device.advance(1);
                QCoreApplication::processEvents();
                // Both conditions are needed: the start proves that this is the clip just asked
                // for, and a finish of 0 or more that all its samples are there to be measured.
                if (f.device.hasRecord(3) && f.device.record(3).startedAtMs >= asked &&
                    f.device.record(3).finishedAtMs >= 0)
                    break;
            }
            // With no record at all the result is 0.0, which lies outside each expected range, so
            // silence fails the test.
            return f.device.hasRecord(3) ? test::zeroCrossingHz(f.device.record(3).samples, 2, 44100) : 0.0;
        };
        QVERIFY(qAbs(heardHz() - test::ForeignHz(0)) < 15);
        // Written to the settings the open module uses. The next clip must already be the 880 Hz
        // one, although neither the word nor the page has changed.
        SystemSettings(f.settings).setAccent(Accent::British);
        QVERIFY(qAbs(heardHz() - 880) < 20);
        // The label takes up the new accent when a word is displayed, so the test steps away and
        // back. The second word on the way must look and sound the same in British mode.
        f.frame->flow().next();
        QCOMPARE(f.text("GD_RomanLabel"), QString("ˈwɜːd"));
        QVERIFY(qAbs(heardHz() - test::ForeignHz(1)) < 15);
        f.frame->flow().prior();
        QCOMPARE(f.text("GD_RomanLabel"), QString("英 /hɒt/"));
    }

    // A word of the learner's own, voiced as the library window does (real synthesis), reads and
    // plays its accent row like a course word: both transcriptions in 美式 over the American
    // recording, its British one in 英式 over the British voice reading it.
    void anOwnWordFollowsTheAccentToo() {
        QList<test::FixtureWord> words = MakeWords(2);
        words[0].danCi = QStringLiteral("wed");
        words[0].yinBiao = QString::fromUtf8("ˈwenzdeɪ");  // far longer than the word: heard apart
        WordFixture f({{"L1", words}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        const QString book = f.home.path("data/w_test.dat");
        // The book file is voiced before the module opens it, so the lesson loads with recordings
        // and accent row already in place. The test of the open lesson below covers the other
        // order.
        userlib::EntryVoicer::RunOnFile({book, f.keys.databasePassword()}, userlib::LibraryKind::Words(),
                                        f.keys.wordFieldKey());
        f.openModule();
        // Taken while the American accent is in force, as the reference for the played length.
        const QByteArray american = f.frame->flow().lesson().clip(ClipKind::Foreign);
        QVERIFY(!american.isEmpty());
        WordRecord w;
        QVERIFY(f.frame->flow().lesson().currentWord(&w));
        QVERIFY(!w.american.isEmpty() && !w.britishClip.isEmpty());
        f.clickMode(2);
        // The American transcription is produced by the voicing, so the expected text is built
        // from the stored record instead of being written out.
        QCOMPARE(f.text("GD_RomanLabel"), QString::fromUtf8("英 /ˈwenzdeɪ/  美 /%1/").arg(w.american));

        const auto lengthOf = [](const QByteArray& clip) { return media::decodeMemory(clip).durationMs(); };
        // Synthesised speech has no single known pitch, so the recordings are told apart by
        // length. The margin of 150 ms exceeds twice the 40 ms tolerance used below: with an
        // American clip of 500 ms the British one is over 650 ms, and no played length can fit
        // both.
        QVERIFY(lengthOf(w.britishClip) > lengthOf(american) + 150);
        QVERIFY(qAbs(spokenMs(f) - lengthOf(american)) < 40);
        SystemSettings(f.settings).setAccent(Accent::British);
        QVERIFY(qAbs(spokenMs(f) - lengthOf(w.britishClip)) < 40);
        // Stepping away and back displays the word again, which brings the label to the British
        // transcription alone.
        f.frame->flow().next();
        f.frame->flow().prior();
        QCOMPARE(f.text("GD_RomanLabel"), QString::fromUtf8("英 /ˈwenzdeɪ/"));
    }

    // A user lesson open in 单词初记 while the background pass voices it: each word takes its
    // recordings, its filled phonetic and its accent row as a batch is written, in place, with no
    // reload and no move, and the word the learner is on plays its new recording.
    void anOpenLessonTakesRecordingsMadeMeanwhile() {
        WordFixture f({{"L1", MakeWords(2)}});
        const QString unit = QStringLiteral("我的单词"), group = unit + QStringLiteral("第1组");
        {
            // This session lives only inside the block, so it is gone before the module opens the
            // same files through its own session.
            data::Session s;
            data::Database& db = s.database("Own");
            db.setFileName(f.home.path("data/u_Data.dat"));
            db.setPassword(f.keys.databasePassword());
            userlib::UserLibraryStore store(s, userlib::LibraryKind::Words(), f.keys.wordFieldKey(), "Own");
            QCOMPARE(store.addUnit(unit), userlib::NameResult::Done);
            // No phonetic is given for this word or for "pear"; the pass has to fill it in. Only
            // "wed" brings its own, which must survive.
            store.addEntry(unit, group, {0, "cat", "n.", "猫"});
            // A phonetic far longer than the word, so its British recording is heard apart.
            store.addEntry(unit, group, {0, "wed", "n.", "星期三", QString::fromUtf8("ˈwenzdeɪ")});
            store.addEntry(unit, group, {0, "pear", "n.", "梨"});
            data::Database& menu = s.database("Menu");
            menu.setFileName(f.home.path("data/m_Data.dat"));
            menu.setPassword(f.keys.databasePassword());
            // The catalogue row ties the book name to the file written above. The same name goes
            // into BookName below, and that is how the module gets to this file.
            menu.execute(
                QStringLiteral("insert into TB_cBook (Book, DBFileName) values ('用户词库', 'u_Data.dat')"));
        }
        // Book, unit and lesson are set before the module starts, so it opens on the user's group
        // and not on the fixture's L1.
        f.settings.writeString("WordSteno", "BookName", QStringLiteral("用户词库"));
        f.settings.writeString("WordSteno", "UnitName", unit);
        f.settings.writeString("WordSteno", "LessonName", group);
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        userlib::LibraryVoicings voicings(f.services);
        // Both pointers are set before openModule(), so the module has the voicings and their
        // recordings at hand from its start.
        f.services.voicings = &voicings;
        f.services.ownRecordings = &voicings.recordings();
        f.openModule();
        f.clickMode(2);
        words::WordLessonSession& lesson = f.frame->flow().lesson();
        QCOMPARE(lesson.words(), (QStringList{"cat", "wed", "pear"}));
        f.frame->flow().next();
        QCOMPARE(lesson.recNo(), 2);
        // Leaves a mark on the row that the pass must not wipe: gdFlag is checked for "1" after
        // the recordings have arrived.
        lesson.markRead();
        // The state before the pass: no recording and the plain phonetic. Without this check the
        // later ones could pass on data that was there all along.
        QVERIFY(lesson.clip(ClipKind::Foreign).isEmpty());
        QCOMPARE(f.text("GD_RomanLabel"), QString::fromUtf8("ˈwenzdeɪ"));

        // Set up after the lesson was opened and stepped, so the spies count only what the pass
        // causes. Both must stay at 0: a reload would emit afterOpen, and a move rowChanged.
        QSignalSpy reloads(&lesson.work(), &data::Dataset::afterOpen);
        QSignalSpy moves(&lesson, &lesson::LessonSession::rowChanged);
        userlib::LibraryVoicing& pass = voicings.of(userlib::LibraryKind::Words());
        // Connected before start(), so that a quick end of the pass cannot be missed.
        QSignalSpy finished(&pass, &userlib::LibraryVoicing::finished);
        pass.start();
        // This is a wait in real time, not on the virtual device, because the synthesis really
        // runs. A minute is the upper limit; the wait ends as soon as the signal comes.
        QVERIFY(finished.wait(60000));
        // All three entries are in the first count and none in the other two.
        QCOMPARE(finished.first().at(0).value<userlib::VoicingCounts>(), (userlib::VoicingCounts{3, 0, 0}));

        QCOMPARE(reloads.count(), 0);
        QCOMPARE(moves.count(), 0);
        QCOMPARE(lesson.recNo(), 2);
        QCOMPARE(lesson.row().gdFlag, QStringLiteral("1"));
        const QByteArray american = lesson.clip(ClipKind::Foreign);
        const auto lengthOf = [](const QByteArray& clip) { return media::decodeMemory(clip).durationMs(); };
        // More than 200 ms shows that the clip decodes to real sound, where a check for non-empty
        // bytes would accept anything.
        QVERIFY(lengthOf(american) > 200);
        QVERIFY(lengthOf(lesson.clip(ClipKind::Chinese)) > 200);
        WordRecord w;
        QVERIFY(lesson.currentWord(&w));
        QVERIFY(!w.american.isEmpty());
        QCOMPARE(lesson.phoneticOf(lesson.row()),
                 QString::fromUtf8("英 /ˈwenzdeɪ/  美 /%1/").arg(w.american));
        // The same margin as for the voiced word above: over 150 ms apart, against a tolerance of
        // 40 ms when each is played.
        QVERIFY(lengthOf(w.britishClip) > lengthOf(american) + 150);
        // The learner's place plays its new recording, in either accent.
        QVERIFY(qAbs(spokenMs(f) - lengthOf(american)) < 40);
        SystemSettings(f.settings).setAccent(Accent::British);
        QVERIFY(qAbs(spokenMs(f) - lengthOf(w.britishClip)) < 40);
        SystemSettings(f.settings).setAccent(Accent::American);
        // The other rows took theirs too: recordings, and the phonetic the pass filled.
        lesson.first();
        QVERIFY(lengthOf(lesson.clip(ClipKind::Foreign)) > 200);
        // The row of "cat", which was added without a phonetic.
        QVERIFY(!lesson.row().yinBiao.value_or(QString()).isEmpty());
        lesson.moveTo(3);
        QVERIFY(lengthOf(lesson.clip(ClipKind::Foreign)) > 200);
    }

    // Taught forms show under the meaning with or without an example; the speak button only goes
    // with an example, and a word with neither hides the panel.
    void formsShowUnderTheMeaning() {
        // Three words for three cases: forms with an example, forms alone, and neither.
        QList<test::FixtureWord> words = MakeWords(3);
        words[0].forms = {{QStringLiteral("过去式"), QStringLiteral("went")},
                          {QStringLiteral("过去分词"), QStringLiteral("gone")}};
        words[0].example = QStringLiteral("They went home.");
        words[0].exampleTranslation = QStringLiteral("他们回家了。");
        words[1].forms = {{QStringLiteral("复数"), QStringLiteral("children")}};
        WordFixture f({{"L1", words}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        f.openModule();
        QCOMPARE(f.text("LL_FormsLabel"), QString("过去式 went · 过去分词 gone"));
        QVERIFY(!f.child<QLabel>("LL_FormsLabel")->isHidden());
        QVERIFY(!f.child<QPushButton>("LL_ExampleButton")->isHidden());
        f.click("sBitBtn5");
        QVERIFY(!f.child<QFrame>("LL_ExamplePanel")->isHidden());
        QCOMPARE(f.text("LL_FormsLabel"), QString("复数 children"));
        // The panel stays for the forms, but the sentence and its speak button are hidden on their
        // own, so nothing of the first word's example is left standing.
        QVERIFY(f.child<QLabel>("LL_ExampleLabel")->isHidden());
        QVERIFY(f.child<QPushButton>("LL_ExampleButton")->isHidden());
        f.click("sBitBtn5");
        QVERIFY(f.child<QFrame>("LL_ExamplePanel")->isHidden());
    }

    // The book's school level is a tag beside the lesson's name and in its tooltip; a book the
    // catalogue gives no level shows none.
    void theBooksLevelStandsBesideTheLesson_data() {
        QTest::addColumn<QString>("level");
        QTest::newRow("a senior-middle book") << QString("高中");
        QTest::newRow("a book without a level") << QString();
    }
    void theBooksLevelStandsBesideTheLesson() {
        QFETCH(QString, level);
        WordFixture f({{"L1", MakeWords(3)}});
        // The window is opened first to have the catalogue database at hand. The level table must
        // be filled before openModule() shows the book.
        f.openWindow();
        data::Database& menu = f.session.database(data::kMenuData);
        menu.execute("create table TB_cBookLevel (ID AUTOINC, Book WideString(50), Level WideString(20))");
        // Without a level the table exists but has no row for the book, which is the case the
        // second data row stands for.
        if (!level.isEmpty())
            menu.execute(QStringLiteral("insert into TB_cBookLevel (Book, Level) values ('%1', '%2')")
                             .arg(test::kFixtureBook, level));
        f.openModule();
        auto* tag = f.child<QLabel>("LevelTag");
        QCOMPARE(tag->isHidden(), level.isEmpty());
        QCOMPARE(tag->text(), level);
        QCOMPARE(f.text("SelLessonLabel"), QString("L1"));
        // With the level 高中, the first tooltip line is the book name followed by （高中）; without one
        // it is the name alone, with no empty brackets. The lesson's name follows on the second
        // line.
        const QString book = level.isEmpty() ? test::kFixtureBook : test::kFixtureBook + "（" + level + "）";
        QCOMPARE(f.child<QLabel>("SelLessonLabel")->toolTip(), book + "\nL1");
    }

    void gridClicksSpeakAtOnceOrAfterAMoment() {
        WordFixture f({{"L1", MakeWords(5, "word", 60, 0)}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        f.openModule();
        auto* grid = f.child<QTableView>("DBGridEh1");
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QString("单词"));
        QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QString("词意"));
        QCOMPARE(grid->model()->columnCount(), 3);
        // Clicks the middle of the row's first cell. The events go to the viewport, which is the
        // widget that receives mouse input in an item view and whose coordinates visualRect()
        // uses.
        auto clickRow = [grid](int row) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row, 0)).center());
        };
        // A count from before the click, so the checks do not depend on whether opening the module
        // already played something.
        const int before = f.device.voicesStarted(3);
        // Clicking another row displays it and only arms the timer; no voice has started yet.
        clickRow(2);
        QCOMPARE(f.text("LL_JSPanel"), QString("3/5"));
        QCOMPARE(f.text("LL_DispLabel"), QString("word03"));
        QVERIFY(f.timer("Speak_Timer")->isActive());
        QCOMPARE(f.device.voicesStarted(3), before);
        // The pending speech is dropped, so the voice counted after the second click can only come
        // from that click.
        f.timer("Speak_Timer")->stop();
        // The row is already current, so this click speaks at once and the count rises by exactly
        // one.
        clickRow(2);
        QCOMPARE(f.device.voicesStarted(3), before + 1);
        // Stepping with the buttons moves the grid along.
        f.click("sBitBtn5");
        QCOMPARE(grid->currentIndex().row(), 3);
    }

    void randomOrderKeepsEveryWordOnce() {
        WordFixture f({{"L1", MakeWords(20)}, {"L2", MakeWords(3, "other")}});
        // Nothing was written for RandomOrder, so this also shows that a new setup shuffles.
        f.openModule();
        QStringList shown = f.tableWords();
        QStringList expected;
        for (const auto& w : MakeWords(20)) expected << w.danCi;
        QVERIFY2(shown != expected, "twenty words came out in source order");
        // Sorting removes the order and leaves the content: a lost or doubled word, or one from
        // L2, would still differ. It works because the numbers have two digits, so word02 sorts
        // before word10.
        shown.sort();
        QCOMPARE(shown, expected);
        QCOMPARE(f.frame->flow().total(), 20);
        // Switching random order off reloads in source order.
        f.click("sCheckBox2");
        // The click only asks for the reload; runLoad() carries it out, and the table is compared
        // after that.
        QVERIFY(f.runLoad());
        QCOMPARE(f.tableWords(), expected);
        QCOMPARE(f.settings.readBool("WordSteno", "RandomOrder", true), false);
    }

    void visitingADrillModeStoresOnes_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("跟读记忆") << 2;
        QTest::newRow("逐词记忆") << 3;
        QTest::newRow("拼写记忆") << 4;
    }
    void visitingADrillModeStoresOnes() {
        QFETCH(int, mode);
        WordFixture f({{"L1", MakeWords(5)}});
        // Values other than 1, and mute on, so that the ones stored by the drill mode are visible
        // as a change.
        f.settings.writeInteger("WordSteno", "QvSpeakCiShu", 3);
        f.settings.writeInteger("WordSteno", "JGTime", 4);
        f.settings.writeBool("WordSteno", "Mute", true);
        f.openModule();
        // Starting the module filled the header from the file and its defaults, writing nothing back.
        QCOMPARE(f.child<QSpinBox>("sSpinEdit1")->value(), 3);
        QCOMPARE(f.child<QSpinBox>("sSpinEdit3")->value(), 4);
        QVERIFY(f.child<QCheckBox>("sCheckBox1")->isChecked());
        QVERIFY(f.child<QCheckBox>("sCheckBox3")->isChecked());
        for (const char* k : {"ChiSpeakCiShu", "SpeakChinese", "RandomOrder"})
            QVERIFY2(!f.settings.hasKey("WordSteno", k), k);
        QCOMPARE(f.child<QLabel>("sLabel2")->text(), QString("英语发音次数:"));
        f.clickMode(mode);
        // The default passed here is 0, so a key that was never written would fail as well. The
        // two switches below use the default true for the same reason.
        for (const char* k : {"QvSpeakCiShu", "ChiSpeakCiShu", "JGTime"})
            QCOMPARE(f.settings.readInteger("WordSteno", k, 0), 1);
        QCOMPARE(f.settings.readBool("WordSteno", "SpeakChinese", true), false);
        QCOMPARE(f.settings.readBool("WordSteno", "Mute", true), false);
        // The pause and the mute box are locked in a drill mode, while the random order can still
        // be changed there.
        QVERIFY(!f.child<QSpinBox>("sSpinEdit3")->isEnabled());
        QVERIFY(!f.child<QCheckBox>("sCheckBox3")->isEnabled());
        QVERIFY(f.child<QCheckBox>("sCheckBox2")->isEnabled());
        // Image index 1 is the button of the current mode. After the return to browse the same
        // button must be back at 0.
        QCOMPARE(
            f.child<QToolButton>(QStringLiteral("sSpeedButton%1").arg(mode))->property("imageIndex").toInt(),
            1);
        // Back in browse: 1, 1, 1, and 汉语发音 stays off until the module starts again.
        f.clickMode(1);
        QCOMPARE(f.child<QSpinBox>("sSpinEdit1")->value(), 1);
        QCOMPARE(f.child<QSpinBox>("sSpinEdit2")->value(), 1);
        QCOMPARE(f.child<QSpinBox>("sSpinEdit3")->value(), 1);
        QVERIFY(!f.child<QCheckBox>("sCheckBox1")->isChecked());
        QVERIFY(!f.child<QCheckBox>("sCheckBox1")->isEnabled());
        QVERIFY(f.child<QCheckBox>("sCheckBox3")->isEnabled());
        // Read with the default 0, so the 1 proves that the return to mode 1 was stored.
        QCOMPARE(f.settings.readInteger("WordSteno", "UnfinishedWZ", 0), 1);
        QCOMPARE(f.child<QToolButton>("sSpeedButton1")->property("imageIndex").toInt(), 1);
        QCOMPARE(
            f.child<QToolButton>(QStringLiteral("sSpeedButton%1").arg(mode))->property("imageIndex").toInt(),
            0);
    }

    // A header option turned by assistive technology (its toggle action, no mouse) applies as a
    // click does.
    void headerOptionsToggledByAccessibilityApply_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        // The state of the box when nothing is stored. The test writes no settings, so each row
        // also pins the default of its option.
        QTest::addColumn<bool>("before");
        QTest::newRow("汉语发音") << "sCheckBox1"
                                  << "SpeakChinese" << true;
        QTest::newRow("随机顺序") << "sCheckBox2"
                                  << "RandomOrder" << true;
        QTest::newRow("关闭声音") << "sCheckBox3"
                                  << "Mute" << false;
    }
    void headerOptionsToggledByAccessibilityApply() {
        QFETCH(QString, box);
        QFETCH(QString, key);
        QFETCH(bool, before);
        WordFixture f({{"L1", MakeWords(3)}});
        f.openModule();
        auto* check = f.child<QCheckBox>(box);
        QCOMPARE(check->isChecked(), before);
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(check);
        QVERIFY(a && a->actionInterface());
        // Goes through the accessibility interface, so no mouse or click handler is involved. An
        // option that reacted only to mouse clicks would change its look here but not its setting.
        a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QCOMPARE(check->isChecked(), !before);
        // The old state serves as the default: if the key had not been written, the read would
        // return it and the comparison would fail.
        QCOMPARE(f.settings.readBool("WordSteno", key, before), !before);
        // A new order loads the lesson again, as a click would.
        QCOMPARE(f.timer("Timer1")->isActive(), key == "RandomOrder");
    }

    void headerChangesAreWrittenAtOnce() {
        WordFixture f({{"L1", MakeWords(3)}});
        // The module starts its slider from the speech rate, which the main window reads from Tempo.
        f.settings.writeInteger("SystemSet", "Tempo", 10);
        f.settings.writeInteger("SystemSet", "Hint_TS", 1);
        f.openModule();
        // The lesson hint, while the hint counter lasts.
        QVERIFY(f.timer("Timer_Hint")->isActive());
        QCOMPARE(f.timer("Timer_Hint")->interval(), 2000);
        // The handler is called directly instead of waiting out the 2000 ms.
        f.frame->flow().Timer_HintTimer();
        QCOMPARE(f.dialogs.calls().last().text, QString("点击这里，选择学习课程！"));
        QCOMPARE(f.dialogs.calls().last().caption, QString("提示："));
        QCOMPARE(f.child<QSlider>("sTrackBar1")->value(), 10);
        // Placing the slider at its starting value must not count as a change by the user, so the
        // key is still absent. It appears only after setValue() below.
        QVERIFY(!f.settings.hasKey("SystemSet", "QvTTSSpeed_A"));
        // One move of the slider has to reach both the shared speech rate and the settings file.
        f.child<QSlider>("sTrackBar1")->setValue(-50);
        QCOMPARE(f.shell.speechRate, -50);
        QCOMPARE(f.settings.readInteger("SystemSet", "QvTTSSpeed_A", 0), -50);
        f.child<QSpinBox>("sSpinEdit3")->setValue(5);
        QCOMPARE(f.settings.readInteger("WordSteno", "JGTime", 0), 5);
        f.click("sCheckBox3");
        QCOMPARE(f.settings.readBool("WordSteno", "Mute", false), true);
        // Muting is written at once but needs no reload of the lesson.
        QVERIFY(!f.timer("Timer1")->isActive());
        // The next clip plays at the slider's tempo.
        f.frame->flow().Speak_TimerTimer();
        QCOMPARE(f.play.tempo(3), -50);
    }

    void lessonChoiceDuringPlaybackStopsItFirst_data() {
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("in the module") << false;
        QTest::newRow("from the full-screen window") << true;
    }
    void lessonChoiceDuringPlaybackStopsItFirst() {
        QFETCH(bool, fullScreen);
        // Clips of 400 ms in the first lesson leave time to choose another lesson while one is
        // sounding.
        WordFixture f({{"L1", MakeWords(3, "word", 400, 300)}, {"L2", MakeWords(2, "other")}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        f.openModule();
        // The full-screen window is opened before playback starts, so its menu has to follow both
        // the start and the stop.
        if (fullScreen) f.click("sSpeedButton5");
        QCOMPARE(f.full->isVisible(), fullScreen);
        f.click("sBitBtn1");
        // The first step is fired by hand. 50 ms later the 400 ms clip has 350 ms left, so the
        // choice falls in the middle of it.
        f.frame->flow().autoSpeak().AutoSpeakTimer01Timer();
        f.device.advance(50);
        QCOMPARE(f.play.status(3), int(media::SoundPlay::Playing));
        f.w->courseMenus()->chooseLesson(CatalogueKind::Word,
                                         {0, test::kFixtureBook, 0, test::kFixtureUnit, 1, "L2"});
        // Stopped before the reload: no clip, no step waiting, the stopped state shown.
        QVERIFY(!f.frame->flow().autoSpeak().running());
        QCOMPARE(f.play.status(3), int(media::SoundPlay::Empty));
        QVERIFY(!f.child<QPushButton>("sBitBtn3")->isEnabled());
        // Checked in both rows: the menu of the full-screen window keeps the playback state even
        // when that window is not visible.
        QVERIFY(f.full->FullScreen_Menu_AutoPlay->isEnabled());
        QVERIFY(!f.full->FullScreen_Menu_Stop->isEnabled());
        QCOMPARE(f.text("SelLessonLabel"), QString("L2"));
        QCOMPARE(f.settings.readString("WordSteno", "LessonName", ""), QString("L2"));
        QCOMPARE(f.settings.readInteger("WordSteno", "LessonIdx", 0), 1);
        // Longer than the rest of the cut clip. Were its end still reported, it would arm the next
        // step of a playback that is already over.
        f.device.advance(1000);
        QCoreApplication::processEvents();
        for (int n = 1; n <= 3; ++n) QVERIFY(!f.frame->flow().autoSpeak().timer(n)->isActive());
        // The label and the settings already name L2, but its words arrive with this load.
        QVERIFY(f.runLoad());
        QCOMPARE(f.tableWords(), (QStringList{"other01", "other02"}));
        QCOMPARE(f.text("LL_DispLabel"), QString("other01"));
        // Background loaders must be finished before the fixture and its databases are destroyed
        // at the end of the test.
        f.w->courseMenus()->waitForLoaders();
    }

    void aColourSchemeKeepsTheDisplayFonts() {
        WordFixture f({{"L1", MakeWords(3)}});
        f.openModule();
        const QStringList labels{"LL_DispLabel", "LL_ChineseLabel", "GD_DispLabel", "GD_RomanLabel",
                                 "ZC_DispLabel"};
        QList<QFont> before;
        for (const QString& name : labels) before << f.child<QLabel>(name)->font();
        // If the label used the application's font anyway, the comparisons below could not notice
        // a lost display font.
        QVERIFY(before[0] != QApplication::font());
        for (int scheme = 0; scheme < 5; ++scheme) {
            // The schemes are applied one after another to the same window, so a font lost in one
            // of them would also show in the later ones.
            f.w->ChangeSkinColor(scheme);
            for (int i = 0; i < labels.size(); ++i) QCOMPARE(f.child<QLabel>(labels[i])->font(), before[i]);
        }
    }

    void gridColumnsKeepTheirSharesAfterEveryLoad() {
        WordFixture f({{"L1", MakeWords(4)}, {"L2", MakeWords(3, "other")}});
        f.openModule();
        f.w->resize(1200, 800);
        // The new size reaches the grid and its columns only through the event loop.
        QCoreApplication::processEvents();
        auto* grid = f.child<QTableView>("DBGridEh1");
        const auto check = [grid] {
            // The three shares add up to 1. A grid 1057 wide has room for 1000 and gets columns of
            // 280, 340 and 380. The widths are rounded, not cut off, so the expected values must
            // use the same rounding.
            const double room = grid->width() - 57;
            QCOMPARE(grid->columnWidth(0), int(std::nearbyint(room * 0.28)));
            QCOMPARE(grid->columnWidth(1), int(std::nearbyint(room * 0.34)));
            QCOMPARE(grid->columnWidth(2), int(std::nearbyint(room * 0.38)));
        };
        check();
        // A reload in place: another lesson, then the random-order box.
        f.frame->CourseChosen(CatalogueKind::Word,
                              CourseChoice{0, test::kFixtureBook, 0, test::kFixtureUnit, 1, "L2"});
        QVERIFY(f.runLoad());
        check();
        f.click("sCheckBox2");
        QVERIFY(f.runLoad());
        check();
    }

    void readAfterShowsNeighboursAndMarks() {
        WordFixture f({{"L1", MakeWords(3, "word", 100, 0)}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        f.openModule();
        f.clickMode(2);
        QCOMPARE(f.text("LearnPositionLabel"), QString("跟读记忆"));
        QCOMPARE(f.text("GD_DispLabel"), QString("word01"));
        QCOMPARE(f.text("GD_RomanLabel"), QString("ˈwɜːd"));
        QCOMPARE(f.text("GD_ChineseLabel"), QString("[n.] 意思01"));
        QCOMPARE(f.text("GD_YiXueLabel"), QString());
        QCOMPARE(f.text("GD_WeiXueLabel"), QString("word02"));
        QCOMPARE(f.text("GD_JSLabel"), QString("1/3"));
        QCOMPARE(f.frame->flow().wordList(), (QStringList{"word01", "word02", "word03"}));
        QVERIFY(!f.child<QToolButton>("sSpeedButton15")->isEnabled());
        // The row is spoken at once, and not muted: the mute box is off in this mode.
        QCOMPARE(f.device.voicesStarted(3), 1);
        QCOMPARE(f.play.volume(3), 100);
        // The neighbours move along: word01 becomes the one before and word03 the one after. On
        // the first and last row the missing neighbour is an empty label.
        f.click("sSpeedButton16");
        QCOMPARE(f.text("GD_YiXueLabel"), QString("word01"));
        QCOMPARE(f.text("GD_WeiXueLabel"), QString("word03"));
        QCOMPARE(f.timer("Speak_Timer")->interval(), 10);
        QVERIFY(f.timer("Speak_Timer")->isActive());
        // Marks the current row, word02. The picture belongs to the row and not to the page: it
        // goes away on word03 and comes back on the return.
        f.click("sSpeedButton17");
        QVERIFY(!f.child<QLabel>("Image1")->isHidden());
        f.click("sSpeedButton16");
        QVERIFY(f.child<QLabel>("Image1")->isHidden());
        QCOMPARE(f.text("GD_WeiXueLabel"), QString());
        QVERIFY(!f.child<QToolButton>("sSpeedButton16")->isEnabled());
        f.click("sSpeedButton15");
        QVERIFY(!f.child<QLabel>("Image1")->isHidden());
        // The mark is kept in the table's row, which is why it survived the step away.
        QCOMPARE(f.table().fieldByName("GD_Flag").asString(), QString("1"));

        // Recording and listening on the recorder panel; another row ends the listening.
        QCOMPARE(f.child<QComboBox>("ComboInputDevices")->currentText(), QString("虚拟麦克风"));
        // Asks for the accessible name anew at every call, so it follows the caption as the button
        // changes between recording and stopping.
        const auto spoken = [&f] {
            return QAccessible::queryAccessibleInterface(f.child<QToolButton>("sSpeedButton13"))
                ->text(QAccessible::Name);
        };
        QCOMPARE(spoken(), QString("录 音"));
        f.click("sSpeedButton13");
        QCOMPARE(f.child<QToolButton>("sSpeedButton13")->text(), QString("停 止"));
        // Assistive technology reads the caption the button shows.
        QCOMPARE(spoken(), QString("停 止"));
        QCOMPARE(f.recorder.status(), int(media::SoundRecorder::Recording));
        f.device.advance(300);
        QCoreApplication::processEvents();
        // Pressed while the recording is still running: it ends the recording, puts the button's
        // caption back and plays the result, with no separate stop.
        f.click("sSpeedButton14");
        QCOMPARE(f.child<QToolButton>("sSpeedButton13")->text(), QString("录 音"));
        QCOMPARE(f.recorder.status(), int(media::SoundRecorder::PlayingBack));
        // 300 ms passed on the device between start and end, so that is the length of the
        // recording, give or take 2 ms.
        QVERIFY(qAbs(f.recorder.lastRecording()->durationMs() - 300) <= 2);
        f.click("sSpeedButton16");
        QCOMPARE(f.recorder.status(), int(media::SoundRecorder::Ready));
    }

    // An entry of any length stays whole in the word label: a short one at the label's font, a
    // long one smaller and wrapped inside it; and it never widens the page.
    void longEntriesFitTheWordLabel_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("wrapped");
        // The three ways of fitting: no wrapping at all, a single word with no place to break, and
        // a phrase of sixty words that can break at its spaces.
        QTest::newRow("a word") << "apple" << false;
        QTest::newRow("300 letters") << QString(300, QLatin1Char('m')) << true;
        QTest::newRow("a long phrase") << QString("take care of ").repeated(20).trimmed() << true;
    }
    void longEntriesFitTheWordLabel() {
        QFETCH(QString, word);
        QFETCH(bool, wrapped);
        WordFixture f({{"L1", {{word, "ˈæpl", "n.", "苹果", {}, {}}, {"pear", "peə", "n.", "梨", {}, {}}}}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        f.openModule();
        f.clickMode(2);
        // A fixed window size gives the label a known area, and the width is used again at the end
        // to show that the page did not grow.
        f.w->resize(1002, 700);
        QCoreApplication::processEvents();
        auto* label = f.child<FitLabel>("GD_DispLabel");
        QVERIFY(label);
        QCOMPARE(label->text(), word);
        const QSize area = label->contentsRect().size();
        // Computes the fit from the label's own font and area. Flags of 0 mean one line at the
        // original size; anything else means that the text was wrapped.
        const FitLabel::Fit fit = FitLabel::fitText(word, label->font(), area);
        QCOMPARE(fit.flags != 0, wrapped);
        if (!wrapped) QCOMPARE(fit.font.pixelSize(), label->font().pixelSize());
        // Measured independently of the fit: the text is laid out with the chosen font and flags
        // in the same area, and the result must not stick out on either side.
        const QRectF drawn =
            QFontMetricsF(fit.font).boundingRect(QRectF(QPointF(0, 0), QSizeF(area)), fit.flags, word);
        QVERIFY2(drawn.width() <= area.width(), qPrintable(QString::number(drawn.width())));
        // A phrase breaks between its words; only a word longer than a line breaks inside.
        QCOMPARE(bool(fit.flags & Qt::TextWrapAnywhere), !word.contains(' ') && wrapped);
        QVERIFY2(drawn.height() <= area.height(), qPrintable(QStringLiteral("%1 in %2x%3, %4 px")
                                                                 .arg(drawn.height())
                                                                 .arg(area.width())
                                                                 .arg(area.height())
                                                                 .arg(fit.font.pixelSize())));
        // A long word must not raise the smallest width of the page, or the window could no longer
        // be kept at 1002.
        QVERIFY(f.frame->minimumSizeHint().width() <= 1002);
    }

    // The keys of the read-after page act only as the help says (Enter and Space speak, the arrows
    // step), whichever control holds the focus: the focused button is not pressed as well, the
    // device box does not open and the focus does not wander.
    void readAfterKeysDoOnlyWhatTheHelpSays_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("position");
        QTest::addColumn<int>("spoken");
        const QList<int> space{Qt::Key_Space}, enter{Qt::Key_Return};
        // From 1/3: right to 2, speak, left to 1, right to 2. The end is 2/3 with one speech. A
        // key lost, or acted on twice, would change the position or the count.
        const QList<int> walk{Qt::Key_Right, Qt::Key_Space, Qt::Key_Left, Qt::Key_Right};
        QTest::newRow("Space on the mark button") << "sSpeedButton17" << space << "1/3" << 1;
        QTest::newRow("Enter on the mark button") << "sSpeedButton17" << enter << "1/3" << 1;
        QTest::newRow("Space on the device box") << "ComboInputDevices" << space << "1/3" << 1;
        QTest::newRow("arrows and Space on next") << "sSpeedButton16" << walk << "2/3" << 1;
        QTest::newRow("arrows and Space on the device box") << "ComboInputDevices" << walk << "2/3" << 1;
    }
    void readAfterKeysDoOnlyWhatTheHelpSays() {
        QFETCH(QString, focus);
        QFETCH(QList<int>, keys);
        QFETCH(QString, position);
        QFETCH(int, spoken);
        WordFixture f({{"L1", MakeWords(3, "word", 100, 0)}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        f.openModule();
        f.clickMode(2);
        auto* combo = f.child<QComboBox>("ComboInputDevices");
        // Arrow keys normally change the choice of a closed combo box, so the device is remembered
        // and compared at the end.
        const int device = combo->currentIndex();
        // Speaking by key shows up as a click of the speak button, which makes it countable. The
        // second spy shows whether the focused mark button was pressed as well.
        QSignalSpy speak(f.child<QToolButton>("sSpeedButton18"), &QAbstractButton::clicked);
        QSignalSpy mark(f.child<QToolButton>("sSpeedButton17"), &QAbstractButton::clicked);
        // A widget gets the keyboard focus only in the active window, and the test runs without a
        // user to activate it.
        QApplication::setActiveWindow(f.w.get());
        QWidget* focused = f.child<QWidget>(focus);
        focused->setFocus();
        QCOMPARE(QApplication::focusWidget(), focused);
        // Each key goes to whatever holds the focus at that moment, as it would for a user. If the
        // focus wandered, the following keys would land elsewhere and the checks below would show
        // it.
        for (int key : keys) QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(f.text("GD_JSLabel"), position);
        QCOMPARE(speak.size(), spoken);
        QCOMPARE(mark.size(), 0);
        QVERIFY(f.child<QLabel>("Image1")->isHidden());
        QCOMPARE(QApplication::focusWidget(), focused);
        QVERIFY(!combo->view()->isVisible());
        QCOMPARE(combo->currentIndex(), device);
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWordFrame01)
#include "tst_word_frame01.moc"
