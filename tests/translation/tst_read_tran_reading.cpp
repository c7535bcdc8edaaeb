// The reading translation frame reading aloud: the sentence marked while it sounds, stopping, the
// mouse selection, the MP3 of the spoken result (converted on a job of its own, with progress, a
// stop and its failures), the output folder dialog, leaving the module, and meanings from the word
// books while the service cannot be reached.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include "app/widgets/out_dir_form.h"
#include "data/cipher.h"
#include "media/audio_reader.h"
#include "media/wav_file.h"
#include "read_tran_fixture.h"
#include "word_course.h"

using namespace qv;
using qv::test::kNoConnection;
using qv::test::Translating;
using qv::translation::ReadTranslation;

namespace {

// Reads a short text with "转换MP3" up to its conversion and puts `replacement` (when given) in
// place of its spoken result, so a long reading's conversion costs no long reading.
bool readUpToConversion(Translating& t, const std::function<bool(const QString& wav)>& replacement = {}) {
    t.memo(1)->setPlainText("Short.");
    if (!t.get<QCheckBox>("sCheckBox2")->isChecked()) t.click("sCheckBox2");
    t.click("sSpeedButton2");
    t.runReading(true);
    if (!t.timer("ConvertTimer")->isActive()) return false;
    return !replacement || replacement(t.home.path("Temp/ReadTran.wav"));
}

// `seconds` of a tone at the synthesiser's rate, as a long reading leaves it.
bool writeLongSpokenResult(const QString& wav, int seconds) {
    media::PcmBuffer pcm{22050, 1, {}};
    pcm.samples.resize(size_t(22050) * seconds);
    for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = 0.4f * std::sin(float(i) * 0.05f);
    return media::WriteWavFile(wav, pcm);
}

}  // namespace

class TestReadTranReading : public QObject {
    Q_OBJECT
private slots:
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
        QVERIFY(t.frame->flow().reading());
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
        QVERIFY(!t.frame->flow().reading());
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
        QVERIFY(!t.frame->flow().reading());
    }

    void offlineWordsComeFromTheWordBooks() {
        Translating t;
        test::BuildWordCourse(
            t.home, t.keys,
            {{"第1组", {{"Apple", "", "n.", "苹果", {}, {}}, {"run", "", "", "跑；奔跑", {}, {}}}}});
        {
            data::Session s;
            data::Database& lib = s.database("Lib");
            lib.setFileName(t.home.path("data/u_Data.dat"));
            lib.setPassword(t.keys.databasePassword());
            lib.execute("insert into TB_Word(DanCi, CiXing, CiYi, Book) values ('" +
                        data::EncipherForeign("library", t.keys.wordFieldKey()) + "', 'n.', '" +
                        data::EncipherChinese("图书馆", t.keys.wordFieldKey()) + "', '用户词库')");
        }
        t.settings.writeString("Translate", "Host", "127.0.0.1:1");
        t.open();
        struct Case {
            QString text, pane;
        };
        const QString mark = "（无法连接在线翻译，以下释义来自词库）\n";
        for (const Case& c : {Case{"Apple", mark + "[n.] 苹果"}, Case{" RUN ", mark + "跑；奔跑"},
                              Case{"library", mark + "[n.] 图书馆"}}) {
            QVERIFY(t.translate(c.text));
            QTRY_COMPARE(t.memo(2)->toPlainText(), c.pane);
        }
        QVERIFY(t.messages().isEmpty());
        // Not in any book: the learner is told the service cannot be reached.
        QVERIFY(t.translate("pear"));
        QTRY_COMPARE(t.messages(), QStringList{kNoConnection});
        QCOMPARE(t.memo(2)->toPlainText(), QString());
    }

    void longConversionReportsProgressWhileTheWindowRuns() {
        Translating t;
        t.open();
        ReadTranslation& flow = t.frame->flow();
        auto* gauge = t.get<QProgressBar>("sGauge1");
        QVERIFY(gauge);
        QVERIFY(readUpToConversion(t, [](const QString& wav) { return writeLongSpokenResult(wav, 60); }));
        QSignalSpy progress(&flow, &ReadTranslation::conversionProgress);
        QSignalSpy ended(&flow, &ReadTranslation::readingEnded);
        QList<int> shown;
        connect(&flow, &ReadTranslation::conversionProgress, gauge, [&] { shown << gauge->value(); });
        // The window's own timers keep running while the conversion works.
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, [&] { ticks += flow.converting() ? 1 : 0; });
        tick.start(1);
        flow.ConvertTimerTimer();
        QVERIFY(flow.converting());
        QVERIFY(flow.reading());
        QVERIFY(!t.get<QToolButton>("sSpeedButton2")->isEnabled());
        QVERIFY(ended.wait(30000));
        QVERIFY(ticks > 0);
        QCOMPARE(progress.size(), 60);
        QCOMPARE(progress.first(), (QVariantList{1, 60}));
        QCOMPARE(progress.last(), (QVariantList{60, 60}));
        QCOMPARE(shown.size(), 60);
        QCOMPARE(shown.first(), 1);
        QCOMPARE(shown.last(), 60);
        QCOMPARE(gauge->maximum(), 60);
        QCOMPARE(ended.size(), 1);
        media::AudioReader reader;
        QVERIFY(reader.open(flow.conversionOutput()));
        QVERIFY(std::abs(reader.durationMs() - 60000) < 60);
        QVERIFY(!QFile::exists(t.home.path("Temp/ReadTran.wav")));
        QCOMPARE(t.device.voicesStarted(2), 1);  // "ok.wav"
        QVERIFY(t.messages().isEmpty());
        QVERIFY(t.get<QToolButton>("sSpeedButton2")->isEnabled());
        QVERIFY(!t.frame->flow().reading());
    }

    void stoppedConversionLeavesNoPartialMp3_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("停止") << "stop";
        QTest::newRow("leaving the module") << "leave";
        QTest::newRow("closing the window") << "close";
    }
    void stoppedConversionLeavesNoPartialMp3() {
        QFETCH(QString, how);
        Translating t;
        t.open();
        ReadTranslation& flow = t.frame->flow();
        // Long enough that it is still being written when it is stopped.
        QVERIFY(readUpToConversion(t, [](const QString& wav) { return writeLongSpokenResult(wav, 300); }));
        const QString wav = t.home.path("Temp/ReadTran.wav");
        const QByteArray spoken = [&] {
            QFile f(wav);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QSignalSpy progress(&flow, &ReadTranslation::conversionProgress);
        QSignalSpy ended(&flow, &ReadTranslation::readingEnded);
        flow.ConvertTimerTimer();
        QVERIFY(progress.wait(5000));
        QVERIFY(progress.last().at(0).toInt() < 300);
        const QString mp3 = flow.conversionOutput();
        QVERIFY(QFile::exists(mp3));  // being written
        if (how == "stop") {
            QVERIFY(t.get<QToolButton>("sSpeedButton3")->isEnabled());
            t.click("sSpeedButton3");
            QTRY_VERIFY_WITH_TIMEOUT(!flow.reading(), 5000);
            QVERIFY(t.get<QToolButton>("sSpeedButton2")->isEnabled());
        } else if (how == "leave") {
            t.w->FirstPage_SpeedButtonClick();
        } else {
            t.dialogs.answerMessage(MsgButton::Yes);
            QVERIFY(t.w->close());
        }
        // Leaving returns only when the conversion has ended.
        QVERIFY(!flow.converting());
        QCOMPARE(ended.size(), 1);
        QVERIFY(!QFile::exists(mp3));
        QVERIFY(QDir(t.out.path() + "/mp3").entryList(QDir::Files).isEmpty());
        // The spoken result stays as it was.
        QFile f(wav);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == spoken);
        // Nothing of the conversion comes afterwards.
        const int reports = progress.size();
        QTest::qWait(50);
        QCOMPARE(progress.size(), reports);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(t.device.voicesStarted(2), 0);
        QVERIFY(t.messages().filter("失败").isEmpty());
    }

    void conversionFailuresAreTold_data() {
        QTest::addColumn<bool>("unwritableFolder");
        QTest::newRow("unwritable output folder") << true;
        QTest::newRow("unreadable spoken result") << false;
    }
    void conversionFailuresAreTold() {
        QFETCH(bool, unwritableFolder);
        Translating t;
        t.open();
        ReadTranslation& flow = t.frame->flow();
        if (unwritableFolder) {
            // A file where the folder would be: nothing can be created under it.
            const QString blocker = t.home.writeFile("blocker", "not a folder");
            flow.setOutFolder(blocker + "/mp3");
        }
        QVERIFY(readUpToConversion(t, [&](const QString& wav) {
            if (unwritableFolder) return true;
            QFile f(wav);
            return f.open(QIODevice::WriteOnly) && f.write("RIFF but not a sound") > 0;
        }));
        const QString wav = t.home.path("Temp/ReadTran.wav");
        QSignalSpy ended(&flow, &ReadTranslation::readingEnded);
        flow.ConvertTimerTimer();
        QVERIFY(ended.wait(5000));
        const auto calls = t.dialogs.messages();
        QCOMPARE(calls.size(), 1);
        if (unwritableFolder) {
            QCOMPARE(calls.first().text, QString("MP3文件建立失败！"));
            QCOMPARE(calls.first().icon, MsgIcon::Error);
        } else {
            QCOMPARE(calls.first().text, QDir::toNativeSeparators(wav) + " 文件读取失败！");
            QCOMPARE(calls.first().icon, MsgIcon::Question);
        }
        QCOMPARE(calls.first().caption, QString("提示"));
        QVERIFY(!QFile::exists(flow.conversionOutput()));
        QVERIFY(QFile::exists(wav));
        QCOMPARE(t.device.voicesStarted(2), 0);
        QVERIFY(!flow.reading());
        QVERIFY(t.get<QToolButton>("sSpeedButton2")->isEnabled());
    }

    void leavingStopsTheReading() {
        Translating t;
        t.open();
        t.memo(1)->setPlainText("Something to read. And more.");
        t.click("sSpeedButton2");
        QTRY_COMPARE(t.play.status(media::SoundPlay::kWordPlayer), int(media::SoundPlay::Playing));
        t.w->FirstPage_SpeedButtonClick();
        QVERIFY(!t.w->activeFrame());
        QCOMPARE(t.play.status(media::SoundPlay::kWordPlayer), int(media::SoundPlay::Empty));
    }
};

QTEST_MAIN(TestReadTranReading)
#include "tst_read_tran_reading.moc"
