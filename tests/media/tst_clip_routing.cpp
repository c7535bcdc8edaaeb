#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/auto_speak_host.h"
#include "app/clip_router.h"
#include "app/repetition_rule.h"
#include "app/shell_state.h"
#include "media/sound_play.h"
#include "media/virtual_audio_device.h"
#include "mocks/temp_program_folder.h"
#include "platform/ini_file.h"
#include "test_sounds.h"

using namespace qv;

namespace {

// A module that plays its list automatically and also has a clip hook, as seen by the router.
class FakeModule : public QObject, public AutoSpeakHost, public ClipFinishedHook {
public:
    explicit FakeModule(QString section) : section_(std::move(section)) {
        for (QTimer& t : timers) t.setSingleShot(true);
    }
    QString autoSpeakSection() const override { return section_; }
    bool autoSpeakPageShown() const override { return pageZero; }
    AutoSpeakState& autoSpeakState() override { return state; }
    QTimer* autoSpeakTimer(int number) override { return &timers[number - 1]; }
    void clipFinished() override { ++hookCalls; }

    // The armed step timer (1..3), or 0 when none is armed.
    int armed() const {
        int found = 0;
        for (int i = 0; i < 3; ++i)
            if (timers[i].isActive()) found = found ? -1 : i + 1;
        return found;
    }
    void disarm() {
        for (QTimer& t : timers) t.stop();
    }

    bool pageZero = true;
    AutoSpeakState state;
    QTimer timers[3];
    int hookCalls = 0;

private:
    QString section_;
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
    void routingByModuleCode_data();
    void routingByModuleCode();
    void sentenceSkipFlagSwallowsOneNotification();
    void settingsComeFromTheModulesSection();
    void onlyTheWordPlayerIsRouted();

private:
    std::unique_ptr<test::TempProgramFolder> folder_;
    std::unique_ptr<IniFile> ini_;
    std::unique_ptr<ShellState> shell_;
    std::unique_ptr<FakeModule> module_;
    std::unique_ptr<ClipRouter> router_;
};

void TestClipRouting::init() {
    folder_ = std::make_unique<test::TempProgramFolder>();
    ini_ = std::make_unique<IniFile>(folder_->path(QStringLiteral("Config.ini")));
    shell_ = std::make_unique<ShellState>();
    module_ = std::make_unique<FakeModule>(QStringLiteral("WordSteno"));
    router_ =
        std::make_unique<ClipRouter>(*shell_, *ini_, [this] { return static_cast<QObject*>(module_.get()); });
}

void TestClipRouting::cleanup() {
    router_.reset();
    module_.reset();
    shell_.reset();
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
    // The clips of one word, then the move: "F" foreign, "C" Chinese, "N" next row.
    QTest::addColumn<QString>("steps");
    QTest::newRow("foreign x2, Chinese x1, 2 s") << 2 << 1 << 2 << true << "FFCN";
    QTest::newRow("foreign x1, Chinese x2, 3 s") << 1 << 2 << 3 << true << "FCCN";
    QTest::newRow("foreign x3, Chinese off, 1 s") << 3 << 1 << 1 << false << "FFFN";
    QTest::newRow("defaults") << 1 << 1 << 2 << true << "FCN";
}

void TestClipRouting::automaticChain() {
    QFETCH(int, foreign);
    QFETCH(int, chinese);
    QFETCH(int, pause);
    QFETCH(bool, speakChinese);
    QFETCH(QString, steps);
    ini_->writeInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), pause);
    ini_->writeBool(QStringLiteral("WordSteno"), QStringLiteral("SpeakChinese"), speakChinese);
    shell_->moduleCode = 4;
    shell_->autoPlay = true;
    module_->state.foreignCount = foreign;
    module_->state.chineseCount = chinese;
    // The first foreign clip is played by the frame itself; each clip's end then arms the next step.
    for (int i = 1; i < steps.size(); ++i) {
        module_->state.lastClip = steps[i - 1] == 'F' ? ClipKind::Foreign : ClipKind::Chinese;
        router_->ClipFinished();
        const int expected = steps[i] == 'F' ? 1 : steps[i] == 'C' ? 2 : 3;
        QCOMPARE(module_->armed(), expected);
        QCOMPARE(module_->timers[expected - 1].interval(), pause * 1000);
        module_->disarm();
    }
}

void TestClipRouting::routingByModuleCode_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("autoPlay");
    QTest::addColumn<bool>("pageZero");
    QTest::addColumn<int>("armed");
    QTest::addColumn<int>("hookCalls");
    QTest::newRow("word module") << 4 << true << true << 2 << 0;
    QTest::newRow("word module, other page") << 4 << true << false << 0 << 0;
    QTest::newRow("mini window, any page") << 6 << true << false << 2 << 0;
    QTest::newRow("sentence module") << 7 << true << true << 2 << 0;
    QTest::newRow("sentence module, other page") << 7 << true << false << 0 << 0;
    QTest::newRow("MP3 making") << 9 << true << true << 0 << 1;
    QTest::newRow("reading translation") << 10 << true << true << 0 << 1;
    QTest::newRow("other module") << 5 << true << true << 0 << 0;
    QTest::newRow("no module") << 0 << true << true << 0 << 0;
    for (int code : {4, 6, 7, 9, 10})
        QTest::newRow(qPrintable(QStringLiteral("auto-play clear, code %1").arg(code)))
            << code << false << true << 0 << 0;
}

void TestClipRouting::routingByModuleCode() {
    QFETCH(int, code);
    QFETCH(bool, autoPlay);
    QFETCH(bool, pageZero);
    shell_->moduleCode = code;
    shell_->autoPlay = autoPlay;
    module_->pageZero = pageZero;
    module_->state = AutoSpeakState{ClipKind::Foreign, 1, 1, false};
    router_->ClipFinished();
    QTEST(module_->armed(), "armed");
    QTEST(module_->hookCalls, "hookCalls");
    QCOMPARE(module_->state.foreignCount, 1);
}

void TestClipRouting::sentenceSkipFlagSwallowsOneNotification() {
    shell_->moduleCode = 7;
    shell_->autoPlay = true;
    module_->state = AutoSpeakState{ClipKind::Foreign, 3, 1, true};
    router_->ClipFinished();
    QCOMPARE(module_->armed(), 0);
    QVERIFY(!module_->state.skipNextClipEnd);
    QCOMPARE(module_->state.foreignCount, 3);
    router_->ClipFinished();
    QCOMPARE(module_->armed(), 1);
    QCOMPARE(module_->state.foreignCount, 2);
}

void TestClipRouting::settingsComeFromTheModulesSection() {
    module_ = std::make_unique<FakeModule>(QStringLiteral("MiniWord"));
    ini_->writeInteger(QStringLiteral("WordSteno"), QStringLiteral("JGTime"), 9);
    ini_->writeInteger(QStringLiteral("MiniWord"), QStringLiteral("JGTime"), 3);
    ini_->writeBool(QStringLiteral("MiniWord"), QStringLiteral("SpeakChinese"), false);
    shell_->moduleCode = 6;
    shell_->autoPlay = true;
    router_->ClipFinished();
    QCOMPARE(module_->armed(), 3);
    QCOMPARE(module_->timers[2].interval(), 3000);
    // Without the keys: two seconds, and the Chinese clip follows.
    ini_->writeString(QStringLiteral("MiniWord"), QStringLiteral("JGTime"), QString());
    module_ = std::make_unique<FakeModule>(QStringLiteral("Sentence"));
    shell_->moduleCode = 7;
    router_->ClipFinished();
    QCOMPARE(module_->armed(), 2);
    QCOMPARE(module_->timers[1].interval(), 2000);
}

void TestClipRouting::onlyTheWordPlayerIsRouted() {
    media::VirtualAudioDevice device;
    media::SoundPlay play(device);
    router_->attach(play);
    shell_->moduleCode = 9;
    shell_->autoPlay = true;
    const QByteArray clip = test::wavBytes(test::sineTone(44100, 1, 100, 440.0));
    play.loadMemory(2, clip);
    play.loadMemory(3, clip);
    play.play(2);
    play.play(3);
    device.advance(150);
    QCoreApplication::processEvents();
    QCOMPARE(module_->hookCalls, 1);
    play.play(3);
    play.stop(3);
    QCoreApplication::processEvents();
    QCOMPARE(module_->hookCalls, 2);
}

QTEST_MAIN(TestClipRouting)
#include "tst_clip_routing.moc"
