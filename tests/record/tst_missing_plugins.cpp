// The program folder without the libraries it loads when first used (a damaged install): the
// learner is told which one is missing and how to mend it, and everything else works.
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>

#include "app/bar_frame.h"
#include "app/navigation_bar.h"
#include "media/audio_reader.h"
#include "media/codec_library.h"
#include "media/format_converter.h"
#include "media/mp3_writer.h"
#include "media/sound_play.h"
#include "media/spectrum_analyzer.h"
#include "media/speech_error.h"
#include "media/speech_synth.h"
#include "media/virtual_audio_device.h"
#include "media/wav_file.h"
#include "mp3/mp3_job.h"
#include "record/record_frame.h"
#include "test_sounds.h"
#include "translation/translation_client.h"
#include "userlib/workbook.h"
#include "words/word_fixture.h"
#include "xlsx_writer.h"

using namespace qv;

Q_DECLARE_METATYPE(qv::translation::TranslationResult)

namespace {

// What every failure of the codec library says: the missing file, and what to do about it.
bool toldInChinese(const QString& message) {
    return message.startsWith(QStringLiteral("无法读写声音：找不到程序组件 quorvel_codecs.so")) &&
           message.endsWith(QStringLiteral("请重新安装 Quorvel。"));
}

}  // namespace

class TestMissingPlugins : public QObject {
    Q_OBJECT
private slots:
    // Before anything loads them: this process then never finds them.
    void initTestCase() {
        QVERIFY(empty_.isValid());
        qputenv("QUORVEL_PLUGIN_DIR", empty_.path().toUtf8());
    }

    void speakingSaysTheSpeechLibraryIsMissing() {
        const QString told =
            QStringLiteral(
                "语音合成无法使用：找不到程序组件 quorvel_speech.so（查找过：%1），请重新安装 Quorvel。")
                .arg(QDir::cleanPath(empty_.path()));
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                media::SpeechSynth synth;
                QFAIL("a synthesiser without its library");
            } catch (const media::SpeechError& e) {
                QCOMPARE(e.message(), told);
            }
        }
    }

    void theRecordPageSaysTheChartIsMissingAndShowsTheRest() {
        test::RecordedWordFixture f({{"L1", test::MakeWords(2, "word")}});
        lesson::RecordEntry e;
        e.module = ModuleCode::WordReview;
        e.mode = 3;
        e.place = {test::kFixtureBook, test::kFixtureUnit, "L1"};
        e.text = "word01";
        e.outcome = lesson::Outcome::Wrong;
        f.record.append(e);
        f.openWindow();
        f.w->navigationBar()->openGroup(4);
        f.w->currentBarFrame()->button("BarButton2")->click();
        auto* page = qobject_cast<TRecordFrame*>(f.w->activeFrame());
        QVERIFY(page);
        QVERIFY(!page->findChild<QWidget*>("AccuracyChart"));
        auto* missing = page->findChild<QLabel*>("AccuracyChartMissing");
        QVERIFY(missing && page->findChild<QWidget*>("AccuracySection")->isAncestorOf(missing));
        QVERIFY2(missing->text().startsWith("找不到程序组件 quorvel_charts.so"), qPrintable(missing->text()));
        QCOMPARE(page->findChild<QTableWidget*>("WrongTable")->item(0, 0)->text(), QString("word01"));
        page->refresh();  // and again, without the chart
        QCOMPARE(page->findChild<QTableWidget*>("WrongTable")->rowCount(), 1);
    }

    // Translating and the connection check say the network library is missing, at once, and
    // a later attempt says it again.
    void translatingSaysTheNetworkLibraryIsMissing() {
        const QString told =
            QStringLiteral("找不到程序组件 quorvel_network.so（查找过：%1），请重新安装 Quorvel。")
                .arg(QDir::cleanPath(empty_.path()));
        translation::TranslationClient client;
        QSignalSpy translated(&client, &translation::TranslationClient::finished);
        translation::ConnectionCheck check;
        QSignalSpy checked(&check, &translation::ConnectionCheck::finished);
        for (int attempt = 1; attempt <= 2; ++attempt) {
            client.translate({QStringLiteral("127.0.0.1:9"), QStringLiteral("K")}, "abc", "en", "zh-CHS");
            QCOMPARE(translated.size(), attempt);
            const auto result = translated.last().first().value<translation::TranslationResult>();
            QCOMPARE(result.outcome, translation::TranslationResult::Outcome::Unavailable);
            QCOMPARE(result.text, told);
            QVERIFY(!client.busy());
            check.start(QStringLiteral("127.0.0.1:9"));
            QCOMPARE(checked.size(), attempt);
            QCOMPARE(checked.last().first().toBool(), false);
            QCOMPARE(check.error(), told);
            QVERIFY(!check.running());
        }
    }

    // An .xlsx workbook says its reader library is missing, in the text the import shows; an .xls
    // workbook still opens.
    void xlsxImportSaysTheReaderLibraryIsMissing() {
        QTemporaryDir dir;
        const QString xlsx = dir.filePath("words.xlsx");
        test::WriteXlsx(xlsx, {{"Sheet1", test::InlineRows({{"apple", "n.", "苹果"}})}});
        userlib::WorkbookError error = userlib::WorkbookError::None;
        QVERIFY(!userlib::OpenWorkbook(xlsx, error));
        QCOMPARE(error, userlib::WorkbookError::ReaderMissing);
        QCOMPARE(
            userlib::WorkbookErrorText(error),
            QStringLiteral(
                "无法读取Excel 2007及以后版本的工作簿：找不到程序组件 quorvel_workbook.so（查找过：%1），"
                "请重新安装 Quorvel。")
                .arg(QDir::cleanPath(empty_.path())));
        const auto xls = userlib::OpenWorkbook(QDir(qEnvironmentVariable("QUORVEL_TEST_SOURCE_DIR"))
                                                   .filePath("tests/userlib/fixtures/words.xls"),
                                               error);
        QVERIFY(xls);
        QCOMPARE(error, userlib::WorkbookError::None);
    }

    // Opening a module asks for it on a worker; what uses it later hears the same answer.
    void theCodecLibraryIsToldMissing() {
        media::PrepareCodecs();
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(media::Codecs(), nullptr);
        QVERIFY2(toldInChinese(media::CodecError()), qPrintable(media::CodecError()));
    }

    void readersAndWritersSayWhy() {
        const QByteArray wav = test::wavBytes(test::sineTone(22050, 1, 200, 440));
        const QString file = empty_.filePath("tone.wav");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(wav);
        }
        media::AudioReader reader;
        QVERIFY(!reader.open(file));
        QCOMPARE(reader.error(), int(media::AudioReader::CodecsMissing));
        QVERIFY(toldInChinese(reader.errorString()));
        QVERIFY(!reader.isOpen());
        QCOMPARE(reader.read(nullptr, 10), 0);
        QVERIFY(!reader.openMemory(wav));
        QCOMPARE(reader.error(), int(media::AudioReader::CodecsMissing));
        QVERIFY(media::decodeMemory(wav).isEmpty());
        // What needs no decoder is told as before.
        QVERIFY(!reader.open(empty_.filePath("none.wav")));
        QCOMPARE(reader.error(), int(media::AudioReader::OpenFailed));

        media::Mp3Writer writer;
        const QString mp3 = empty_.filePath("out.mp3");
        QVERIFY(!writer.create(mp3));
        QCOMPARE(writer.error(), int(media::Mp3Writer::CodecsMissing));
        QVERIFY(toldInChinese(writer.errorString()));
        QVERIFY(!QFile::exists(mp3));
        QVERIFY(!writer.write(nullptr, 0));

        QVERIFY(!media::WriteWavFile(empty_.filePath("out.wav"), test::sineTone(8000, 1, 100, 440)));
        QVERIFY(!QFile::exists(empty_.filePath("out.wav")));
    }

    // Sounds already at the device's rate still pass; only a change of rate needs the library.
    void theConverterPassesTheSameRateOnly() {
        const media::PcmBuffer mono = test::sineTone(16000, 1, 50, 440);
        media::FormatConverter same(16000, 1, 16000, 2);
        QVERIFY(same.isValid());
        std::vector<float> out;
        same.process(mono.samples.data(), mono.frames(), out);
        QCOMPARE(qint64(out.size()), 2 * mono.frames());
        QCOMPARE(out[2 * 100 + 1], mono.samples[100]);
        media::FormatConverter other(16000, 1, 44100, 2);
        QVERIFY(!other.isValid());
        out.clear();
        other.process(mono.samples.data(), mono.frames(), out);
        QVERIFY(out.empty());
        // The recorder's spectrum shows nothing rather than failing.
        media::SpectrumAnalyzer spectrum(8);
        QCOMPARE(spectrum.analyze(mono.samples.data(), mono.frames(), 1, 16000), std::vector<float>(8, 0.0f));
    }

    // Once per run, however many clips a lesson tries, and each play still ends, so that an
    // automatic sequence goes on.
    void theSoundPlayerTellsOnce() {
        media::VirtualAudioDevice device;
        media::SoundPlay play(device);
        QSignalSpy told(&play, &media::SoundPlay::codecsMissing);
        QSignalSpy stopped(&play, &media::SoundPlay::stopped);
        const QByteArray wav = test::wavBytes(test::sineTone(22050, 1, 200, 440));
        for (int player = 0; player < 2; ++player) {
            QVERIFY(!play.loadMemory(player, wav));
            play.play(player);
        }
        QCOMPARE(told.count(), 1);
        QVERIFY(toldInChinese(told.at(0).at(0).toString()));
        QTRY_COMPARE(stopped.count(), 2);
        QCOMPARE(play.status(0), int(media::SoundPlay::Empty));
    }

    void theMp3JobEndsWithTheReason() {
        QTemporaryDir tmp;
        mp3::Mp3JobInput in;
        in.leadInFile = tmp.filePath("MuteData/1.MP3");
        in.gapFile = tmp.filePath("MuteData/2.MP3");
        in.clipFile = tmp.filePath("Temp_File.mp3");
        in.files = mp3::MakeJobFiles(tmp.filePath("out/"), "测试词汇", "第1组", false);
        in.lessonName = "第1组";
        in.bookName = "测试词汇";
        in.rows << mp3::JobRow{"word", "意思", QByteArray("ID3 not decoded"), QByteArray("RIFF not decoded")};
        mp3::Mp3Job job;
        QSignalSpy failed(&job, &mp3::Mp3Job::failed);
        QSignalSpy done(&job, &mp3::Mp3Job::finished);
        QVERIFY(job.start(in));
        QVERIFY(done.wait(20000));
        QCOMPARE(done.at(0).at(0).value<mp3::Mp3JobResult>().failure, mp3::Mp3JobResult::CodecsMissing);
        QCOMPARE(failed.count(), 1);
        QVERIFY2(toldInChinese(failed.at(0).at(0).toString()), qPrintable(failed.at(0).at(0).toString()));
        QVERIFY(!QFile::exists(in.files.mp3));
    }

private:
    QTemporaryDir empty_;
};

QTEST_MAIN(TestMissingPlugins)
#include "tst_missing_plugins.moc"
