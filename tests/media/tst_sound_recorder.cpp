/*
 * Tests sound recording and its playback, with the widgets that control and show it, on a virtual
 * device that serves as both input and output. Time passes for the recorder only as a test calls
 * advance(), so lengths are exact: 1500 ms gives 66150 frames at 44100 Hz. Starting, stopping and
 * playing change the status at once, but the end of finalization and the completion signals arrive
 * through the event loop, so a test runs processEvents() before it counts them. Each test gets a
 * fresh device and recorder from init().
 */
#include <QComboBox>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "app/widgets/recorder_controls.h"
#include "app/widgets/spectrum_display.h"
#include "media/record_button.h"
#include "media/sound_play.h"
#include "media/sound_recorder.h"
#include "media/virtual_audio_device.h"
#include "mocks/scripted_dialogs.h"
#include "test_sounds.h"

using namespace qv;
using namespace qv::media;

class TestSoundRecorder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordsTheInputAt44100HzIntoMemory();
    void stopOperationByStatus_data();
    void stopOperationByStatus();
    void recordButtonConvention();
    void playbackOfTheRecordingReportsItsEnd();
    void recordingLoadsIntoAPlayer();
    void deviceListsChannelsAndVolumeSlider();
    void devicesStillOpeningAreListedOnceTheListHasPainted();
    void inaccessibleDeviceShowsTheErrorAndKeepsTheLastGoodOne();
    void spectrumShowsTheInputTone();

private:
    // The recorder is built on a reference to this device, so the device is declared first and
    // destroyed last.
    std::unique_ptr<VirtualAudioDevice> device_;
    std::unique_ptr<SoundRecorder> recorder_;
};

void TestSoundRecorder::init() {
    device_ = std::make_unique<VirtualAudioDevice>();
    // Each entry holds the name, the channel names, whether the device can be opened and whether
    // its channels have a volume. "Broken" fails the first check and "Fixed" lacks the second, and
    // the tests pick them by index 1 and 2.
    device_->setInputDevices({
        {QStringLiteral("Microphone"), {QStringLiteral("Mic"), QStringLiteral("Line")}, true, true},
        {QStringLiteral("Broken"), {QStringLiteral("Mic")}, false, true},
        {QStringLiteral("Fixed"), {QStringLiteral("In")}, true, false},
    });
    // One object is both input and output, so a single advance() moves recording and playback on
    // together.
    recorder_ = std::make_unique<SoundRecorder>(*device_, *device_);
}

void TestSoundRecorder::cleanup() {
    // The recorder goes before the device it refers to.
    recorder_.reset();
    device_.reset();
}

void TestSoundRecorder::recordsTheInputAt44100HzIntoMemory() {
    device_->setTestSignal(440.0, 0.5f);
    QSignalSpy duration(recorder_.get(), &SoundRecorder::recordingDuration);
    QSignalSpy finalized(recorder_.get(), &SoundRecorder::recordingFinalizationDone);
    QCOMPARE(recorder_->status(), int(SoundRecorder::Idle));
    recorder_->StartRecording(0, 0);
    QCOMPARE(recorder_->status(), int(SoundRecorder::Recording));
    // Fifteen steps of 100 ms; the last duration signal must carry the total of 1500 ms, not the
    // length of a step.
    for (int i = 0; i < 15; ++i) device_->advance(100);
    QCOMPARE(duration.last().at(0).toInt(), 1500);
    recorder_->StopRecorder();
    // The stop only reaches Finalizing. Ready and the finalization signal come once the event loop
    // has run, which is why processEvents() stands before the next checks.
    QCOMPARE(recorder_->status(), int(SoundRecorder::Finalizing));
    device_->advance(500);  // nothing is recorded after the stop
    QCoreApplication::processEvents();
    QCOMPARE(finalized.count(), 1);
    QCOMPARE(finalized.at(0).at(0).toInt(), 0);
    QCOMPARE(recorder_->status(), int(SoundRecorder::Ready));
    const auto rec = recorder_->lastRecording();
    QVERIFY(rec);
    QCOMPARE(rec->sampleRate, 44100);
    QCOMPARE(rec->channels, 2);
    // 44100 * 1.5 s = 66150 frames. Had the 500 ms after the stop been recorded, there would be
    // 22050 more.
    QCOMPARE(rec->frames(), qint64(66150));
    QCOMPARE(recorder_->recordedMs(), qint64(1500));
    QVERIFY(qAbs(test::zeroCrossingHz(rec->samples, 2, 44100) - 440.0) < 2.0);
    // A sine's RMS is its amplitude divided by the square root of 2, here about 0.354, so the
    // samples are stored at the level of the input.
    QVERIFY(qAbs(test::rms(rec->samples) - 0.5 / std::sqrt(2.0)) < 0.01);

    // The input volume of the channel scales what is recorded.
    recorder_->setInputChannelVolume(0, 0, 50);
    recorder_->StartRecording(0, 0);
    device_->advance(200);
    recorder_->StopRecorder();
    QCoreApplication::processEvents();
    // 200 ms is 8820 frames. The second recording replaces the first instead of being appended to
    // its 66150 frames.
    QCOMPARE(recorder_->lastRecording()->frames(), qint64(8820));
    // Volume 50 of 100 halves the amplitude from 0.5 to 0.25, an RMS of about 0.177.
    QVERIFY(qAbs(test::rms(recorder_->lastRecording()->samples) - 0.25 / std::sqrt(2.0)) < 0.01);
}

void TestSoundRecorder::stopOperationByStatus_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("operation");
    using Op = SoundRecorder::StopOperation;
    // The statuses are written as plain numbers, not enumerators, so a renumbered status enum
    // makes rows fail here.
    QTest::newRow("0") << 0 << int(Op::None);
    QTest::newRow("1") << 1 << int(Op::Stop);
    QTest::newRow("2") << 2 << int(Op::None);
    QTest::newRow("3") << 3 << int(Op::StopRecording);
    QTest::newRow("4") << 4 << int(Op::Stop);
    QTest::newRow("5") << 5 << int(Op::StopPlayback);
    QTest::newRow("6") << 6 << int(Op::StopPlayback);
    // The temporary string behind qPrintable lives to the end of the statement, which is enough
    // because newRow copies the tag.
    for (int s : {7, 8, 9, 10}) QTest::newRow(qPrintable(QString::number(s))) << s << int(Op::Stop);
    QTest::newRow("11") << 11 << int(Op::None);
    // 11 and -1 lie just outside the statuses 0 to 10 and must give None.
    QTest::newRow("-1") << -1 << int(Op::None);
}

void TestSoundRecorder::stopOperationByStatus() {
    QFETCH(int, status);
    QFETCH(int, operation);
    QCOMPARE(int(SoundRecorder::stopOperationFor(status)), operation);
}

void TestSoundRecorder::recordButtonConvention() {
    RecordToggle toggle(*recorder_);
    QCOMPARE(toggle.caption(), QStringLiteral("录 音"));
    toggle.pressRecord(0, 0);
    QCOMPARE(toggle.caption(), QStringLiteral("停 止"));
    QCOMPARE(recorder_->status(), int(SoundRecorder::Recording));
    device_->advance(300);
    toggle.pressRecord(0, 0);
    // The caption changes back with the press itself, while the status needs the event loop to
    // become Ready.
    QCOMPARE(toggle.caption(), QStringLiteral("录 音"));
    QCoreApplication::processEvents();
    QCOMPARE(recorder_->status(), int(SoundRecorder::Ready));
    QCOMPARE(recorder_->recordedMs(), qint64(300));

    // "试 听" during a recording stops it first and plays what was recorded.
    toggle.pressRecord(0, 0);
    device_->advance(120);
    QCOMPARE(RecordToggle::listenCaption(), QStringLiteral("试 听"));
    // No events are processed between the stop and the playback, so pressListen() cannot rely on
    // the finalization signal having arrived.
    toggle.pressListen();
    QCOMPARE(toggle.caption(), QStringLiteral("录 音"));
    QCOMPARE(recorder_->status(), int(SoundRecorder::PlayingBack));
    // 120 ms, not the 300 ms of the earlier recording, shows that the newest recording is the one
    // being played.
    QCOMPARE(recorder_->recordedMs(), qint64(120));
    // A press of the record button during playback ends it (the recorder is reset) and records anew.
    toggle.pressRecord(0, 0);
    QCOMPARE(recorder_->status(), int(SoundRecorder::Recording));
    // The device keeps a record per tag, so the ended playback can still be looked up after the
    // new recording has begun.
    QVERIFY(device_->record(SoundRecorder::kPlaybackTag).stopped);
}

void TestSoundRecorder::playbackOfTheRecordingReportsItsEnd() {
    QSignalSpy done(recorder_.get(), &SoundRecorder::soundPlaybackDone);
    // With no recording the call is ignored and the status stays Idle.
    recorder_->PlayRecording();  // nothing recorded yet
    QCOMPARE(recorder_->status(), int(SoundRecorder::Idle));
    recorder_->StartRecording(0, 0);
    device_->advance(250);
    recorder_->StopRecorder();
    recorder_->PlayRecording();
    QCOMPARE(recorder_->status(), int(SoundRecorder::PlayingBack));
    QVERIFY(recorder_->isSpectrumVisible());
    // 249 steps of 1 ms stop just short of the 250 ms recorded, so the end must not be reported
    // yet; the single step after the check completes it.
    for (int i = 0; i < 249; ++i) device_->advance(1);
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 0);
    device_->advance(1);
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 1);
    QCOMPARE(recorder_->status(), int(SoundRecorder::Ready));
    // No test signal is set in this test, so the level comes from the device's default input.
    QVERIFY(test::rms(device_->record(SoundRecorder::kPlaybackTag).samples) > 0.3);

    recorder_->PlayRecording();
    device_->advance(100);
    // Ended at 100 of 250 ms. The status is Ready at once, and the same signal as for a natural
    // end follows through the event loop.
    recorder_->endRecordedSoundPlayback();
    QCOMPARE(recorder_->status(), int(SoundRecorder::Ready));
    QCoreApplication::processEvents();
    QCOMPARE(done.count(), 2);
    QVERIFY(recorder_->lastRecording());  // ending the playback keeps the recording
}

void TestSoundRecorder::recordingLoadsIntoAPlayer() {
    SoundPlay play(*device_);
    QSignalSpy stopped(&play, &SoundPlay::stopped);
    // Loading before anything was recorded must return false.
    QVERIFY(!play.loadRecording(2, *recorder_));
    recorder_->StartRecording(0, 0);
    device_->advance(400);
    recorder_->StopRecorder();
    QCoreApplication::processEvents();
    QVERIFY(play.loadRecording(2, *recorder_));
    play.play(2);
    device_->advance(400);
    QCoreApplication::processEvents();
    QCOMPARE(stopped.count(), 1);
    // 400 ms is 17640 frames, times 2 channels 35280 samples: the clip plays to its last frame,
    // with nothing added.
    QCOMPARE(device_->record(2).samples.size(), size_t(44100 * 400 / 1000 * 2));
}

void TestSoundRecorder::deviceListsChannelsAndVolumeSlider() {
    test::ScriptedDialogs dialogs;
    QComboBox devices, channels;
    QSlider volume(Qt::Vertical);
    recorder_->setInputChannelVolume(0, 0, 30);
    recorder_->setInputChannelVolume(0, 1, 80);
    RecorderControls controls(*recorder_, dialogs, &devices, &channels, &volume);
    controls.FillInputDevices();
    QCOMPARE(devices.count(), 3);
    QCOMPARE(devices.itemText(0), QStringLiteral("Microphone"));
    QCOMPARE(devices.currentIndex(), 0);
    QCOMPARE(controls.lastGoodDevice(), 0);
    QCOMPARE(channels.count(), 2);
    QCOMPARE(channels.itemText(1), QStringLiteral("Line"));
    QCOMPARE(channels.currentIndex(), 0);
    QCOMPARE(volume.minimum(), 0);
    QCOMPARE(volume.maximum(), 100);
    // The slider shows 100 minus the volume, so 30 appears as 70 and, below, 80 as 20.
    QCOMPARE(volume.value(), 70);
    QCOMPARE(recorder_->inputChannelVolume(0, 0), 30);  // showing it changed nothing

    controls.channelChosen(1);
    QCOMPARE(volume.value(), 20);
    // Channel 1 is made current in the box before the slider moves; 35 on the slider then stores
    // 100 - 35 = 65 for that channel.
    channels.setCurrentIndex(1);
    volume.setValue(35);
    QCOMPARE(recorder_->inputChannelVolume(0, 1), 65);

    // A device whose channel has no volume leaves the slider where it was.
    devices.setCurrentIndex(2);
    controls.deviceChosen(2);
    QCOMPARE(controls.lastGoodDevice(), 2);
    QCOMPARE(channels.count(), 1);
    QCOMPARE(channels.itemText(0), QStringLiteral("In"));
    QCOMPARE(volume.value(), 35);
    QCOMPARE(recorder_->checkInputChannel(2, 0), 1);
    QVERIFY(dialogs.calls().isEmpty());
}

void TestSoundRecorder::devicesStillOpeningAreListedOnceTheListHasPainted() {
    test::ScriptedDialogs dialogs;
    QComboBox devices, channels;
    QSlider volume(Qt::Vertical);
    // With the inputs reported as not ready, FillInputDevices() leaves the box empty and puts the
    // listing off until after a paint.
    device_->setInputsReady(false);
    RecorderControls controls(*recorder_, dialogs, &devices, &channels, &volume);
    controls.FillInputDevices();
    controls.FillInputDevices();  // asked again before the paint: still one listing
    QCOMPARE(devices.count(), 0);
    devices.show();
    QVERIFY(QTest::qWaitForWindowExposed(&devices));
    // The deferred listing needs a paint and then a delivery of posted events, in this order.
    devices.repaint();
    QCoreApplication::sendPostedEvents();
    // Three entries, not six, although it was asked for twice. The inputs are still marked not
    // ready here, so the paint alone releases the listing.
    QCOMPARE(devices.count(), 3);
    QCOMPARE(devices.currentIndex(), 0);
    QCOMPARE(channels.count(), 2);
    QCOMPARE(volume.value(), 100 - recorder_->inputChannelVolume(0, 0));
    // Once open they are listed at once.
    device_->setInputsReady(true);
    // Emptied first, so that the three entries can only come from the new call.
    devices.clear();
    controls.FillInputDevices();
    QCOMPARE(devices.count(), 3);
}

void TestSoundRecorder::inaccessibleDeviceShowsTheErrorAndKeepsTheLastGoodOne() {
    test::ScriptedDialogs dialogs;
    QComboBox devices, channels;
    QSlider volume(Qt::Vertical);
    RecorderControls controls(*recorder_, dialogs, &devices, &channels, &volume);
    controls.FillInputDevices();
    devices.setCurrentIndex(1);
    // Emitted by hand, because only a user's choice emits it; the controls react to it by trying
    // the device.
    emit devices.activated(1);
    QCOMPARE(dialogs.calls().size(), 1);
    const auto call = dialogs.calls().first();
    QCOMPARE(call.text, QStringLiteral("The selected device is not accessible"));
    QCOMPARE(call.icon, MsgIcon::Error);
    QCOMPARE(call.buttons, MsgButtons(MsgButton::Ok));
    // The box had already moved to 1, so the refusal has to move it back to the last device that
    // opened.
    QCOMPARE(devices.currentIndex(), 0);
    QCOMPARE(controls.lastGoodDevice(), 0);
    QCOMPARE(recorder_->selectedInputDevice(), 0);
    // "Broken" has a single channel, so a second entry "Line" proves the list is still that of the
    // microphone.
    QCOMPARE(channels.itemText(1), QStringLiteral("Line"));
}

void TestSoundRecorder::spectrumShowsTheInputTone() {
    SpectrumDisplay display(*recorder_);
    recorder_->setSpectrumColors(Qt::black, Qt::green, Qt::yellow);
    recorder_->hideSpectrum();
    // The display follows the recorder: hideSpectrum() hides it, and starting a recording below
    // shows it again.
    QVERIFY(!display.isVisibleTo(nullptr));
    device_->setTestSignal(3000.0, 0.8f);
    recorder_->StartRecording(0, 0);
    QVERIFY(recorder_->isSpectrumVisible());
    QVERIFY(display.isVisibleTo(nullptr));
    device_->advance(100);
    const auto& levels = recorder_->spectrum();
    QVERIFY(!levels.empty());
    const int loudest = int(std::max_element(levels.begin(), levels.end()) - levels.begin());
    SpectrumAnalyzer analyzer;
    // The loudest band must begin at or below 3000 Hz and the next one above it, so the tone lies
    // inside that band whatever the band layout is.
    QVERIFY(analyzer.bandLowHz(loudest, 44100) <= 3000.0);
    QVERIFY(analyzer.bandLowHz(loudest + 1, 44100) > 3000.0);
    QVERIFY(levels[size_t(loudest)] > 0.8f);
    // The lowest band stays quiet, so the tone has not spread over the whole spectrum.
    QVERIFY(levels.front() < 0.3f);

    display.resize(160, 60);
    const QImage image = display.grab().toImage();
    int barPixels = 0;
    // Only pixels of exactly the bar colour set above count, and at least one must be drawn.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == QColor(Qt::green)) ++barPixels;
    QVERIFY(barPixels > 0);
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
}

QTEST_MAIN(TestSoundRecorder)
#include "tst_sound_recorder.moc"
