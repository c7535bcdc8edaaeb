// The first-memorization module's learning logic on its own, with no frame: what a fresh settings
// file shows and plays, the header rules of the modes, and the end of the judgement drill.
#include <QSignalSpy>
#include <QTest>

#include "app/clip_router.h"
#include "app/system_settings.h"
#include "data/database_registry.h"
#include "media/test_sounds.h"
#include "word_fixture.h"
#include "words/first_memorization.h"
#include "words/unfinished_store.h"

using namespace qv;
using lesson::HeaderView;
using qv::test::FixtureLesson;
using qv::test::MakeWords;
using qv::test::WordFixture;
using words::FirstMemorization;

namespace {

// The backend as the frame would hold it, on the fixture's services and routed clip ends.
struct Flow {
    FirstMemorization flow;
    ClipRouter router;
    HeaderView shown;
    explicit Flow(WordFixture& f)
        : flow(f.services), router([this]() -> ClipEndListener* { return &flow.autoSpeak(); }) {
        // What the main window does when it is created.
        data::configureMainConnections(f.session, f.home.folder(), f.keys);
        router.attach(f.play);
        QObject::connect(&flow, &FirstMemorization::headerShown, [this](const HeaderView& h) { shown = h; });
    }
    // StartModule and the load its mode choice armed.
    void start() {
        flow.StartModule();
        flow.Timer1Timer();
    }
};

// Steps of automatic playback as "timer:interval", run in virtual time until `count` steps.
QStringList runSteps(WordFixture& f, FirstMemorization& flow, int count) {
    QStringList steps;
    AutoSpeakChain& chain = flow.autoSpeak();
    for (int guard = 0; guard < 100000 && steps.size() < count && chain.running(); ++guard) {
        int armed = 0;
        for (int n = 1; n <= 3; ++n)
            if (chain.timer(n)->isActive()) armed = n;
        if (!armed) {
            f.device.advance(1);
            QCoreApplication::processEvents();
            continue;
        }
        steps << QStringLiteral("%1:%2").arg(armed).arg(chain.timer(armed)->interval());
        f.device.advance(chain.timer(armed)->interval());
        if (armed == 1) chain.AutoSpeakTimer01Timer();
        if (armed == 2) chain.AutoSpeakTimer02Timer();
        if (armed == 3) chain.AutoSpeakTimer03Timer();
    }
    return steps;
}

}  // namespace

class TestFirstMemorization : public QObject {
    Q_OBJECT
private slots:
    void aFreshSettingsFileShowsWhatPlaybackDoes() {
        WordFixture f({{"L1", MakeWords(3, "word", 60, 90)}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        Flow b(f);
        b.start();
        QCOMPARE(b.flow.mode(), 1);
        // What the browse header shows on a fresh install...
        QCOMPARE(b.shown.foreignCount, 3);
        QCOMPARE(b.shown.chineseCount, 1);
        QCOMPARE(b.shown.pauseSeconds, 1);
        QVERIFY(b.shown.speakChinese);
        QVERIFY(!b.shown.mute);
        // ...is what automatic playback does: foreign three times, Chinese once, 1 s after each.
        b.flow.play();
        QVERIFY(b.flow.autoSpeak().running());
        QCOMPARE(runSteps(f, b.flow, 6), (QStringList{"1:1", "1:1000", "1:1000", "2:1000", "3:1000", "1:1"}));
        QCOMPARE(b.flow.lesson().recNo(), 2);
        b.flow.stop();
        QVERIFY(!b.flow.autoSpeak().running());
    }

    // 存到用户词库 takes the current word with both its recordings from the lesson.
    void theCurrentWordCarriesItsRecordings() {
        WordFixture f({{"L1", MakeWords(3, "word", 60, 90)}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        Flow b(f);
        b.start();
        b.flow.next();
        WordRecord w;
        QVERIFY(b.flow.lesson().currentWord(&w));
        QCOMPARE(w.danCi, QString("word02"));
        QVERIFY(!w.soundQv.isEmpty() && !w.soundChi.isEmpty());
        QVERIFY(w.soundQv != w.soundChi);
        QCOMPARE(w.soundQv, b.flow.lesson().clip(ClipKind::Foreign));
        QCOMPARE(w.soundChi, b.flow.lesson().clip(ClipKind::Chinese));
    }

    // Whichever accent plays, the saved word keeps the row's own recording and takes its second
    // accent along beside it.
    void theCurrentWordCarriesItsSecondAccent() {
        QList<test::FixtureWord> words = MakeWords(2, "word", 60, 90);
        words[0].american = QStringLiteral("wɜːrd");
        words[0].britishSound = test::mp3Bytes(test::sineTone(44100, 1, 80, 880));
        WordFixture f({{"L1", words}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        SystemSettings(f.settings).setAccent(Accent::British);
        Flow b(f);
        b.start();
        WordRecord w;
        QVERIFY(b.flow.lesson().currentWord(&w));
        QCOMPARE(b.flow.lesson().clip(ClipKind::Foreign), words[0].britishSound);
        QCOMPARE(w.soundQv, words[0].soundQv);
        QCOMPARE(w.american, QString("wɜːrd"));
        QCOMPARE(w.britishClip, words[0].britishSound);
        b.flow.next();
        QVERIFY(b.flow.lesson().currentWord(&w));
        QVERIFY(w.american.isEmpty() && w.britishClip.isEmpty());
    }

    void playCancelsTheScrollSpeechStillToCome() {
        WordFixture f({{"L1", MakeWords(3, "word", 300, 300)}});
        f.settings.writeBool("WordSteno", "RandomOrder", false);
        Flow b(f);
        b.start();
        b.flow.next();  // the scroll speaks the new word 500 ms later...
        QTimer* speak = b.flow.findChild<QTimer*>("Speak_Timer");
        QVERIFY(speak->isActive());
        b.flow.play();  // ...unless playback starts first
        QVERIFY(!speak->isActive());
        QCOMPARE(runSteps(f, b.flow, 1), QStringList{"1:1"});
        f.device.advance(100);
        if (speak->isActive()) b.flow.Speak_TimerTimer();  // a late scroll speech would replace the clip
        // The chain's own clip ends and the chain moves on.
        QCOMPARE(runSteps(f, b.flow, 2), (QStringList{"1:1000", "1:1000"}));
        QCOMPARE(b.flow.lesson().recNo(), 2);
        b.flow.stop();
    }

    void drillModesWriteTheirHeaderAndBrowseKeepsIt() {
        WordFixture f({{"L1", MakeWords(3)}});
        Flow b(f);
        b.start();
        b.flow.options().setSpeakChinese(true);
        b.flow.chooseMode(2);
        // Chosen by the learner (not while loading): the drills' values are written as settings.
        QCOMPARE(f.settings.readInteger("WordSteno", "QvSpeakCiShu", -1), 1);
        QCOMPARE(f.settings.readInteger("WordSteno", "ChiSpeakCiShu", -1), 1);
        QCOMPARE(f.settings.readInteger("WordSteno", "JGTime", -1), 1);
        QCOMPARE(f.settings.readBool("WordSteno", "SpeakChinese", true), false);
        QVERIFY(!b.shown.countsEnabled && !b.shown.speakChineseEnabled && !b.shown.muteEnabled);
        b.flow.Timer1Timer();
        b.flow.chooseMode(1);
        QCOMPARE(b.shown.foreignCount, 1);
        QVERIFY(b.shown.countsEnabled);
        QVERIFY(!b.shown.speakChinese);
        QVERIFY(!b.shown.speakChineseEnabled);
        // The header's values are what a new playback reads.
        b.flow.options().setForeignCount(2);
        QCOMPARE(b.flow.autoSpeak().options().foreignCount(), 2);
    }

    void theLastRightJudgementOffersSpelling_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("reloadArmed");
        QTest::newRow("确定 opens spelling") << int(MsgButton::Ok) << 4 << true;
        QTest::newRow("取消 judges afresh") << int(MsgButton::Cancel) << 3 << true;
    }
    void theLastRightJudgementOffersSpelling() {
        QFETCH(int, answer);
        WordFixture f({{"L1", MakeWords(2)}});
        f.settings.writeInteger("WordSteno", "FinishProgress", 1);
        f.settings.writeInteger("WordSteno", "UnfinishedWZ", 3);
        Flow b(f);
        QSignalSpy counters(&b.flow, &FirstMemorization::countersShown);
        b.start();  // 0 words left to resume: nothing is asked
        QCOMPARE(b.flow.mode(), 3);
        QCOMPARE(b.flow.lesson().count(), 2);
        b.flow.drills().remember();
        QCOMPARE(b.flow.drills().stage(), words::WordDrills::Stage::Confirming);
        b.flow.drills().confirmRight();
        QCOMPARE(b.flow.lesson().count(), 1);
        QCOMPARE(counters.last().at(1).toInt(), 1);
        f.dialogs.answerMessage(MsgButton(answer));
        b.flow.drills().remember();
        b.flow.drills().confirmRight();
        // The last word stays in the queue; the counter shows every word done.
        QCOMPARE(b.flow.lesson().count(), 1);
        QCOMPARE(counters.last().at(1).toInt(), 2);
        QVERIFY(f.dialogs.calls().last().text.contains("在逐词记忆中已经学习完"));
        QTEST(b.flow.mode(), "mode");
        QTEST(b.flow.findChild<QTimer*>("Timer1")->isActive(), "reloadArmed");
    }
};

QTEST_MAIN(TestFirstMemorization)
#include "tst_first_memorization.moc"
