/*
 * Checks how SoundService plays clips and feedback sounds through a SoundPlay on a virtual device.
 * A clip is written to Temp\Sound.mp3 in a temporary program folder and played on kWordPlayer from
 * there, or from memory if the file cannot be written. The fixture builds folder, device, player,
 * recorder and service in that order and takes them down in reverse. The shared stopped_ spy
 * collects the end of every sound, and most tests measure the device time at which that signal
 * arrives.
 */
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include "media/sound_play.h"
#include "media/sound_recorder.h"
#include "media/sound_service.h"
#include "media/virtual_audio_device.h"
#include "mocks/temp_program_folder.h"
#include "test_sounds.h"
#include "virtual_time.h"

using namespace qv;
using namespace qv::media;

class TestSoundService : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clipGoesThroughTheTempFileOnTheWordPlayer();
    void newClipStopsTheOldOneWhichNotifiesOnce();
    void unwritableTempFileFallsBackToMemory_data();
    void unwritableTempFileFallsBackToMemory();
    void emptyClipPlaysNothingButReportsItsEnd();
    void stopClipClosesTheWordPlayer();
    void feedbackSoundsPlayWhenTheFileExists();
    void everyClipHidesTheSpectrum();

private:
    // Returns device time, not a duration: tests that have already advanced the clock subtract a
    // start time. The -1 for a missing signal also fails their tolerance checks, for instance |-1
    // - 600| > 3.
    double runUntilStopped(int limitMs) { return test::RunUntilSignal(*device_, *stopped_, limitMs); }

    std::unique_ptr<test::TempProgramFolder> folder_;
    std::unique_ptr<VirtualAudioDevice> device_;
    std::unique_ptr<SoundPlay> play_;
    std::unique_ptr<SoundRecorder> recorder_;
    std::unique_ptr<SoundService> service_;
    std::unique_ptr<QSignalSpy> stopped_;
};

void TestSoundService::init() {
    folder_ = std::make_unique<test::TempProgramFolder>();
    device_ = std::make_unique<VirtualAudioDevice>();
    play_ = std::make_unique<SoundPlay>(*device_);
    recorder_ = std::make_unique<SoundRecorder>(*device_, *device_);
    service_ = std::make_unique<SoundService>(*play_, folder_->folder(), recorder_.get());
    stopped_ = std::make_unique<QSignalSpy>(play_.get(), &SoundPlay::stopped);
}

void TestSoundService::cleanup() {
    // The spy watches play_, and the service was given the player, the recorder and the folder, so
    // users go before what they use.
    stopped_.reset();
    service_.reset();
    recorder_.reset();
    play_.reset();
    device_.reset();
    folder_.reset();
}

void TestSoundService::clipGoesThroughTheTempFileOnTheWordPlayer() {
    const QByteArray clip = test::mp3Bytes(test::sineTone(44100, 2, 300, 440.0));
    // The second argument mutes the clip and the third is its tempo: false gives volume 100 below,
    // and -50 means half speed, so the 300 ms clip lasts 300 / 0.5 = 600 ms.
    service_->PlayRecordClip(clip, false, -50);
    QVERIFY(!service_->lastLoadUsedMemory());
    QFile temp(folder_->path(QStringLiteral("Temp\\Sound.mp3")));
    QVERIFY(temp.open(QIODevice::ReadOnly));
    QCOMPARE(temp.readAll(), clip);
    QCOMPARE(play_->status(SoundPlay::kWordPlayer), int(SoundPlay::Playing));
    QCOMPARE(play_->volume(SoundPlay::kWordPlayer), 100);
    QCOMPARE(play_->tempo(SoundPlay::kWordPlayer), -50);
    const double at = runUntilStopped(1000);
    QVERIFY(qAbs(at - 600.0) <= 3.0);
    QCOMPARE(stopped_->count(), 1);
    QCOMPARE(stopped_->at(0).at(0).toInt(), SoundPlay::kWordPlayer);
}

void TestSoundService::newClipStopsTheOldOneWhichNotifiesOnce() {
    service_->PlayRecordClip(test::wavBytes(test::sineTone(44100, 2, 500, 300.0)), false, 0);
    device_->advance(100);
    const QByteArray second = test::wavBytes(test::sineTone(44100, 2, 200, 900.0));
    // Replaces the first clip after 100 of its 500 ms, and muted. Muting only sets the volume to
    // 0; the clip still takes its time and reports its end.
    service_->PlayRecordClip(second, true, 0);
    // Collects the signal of the first clip now, so that runUntilStopped() below waits for the
    // second one.
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 1);  // the first clip, stopped
    QCOMPARE(play_->status(SoundPlay::kWordPlayer), int(SoundPlay::Playing));
    QCOMPARE(play_->volume(SoundPlay::kWordPlayer), 0);
    const double start = device_->nowMs();
    const double end = runUntilStopped(1000);
    QVERIFY(qAbs(end - start - 200.0) <= 1.0);  // the new clip ran its full (muted) length
    QCOMPARE(stopped_->count(), 2);
    QCOMPARE(device_->voicesStarted(SoundPlay::kWordPlayer), 2);
    // Spelt in another case than in the test above, yet it must lead to the same file, which now
    // holds only the second clip.
    QFile temp(folder_->path(QStringLiteral("temp\\sound.mp3")));
    QVERIFY(temp.open(QIODevice::ReadOnly));
    QCOMPARE(temp.readAll(), second);
}

void TestSoundService::unwritableTempFileFallsBackToMemory_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("a folder named Sound.mp3") << "folder";
    QTest::newRow("no Temp folder") << "no temp";
}

void TestSoundService::unwritableTempFileFallsBackToMemory() {
    QFETCH(QString, obstacle);
    if (obstacle == "folder") {
        // A folder cannot be opened as a file for writing, and the folder inside it keeps it from
        // being removed as an empty one.
        QVERIFY(QDir().mkpath(folder_->path(QStringLiteral("Temp")) + "/Sound.mp3/inside"));
    } else {
        QVERIFY(QDir(folder_->path(QStringLiteral("Temp"))).removeRecursively());
    }
    service_->PlayRecordClip(test::mp3Bytes(test::sineTone(44100, 2, 250, 440.0)), false, 0);
    QVERIFY(service_->lastLoadUsedMemory());
    QCOMPARE(play_->status(SoundPlay::kWordPlayer), int(SoundPlay::Playing));
    const double at = runUntilStopped(1000);
    // The way through memory must not change the sound: 250 ms at tempo 0 still take 250 ms, and
    // the RMS check shows that it is not silence.
    QVERIFY(qAbs(at - 250.0) <= 1.0);
    QVERIFY(test::rms(device_->record(SoundPlay::kWordPlayer).samples) > 0.3);
}

// No voice is started for an empty clip, but stopped still arrives, so code that waits for the end
// of a clip can go on.
void TestSoundService::emptyClipPlaysNothingButReportsItsEnd() {
    service_->PlayRecordClip(QByteArray(), false, 0);
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 1);
    QVERIFY(!device_->hasRecord(SoundPlay::kWordPlayer));
}

void TestSoundService::stopClipClosesTheWordPlayer() {
    service_->PlayRecordClip(test::wavBytes(test::sineTone(44100, 2, 500, 440.0)), false, 0);
    device_->advance(50);
    service_->StopClip();
    QCOMPARE(play_->status(SoundPlay::kWordPlayer), int(SoundPlay::Empty));
    // Runs well past the 500 ms of the clip to show that no second signal follows at its natural
    // end.
    device_->advance(1000);
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 1);
    // The player is already empty, so this stop has nothing to report.
    service_->StopClip();
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 1);
}

void TestSoundService::feedbackSoundsPlayWhenTheFileExists() {
    folder_->writeFile(QStringLiteral("ok.wav"), test::wavBytes(test::sineTone(44100, 1, 150, 440.0)));
    service_->PlayFeedbackSound(2, QStringLiteral("no.wav"));
    QCOMPARE(play_->status(2), int(SoundPlay::Empty));
    // The word matching game spells it "OK.wav"; the file on disk is "ok.wav".
    service_->PlayFeedbackSound(2, QStringLiteral("OK.wav"));
    QCOMPARE(play_->status(2), int(SoundPlay::Playing));
    // The clock has not moved yet in this test, so the returned time equals the length of the
    // sound.
    const double at = runUntilStopped(500);
    QVERIFY(qAbs(at - 150.0) <= 1.0);
    QCOMPARE(stopped_->count(), 1);
    QCOMPARE(stopped_->at(0).at(0).toInt(), 2);
    // A missing file leaves a loaded player as it was.
    service_->PlayFeedbackSound(2, QStringLiteral("fail.wav"));
    // A sound that has played to its end stays Loaded; Empty here would mean that the failed call
    // had closed the player.
    QCOMPARE(play_->status(2), int(SoundPlay::Loaded));
}

void TestSoundService::everyClipHidesTheSpectrum() {
    // Shown before the spy is created, so the spy counts only the change made by the clip.
    recorder_->showSpectrum();
    QSignalSpy visibility(recorder_.get(), &SoundRecorder::spectrumVisibilityChanged);
    service_->PlayRecordClip(test::wavBytes(test::sineTone(44100, 2, 100, 440.0)), false, 0);
    QVERIFY(!recorder_->isSpectrumVisible());
    QCOMPARE(visibility.count(), 1);
    QCOMPARE(visibility.at(0).at(0).toBool(), false);
}

QTEST_MAIN(TestSoundService)
#include "tst_sound_service.moc"
