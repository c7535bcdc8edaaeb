/*
 * Plays short generated tones through SoundPlay on a virtual audio device and checks when their
 * end is reported, which samples reached the device and how waveforms are drawn. The device's time
 * moves when a test advances it, so lengths are checked to within a few milliseconds without real
 * waiting. The stopped signal of a player comes through the event loop: a test advances the clock,
 * lets events run, then reads the spy. Waveform analysis does not follow that clock and is awaited
 * in real time.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "media/sound_play.h"
#include "media/sound_recorder.h"
#include "media/virtual_audio_device.h"
#include "media/waveform.h"
#include "test_sounds.h"
#include "virtual_time.h"

using namespace qv;
using namespace qv::media;

namespace {

// Advances virtual time one millisecond at a time until `player` reports its end; returns the
// virtual time of the notification, or -1 when none came within `limitMs`.
double runUntilStopped(VirtualAudioDevice& device, QSignalSpy& spy, int limitMs) {
    return test::RunUntilSignal(device, spy, limitMs);
}

}  // namespace

class TestSoundPlay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void naturalEndNotifiesOnceWhenTheLastSampleIsPlayed();
    void stopAndCloseNotifyOnceAndOnlyWhilePlaying();
    void replayAfterTheEndPlaysAgain();
    void mutedClipIsSilentButTakesItsFullLength();
    void volumeScalesTheSamples();
    void tempoChangesLengthByTheExactFactorAndKeepsPitch_data();
    void tempoChangesLengthByTheExactFactorAndKeepsPitch();
    void unreadableClipStillReportsItsEnd();
    void playersAreIndependent();
    void waveformColumns_data();
    void waveformColumns();
    void scaledWaveformFollowsTheLength();
    void waveformBitmapFollowsTheSound();

private:
    // Stereo WAV at 44,100 Hz, the format in which the device records samples, so lengths can be
    // compared exactly.
    QByteArray clipWav(int ms, double hz = 440.0) { return test::wavBytes(test::sineTone(44100, 2, ms, hz)); }

    // Declared in order of dependency: the player is built on the device and the spy watches the
    // player, so destruction in reverse order is the valid one.
    std::unique_ptr<VirtualAudioDevice> device_;
    std::unique_ptr<SoundPlay> play_;
    std::unique_ptr<QSignalSpy> stopped_;
};

void TestSoundPlay::initTestCase() {
    // No sound server for this process, whatever the machine has.
    qputenv("PULSE_SERVER", "unix:/nonexistent/quorvel-no-sound");
}

// Qt Test calls this before each test function and again before each data row, so clock,
// recordings and signal counts do not carry over.
void TestSoundPlay::init() {
    device_ = std::make_unique<VirtualAudioDevice>();
    play_ = std::make_unique<SoundPlay>(*device_);
    stopped_ = std::make_unique<QSignalSpy>(play_.get(), &SoundPlay::stopped);
}

// Spy first, device last: the player was given a reference to the device and must not outlive it.
void TestSoundPlay::cleanup() {
    stopped_.reset();
    play_.reset();
    device_.reset();
}

void TestSoundPlay::naturalEndNotifiesOnceWhenTheLastSampleIsPlayed() {
    QCOMPARE(play_->status(3), int(SoundPlay::Empty));
    QVERIFY(play_->loadMemory(3, test::mp3Bytes(test::sineTone(22050, 1, 300, 440.0))));
    QCOMPARE(play_->status(3), int(SoundPlay::Loaded));
    play_->play(3);
    QCOMPARE(play_->status(3), int(SoundPlay::Playing));
    // Stops 2 ms short of the 300 ms clip. Events are processed before the count is read, as an
    // early notification might otherwise still be waiting in the queue.
    device_->advance(298);
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 0);
    // The result is a point on the device's clock, not a duration. It equals the clip length here
    // because playback began before the clock had moved.
    const double at = runUntilStopped(*device_, *stopped_, 100);
    QVERIFY(qAbs(at - 300.0) <= 1.0);
    QCOMPARE(stopped_->count(), 1);
    QCOMPARE(stopped_->at(0).at(0).toInt(), 3);
    QCOMPARE(play_->status(3), int(SoundPlay::Loaded));
    // The 22,050 Hz mono clip reached the device as 44,100 Hz stereo of the same length.
    QVERIFY(qAbs(double(device_->record(3).samples.size()) / 2 - 13230) <= 2);
    // One more second of silence must not bring a second notification.
    device_->advance(1000);
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 1);
}

void TestSoundPlay::stopAndCloseNotifyOnceAndOnlyWhilePlaying() {
    QVERIFY(play_->loadMemory(3, clipWav(500)));
    play_->stop(3);  // loaded, not started: nothing to report
    play_->play(3);
    device_->advance(100);
    play_->stop(3);
    // The notification comes from the event loop, after the caller's own steps.
    QCOMPARE(stopped_->count(), 0);
    // The status changes at once inside stop(), while the signal waits for the event loop; code
    // after stop() can rely on the first but not on the second.
    QCOMPARE(play_->status(3), int(SoundPlay::Loaded));
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 1);
    // A second stop() finds the player no longer playing and adds nothing to the count.
    play_->stop(3);
    device_->advance(1000);
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 1);
    QVERIFY(device_->record(3).stopped);

    play_->play(3);
    device_->advance(50);
    // Closing during playback counts as an end too: the count goes from 1 to 2 although the player
    // is already Empty when the signal arrives.
    play_->close(3);
    QCOMPARE(play_->status(3), int(SoundPlay::Empty));
    device_->advance(1000);
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 2);
    play_->play(3);  // nothing loaded any more
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 2);
}

void TestSoundPlay::replayAfterTheEndPlaysAgain() {
    QVERIFY(play_->loadMemory(3, test::mp3Bytes(test::sineTone(44100, 2, 200, 440.0))));
    play_->play(3);
    // The helper returns -1 when no signal comes, so a positive time proves that the first run
    // ended.
    QVERIFY(runUntilStopped(*device_, *stopped_, 400) > 0);
    play_->play(3);
    // The clock already stands near 200 ms here, so the second run is measured from this point.
    // Reading it after play() costs nothing, as play() does not advance it.
    const double start = device_->nowMs();
    const double end = runUntilStopped(*device_, *stopped_, 400);
    QVERIFY(qAbs(end - start - 200) <= 1.0);
    QCOMPARE(stopped_->count(), 2);
    QCOMPARE(device_->voicesStarted(3), 2);
}

void TestSoundPlay::mutedClipIsSilentButTakesItsFullLength() {
    QVERIFY(play_->loadMemory(3, clipWav(400)));
    play_->setVolume(3, 0);
    play_->play(3);
    const double at = runUntilStopped(*device_, *stopped_, 600);
    QVERIFY(qAbs(at - 400.0) <= 1.0);
    const auto& rec = device_->record(3);
    // 400 ms at 44,100 Hz is 17,640 frames, or 35,280 interleaved samples. Volume 0 has to send
    // that many zeros rather than skip the clip, or its end would come too early.
    QCOMPARE(rec.samples.size(), size_t(44100 * 400 / 1000 * 2));
    QVERIFY(std::all_of(rec.samples.begin(), rec.samples.end(), [](float s) { return s == 0.0f; }));
}

void TestSoundPlay::volumeScalesTheSamples() {
    QVERIFY(play_->loadMemory(1, clipWav(300)));
    play_->setVolume(1, 50);
    play_->play(1);
    runUntilStopped(*device_, *stopped_, 500);
    // A sine with peak 0.25 has an RMS of 0.25 / √2, about 0.177; that is the level expected at
    // volume 50.
    QVERIFY(qAbs(test::rms(device_->record(1).samples) - 0.25 / std::sqrt(2.0)) < 0.005);
}

// Tempo is a change of speed in percent, so 0 is the normal speed and negative values make the
// clip longer. Both file formats are covered at -50 and +50.
void TestSoundPlay::tempoChangesLengthByTheExactFactorAndKeepsPitch_data() {
    QTest::addColumn<int>("tempo");
    QTest::addColumn<bool>("mp3");
    QTest::newRow("-50 wav") << -50 << false;
    QTest::newRow("+50 wav") << 50 << false;
    QTest::newRow("-50 mp3") << -50 << true;
    QTest::newRow("+50 mp3") << 50 << true;
    QTest::newRow("-20 mp3") << -20 << true;
    QTest::newRow("+25 wav") << 25 << false;
    QTest::newRow("0 wav") << 0 << false;
}

void TestSoundPlay::tempoChangesLengthByTheExactFactorAndKeepsPitch() {
    QFETCH(int, tempo);
    QFETCH(bool, mp3);
    const int ms = 400;
    const PcmBuffer tone = test::sineTone(44100, 2, ms, 500.0);
    QVERIFY(play_->loadMemory(3, mp3 ? test::mp3Bytes(tone) : test::wavBytes(tone)));
    play_->setTempo(3, tempo);
    QCOMPARE(play_->tempo(3), tempo);
    play_->play(3);
    // Speed becomes (100 + tempo) percent and the length shrinks by the same factor: -50 gives 800
    // ms, +25 gives 320 ms, +50 about 267 ms.
    const double expected = ms * 100.0 / (100.0 + tempo);
    const double at = runUntilStopped(*device_, *stopped_, int(expected) + 200);
    QVERIFY2(qAbs(at - expected) <= 3.0,
             qPrintable(QStringLiteral("ended at %1 ms, expected %2").arg(at).arg(expected)));
    const auto& samples = device_->record(3).samples;
    // Leave out the edges, where the time stretcher fades in and out.
    const std::vector<float> middle(samples.begin() + qsizetype(samples.size() / 5),
                                    samples.end() - qsizetype(samples.size() / 5));
    // Plain faster playback would raise the pitch with the speed, to 750 Hz at +50. Staying within
    // 10 Hz of 500 shows that the sound was stretched, not resampled.
    const double hz = test::zeroCrossingHz(middle, 2, 44100);
    QVERIFY2(qAbs(hz - 500.0) < 10.0, qPrintable(QStringLiteral("pitch %1 Hz").arg(hz)));
}

// A failed load leaves the player Empty, yet play() still sends stopped, so a caller waiting for
// the end is not left hanging. This differs from a player emptied by close(), where play() stays
// silent.
void TestSoundPlay::unreadableClipStillReportsItsEnd() {
    QVERIFY(!play_->loadMemory(3, QByteArray(300, 'x')));
    QCOMPARE(play_->status(3), int(SoundPlay::Empty));
    play_->play(3);
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 1);
    // The notification came without the device: no voice was started for this player.
    QVERIFY(!device_->hasRecord(3));
    QVERIFY(!play_->loadFile(3, QStringLiteral("/nonexistent/clip.mp3")));
    play_->play(3);
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 2);
}

void TestSoundPlay::playersAreIndependent() {
    QVERIFY(play_->loadMemory(1, clipWav(200, 300.0)));
    QVERIFY(play_->loadMemory(3, clipWav(400, 600.0)));
    play_->play(1);
    play_->play(3);
    // Both players run on the same clock. The first ends at 200 ms, and the second wait goes on
    // from there to 400 ms, again as a time on the clock.
    const double first = runUntilStopped(*device_, *stopped_, 600);
    QVERIFY(qAbs(first - 200) <= 1.0);
    QCOMPARE(stopped_->last().at(0).toInt(), 1);
    QCOMPARE(play_->status(3), int(SoundPlay::Playing));
    const double second = runUntilStopped(*device_, *stopped_, 600);
    QVERIFY(qAbs(second - 400) <= 1.0);
    QCOMPARE(stopped_->last().at(0).toInt(), 3);
    // Recordings are kept per player, so a mix-up of the two clips would show as the wrong
    // frequency.
    QVERIFY(qAbs(test::zeroCrossingHz(device_->record(1).samples, 2, 44100) - 300.0) < 3.0);
    QVERIFY(qAbs(test::zeroCrossingHz(device_->record(3).samples, 2, 44100) - 600.0) < 3.0);
}

// Width is duration / scale × 350, rounded: 405 ms of 3500 gives 40.5, hence 41. The result is
// kept between 1 and 350, so 1 ms (0.1 column) still gets one column and 9000 ms gets no more than
// the full width. A scale of 0 means no scale.
void TestSoundPlay::waveformColumns_data() {
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<int>("scaleMs");
    QTest::addColumn<int>("columns");  // of 350
    QTest::newRow("no scale: the whole width") << qint64(400) << 0 << 350;
    QTest::newRow("a tenth of the scale") << qint64(350) << 3500 << 35;
    QTest::newRow("rounded") << qint64(405) << 3500 << 41;
    QTest::newRow("the scale") << qint64(3500) << 3500 << 350;
    QTest::newRow("longer: squeezed into the width") << qint64(9000) << 3500 << 350;
    QTest::newRow("a click: one column") << qint64(1) << 3500 << 1;
    QTest::newRow("empty: one column") << qint64(0) << 3500 << 1;
}

void TestSoundPlay::waveformColumns() {
    QFETCH(qint64, durationMs);
    QFETCH(int, scaleMs);
    // QTEST reads the expected value from the named column itself, which is why columns is not
    // fetched above.
    QTEST(qv::media::WaveformColumns(durationMs, 350, scaleMs), "columns");
}

// On a common scale two sounds are drawn as long as they are heard: the tempo counts too.
void TestSoundPlay::scaledWaveformFollowsTheLength() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("model.wav"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(test::wavBytes(test::sineTone(44100, 1, 700, 500.0)));
    f.close();
    QSignalSpy ready(play_.get(), &SoundPlay::WaveformReady);
    // The 700 ms clip lasts 700, 500 and 1000 ms at these tempos (700 × 100 / 140 = 500), which on
    // a 3500 ms scale of 350 columns is 70, 50 and 100.
    for (const auto& [tempo, columns] : {std::pair{0, 70}, std::pair{40, 50}, std::pair{-30, 100}}) {
        QVERIFY(play_->loadFile(1, path));
        play_->setTempo(1, tempo);
        // The spy is emptied in each round so that at(0) below is the answer to this round's
        // analysis.
        ready.clear();
        play_->analyzeWaveform(1, 350, 3500);
        // wait() counts signals that arrive while it runs, so the result has to come through the
        // event loop after analyzeWaveform() has returned. The limit is five seconds of real time.
        QVERIFY(ready.wait(5000));
        QCOMPARE(ready.at(0).at(1).toInt(), columns);
        QCOMPARE(play_->waveformBitmap(1, QSize(columns, 40)).size(), QSize(columns, 40));
    }
}

void TestSoundPlay::waveformBitmapFollowsTheSound() {
    // Loud for the first half, silent for the second.
    PcmBuffer pcm = test::sineTone(44100, 1, 400, 1000.0, 0.8f);
    // The clip is mono, so half the samples are half the time: 200 ms of tone, then 200 ms of
    // zeros.
    std::fill(pcm.samples.begin() + qsizetype(pcm.samples.size() / 2), pcm.samples.end(), 0.0f);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("model.wav"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(test::wavBytes(pcm));
    f.close();
    QVERIFY(play_->loadFile(1, path));
    play_->setWaveformColors(1, Qt::white, Qt::black);
    QSignalSpy ready(play_.get(), &SoundPlay::WaveformReady);
    // Without a scale the 400 ms fill all 200 columns, 2 ms each. The sound therefore ends at
    // column 100.
    play_->analyzeWaveform(1, 200);
    QVERIFY(ready.wait(5000));
    QCOMPARE(ready.at(0).at(0).toInt(), 1);
    QCOMPARE(ready.at(0).at(1).toInt(), 200);

    // An odd height gives a true middle row, 50, with 50 rows on either side.
    const QImage image = play_->waveformBitmap(1, QSize(200, 101));
    QCOMPARE(image.size(), QSize(200, 101));
    // Returns the first and last black row of a column, or -1 for both if it has none.
    auto inkRows = [&image](int x) {
        int top = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == QColor(Qt::black)) {
                if (top < 0) top = y;
                bottom = y;
            }
        return std::pair{top, bottom};
    };
    // Peak 0.8 of 50 rows is 40, so ink runs from row 10 to row 90. Each column spans two full
    // periods of the 1000 Hz tone and so holds both its highest and lowest point.
    for (int x : {5, 50, 95}) {
        const auto [top, bottom] = inkRows(x);
        QVERIFY2(qAbs(top - 10) <= 1 && qAbs(bottom - 90) <= 1,
                 qPrintable(QStringLiteral("x=%1: %2..%3").arg(x).arg(top).arg(bottom)));
    }
    // Silence is drawn as a line one row thick in the middle, not left blank. The columns checked
    // keep clear of the change at 100.
    for (int x : {105, 150, 199}) {
        const auto [top, bottom] = inkRows(x);
        QCOMPARE(top, 50);
        QCOMPARE(bottom, 50);
    }
    QCOMPARE(image.pixelColor(150, 5), QColor(Qt::white));
}

// Provides the application object whose event loop delivers stopped and WaveformReady; without it
// the spies would wait in vain.
QTEST_MAIN(TestSoundPlay)
#include "tst_sound_play.moc"
