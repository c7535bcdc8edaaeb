/*
 * Drives the system settings dialog through its named child widgets and checks three results: what
 * it shows, what it stores in the settings file and what its sample buttons play on a virtual
 * device. The form shares the player, the settings file and the scripted dialogs with the test,
 * which sets them up before an action and inspects them after it. Each showing loads the controls
 * from the file, so a test writes its keys before show(), and values entered earlier without being
 * stored are gone after the next one. The player's stopped signal needs processEvents() before it
 * is counted.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "app/system_set_form.h"
#include "app/system_settings.h"
#include "media/sound_play.h"
#include "media/virtual_audio_device.h"
#include "mocks/scripted_dialogs.h"
#include "mocks/small_disk.h"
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
    void showingStartsFromTempo();
    void listenButtonsPlayTheirSampleAtTheSpeed();
    void okStoresTheSpeed_data();
    void okStoresTheSpeed();
    void reviewPlanShowsAndStoresItsKeys();
    void okOnAFullDiskIsTold();
    void missingSampleIsSilent();
    void accentShowsAndStoresItsKey();
    void centredOverTheWorkArea();

private:
    template <typename T>
    T* child(const char* name) {
        // Looks the widget up by its object name. A missing name aborts the whole run through
        // qFatal, so callers may use the result without a null check.
        T* w = form_->findChild<T*>(QLatin1String(name));
        if (!w) qFatal("missing %s", name);
        return w;
    }
    // Advances the device until the stopped signal comes and returns the device time then; limitMs
    // bounds the wait.
    double runUntilStopped(int limitMs) { return test::RunUntilSignal(*device_, *stopped_, limitMs); }

    std::unique_ptr<test::TempProgramFolder> folder_;
    std::unique_ptr<IniFile> ini_;
    // Not recreated for each test like the members around it, so cleanup() has to clear it.
    test::ScriptedDialogs dialogs_;
    std::unique_ptr<media::VirtualAudioDevice> device_;
    std::unique_ptr<media::SoundPlay> play_;
    std::unique_ptr<QSignalSpy> stopped_;
    // Declared last, so it is destroyed first, before the player, settings and dialogs it was
    // given.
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
    // The samples differ in pitch and length, 440 Hz for 400 ms against 880 Hz for 300 ms, so a
    // test can tell from the output which one played.
    folder_->writeFile(QStringLiteral("data/CHI.mp3"), test::mp3Bytes(test::sineTone(44100, 2, 300, 880.0)));
    form_ = std::make_unique<TSystemSetForm>(*play_, *ini_, dialogs_, folder_->folder());
}

void TestSystemSetForm::cleanup() {
    // The form goes first because it refers to the player, the settings and the dialogs. The
    // signal spy goes before the player it watches, and the player before its device.
    form_.reset();
    dialogs_.clear();
    // okOnAFullDiskIsTold() turns strict mode on. Turning it off here also covers a test that
    // ended early at a failed check.
    dialogs_.setStrict(false);
    stopped_.reset();
    play_.reset();
    device_.reset();
    ini_.reset();
    folder_.reset();
}

void TestSystemSetForm::showingStartsFromTempo() {
    // Written after init() has built the form, so the -20 below shows that show() reads the file,
    // not the constructor.
    ini_->writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), -20);
    // Building the form must not wake the sound devices; only a painted form does.
    QCOMPARE(device_->preparations(), 0);
    form_->show();
    // Its samples may play: the sound devices get ready once it has painted.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->repaint();
    // The preparation is posted by the paint, so the repaint has to come before the posted events
    // are delivered.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(device_->preparations(), 1);
    QCOMPARE(form_->windowTitle(), QStringLiteral("系统设置"));
    QCOMPARE(form_->size(), QSize(444, 600));
    QCOMPARE(child<QGroupBox>("sGroupBox1")->title(), QStringLiteral("英语—语音"));
    QCOMPARE(child<QGroupBox>("sGroupBox2")->title(), QStringLiteral("汉语—语音"));
    QCOMPARE(child<QComboBox>("sComboBox1")->currentText(), QStringLiteral("美式英语"));
    QCOMPARE(child<QComboBox>("sComboBox2")->currentText(), QStringLiteral("普通话"));
    // No terms of another platform's speech services are left on the screen.
    for (const QWidget* w : form_->findChildren<QWidget*>()) {
        QStringList texts;
        if (auto* l = qobject_cast<const QLabel*>(w)) texts << l->text();
        if (auto* b = qobject_cast<const QAbstractButton*>(w)) texts << b->text();
        if (auto* c = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
        for (const QString& t : texts)
            for (const char* term : {"Active", "Sapi", "Heather", "Mei Ling"})
                QVERIFY2(!t.contains(QLatin1String(term)), qPrintable(t));
    }
    // The pointer stays good through the hiding and showing below, since the form object keeps its
    // widgets.
    QSlider* s = child<QSlider>("sTrackBar1");
    QCOMPARE(s->minimum(), -50);
    QCOMPARE(s->maximum(), 50);
    QCOMPARE(s->value(), -20);
    // The label shows a signed number, with an explicit plus above zero, and words in place of 0.
    QCOMPARE(child<QLabel>("sLabelSpeed")->text(), QStringLiteral("-20"));
    s->setValue(0);
    QCOMPARE(child<QLabel>("sLabelSpeed")->text(), QStringLiteral("原速"));
    s->setValue(15);
    QCOMPARE(child<QLabel>("sLabelSpeed")->text(), QStringLiteral("+15"));
    QCOMPARE(child<QPushButton>("sButton1")->text(), QStringLiteral("  发  音  试  听"));
    // The focus starts on the cancel button, so a Space pressed at once stores nothing.
    QCOMPARE(form_->focusWidget(), child<QPushButton>("sButton4"));
    QCOMPARE(child<QPushButton>("sButton4")->text(), QStringLiteral("取 消"));

    // Each showing starts again from the settings file.
    s->setValue(40);
    form_->hide();
    ini_->writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), 10);
    form_->show();
    QCOMPARE(s->value(), 10);
}

void TestSystemSetForm::listenButtonsPlayTheirSampleAtTheSpeed() {
    form_->show();
    // The speed is read when the button is pressed: the slider moves first, and its value turns up
    // as the tempo of slot 0.
    child<QSlider>("sTrackBar1")->setValue(-50);
    QTest::mouseClick(child<QPushButton>("sButton1"), Qt::LeftButton);
    QCOMPARE(play_->status(0), int(media::SoundPlay::Playing));
    QCOMPARE(play_->tempo(0), -50);
    // At -50 the 400 ms sample lasts about 800 ms, so after 100 ms it is still playing and the
    // stop counted below can only come from the second button.
    device_->advance(100);
    // The other language's button stops the English sample and plays the Chinese one at the
    // speed the slider shows now.
    child<QSlider>("sTrackBar1")->setValue(50);
    QTest::mouseClick(child<QPushButton>("sButton2"), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 1);
    QCOMPARE(play_->tempo(0), 50);
    const double start = device_->nowMs();
    const double end = runUntilStopped(1000);
    // The speed is 1.5 times the original, and 300 / 1.5 = 200 ms. The 3 ms allow for the decoding
    // and stretching of the sample.
    QVERIFY(qAbs(end - start - 200.0) <= 3.0);  // 300 ms at +50
    const auto& samples = device_->record(0).samples;
    // Only the middle half is measured, so that the ends of the decoded clip do not disturb the
    // count of zero crossings.
    const std::vector<float> middle(samples.begin() + qsizetype(samples.size() / 4),
                                    samples.end() - qsizetype(samples.size() / 4));
    // The speed changes without the pitch: merely faster playing would give 880 * 1.5 = 1320 Hz,
    // and the English sample 440 Hz.
    QVERIFY(qAbs(test::zeroCrossingHz(middle, 2, 44100) - 880.0) < 15.0);
}

void TestSystemSetForm::okStoresTheSpeed_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("stored");
    // The file starts with 5 and the slider is moved to -30, so the stored number alone tells
    // whether the choice was written.
    QTest::newRow("确 定") << "ok" << -30;
    QTest::newRow("取 消") << "cancel" << 5;
    QTest::newRow("closed") << "close" << 5;
}

// The speed moved and a sample playing: "确 定" stores the speed, the other ways store nothing;
// every way stops the sample.
void TestSystemSetForm::okStoresTheSpeed() {
    QFETCH(QString, how);
    QFETCH(int, stored);
    ini_->writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), 5);
    form_->show();
    child<QSlider>("sTrackBar1")->setValue(-30);
    QTest::mouseClick(child<QPushButton>("sButton1"), Qt::LeftButton);
    QCOMPARE(play_->status(0), int(media::SoundPlay::Playing));
    if (how == "ok")
        QTest::mouseClick(child<QPushButton>("sButton3"), Qt::LeftButton);
    else if (how == "cancel")
        QTest::mouseClick(child<QPushButton>("sButton4"), Qt::LeftButton);
    else
        form_->close();
    QVERIFY(!form_->isVisible());
    QCOMPARE(form_->result(), how == "ok" ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // Empty, not merely stopped: closing the form also unloads the sample from the slot.
    QCOMPARE(play_->status(0), int(media::SoundPlay::Empty));
    QCoreApplication::processEvents();
    // One stop in each of the three ways, so the sample is ended exactly once however the form
    // closes.
    QCOMPARE(stopped_->count(), 1);
    // Read afresh from the file, as the next module opening does.
    QCOMPARE(IniFile(ini_->path()).readInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), 0),
             stored);
    form_->show();
    // After a cancel the slider must have gone back from -30 to 5.
    QCOMPARE(child<QSlider>("sTrackBar1")->value(), stored);
}

void TestSystemSetForm::reviewPlanShowsAndStoresItsKeys() {
    // The defaults show on a fresh settings file; a value outside the range shows at its bound.
    form_->show();
    QCOMPARE(child<QSpinBox>("sSpinEditRetention")->value(), 90);
    QCOMPARE(child<QSpinBox>("sSpinEditDailyLimit")->value(), 100);
    form_->close();
    ini_->writeInteger(QStringLiteral("SystemSet"), QStringLiteral("ReviewRetention"), 99);
    form_->show();
    // 99 is above the upper bound and shows as 97.
    QCOMPARE(child<QSpinBox>("sSpinEditRetention")->value(), 97);
    child<QSpinBox>("sSpinEditRetention")->setValue(85);
    child<QSpinBox>("sSpinEditDailyLimit")->setValue(40);
    QTest::mouseClick(child<QPushButton>("sButton4"), Qt::LeftButton);
    // Read with a default of 0, the key proves to be absent: cancelling wrote neither the 40 nor
    // the displayed default of 100.
    QCOMPARE(
        IniFile(ini_->path()).readInteger(QStringLiteral("SystemSet"), QStringLiteral("ReviewDailyLimit"), 0),
        0);
    form_->show();
    // Entered again, because this showing has reloaded the controls from the file.
    child<QSpinBox>("sSpinEditRetention")->setValue(85);
    child<QSpinBox>("sSpinEditDailyLimit")->setValue(40);
    QTest::mouseClick(child<QPushButton>("sButton3"), Qt::LeftButton);
    // A second reader on the same path sees what reached the disk, not what ini_ may hold in
    // memory.
    const IniFile stored(ini_->path());
    QCOMPARE(stored.readInteger(QStringLiteral("SystemSet"), QStringLiteral("ReviewRetention"), 0), 85);
    QCOMPARE(stored.readInteger(QStringLiteral("SystemSet"), QStringLiteral("ReviewDailyLimit"), 0), 40);
}

// The accent shows 美式 on a fresh file and what is stored otherwise (an unknown value as the
// default); "确 定" stores the choice, "取 消" keeps the file as it was.
void TestSystemSetForm::accentShowsAndStoresItsKey() {
    // Built once, before any key is written; it must still report each later choice, so accent()
    // may not rely on a value taken at construction.
    const SystemSettings system(*ini_);
    form_->show();
    auto* accent = child<QComboBox>("sComboBoxAccent");
    QCOMPARE(accent->currentText(), QString("美式"));
    form_->close();
    ini_->writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Accent"), 7);
    form_->show();
    QCOMPARE(accent->currentText(), QString("美式"));
    accent->setCurrentIndex(accent->findText(QStringLiteral("英式")));
    QTest::mouseClick(child<QPushButton>("sButton4"), Qt::LeftButton);
    // The 7 is still there: showing an unknown value as the default does not correct it in the
    // file, and neither does cancelling.
    QCOMPARE(SystemSettings(*ini_).accentKey(), 7);
    form_->show();
    accent->setCurrentIndex(accent->findText(QStringLiteral("英式")));
    QTest::mouseClick(child<QPushButton>("sButton3"), Qt::LeftButton);
    QVERIFY(system.accent() == Accent::British);
    form_->show();
    QCOMPARE(accent->currentText(), QString("英式"));
    accent->setCurrentIndex(accent->findText(QStringLiteral("美式")));
    QTest::mouseClick(child<QPushButton>("sButton3"), Qt::LeftButton);
    QVERIFY(system.accent() == Accent::American);
}

// "确 定" with the settings file on a full disk: the learner is told the choices were not saved,
// and the next showing shows what the file still holds.
void TestSystemSetForm::okOnAFullDiskIsTold() {
    QV_SMALL_DISK(disk, 16 * 1024);
    IniFile full(disk.filePath(QStringLiteral("Config.ini")));
    // Tempo is stored while there is still room, which gives the later showing a known value to
    // return to.
    QVERIFY(full.writeInteger(QStringLiteral("SystemSet"), QStringLiteral("Tempo"), 5));
    QVERIFY(disk.fill());
    // A form of its own on the small disk's settings file. The child() helper searches form_, so
    // the widgets are looked up directly here.
    TSystemSetForm form(*play_, full, dialogs_, folder_->folder());
    form.show();
    form.findChild<QSlider*>(QStringLiteral("sTrackBar1"))->setValue(-30);
    form.findChild<QSpinBox*>(QStringLiteral("sSpinEditDailyLimit"))->setValue(40);
    dialogs_.setStrict(true);
    // The answer is queued before the click, because the message is asked for while the click is
    // being handled.
    dialogs_.answerMessage(MsgButton::Ok);
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("sButton3")), Qt::LeftButton);
    QCOMPARE(dialogs_.messages().size(), 1);
    QCOMPARE(dialogs_.messages()[0].text, QString("设置保存失败，磁盘空间可能已满或文件只读！"));
    // The form closes even though saving failed; the message is the only sign of it.
    QVERIFY(!form.isVisible());
    form.show();
    // Both controls return to the state of the file, 5 as stored and 100 as the default of a
    // missing key, so the failed values must not linger in memory.
    QCOMPARE(form.findChild<QSlider*>(QStringLiteral("sTrackBar1"))->value(), 5);
    QCOMPARE(form.findChild<QSpinBox*>(QStringLiteral("sSpinEditDailyLimit"))->value(), 100);
}

void TestSystemSetForm::missingSampleIsSilent() {
    // The file was written as data/CHI.mp3, so path() has to resolve both the backslash and the
    // different case for the removal to hit it.
    QFile::remove(folder_->path(QStringLiteral("Data\\Chi.mp3")));
    form_->show();
    QTest::mouseClick(child<QPushButton>("sButton2"), Qt::LeftButton);
    // With the file gone the slot stays empty, no stop is signalled and the device never gets a
    // voice for it.
    QCOMPARE(play_->status(0), int(media::SoundPlay::Empty));
    QCoreApplication::processEvents();
    QCOMPARE(stopped_->count(), 0);
    QVERIFY(!device_->hasRecord(0));
}

void TestSystemSetForm::centredOverTheWorkArea() {
    // Halves round to even, as every centring of the program does: 278.5 -> 278, 104.5 -> 104.
    QCOMPARE(TSystemSetForm::centredPosition(QRect(100, 50, 1001, 700), QSize(444, 491)),
             QPoint(100 + 278, 50 + 104));
    // (1003 - 444) / 2 = 279.5 goes up to 280, where 278.5 above went down: half to even, not
    // simply cut off. The height divides evenly, 212 / 2 = 106.
    QCOMPARE(TSystemSetForm::centredPosition(QRect(0, 0, 1003, 703), QSize(444, 491)), QPoint(280, 106));
    // An area smaller than the form gives negative positions, which are not clamped to its edge:
    // -144 / 2 = -72, and -95.5 rounds to the even -96.
    QCOMPARE(TSystemSetForm::centredPosition(QRect(0, 0, 300, 300), QSize(444, 491)), QPoint(-72, -96));
}

QTEST_MAIN(TestSystemSetForm)
#include "tst_system_set_form.moc"
