// The program's sound devices opened when first needed: on a stand-in library that blocks until the
// test lets it go, on the devices linked in, on the real sound library of the program folder
// (QUORVEL_PLUGIN_DIR, set by the test run) and on a folder without it. The test run has no
// sound server, so the real devices have no output.
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>

#include "media/qt_audio_device.h"
#include "media/sound_play.h"
#include "media/sound_recorder.h"
#include "media/system_audio.h"
#include "platform/plugin_library.h"
#include "test_sounds.h"

using namespace qv;
using namespace qv::media;

namespace {

QByteArray clipWav(int ms) {
    return test::wavBytes(test::sineTone(44100, 2, ms, 440.0));
}

// A library whose opening waits for the test: it says when it has begun and on which thread.
struct Gate {
    QSemaphore entered, release;
    std::atomic<int> opens{0};
    std::atomic<QThread*> thread{nullptr};
} gate;

class NoVoice : public OutputVoice {
public:
    void start() override {}
    void stop() override {}
};

class FakeDevices : public SystemAudioDevices, public AudioOutput, public AudioInput {
public:
    AudioOutput* output() override { return this; }
    AudioInput& input() override { return *this; }

    DeviceFormat outputFormat() const override { return {48000, 1}; }
    std::unique_ptr<OutputVoice> createVoice(std::shared_ptr<PlaybackStream> stream, int tag,
                                             std::function<void()>) override {
        tags << tag;
        channels << stream->channels();
        return std::make_unique<NoVoice>();
    }
    QStringList inputDeviceNames() const override { return {QStringLiteral("话筒")}; }
    bool isAccessible(int device) const override { return device == 0; }
    QStringList inputChannelNames(int) const override { return {QStringLiteral("Default")}; }
    int currentInputChannel(int) const override { return 0; }
    bool hasChannelVolume(int, int) const override { return false; }
    int channelVolume(int, int) const override { return 0; }
    void setChannelVolume(int, int, int) override {}
    std::unique_ptr<CaptureSession> startCapture(int, int, DeviceFormat, SampleSink) override {
        return nullptr;
    }

    QList<int> tags, channels;
};

FakeDevices* lastFake = nullptr;

SystemAudioDevices* openGated(FrameConversionMaker) {
    gate.thread = QThread::currentThread();
    ++gate.opens;
    gate.entered.release();
    gate.release.tryAcquire(1, 10000);  // bounded, so that an opening on the caller's thread fails the test
    return lastFake = new FakeDevices;
}

constexpr SystemAudioApi kGatedApi{&openGated};

// Sets QUORVEL_PLUGIN_DIR for one scope.
struct PluginDir {
    explicit PluginDir(const QString& dir) : old(qgetenv("QUORVEL_PLUGIN_DIR")) {
        qputenv("QUORVEL_PLUGIN_DIR", dir.toUtf8());
    }
    ~PluginDir() { qputenv("QUORVEL_PLUGIN_DIR", old); }
    QByteArray old;
};

}  // namespace

class TestSystemAudio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(qEnvironmentVariableIsSet("QUORVEL_PLUGIN_DIR"), "run through ctest"); }

    void preparingOpensOnTheDevicesThreadAndReturnsAtOnce() {
        DeferredSystemAudio audio(kGatedApi);
        SoundPlay play(audio.output());
        SoundRecorder recorder(audio.input(), audio.output());
        // Made at start, a player and a recorder open nothing; a loaded clip does not either.
        QVERIFY(play.loadMemory(3, clipWav(100)));
        QVERIFY(!audio.isOpen());
        QCOMPARE(gate.opens.load(), 0);

        play.prepareOutput();
        QVERIFY(gate.entered.tryAcquire(1, 10000));
        // The opening is under way on a thread of its own; the caller went on.
        QVERIFY(!audio.isOpen());
        QVERIFY(gate.thread.load() != QThread::currentThread());
        QCOMPARE(gate.thread.load()->objectName(), QStringLiteral("sound devices"));
        audio.prepare();
        gate.release.release();

        // The first play waits for it and plays on the devices it opened, in their format.
        QVERIFY(play.play(3) != 0);
        QVERIFY(audio.isOpen());
        QVERIFY(!audio.isSilent());
        QCOMPARE(lastFake->tags, QList<int>{3});
        QCOMPARE(lastFake->channels, QList<int>{1});
        QCOMPARE(play.status(3), int(SoundPlay::Playing));
        QCOMPARE(recorder.inputDeviceCount(), 1);
        QCOMPARE(recorder.inputDeviceName(0), QStringLiteral("话筒"));
        QCOMPARE(gate.opens.load(), 1);
        // The thread runs on for the devices' events.
        QVERIFY(gate.thread.load()->isRunning());
    }

    void withoutPreparingTheFirstPlayOpensThem() {
        DeferredSystemAudio audio(kGatedApi);
        SoundPlay play(audio.output());
        QVERIFY(play.loadMemory(1, clipWav(100)));
        const int opensBefore = gate.opens.load();
        gate.release.release();  // the opening will not be held up
        play.play(1);
        QVERIFY(gate.entered.tryAcquire(1, 10000));
        QCOMPARE(gate.opens.load(), opensBefore + 1);
        QVERIFY(audio.isOpen());
        QCOMPARE(play.status(1), int(SoundPlay::Playing));
    }

    // The devices linked in and the program's own library, on a machine without a sound server:
    // sounds still load and start on the silent device, which runs them out in real time, and
    // nothing is recorded.
    void withoutAnOutputDeviceSoundsRunSilently_data() {
        QTest::addColumn<bool>("library");
        QTest::newRow("linked") << false;
        QTest::newRow("sound library") << true;
    }
    void withoutAnOutputDeviceSoundsRunSilently() {
        QFETCH(bool, library);
        PluginLibrary loader(QStringLiteral("quorvel_audio.so"));
        auto audio = library ? std::make_unique<DeferredSystemAudio>(loader)
                             : std::make_unique<DeferredSystemAudio>(LinkedQtAudio());
        SoundPlay play(audio->output());
        SoundRecorder recorder(audio->input(), audio->output());
        QVERIFY(play.loadMemory(3, clipWav(100)));
        QTest::ignoreMessage(QtWarningMsg, "No sound output device found: sounds run silently");
        play.play(3);
        QCOMPARE(play.status(3), int(SoundPlay::Playing));
        QVERIFY(audio->isSilent());
        QVERIFY(audio->error().isEmpty());
        QCOMPARE(recorder.inputDeviceCount(), 0);
        QCOMPARE(audio->startCapture(0, 0, {}, [](const float*, qint64) {}), nullptr);
        if (library)
            QCOMPARE(loader.path(),
                     QDir(qEnvironmentVariable("QUORVEL_PLUGIN_DIR")).filePath("quorvel_audio.so"));
        // The clip runs out on the wall clock, as it would at a device.
        QSignalSpy ended(&play, &SoundPlay::ended);
        QVERIFY(ended.wait(5000));
        QCOMPARE(play.status(3), int(SoundPlay::Loaded));
    }

    void aMissingLibraryIsToldOnceAndSoundsRunSilently() {
        QTemporaryDir empty;
        const QString folder = QDir::cleanPath(empty.path());
        PluginDir env(folder);
        PluginLibrary loader(QStringLiteral("quorvel_audio.so"));
        DeferredSystemAudio audio(loader);
        QStringList told;
        audio.setFailureNotice([&](const QString& message) { told << message; });
        SoundPlay play(audio.output());
        SoundRecorder recorder(audio.input(), audio.output());
        QVERIFY(play.loadMemory(2, clipWav(100)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The sound library cannot be loaded"));
        play.play(2);
        QCOMPARE(play.status(2), int(SoundPlay::Playing));
        QVERIFY(audio.isSilent());
        play.play(2);
        QCOMPARE(recorder.inputDeviceCount(), 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(told, QStringList{QStringLiteral(
                                       "找不到程序组件 quorvel_audio.so（查找过：%1），请重新安装 Quorvel。"
                                       "\n\n程序照常运行，但不能播放声音，也不能录音。")
                                       .arg(folder)});
        QCOMPARE(audio.error(), told[0].section(QLatin1Char('\n'), 0, 0));
    }
};

QTEST_MAIN(TestSystemAudio)
#include "tst_system_audio.moc"
