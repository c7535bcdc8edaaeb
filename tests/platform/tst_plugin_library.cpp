// The libraries the program loads when first used, on the real ones of the program folder
// (QUORVEL_PLUGIN_DIR, set by the test run) and on broken stand-ins in a temporary folder.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <memory>
#include <thread>
#include <vector>

#include "media/codec_library.h"
#include "media/speech_engines.h"
#include "platform/plugin_library.h"

using qv::PluginLibrary;
using qv::media::SpeechEngines;

namespace {

// Sets QUORVEL_PLUGIN_DIR for one scope.
struct PluginDir {
    explicit PluginDir(const QString& dir)
        : old(qgetenv("QUORVEL_PLUGIN_DIR")), had(qEnvironmentVariableIsSet("QUORVEL_PLUGIN_DIR")) {
        if (dir.isNull())
            qunsetenv("QUORVEL_PLUGIN_DIR");
        else
            qputenv("QUORVEL_PLUGIN_DIR", dir.toUtf8());
    }
    ~PluginDir() {
        if (had)
            qputenv("QUORVEL_PLUGIN_DIR", old);
        else
            qunsetenv("QUORVEL_PLUGIN_DIR");
    }
    QByteArray old;
    bool had;
};

}  // namespace

class TestPluginLibrary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(qEnvironmentVariableIsSet("QUORVEL_PLUGIN_DIR"), "run through ctest"); }

    void theSpeechLibraryLoadsOnceAndWorks() {
        PluginLibrary library(QStringLiteral("quorvel_speech.so"));
        QVERIFY(library.path().isEmpty());
        const SpeechEngines* engines = library.api<SpeechEngines>();
        QVERIFY2(engines, qPrintable(library.error()));
        QCOMPARE(library.path(),
                 QDir(qEnvironmentVariable("QUORVEL_PLUGIN_DIR")).filePath("quorvel_speech.so"));
        QVERIFY(library.error().isEmpty());
        // The table is the library's own: its engines speak.
        QString version, error;
        QVERIFY2(engines->espeakStart(&version, &error) > 0, qPrintable(error));
        QVERIFY(version.startsWith("espeak-ng "));
        qv::media::PcmBuffer pcm;
        QVERIFY2(engines->fliteSpeak("hello", 1.0, nullptr, &pcm, &error), qPrintable(error));
        QCOMPARE(pcm.sampleRate, 16000);
        QVERIFY(pcm.durationMs() > 200);
        // A second use, and a second loader of the same file, get the same table.
        QCOMPARE(library.api<SpeechEngines>(), engines);
        PluginLibrary again(QStringLiteral("quorvel_speech.so"));
        QCOMPARE(again.api<SpeechEngines>(), engines);
    }

    void threadsAskingAtOnceGetOneTable() {
        PluginLibrary library(QStringLiteral("quorvel_charts.so"));
        std::vector<const void*> got(8, nullptr);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < got.size(); ++i) threads.emplace_back([&, i] { got[i] = library.entry(1); });
        for (auto& t : threads) t.join();
        QVERIFY2(got[0], qPrintable(library.error()));
        for (const void* p : got) QCOMPARE(p, got[0]);
    }

    // Started on a worker when a module opens: loaded there, before anything asks for it; asking
    // again starts nothing, and the table is the library's own.
    void aLoadStartedOnAWorkerIsTheOneLoad() {
        PluginLibrary library(QStringLiteral("quorvel_codecs.so"));
        library.loadInBackground(qv::media::CodecTable::kAbi);
        library.loadInBackground(qv::media::CodecTable::kAbi);
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(library.path(),
                 QDir(qEnvironmentVariable("QUORVEL_PLUGIN_DIR")).filePath("quorvel_codecs.so"));
        const auto* codecs = library.api<qv::media::CodecTable>();
        QVERIFY2(codecs, qPrintable(library.error()));
        std::unique_ptr<qv::media::RealFft> fft(codecs->newRealFft(8));
        QVERIFY(fft);
        const float in[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        float out[10];
        fft->forward(in, out);
        QCOMPARE(out[0], 8.0f);  // all of a constant is at 0 Hz
        QCOMPARE(out[2], 0.0f);
        // A library that is not there fails on the worker as it would in place.
        QTemporaryDir dir;
        PluginDir env(dir.path());
        PluginLibrary missing(QStringLiteral("quorvel_codecs.so"));
        missing.loadInBackground(qv::media::CodecTable::kAbi);
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(missing.error().startsWith("找不到程序组件 quorvel_codecs.so"));
        QCOMPARE(missing.entry(qv::media::CodecTable::kAbi), nullptr);
    }

    void failuresAreToldInChinese_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("contents");  // "": no file; "copy:<path>": that file under the name
        QTest::addColumn<int>("abi");
        QTest::addColumn<QString>("told");
        QTest::newRow("missing") << "quorvel_speech.so"
                                 << "" << SpeechEngines::kAbi
                                 << "找不到程序组件 quorvel_speech.so（查找过：%1），请重新安装 Quorvel。";
        QTest::newRow("not a library")
            << "quorvel_speech.so"
            << "not an ELF file" << SpeechEngines::kAbi << "程序组件 %1/quorvel_speech.so 无法载入：";
        QTest::newRow("built for another version")
            << "quorvel_speech.so"
            << "copy:" + qEnvironmentVariable("QUORVEL_PLUGIN_DIR") + "/quorvel_charts.so" << 999
            << "程序组件 %1/quorvel_speech.so 与本程序的版本不符，请重新安装 Quorvel。";
        QTest::newRow("a library without the entry")
            << "quorvel_speech.so"
            << "copy:" QV_NO_ENTRY_LIBRARY << SpeechEngines::kAbi
            << "程序组件 %1/quorvel_speech.so 与本程序的版本不符，请重新安装 Quorvel。";
    }
    void failuresAreToldInChinese() {
        QFETCH(QString, file);
        QFETCH(QString, contents);
        QFETCH(int, abi);
        QFETCH(QString, told);
        QTemporaryDir dir;
        const QString folder = QDir::cleanPath(dir.path());
        if (contents.startsWith("copy:")) {
            QVERIFY(QFile::copy(contents.mid(5), folder + "/" + file));
        } else if (!contents.isEmpty()) {
            QFile f(folder + "/" + file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents.toUtf8());
        }
        PluginDir env(folder);
        PluginLibrary library(file);
        QCOMPARE(library.entry(abi), nullptr);
        QVERIFY2(library.error().startsWith(told.arg(folder)), qPrintable(library.error()));
        QVERIFY(library.path().isEmpty());
        // Not tried again: the same answer without another search.
        QVERIFY(QDir(folder).removeRecursively());
        QCOMPARE(library.entry(abi), nullptr);
        QVERIFY(library.error().startsWith(told.arg(folder)));
    }

    void withoutTheVariableTheExecutablesFolderComesFirst() {
        const QString exe = QCoreApplication::applicationDirPath();
        {
            PluginDir env(QString{});
            const QStringList folders = PluginLibrary::folders();
            QCOMPARE(folders.size(), 2);
            QCOMPARE(folders[0], exe);
            // An installed program: bin/quorvel, lib/quorvel/*.so
            QCOMPARE(folders[1], QDir::cleanPath(exe + "/../lib/quorvel"));
        }
        PluginDir env("/some/where/");
        QCOMPARE(PluginLibrary::folders(), QStringList{"/some/where"});
    }
};

QTEST_GUILESS_MAIN(TestPluginLibrary)
#include "tst_plugin_library.moc"
