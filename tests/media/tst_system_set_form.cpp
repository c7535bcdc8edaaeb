/*
 * Checks the settings form for English and Chinese speech: what it shows when opened, how its
 * listen buttons play samples, and what closing does. The fixture gives the form a settings file,
 * a player on a virtual device and a program folder with two sample files. Each showing reads
 * Tempo from the settings into both sliders, and each listen button plays its sample on player 0
 * at the speed of its own slider. Closing stops the sound and leaves the settings file untouched.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "app/system_set_form.h"
#include "media/sound_play.h"
#include "media/virtual_audio_device.h"
#include "mocks/temp_program_folder.h"
#include "platform/ini_file.h"
#include "test_sounds.h"
#include "virtual_time.h"

using namespace qv;

class TestSystemSetForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showingSetsBothGroupsFromTempo();
    void listenButtonsPlayTheirSampleAtTheirOwnSpeed();
    void closingStopsTheSampleAndStoresNothing();
    void missingSampleIsSilent();
    void centredOverTheWorkArea();

private:
    // Looks a widget up by type and object name. qFatal() aborts the program if there is none, so
    // callers can use the pointer without a check.
    template <typename T>
    T* child(const char* name) {
        T* w = form_->findChild<T*>(QLatin1String(name));
        if (!w) qFatal("missing %s", name);
        return w;
    }
    // Gives the device time of the next stopped signal, or -1 if none comes within the limit.
    double runUntilStopped(int limitMs) { return test::RunUntilSignal(*device_, *stopped_, limitMs); }

    std::unique_ptr<test::TempProgramFolder> folder_;
    std::unique_ptr<IniFile> ini_;
    std::unique_ptr<media::VirtualAudioDevice> device_;
    std::unique_ptr<media::SoundPlay> play_;
    std::unique_ptr<QSignalSpy> stopped_;
    std::unique_ptr<TSystemSetForm> form_;
};

void TestSystemSetForm::init() {
    folder_ = std::make_unique<test::TempProgramFolder>();
    ini_ = std::make_unique<IniFile>(folder_->path(QStringLiteral("Config.ini")));
    device_ = std::make_unique<media::VirtualAudioDevice>();
    play_ = std::make_unique<media::SoundPlay>(*device_);
    stopped_ = std::make_unique<QSignalSpy>(play_.get(), &media::SoundPlay::stopped);
    // The shipped samples, spelt in another case than the program writes them.
    folder_->writeFile(QStringLiteral("data/eng.MP3"), test::mp3Bytes(test::sineTone(44100, 2, 400, 440.0)));
    folder_->writeFile(QStringLiteral("data/CHI.mp3"), test::mp3Bytes(test::sineTone(44100, 2, 300, 880.0)));
    form_ = std::make_unique<TSystemSetForm>(*play_, *ini_, folder_->folder());
}

void TestSystemSetForm::cleanup() {
    // The form was built on the player and the settings, and the spy watches the player, so both
    // go before them.
    form_.reset();
    stopped_.reset();
    play_.reset();
    device_.reset();
    ini_.reset();
    folder_.reset();
}

void TestSystemSetForm::showingSetsBothGroupsFromTempo() {
    // Written before show(), because the form takes the value when it is shown. Both sliders start
    // from this one setting.
    ini_->writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), -20);
    form_->show();
    QCOMPARE(form_->windowTitle(), QStringLiteral("系统设置"));
    QCOMPARE(form_->size(), QSize(444, 491));
    QCOMPARE(child<QGroupBox>("sGroupBox1")->title(), QStringLiteral("英语—语音"));
    QCOMPARE(child<QGroupBox>("sGroupBox2")->title(), QStringLiteral("汉语—语音"));
    // The groups mirror each other: the first has its Active button checked and Sapi disabled, the
    // second the other way round.
    QVERIFY(child<QRadioButton>("sRadioButtonActive1")->isChecked());
    QVERIFY(!child<QRadioButton>("sRadioButtonSapi1")->isEnabled());
    QVERIFY(child<QRadioButton>("sRadioButtonSapi2")->isChecked());
    QVERIFY(!child<QRadioButton>("sRadioButtonActive2")->isEnabled());
    QCOMPARE(child<QComboBox>("sComboBox1")->count(), 1);
    QCOMPARE(child<QComboBox>("sComboBox1")->currentText(), QStringLiteral("Heather"));
    QCOMPARE(child<QComboBox>("sComboBox2")->currentText(), QStringLiteral("Mei Ling"));
    for (const char* name : {"sTrackBar1", "sTrackBar2"}) {
        QSlider* s = child<QSlider>(name);
        QCOMPARE(s->minimum(), -50);
        QCOMPARE(s->maximum(), 50);
        QCOMPARE(s->value(), -20);
    }
    QCOMPARE(child<QPushButton>("sButton1")->text(), QStringLiteral("  发  音  试  听"));
    // QWidget::focusWidget() names the child that holds the focus within the form even if the
    // window is not active, so this does not depend on the desktop.
    QCOMPARE(form_->focusWidget(), child<QPushButton>("sButton4"));
    QCOMPARE(child<QPushButton>("sButton4")->text(), QStringLiteral("取 消"));

    // Each showing starts again from the settings file.
    child<QSlider>("sTrackBar1")->setValue(40);
    form_->hide();
    ini_->writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), 10);
    form_->show();
    QCOMPARE(child<QSlider>("sTrackBar1")->value(), 10);
    QCOMPARE(child<QSlider>("sTrackBar2")->value(), 10);
}

void TestSystemSetForm::listenButtonsPlayTheirSampleAtTheirOwnSpeed() {
    form_->show();
    // The sliders get opposite ends of their range, so a button that read the wrong one would show
    // up in the tempo.
    child<QSlider>("sTrackBar1")->setValue(-50);
    child<QSlider>("sTrackBar2")->setValue(50);
    QTest::mouseClick(child<QPushButton>("sButton1"), Qt::LeftButton);
    QCOMPARE(play_->status(0), int(media::SoundPlay::Playing));
    QCOMPARE(play_->tempo(0), -50);
    device_->advance(100);
    // The second group's button stops the English sample and plays the Chinese one at its own speed.
    QTest::mouseClick(child<QPushButton>("sButton2"), Qt::LeftButton);
    QCoreApplication::processEvents();
    // Both buttons use player 0, so this one signal belongs to the English sample, cut off after
    // 100 ms.
    QCOMPARE(stopped_->count(), 1);
    QCOMPARE(play_->tempo(0), 50);
    // The clock already stands at 100 ms. At +50 the sample runs at 1.5 times its speed, so 300 /
    // 1.5 = 200 ms remain to be measured.
    const double start = device_->nowMs();
    const double end = runUntilStopped(1000);
    QVERIFY(qAbs(end - start - 200.0) <= 3.0);  // 300 ms at +50
    const auto& samples = device_->record(0).samples;
    // Keeps the middle half of the output, leaving out a quarter at each end, so that the start
    // and the end of the sound do not disturb the frequency.
    const std::vector<float> middle(samples.begin() + qsizetype(samples.size() / 4),
                                    samples.end() - qsizetype(samples.size() / 4));
    // The tempo must not change the pitch: simply playing the samples 1.5 times as fast would give
    // 1320 Hz instead of 880.
    QVERIFY(qAbs(test::zeroCrossingHz(middle, 2, 44100) - 880.0) < 15.0);
}

void TestSystemSetForm::closingStopsTheSampleAndStoresNothing() {
    ini_->writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), 5);
    // The lambda closes the file before the form is used. Comparing all bytes later notices any
    // rewriting of the file, not just another tempo.
    const QByteArray before = [&] {
        QFile f(ini_->path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    form_->show();
    child<QSlider>("sTrackBar1")->setValue(-30);
    child<QRadioButton>("sRadioButtonActive1")->setChecked(true);
    QTest::mouseClick(child<QPushButton>("sButton1"), Qt::LeftButton);
    QCOMPARE(play_->status(0), int(media::SoundPlay::Playing));
    QTest::mouseClick(child<QPushButton>("sButton3"), Qt::LeftButton);  // "确 定"
    QVERIFY(!form_->isVisible());
    QCOMPARE(play_->status(0), int(media::SoundPlay::Empty));
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 1);
    QFile f(ini_->path());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    // The default is 0, so a 5 can only come from the file.
    QCOMPARE(ini_->readInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), 0), 5);

    // Closing the window directly must stop the sound just as the button did.
    form_->show();
    QTest::mouseClick(child<QPushButton>("sButton2"), Qt::LeftButton);
    form_->close();
    QCOMPARE(play_->status(0), int(media::SoundPlay::Empty));
}

void TestSystemSetForm::missingSampleIsSilent() {
    // Removed after init() has built the form, so the file is missing by the time the button is
    // clicked.
    QFile::remove(folder_->path(QStringLiteral("Data\\Chi.mp3")));
    form_->show();
    QTest::mouseClick(child<QPushButton>("sButton2"), Qt::LeftButton);
    QCOMPARE(play_->status(0), int(media::SoundPlay::Empty));
    QCoreApplication::processEvents();
    // Nothing was started, so no end is reported either.
    QCOMPARE(stopped_->count(), 0);
    QVERIFY(!device_->hasRecord(0));
}

void TestSystemSetForm::centredOverTheWorkArea() {
    // Halves round to even, as every centring of the program does: 278.5 -> 278, 104.5 -> 104.
    QCOMPARE(TSystemSetForm::centredPosition(QRect(100, 50, 1001, 700), QSize(444, 491)),
             QPoint(100 + 278, 50 + 104));
    // 559 / 2 = 279.5 goes up to the even 280, while 212 / 2 = 106 is exact. Together with the
    // case above this tells rounding to even from plain rounding down.
    QCOMPARE(TSystemSetForm::centredPosition(QRect(0, 0, 1003, 703), QSize(444, 491)), QPoint(280, 106));
    // A window larger than the area is not held at its edge but gets negative coordinates: -144 /
    // 2 = -72, and -191 / 2 = -95.5 goes to the even -96.
    QCOMPARE(TSystemSetForm::centredPosition(QRect(0, 0, 300, 300), QSize(444, 491)), QPoint(-72, -96));
}

QTEST_MAIN(TestSystemSetForm)
#include "tst_system_set_form.moc"
