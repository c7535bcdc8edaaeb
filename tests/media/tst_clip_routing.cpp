#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/auto_speak_chain.h"
#include "app/clip_end_listener.h"
#include "app/clip_router.h"
#include "app/repetition_rule.h"
#include "media/sound_play.h"
#include "media/virtual_audio_device.h"
#include "mocks/temp_program_folder.h"
#include "platform/ini_file.h"
#include "test_sounds.h"

using namespace qv;

namespace {

// A list of `size` items whose clips play on the word player of a real SoundPlay (or nowhere),
// recording what was played as "F2" (foreign clip of item 2) or "C1".
class FakeList : public AutoSpeakList {
public:
    FakeList(int size, media::SoundPlay* play = nullptr, QByteArray clip = {})
        : size_(size), play_(play), clip_(std::move(clip)) {}
    quint64 playAutoClip(ClipKind kind) override {
        played << QStringLiteral("%1%2").arg(kind == ClipKind::Foreign ? 'F' : 'C').arg(item);
        if (!play_) return ++lastId;
        play_->loadMemory(media::SoundPlay::kWordPlayer, clip_);
        return lastId = play_->play(media::SoundPlay::kWordPlayer);
    }
    bool atLastItem() const override { return item >= size_; }
    void toFirstItem() override { item = 1; }
    void toNextItem() override { ++item; }

    int item = 1;
    quint64 lastId = 0;
    QStringList played;

private:
    int size_;
    media::SoundPlay* play_;
    QByteArray clip_;
};

AutoSpeakOptions optionsOf(IniFile& ini, const QString& section) {
    return AutoSpeakOptions{
        {ini, section, QStringLiteral("QvSpeakCiShu"), 3},
        {ini, section, QStringLiteral("ChiSpeakCiShu"), 1},
        {ini, section, QStringLiteral("JGTime"), 1},
        {ini, section, QStringLiteral("SpeakChinese"), true},
        [&ini, section] { return ini.readBool(section, QStringLiteral("LoopSpeak"), false); }};
}

// The armed step timer of a chain (1..3), 0 when none is, -1 when more than one is.
int armed(AutoSpeakChain& chain) {
    int found = 0;
    for (int n = 1; n <= 3; ++n)
        if (chain.timer(n)->isActive()) found = found ? -1 : n;
    return found;
}

// Fires the armed step at once and returns its interval.
int fire(AutoSpeakChain& chain) {
    const int n = armed(chain);
    if (n <= 0) return -1;
    const int interval = chain.timer(n)->interval();
    if (n == 1) chain.AutoSpeakTimer01Timer();
    if (n == 2) chain.AutoSpeakTimer02Timer();
    if (n == 3) chain.AutoSpeakTimer03Timer();
    return interval;
}

// Records the play ids the router hands on.
struct RecordingListener : ClipEndListener {
    QList<quint64> ends;
    void clipFinished(quint64 playId) override { ends << playId; }
};

}  // namespace

class TestClipRouting : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void repetitionRule_data();
    void repetitionRule();
    void automaticChain_data();
    void automaticChain();
    void endOfListStopsOrLoops();
    void onlyItsOwnClipsNaturalEndMovesTheChain();
    void routerPassesTheWordPlayersEnds();
    void onlyANaturalEndIsRouted_data();
    void onlyANaturalEndIsRouted();
    void stopCancelsEveryPendingStep();

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
    std::unique_ptr<IniFile> ini_;
};

void TestClipRouting::init() {
    folder_ = std::make_unique<test::TempProgramFolder>();
    ini_ = std::make_unique<IniFile>(folder_->path(QStringLiteral("Config.ini")));
}

void TestClipRouting::cleanup() {
    ini_.reset();
    folder_.reset();
}

void TestClipRouting::repetitionRule_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("foreign");
    QTest::addColumn<int>("chinese");
    QTest::addColumn<int>("pause");
    QTest::addColumn<bool>("speakChinese");
    QTest::addColumn<int>("timer");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("foreignAfter");
    QTest::addColumn<int>("chineseAfter");
    // kind 0 = foreign clip, 1 = Chinese clip
    QTest::newRow("foreign last, Chinese next") << 0 << 1 << 1 << 2 << true << 2 << 2000 << 1 << 1;
    QTest::newRow("foreign last, no Chinese") << 0 << 1 << 1 << 2 << false << 3 << 2000 << 1 << 1;
    QTest::newRow("foreign count 0 counts as last") << 0 << 0 << 3 << 2 << true << 2 << 2000 << 0 << 3;
    QTest::newRow("foreign again") << 0 << 3 << 1 << 2 << true << 1 << 2000 << 2 << 1;
    QTest::newRow("foreign again, Chinese off") << 0 << 2 << 1 << 4 << false << 1 << 4000 << 1 << 1;
    QTest::newRow("Chinese last") << 1 << 1 << 1 << 2 << true << 3 << 2000 << 1 << 1;
    QTest::newRow("Chinese count 0") << 1 << 1 << 0 << 2 << true << 3 << 2000 << 1 << 0;
    QTest::newRow("Chinese again") << 1 << 1 << 2 << 3 << true << 2 << 3000 << 1 << 1;
    QTest::newRow("no pause") << 1 << 5 << 4 << 0 << true << 2 << 0 << 5 << 3;
}

void TestClipRouting::repetitionRule() {
    QFETCH(int, kind);
    RepetitionInput in;
    in.justPlayed = ClipKind(kind);
    QFETCH(int, foreign);
    QFETCH(int, chinese);
    QFETCH(int, pause);
    QFETCH(bool, speakChinese);
    in.foreignCount = foreign;
    in.chineseCount = chinese;
    in.pauseSeconds = pause;
    in.speakChinese = speakChinese;
    const RepetitionStep step = nextRepetitionStep(in);
    QTEST(step.timer, "timer");
    QTEST(step.intervalMs, "interval");
    QTEST(step.foreignCount, "foreignAfter");
    QTEST(step.chineseCount, "chineseAfter");
}

void TestClipRouting::automaticChain_data() {
    QTest::addColumn<int>("foreign");
    QTest::addColumn<int>("chinese");
    QTest::addColumn<int>("pause");
    QTest::addColumn<bool>("speakChinese");
    // The clips of two items and the intervals of the steps that led to them.
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<QList<int>>("intervals");
    QTest::newRow("foreign x2, Chinese x1, 2 s")
        << 2 << 1 << 2 << true << QStringList{"F1", "F1", "C1", "F2"} << QList<int>{1, 2000, 2000, 1};
    QTest::newRow("foreign x1, Chinese x2, 3 s")
        << 1 << 2 << 3 << true << QStringList{"F1", "C1", "C1", "F2"} << QList<int>{1, 3000, 3000, 1};
    QTest::newRow("foreign x3, Chinese off, 1 s")
        << 3 << 1 << 1 << false << QStringList{"F1", "F1", "F1", "F2"} << QList<int>{1, 1000, 1000, 1};
}

void TestClipRouting::automaticChain() {
    QFETCH(int, foreign);
    QFETCH(int, chinese);
    QFETCH(int, pause);
    QFETCH(bool, speakChinese);
    QFETCH(QStringList, played);
    QFETCH(QList<int>, intervals);
    const QString section = QStringLiteral("WordSteno");
    ini_->writeInteger(section, QStringLiteral("QvSpeakCiShu"), foreign);
    ini_->writeInteger(section, QStringLiteral("ChiSpeakCiShu"), chinese);
    ini_->writeInteger(section, QStringLiteral("JGTime"), pause);
    ini_->writeBool(section, QStringLiteral("SpeakChinese"), speakChinese);
    FakeList list(3);
    AutoSpeakChain chain(list, optionsOf(*ini_, section));
    ClipRouter router([&chain]() -> ClipEndListener* { return &chain; });
    chain.start();
    QVERIFY(chain.running());
    QList<int> seen;
    while (list.played.size() < played.size()) {
        const int n = armed(chain);
        if (n == 3) {
            // The move to the next item waits one pause too.
            QCOMPARE(chain.timer(3)->interval(), pause * 1000);
            fire(chain);
            continue;
        }
        QVERIFY2(n > 0, qPrintable(list.played.join(' ')));
        seen << fire(chain);
        router.ClipFinished(list.lastId);
    }
    QCOMPARE(list.played, played);
    QCOMPARE(seen, intervals);
}

void TestClipRouting::endOfListStopsOrLoops() {
    const QString section = QStringLiteral("MiniWord");
    ini_->writeInteger(section, QStringLiteral("QvSpeakCiShu"), 1);
    ini_->writeBool(section, QStringLiteral("SpeakChinese"), false);
    FakeList list(2);
    AutoSpeakChain chain(list, optionsOf(*ini_, section));
    QSignalSpy ended(&chain, &AutoSpeakChain::reachedEnd);
    chain.start();
    for (int i = 0; i < 4 && ended.isEmpty(); ++i) {
        fire(chain);  // the clip
        chain.clipFinished(list.lastId);
        fire(chain);  // the move
    }
    QCOMPARE(list.played, QStringList({"F1", "F2"}));
    QCOMPARE(ended.size(), 1);
    QCOMPARE(armed(chain), 0);
    chain.stop();  // what the module's stop does on reachedEnd()

    // Looping: after the last item comes the first.
    ini_->writeBool(section, QStringLiteral("LoopSpeak"), true);
    list.played.clear();
    chain.start();
    fire(chain);
    chain.clipFinished(list.lastId);
    fire(chain);
    QCOMPARE(list.item, 1);
    fire(chain);
    QCOMPARE(list.played, QStringList({"F2", "F1"}));
    QCOMPARE(ended.size(), 1);
}

void TestClipRouting::onlyItsOwnClipsNaturalEndMovesTheChain() {
    media::VirtualAudioDevice device;
    media::SoundPlay play(device);
    const QByteArray clip = test::wavBytes(test::sineTone(44100, 1, 100, 440.0));
    FakeList list(3, &play, clip);
    AutoSpeakChain chain(list, optionsOf(*ini_, QStringLiteral("Sentence")));
    ClipRouter router([&chain]() -> ClipEndListener* { return &chain; });
    router.attach(play);
    chain.start();
    fire(chain);
    // The module plays another clip itself (the learner pressed 发 音): the chain's clip is replaced,
    // and neither that nor the stop of the new one is a step.
    play.loadMemory(media::SoundPlay::kWordPlayer, clip);
    const quint64 own = play.play(media::SoundPlay::kWordPlayer);
    play.stop(media::SoundPlay::kWordPlayer);
    QCoreApplication::processEvents();
    QVERIFY(own != list.lastId);
    QCOMPARE(armed(chain), 0);
    // A clip of the chain that runs out moves it on, exactly once.
    fire(chain);
    QCOMPARE(armed(chain), 0);
    chain.start();  // already running: nothing changes
    QCOMPARE(armed(chain), 0);
    chain.stop();
    chain.start();
    fire(chain);
    device.advance(150);
    QCoreApplication::processEvents();
    QCOMPARE(armed(chain), 1);
    QCOMPARE(chain.foreignCount(), 2);
}

void TestClipRouting::routerPassesTheWordPlayersEnds() {
    RecordingListener listener;
    media::VirtualAudioDevice device;
    media::SoundPlay play(device);
    ClipRouter router([&listener]() -> ClipEndListener* { return &listener; });
    router.attach(play);
    const QByteArray clip = test::wavBytes(test::sineTone(44100, 1, 100, 440.0));
    play.loadMemory(2, clip);
    play.loadMemory(3, clip);
    play.play(2);
    const quint64 id = play.play(3);
    device.advance(150);
    QCoreApplication::processEvents();
    QCOMPARE(listener.ends, QList<quint64>{id});
    // A clip that cannot be loaded still ends, so a chain never waits forever.
    play.loadMemory(3, QByteArray("not a sound"));
    const quint64 bad = play.play(3);
    QCoreApplication::processEvents();
    QCOMPARE(listener.ends, (QList<quint64>{id, bad}));
}

void TestClipRouting::onlyANaturalEndIsRouted_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<bool>("routed");
    // how: 0 runs out, 1 stop, 2 close, 3 a new load, 4 played again
    QTest::newRow("runs out") << 0 << true;
    QTest::newRow("stopped") << 1 << false;
    QTest::newRow("closed") << 2 << false;
    QTest::newRow("replaced by a load") << 3 << false;
    QTest::newRow("replaced by a new play") << 4 << false;
}

// Nothing but the play id tells the listener which clip ended: there is no flag to set first, and
// a clip that did not run out never reaches the listener, whoever ended it.
void TestClipRouting::onlyANaturalEndIsRouted() {
    QFETCH(int, how);
    QFETCH(bool, routed);
    RecordingListener listener;
    media::VirtualAudioDevice device;
    media::SoundPlay play(device);
    ClipRouter router([&listener]() -> ClipEndListener* { return &listener; });
    router.attach(play);
    const QByteArray clip = test::wavBytes(test::sineTone(44100, 1, 100, 440.0));
    constexpr int word = media::SoundPlay::kWordPlayer;
    play.loadMemory(word, clip);
    const quint64 id = play.play(word);
    device.advance(50);
    QCoreApplication::processEvents();
    quint64 next = 0;
    switch (how) {
        case 1:
            play.stop(word);
            break;
        case 2:
            play.close(word);
            break;
        case 3:
            play.loadMemory(word, clip);
            break;
        case 4:
            next = play.play(word);
            break;
    }
    device.advance(150);
    QCoreApplication::processEvents();
    QCOMPARE(listener.ends.contains(id), routed);
    // The play that replaced it is a clip of its own and ends naturally in turn.
    if (next) QCOMPARE(listener.ends, QList<quint64>{next});
    if (!routed && !next) QVERIFY(listener.ends.isEmpty());
}

void TestClipRouting::stopCancelsEveryPendingStep() {
    FakeList list(3);
    AutoSpeakChain chain(list, optionsOf(*ini_, QStringLiteral("WordSteno")));
    QSignalSpy running(&chain, &AutoSpeakChain::runningChanged);
    chain.start();
    fire(chain);
    chain.clipFinished(list.lastId);
    QCOMPARE(armed(chain), 1);
    chain.stop();
    QCOMPARE(armed(chain), 0);
    QVERIFY(!chain.running());
    // The end of the clip that was sounding when playback stopped is not a step either.
    chain.clipFinished(list.lastId);
    QCOMPARE(armed(chain), 0);
    QCOMPARE(running.size(), 2);
}

QTEST_MAIN(TestClipRouting)
#include "tst_clip_routing.moc"
