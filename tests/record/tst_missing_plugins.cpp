// The program folder without the libraries it loads when first used (a damaged install): the
// learner is told which one is missing and how to mend it, and everything else works.
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/bar_frame.h"
#include "app/navigation_bar.h"
#include "media/speech_error.h"
#include "media/speech_synth.h"
#include "record/record_frame.h"
#include "translation/translation_client.h"
#include "userlib/workbook.h"
#include "words/word_fixture.h"
#include "xlsx_writer.h"

using namespace qv;

Q_DECLARE_METATYPE(qv::translation::TranslationResult)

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

private:
    QTemporaryDir empty_;
};

QTEST_MAIN(TestMissingPlugins)
#include "tst_missing_plugins.moc"
