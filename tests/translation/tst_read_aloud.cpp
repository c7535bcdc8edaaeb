// Reading a text aloud: the sentence splitter, the file name of the spoken result, the speaker
// (espeak-ng for real), sentence-by-sentence reading on the virtual sound device, stopping, and the
// conversion of the spoken result into an MP3 file.
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "media/audio_reader.h"
#include "media/pinyin.h"
#include "media/sound_play.h"
#include "media/speech_synth.h"
#include "media/text_speaker.h"
#include "media/virtual_audio_device.h"
#include "media/wav_file.h"
#include "platform/background_job.h"
#include "translation/convert_clip.h"
#include "translation/read_aloud.h"
#include "translation/read_aloud_text.h"

using namespace qv;
using namespace qv::translation;

Q_DECLARE_METATYPE(QList<qv::translation::SentenceSpan>)

namespace {

float peak(const std::vector<float>& samples) {
    float p = 0;
    for (float s : samples) p = std::max(p, std::abs(s));
    return p;
}

// The reader on the virtual device, with the word player's natural ends routed back to it as the
// program's end-of-clip routing does.
// The synthesiser and the pinyin readings, loaded once for the whole suite.
media::SpeechSynth* gSynth = nullptr;
const media::PinyinConverter* gPinyin = nullptr;

struct Reading {
    media::VirtualAudioDevice device;
    media::SoundPlay play{device};
    ReadAloud reader{&play, [] { return std::make_unique<media::TextSpeaker>(*gSynth, *gPinyin); }};
    QList<int> started;
    int finished = 0;
    Reading() {
        QObject::connect(
            &play, &media::SoundPlay::ended, &reader,
            [this](int player, quint64 id, media::SoundPlay::EndReason why) {
                if (player == media::SoundPlay::kWordPlayer && why == media::SoundPlay::EndReason::Finished)
                    reader.clipFinished(id);
            });
        QObject::connect(&reader, &ReadAloud::sentenceStarted, [this](int i) { started << i; });
        QObject::connect(&reader, &ReadAloud::finished, [this] { ++finished; });
    }
    // Runs virtual time in 10 ms steps until the reading ends; the worker's synthesis is waited
    // for, not timed.
    void runToEnd() {
        for (int guard = 0; guard < 20000 && reader.running(); ++guard) {
            if (play.status(media::SoundPlay::kWordPlayer) == media::SoundPlay::Playing)
                device.advance(10);
            else
                QTest::qWait(5);
            QCoreApplication::processEvents();
        }
    }
};

}  // namespace

class TestReadAloud : public QObject {
    Q_OBJECT
    std::unique_ptr<media::SpeechSynth> synth_;
    std::unique_ptr<const media::PinyinConverter> pinyin_;

private slots:
    void initTestCase() {
        synth_ = std::make_unique<media::SpeechSynth>();
        pinyin_ = std::make_unique<const media::PinyinConverter>();
        gSynth = synth_.get();
        gPinyin = pinyin_.get();
    }

    void sentences_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("sentences");
        QTest::newRow("two sentences")
            << "Hello world. How are you?" << QStringList{"Hello world.", "How are you?"};
        QTest::newRow("decimal and title") << "It costs 3.5 dollars. Mr. Smith agrees!"
                                           << QStringList{"It costs 3.5 dollars.", "Mr. Smith agrees!"};
        QTest::newRow("chinese") << "你好。我很好！谢谢？" << QStringList{"你好。", "我很好！", "谢谢？"};
        QTest::newRow("closing quote")
            << "He said \"Stop!\" Then he left." << QStringList{"He said \"Stop!\"", "Then he left."};
        QTest::newRow("chinese quote")
            << "他说：“走吧。”我们走了。" << QStringList{"他说：“走吧。”", "我们走了。"};
        QTest::newRow("line breaks and blank lines")
            << "Line one\n\n  Line two  \r\nthree" << QStringList{"Line one", "Line two", "three"};
        QTest::newRow("ellipsis and repeated marks")
            << "Wait... what?! Yes." << QStringList{"Wait...", "what?!", "Yes."};
        QTest::newRow("number sign") << "No. 5 is mine. I said no. Fine"
                                     << QStringList{"No. 5 is mine.", "I said no.", "Fine"};
        QTest::newRow("nothing to read") << " ... \n !! " << QStringList{};
    }
    void sentences() {
        QFETCH(QString, text);
        QFETCH(QStringList, sentences);
        QStringList got;
        for (const SentenceSpan& s : SplitSentences(text)) {
            QCOMPARE(text.mid(s.start, s.length), s.text);  // the span marks the sentence in the text
            got << s.text;
        }
        QCOMPARE(got, sentences);
    }

    void fileNames_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::newRow("first five words") << "Hello world, how are you today? Fine."
                                          << "Hello world, how are you.mp3";
        QTest::newRow("short text") << "Good night!"
                                    << "Good night.mp3";
        QTest::newRow("unusable characters") << "What: is/this *thing*?"
                                             << "What is this thing.mp3";
        QTest::newRow("chinese") << "今天天气很好，我们去公园散步吧。"
                                 << "今天天气很好，我们去公园.mp3";
        QTest::newRow("hidden-file dot") << "...and then"
                                         << "and then.mp3";
        QTest::newRow("control characters") << "a\tb\x01"
                                               "c"
                                            << "a b c.mp3";
        QTest::newRow("nothing usable") << " ?? \n "
                                        << "朗读.mp3";
        QTest::newRow("very long word") << QString(100, 'x') << QString(40, 'x') + ".mp3";
    }
    void fileNames() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(ReadAloudFileName(text), name);
    }

    void fileNamesNeverReplaceAnEarlierResult() {
        QStringList taken{"Hi.mp3", "Hi (2).mp3"};
        QCOMPARE(ReadAloudFileName("Hi.", [&](const QString& n) { return taken.contains(n); }),
                 QString("Hi (3).mp3"));
        QCOMPARE(ReadAloudFileName("Other", [&](const QString& n) { return taken.contains(n); }),
                 QString("Other.mp3"));
    }

    void speakerRates() {
        QCOMPARE(media::TextSpeaker::wordsPerMinute(145, 0), 145);
        QCOMPARE(media::TextSpeaker::wordsPerMinute(150, 50), 225);
        QCOMPARE(media::TextSpeaker::wordsPerMinute(145, -50), 80);   // the synthesiser's slowest
        QCOMPARE(media::TextSpeaker::wordsPerMinute(145, 900), 217);  // the slider's range
    }

    void speakerReadsBothLanguagesAtTheSliderSpeed() {
        const media::TextSpeaker speaker(*synth_, *pinyin_);
        const media::PcmBuffer normal = speaker.speak("This is a short test sentence.", 0);
        const media::PcmBuffer fast = speaker.speak("This is a short test sentence.", 50);
        const media::PcmBuffer slow = speaker.speak("This is a short test sentence.", -50);
        QCOMPARE(normal.channels, 1);
        QVERIFY(peak(normal.samples) > 0.1f);
        QVERIFY(fast.durationMs() < normal.durationMs() * 0.85);
        QVERIFY(slow.durationMs() > normal.durationMs() * 1.3);
        // Chinese goes through pinyin: the pinyin voice reads it, with sound for every syllable.
        const media::PcmBuffer chinese = speaker.speak("你好，朋友。", 0);
        QVERIFY(peak(chinese.samples) > 0.1f);
        QVERIFY(chinese.durationMs() > 600);
        QVERIFY(speaker.speak("  ", 0).isEmpty());
        std::atomic<bool> cancelled{true};
        QVERIFY(speaker.speak("Never heard.", 0, &cancelled).isEmpty());
    }

    void readsEverySentenceInOrder() {
        Reading r;
        QVERIFY(r.reader.start("First one. The second sentence.", 0));
        QVERIFY(r.reader.running());
        QCOMPARE(r.reader.sentences().size(), 2);
        double firstEnd = 0;
        QObject::connect(&r.reader, &ReadAloud::sentenceStarted, [&](int i) {
            if (i == 1) firstEnd = r.device.nowMs();
        });
        r.runToEnd();
        QCOMPARE(r.started, (QList<int>{0, 1}));
        QCOMPARE(r.finished, 1);
        // Both sentences sounded, one after the other, and the kept result holds both.
        QCOMPARE(r.device.voicesStarted(media::SoundPlay::kWordPlayer), 2);
        const auto& last = r.device.record(media::SoundPlay::kWordPlayer);
        QVERIFY(peak(last.samples) > 0.1f);
        QVERIFY(last.startedAtMs >= firstEnd - 1);
        const double played = last.finishedAtMs;  // the second ended where the reading ended
        QVERIFY(std::abs(double(r.reader.spoken().durationMs()) - played) < 60);
    }

    void stopSilencesAtOnceAndNothingFollows() {
        Reading r;
        QVERIFY(r.reader.start("This first sentence is long enough to be stopped. A second one.", 0));
        QTRY_COMPARE(r.started.size(), 1);
        r.device.advance(200);
        QCOMPARE(r.play.status(media::SoundPlay::kWordPlayer), int(media::SoundPlay::Playing));
        r.reader.stop();
        QVERIFY(!r.reader.running());
        QCOMPARE(r.play.status(media::SoundPlay::kWordPlayer), int(media::SoundPlay::Empty));
        QCOMPARE(r.device.playingVoices(), 0);
        QTest::qWait(300);  // the next sentence's synthesis, had it gone on, would have arrived
        r.device.advance(1000);
        QCoreApplication::processEvents();
        QCOMPARE(r.started, (QList<int>{0}));
        QCOMPARE(r.finished, 0);
        QVERIFY(!r.reader.start(" \n ", 0));  // nothing to read: nothing starts
    }

    void convertsTheSpokenResultIntoAnMp3() {
        Reading r;
        QVERIFY(r.reader.start("Hello there. Goodbye now.", 0));
        r.runToEnd();
        QTemporaryDir dir;
        const QString wav = dir.filePath("ReadTran.wav");
        const QString mp3 = dir.filePath("Hello there.mp3");
        QVERIFY(media::WriteWavFile(wav, r.reader.spoken()));
        QCOMPARE(ConvertClipJob::run(mp3, wav, [] { return true; }), ConvertClipJob::Result::Done);
        QVERIFY(!QFile::exists(wav));
        media::AudioReader out;
        QVERIFY(out.open(mp3));
        QCOMPARE(out.sampleRate(), 44100);
        QCOMPARE(out.channels(), 2);
        QVERIFY(std::abs(out.durationMs() - r.reader.spoken().durationMs()) < 60);
        QVERIFY(peak(out.readAll().samples) > 0.1f);
    }

    void conversionStopsAfterTheFirstSecondAndReportsFailures() {
        QTemporaryDir dir;
        media::PcmBuffer tone{22050, 1, {}};
        for (int i = 0; i < 22050 * 3; ++i) tone.samples.push_back(0.5f * std::sin(i * 0.1f));
        const QString wav = dir.filePath("in.WAV");
        QVERIFY(media::WriteWavFile(wav, tone));
        // Stopped: the first second is copied, nothing after it.
        int blocks = 0;
        QCOMPARE(ConvertClipJob::run(
                     dir.filePath("a.mp3"), wav, [] { return false; }, [&] { ++blocks; }),
                 ConvertClipJob::Result::Done);
        QCOMPARE(blocks, 1);
        media::AudioReader out;
        QVERIFY(out.open(dir.filePath("a.mp3")));
        QVERIFY(std::abs(out.durationMs() - 1000) < 60);

        QVERIFY(media::WriteWavFile(wav, tone));
        QCOMPARE(ConvertClipJob::run(dir.filePath("no/such/folder/b.mp3"), wav, [] { return true; }),
                 ConvertClipJob::Result::CreateFailed);
        QVERIFY(QFile::exists(wav));
        QCOMPARE(ConvertClipJob::run(dir.filePath("c.mp3"), dir.filePath("missing.wav"), [] { return true; }),
                 ConvertClipJob::Result::ReadFailed);
        QVERIFY(!QFile::exists(dir.filePath("c.mp3")));
    }

    void conversionOnAJobReportsEveryBlockAndAStopLeavesNoOutput() {
        QTemporaryDir dir;
        media::PcmBuffer tone{22050, 1, {}};
        for (int i = 0; i < 22050 * 5 / 2; ++i) tone.samples.push_back(0.5f * std::sin(i * 0.1f));
        const QString wav = dir.filePath("in.wav");
        const QString mp3 = dir.filePath("out.mp3");
        QVERIFY(media::WriteWavFile(wav, tone));
        BackgroundJob job;
        QSignalSpy progress(&job, &BackgroundJob::progress);
        QSignalSpy finished(&job, &BackgroundJob::finished);
        auto result = ConvertClipJob::Result::CreateFailed;
        QVERIFY(job.start([&](const JobControl& c) {
            result = ConvertClipJob::run(mp3, wav, c);
            return QString();
        }));
        QVERIFY(finished.wait(5000));
        QCOMPARE(result, ConvertClipJob::Result::Done);
        // Two and a half seconds: three blocks, the last one short.
        QCOMPARE(progress.size(), 3);
        for (int i = 0; i < 3; ++i) QCOMPARE(progress.at(i), (QVariantList{i + 1, 3}));
        QVERIFY(!QFile::exists(wav));
        media::AudioReader out;
        QVERIFY(out.open(mp3));
        QVERIFY(std::abs(out.durationMs() - 2500) < 60);
        out.close();

        // Stopped before its first block: unlike the first-second rule above, nothing is written
        // and the input stays for another try.
        QVERIFY(media::WriteWavFile(wav, tone));
        QFile::remove(mp3);
        QSemaphore begun, go;
        job.start([&](const JobControl& c) {
            begun.release();
            go.acquire();
            result = ConvertClipJob::run(mp3, wav, c);
            return QString();
        });
        begun.acquire();
        job.stop();
        go.release();
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.last().at(0).toBool(), true);
        QCOMPARE(result, ConvertClipJob::Result::Stopped);
        QVERIFY(!QFile::exists(mp3));
        QVERIFY(QFile::exists(wav));
    }
};

QTEST_MAIN(TestReadAloud)
#include "tst_read_aloud.moc"
