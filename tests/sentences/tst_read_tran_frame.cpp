// The reading translation frame on the fake seams and the virtual sound device: language lists,
// pane fonts and swap, the connection check and translation against a loopback HTTP server, the
// application identifier, loading a text file, mouse-selection reading, reading aloud with its
// highlight, stopping, and the MP3 conversion.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "app/clip_router.h"
#include "data/data_fixtures.h"
#include "data/database_registry.h"
#include "loopback_http_server.h"
#include "media/audio_reader.h"
#include "media/sound_play.h"
#include "media/sound_service.h"
#include "media/virtual_audio_device.h"
#include "platform/fonts.h"
#include "sentences/out_dir_form.h"
#include "sentences/read_tran_frame.h"
#include "shell_fixture.h"
#include "test_sounds.h"

using namespace qv;
using qv::sentences::ReadTranslation;
using qv::test::LoopbackHttpServer;

namespace {

const QString kNoConnection = QStringLiteral("无法连接至因特网，无法使用在线翻译功能！");
const QByteArray kAnswer =
    "<string xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/\">"
    "\xE4\xBD\xA0\xE5\xA5\xBD</string>";

// The program on the fake seams with the virtual sound device; no course is needed here.
struct Translating : test::ShellFixture {
    media::VirtualAudioDevice device;
    media::SoundPlay play{device};
    media::SoundService sound{play, home.folder()};
    std::unique_ptr<TMainForm> w;
    std::unique_ptr<ClipRouter> router;
    LoopbackHttpServer server;
    QTemporaryDir out;
    TReadTranFrame* frame = nullptr;

    // `appId` is the configuration database's APPID (empty: none there).
    explicit Translating(const QString& appId = QString()) {
        services.sound = &play;
        services.soundService = &sound;
        settings.writeString("Translate", "Host", server.host());
        settings.writeString("VoiceOut", "OutPath", out.path() + "/mp3");
        data::configureConfigConnection(session, home.folder(), keys);
        test::makeDatabase(home.path("data/QvCuVar.Dat"), keys.configPassword(),
                           "Create table CuTable(ID integer primary key, APPID WideString(100));"
                           "insert into CuTable(APPID) values ('" +
                               appId + "');");
        home.writeFile("ok.wav", test::wavBytes(test::sineTone(44100, 2, 50, 440, 0.3f)));
    }
    void open() {
        w = makeMainForm();
        router = std::make_unique<ClipRouter>(shell, [this]() -> ClipEndListener* {
            ModuleFrame* active = w ? w->activeFrame() : nullptr;
            return active ? active->clipEndListener() : nullptr;
        });
        router->attach(play);
        w->show();
        w->OpenModule(ModuleCode::ReadTranslation);
        frame = qobject_cast<TReadTranFrame*>(w->activeFrame());
    }
    template <class T>
    T* get(const QString& name) const {
        return frame->findChild<T*>(name);
    }
    QPlainTextEdit* memo(int n) const { return get<QPlainTextEdit>(QStringLiteral("sMemo%1").arg(n)); }
    QComboBox* combo(int n) const { return get<QComboBox>(QStringLiteral("sComboBox%1").arg(n)); }
    void click(const QString& name) const { get<QAbstractButton>(name)->click(); }
    QTimer* timer(const QString& name) const { return frame->findChild<QTimer*>(name); }
    // Runs the connection check that Timer1 armed and waits for its answer.
    bool runCheck() {
        if (!timer("Timer1")->isActive()) return false;
        QSignalSpy done(&frame->flow().connectionCheck(), &sentences::ConnectionCheck::finished);
        frame->flow().Timer1Timer();
        return done.wait(5000);
    }
    // Fires the armed translation and waits until the request has ended.
    bool translate(const QString& source) {
        memo(1)->setPlainText(source);
        click("sSpeedButton4");
        if (!timer("Timer2")->isActive()) return false;
        QSignalSpy done(&frame->flow().client(), &sentences::TranslationClient::finished);
        frame->flow().Timer2Timer();
        return done.wait(5000);
    }
    // Reads aloud in virtual time until the reading (and any conversion) is over.
    void runReading() {
        ReadTranslation& flow = frame->flow();
        for (int guard = 0; guard < 20000 && flow.reading(); ++guard) {
            if (timer("ConvertTimer")->isActive()) {
                flow.ConvertTimerTimer();
            } else if (play.status(media::SoundPlay::kWordPlayer) == media::SoundPlay::Playing) {
                device.advance(10);
            } else {
                QTest::qWait(5);  // the next sentence is being synthesised
            }
            QCoreApplication::processEvents();
        }
    }
    QStringList messages() const {
        QStringList out;
        for (const auto& c : dialogs.messages()) out << c.text;
        return out;
    }
};

}  // namespace

class TestReadTranFrame : public QObject {
    Q_OBJECT
private slots:
    void startShowsListsFontsFolderAndGoesOnline() {
        Translating t;
        t.open();
        QCOMPARE(t.combo(1)->currentText(), QString("英语"));
        QCOMPARE(t.combo(1)->count(), 3);
        QCOMPARE(t.combo(2)->currentText(), QString("汉语（简体）"));
        QCOMPARE(t.combo(2)->count(), 3);
        QCOMPARE(t.memo(1)->font().family(), fontFamilyFor("QvTahoma"));
        QCOMPARE(t.memo(2)->font().family(), fontFamilyFor("宋体"));
        QCOMPARE(t.get<QSlider>("sTrackBar1")->minimum(), -50);
        QCOMPARE(t.get<QSlider>("sTrackBar1")->maximum(), 50);
        // The output folder exists now and shows with its trailing separator.
        QVERIFY(QFileInfo(t.out.path() + "/mp3").isDir());
        QCOMPARE(t.get<QLineEdit>("Edit_OutFile")->text(), QDir::toNativeSeparators(t.out.path() + "/mp3/"));
        QVERIFY(t.get<QWidget>("sPanel_Out")->isHidden());
        t.click("sCheckBox2");
        QVERIFY(!t.get<QWidget>("sPanel_Out")->isHidden());
        QVERIFY(!t.frame->flow().online());
        QVERIFY(t.runCheck());
        QVERIFY(t.frame->flow().online());
        QVERIFY(t.dialogs.messages().isEmpty());
        // "打开文件夹" opens the output folder.
        t.click("sSpeedButton6");
        QCOMPARE(t.desktop.folders.value(0), t.out.path() + "/mp3/");
    }

    void settingChoosesTheOutputFolder() {
        Translating t;
        t.open();
        const QString other = t.out.path() + "/other";
        QDir().mkpath(other);
        t.click("sCheckBox2");
        t.click("sSpeedButton7");
        auto* form = t.frame->findChild<TOutDirForm*>();
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QCOMPARE(form->selectedFolder(), t.out.path() + "/mp3");
        QVERIFY(form->selectFolder(other));
        form->OkButtonClick();
        QCOMPARE(t.frame->flow().outFolder(), other + "/");
        QCOMPARE(t.get<QLineEdit>("Edit_OutFile")->text(), QDir::toNativeSeparators(other + "/"));
        QCOMPARE(t.settings.readString("VoiceOut", "OutPath", ""), other + "/");
        // The next conversion goes there.
        t.memo(1)->setPlainText("Short.");
        t.click("sSpeedButton2");
        t.runReading();
        QVERIFY(QFile::exists(other + "/Short.mp3"));
    }

    void noConnectionIsTold() {
        Translating t;
        t.settings.writeString("Translate", "Host", "127.0.0.1:1");
        t.open();
        QVERIFY(t.runCheck());
        QVERIFY(!t.frame->flow().online());
        QCOMPARE(t.dialogs.messages().size(), 1);
        QCOMPARE(t.dialogs.messages().first().text, kNoConnection);
        QCOMPARE(t.dialogs.messages().first().caption, QString("提示"));
        QCOMPARE(t.dialogs.messages().first().icon, MsgIcon::Warning);
    }

    void swapAndFontRules() {
        Translating t;
        t.open();
        t.click("sSpeedButton1");
        QCOMPARE(t.combo(1)->currentText(), QString("汉语（简体）"));
        QCOMPARE(t.combo(2)->currentText(), QString("英语"));
        QCOMPARE(t.memo(1)->font().family(), fontFamilyFor("宋体"));
        QCOMPARE(t.memo(2)->font().family(), fontFamilyFor("QvTahoma"));
        t.memo(1)->setPlainText("kept");
        t.click("sSpeedButton1");  // the panes keep their texts
        QCOMPARE(t.memo(1)->toPlainText(), QString("kept"));
        QCOMPARE(t.memo(1)->font().family(), fontFamilyFor("QvTahoma"));
        // A list change applies its rule at once.
        t.combo(1)->setCurrentIndex(2);
        QCOMPARE(t.memo(1)->font().family(), fontFamilyFor("宋体"));
        t.combo(2)->setCurrentIndex(2);
        QCOMPARE(t.memo(2)->font().family(), fontFamilyFor("QvTahoma"));
    }

    void translatesWithTheConfiguredIdentifier() {
        Translating t("CONFIGUREDAPPID");
        t.open();
        t.server.answer(200, kAnswer);
        QVERIFY(t.runCheck());
        t.memo(2)->setPlainText("old");
        QVERIFY(t.translate("abc"));
        QCOMPARE(t.memo(2)->toPlainText(), QString("你好"));
        QCOMPARE(t.server.lastTarget(),
                 QByteArray("/V2/http.svc/Translate?appId=CONFIGUREDAPPID&text=abc&from=en&to=zh-CHS"));
        // Both languages Chinese: sent unchanged, Chinese text as its UTF-8 bytes.
        t.combo(1)->setCurrentIndex(1);
        t.combo(2)->setCurrentIndex(1);
        QVERIFY(t.translate("书"));
        QCOMPARE(
            t.server.lastTarget(),
            QByteArray("/V2/http.svc/Translate?appId=CONFIGUREDAPPID&text=%E4%B9%A6&from=zh-CHS&to=zh-CHT"));
        QVERIFY(t.dialogs.messages().isEmpty());
    }

    void emptyIdentifierUsesTheSetting() {
        Translating t;
        t.open();
        t.server.answer(200, kAnswer);
        QVERIFY(t.translate("a"));
        QVERIFY(t.server.lastTarget().contains("appId=FEEFCCF630B93C690FD29E0DD0355CB6E95F9A92&"));
        t.settings.writeString("Translate", "AppId", "MINE");
        QVERIFY(t.translate("a"));
        QVERIFY(t.server.lastTarget().contains("appId=MINE&"));
    }

    void emptySourceDoesNothing() {
        Translating t;
        t.open();
        t.memo(2)->setPlainText("stays");
        t.click("sSpeedButton4");
        QVERIFY(!t.timer("Timer2")->isActive());
        QCOMPARE(t.timer("Timer2")->interval(), 100);
        QCOMPARE(t.memo(2)->toPlainText(), QString("stays"));
        QCOMPARE(t.server.connections(), 0);
    }

    void failedTranslationsAreTold_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("slow server") << int(LoopbackHttpServer::Mode::Silent) << QByteArray()
                                     << kNoConnection;
        QTest::newRow("not xml") << int(LoopbackHttpServer::Mode::Answer) << QByteArray("oops")
                                 << QString("翻译服务的回答无法识别，未能翻译！");
    }
    void failedTranslationsAreTold() {
        QFETCH(int, mode);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        Translating t;
        t.open();
        QVERIFY(t.runCheck());
        t.frame->flow().client().setTimeoutMs(300);
        t.server.answer(200, body);
        t.server.setMode(LoopbackHttpServer::Mode(mode));
        t.memo(2)->setPlainText("old");
        QVERIFY(t.translate("abc"));
        QCOMPARE(t.memo(2)->toPlainText(), QString());
        QCOMPARE(t.messages(), QStringList{message});
    }

    void offlineTranslationIsTriedAndToldOnce() {
        Translating t;
        t.settings.writeString("Translate", "Host", "127.0.0.1:1");
        t.open();
        QVERIFY(t.translate("abc"));
        // The check is armed again at 300 ms; its result does not repeat the translation's message.
        QCOMPARE(t.timer("Timer1")->interval(), 300);
        QVERIFY(t.runCheck());
        QCOMPARE(t.messages(), QStringList{kNoConnection});
    }

    void loadsTextFiles() {
        Translating t;
        t.open();
        const QString utf8 = t.home.writeFile("a.txt", "Hello\n\xE4\xBD\xA0\xE5\xA5\xBD\n");
        const QString gbk = t.home.writeFile("b.TXT", "\xC4\xE3\xBA\xC3");  // 你好 in code page 936
        t.dialogs.answerOpenFile(utf8);
        t.click("sSpeedButton5");
        QCOMPARE(t.memo(1)->toPlainText(), QString("Hello\n你好\n"));
        t.dialogs.answerOpenFile(gbk);
        t.click("sSpeedButton5");
        QCOMPARE(t.memo(1)->toPlainText(), QString("你好"));
        t.dialogs.answerOpenFile(QString());  // cancelled: the pane is left empty
        t.click("sSpeedButton5");
        QCOMPARE(t.memo(1)->toPlainText(), QString());
    }

    void readsAloudAndConvertsToMp3() {
        Translating t;
        t.open();
        t.memo(1)->setPlainText("Hello there. Goodbye now.");
        t.click("sCheckBox2");
        QSignalSpy sentences(&t.frame->flow(), &ReadTranslation::sentenceStarted);
        QList<int> marked;
        connect(&t.frame->flow(), &ReadTranslation::sentenceStarted, [&] {
            const auto marks = t.memo(1)->extraSelections();
            marked << (marks.isEmpty() ? -1 : marks.first().cursor.selectionStart());
        });
        t.click("sSpeedButton2");
        QVERIFY(t.shell.autoPlay);
        QVERIFY(!t.get<QToolButton>("sSpeedButton2")->isEnabled());
        t.runReading();
        QCOMPARE(sentences.size(), 2);
        QCOMPARE(sentences.at(0), (QVariantList{1, 0, 12}));
        QCOMPARE(sentences.at(1), (QVariantList{1, 13, 12}));
        QCOMPARE(marked, (QList<int>{0, 13}));
        QCOMPARE(t.device.voicesStarted(media::SoundPlay::kWordPlayer), 2);
        // One MP3 of the whole spoken result, named after the first words; the spoken temp file gone.
        const QString mp3 = t.out.path() + "/mp3/Hello there. Goodbye now.mp3";
        media::AudioReader reader;
        QVERIFY2(reader.open(mp3), qPrintable(mp3));
        QCOMPARE(reader.sampleRate(), 44100);
        QCOMPARE(reader.channels(), 2);
        QVERIFY(std::abs(reader.durationMs() - t.frame->flow().readAloud().spoken().durationMs()) < 60);
        QVERIFY(!QFile::exists(t.home.path("Temp/ReadTran.wav")));
        QVERIFY(t.device.voicesStarted(2) == 1);  // "ok.wav"
        QVERIFY(!t.shell.autoPlay);
        QVERIFY(t.get<QToolButton>("sSpeedButton2")->isEnabled());
        QVERIFY(t.memo(1)->extraSelections().isEmpty());
        // Reading the same text again keeps the first file.
        t.click("sSpeedButton2");
        t.runReading();
        QVERIFY(QFile::exists(t.out.path() + "/mp3/Hello there. Goodbye now (2).mp3"));
    }

    void stopSilencesAtOnce() {
        Translating t;
        t.open();
        t.memo(1)->setPlainText("This first sentence is long enough to be stopped. And a second one.");
        t.click("sCheckBox2");
        t.click("sSpeedButton2");
        QTRY_COMPARE(t.play.status(media::SoundPlay::kWordPlayer), int(media::SoundPlay::Playing));
        t.device.advance(300);
        t.click("sSpeedButton3");
        QCOMPARE(t.play.status(media::SoundPlay::kWordPlayer), int(media::SoundPlay::Empty));
        QCOMPARE(t.device.playingVoices(), 0);
        QVERIFY(!t.shell.autoPlay);
        QVERIFY(!t.frame->flow().reading());
        QVERIFY(t.memo(1)->extraSelections().isEmpty());
        QTest::qWait(300);
        t.device.advance(2000);
        QCoreApplication::processEvents();
        QCOMPARE(t.device.voicesStarted(media::SoundPlay::kWordPlayer), 1);
        QVERIFY(QDir(t.out.path() + "/mp3").entryList(QDir::Files).isEmpty());
    }

    void readsTheMouseSelectionOfThePane() {
        Translating t;
        t.open();
        QPlainTextEdit* target = t.memo(2);
        target->setPlainText("Not this. Read only this part. Not this either.");
        t.click("sCheckBox1");
        QTest::mousePress(target->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(t.get<QRadioButton>("sRadioButton2")->isChecked());
        QTextCursor c(target->document());
        c.setPosition(9);  // " Read only this part. " with its blanks
        c.setPosition(31, QTextCursor::KeepAnchor);
        target->setTextCursor(c);
        QTest::mouseRelease(target->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        QCOMPARE(t.frame->flow().selection(), QString("Read only this part."));
        QCOMPARE(int(t.frame->flow().selectionPane()), int(ReadTranslation::TargetPane));
        QSignalSpy sentences(&t.frame->flow(), &ReadTranslation::sentenceStarted);
        t.click("sSpeedButton2");
        t.runReading();
        QCOMPARE(sentences.size(), 1);
        QCOMPARE(sentences.first(), (QVariantList{2, 10, 20}));
        // Nothing to read is told, and nothing starts.
        t.click("sCheckBox1");
        t.get<QRadioButton>("sRadioButton1")->setChecked(true);
        t.click("sSpeedButton2");
        QCOMPARE(t.messages().last(), QString("没有可以朗读的内容！"));
        QVERIFY(!t.shell.autoPlay);
    }

    void leavingStopsTheReading() {
        Translating t;
        t.open();
        t.memo(1)->setPlainText("Something to read. And more.");
        t.click("sSpeedButton2");
        QTRY_COMPARE(t.play.status(media::SoundPlay::kWordPlayer), int(media::SoundPlay::Playing));
        t.w->FirstPage_SpeedButtonClick();
        QVERIFY(!t.shell.autoPlay);
        QCOMPARE(t.play.status(media::SoundPlay::kWordPlayer), int(media::SoundPlay::Empty));
    }
};

QTEST_MAIN(TestReadTranFrame)
#include "tst_read_tran_frame.moc"
