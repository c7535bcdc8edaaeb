// The reading translation frame reading aloud: the sentence marked while it sounds, stopping, the
// mouse selection, the MP3 of the spoken result, the output folder dialog, leaving the module, and
// meanings from the word books while the service cannot be reached.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>

#include "data/cipher.h"
#include "media/audio_reader.h"
#include "read_tran_fixture.h"
#include "app/widgets/out_dir_form.h"
#include "word_course.h"

using namespace qv;
using qv::translation::ReadTranslation;
using qv::test::kNoConnection;
using qv::test::Translating;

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

QTEST_MAIN(TestReadTranReading)
#include "tst_read_tran_reading.moc"
