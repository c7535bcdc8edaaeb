#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "clip_duration.h"
#include "clip_set.h"
#include "media/audio_reader.h"
#include "media/pinyin.h"
#include "media/speech_synth.h"
#include "pcm_tools.h"

using namespace qv;
using media::PcmBuffer;
using tools::ClipDurationCheck;

// A word recording's length of speech against its syllables: the voice's own clips pass, a clip
// of another word or a stretched one is listed or fails the check.
class TestClipDuration : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        synth_ = std::make_unique<media::SpeechSynth>();
        tools::ClipSet clips(*synth_, pinyin_, cache_.path());
        QList<tools::ClipSet::Id> ids;
        for (const QString& t : texts_) ids << clips.english(t, t);
        clips.produce();
        for (int i = 0; i < texts_.size(); ++i)
            clips_.insert(texts_[i], media::decodeMemory(clips.bytes(ids[i])));
    }

    void syllablesComeFromTheIpa_data() {
        QTest::addColumn<QString>("ipa");
        QTest::addColumn<int>("syllables");
        QTest::newRow("one vowel") << "kæt" << 1;
        QTest::newRow("a diphthong is one") << "saɪn" << 1;
        QTest::newRow("long vowel and stress") << "ˌɑːftəˈnuːn" << 3;
        QTest::newRow("syllabic n") << "ˈlɪsn" << 2;
        QTest::newRow("syllabic l after a vowel syllable") << "ˈbjuːtɪfl" << 3;
        QTest::newRow("schwa before n is the vowel") << "ˈhæpən" << 2;
        QTest::newRow("two words") << "ˌaɪs ˈkriːm" << 2;
        QTest::newRow("no vowel at all") << "ʃ" << 1;
        // l, n or m after another sonorant closes the syllable before it.
        QTest::newRow("lm closes film") << "fɪlm" << 1;
        QTest::newRow("lm then a plural") << "fɪlmz" << 1;
        QTest::newRow("ln closes kiln") << "kɪln" << 1;
        QTest::newRow("rm with a typed r") << "fɔːrm" << 1;
        QTest::newRow("a sonorant cluster before a vowel") << "ˈfɪlmɪŋ" << 2;
        QTest::newRow("syllabic l after an obstruent cluster") << "ˈæŋkl" << 2;
        QTest::newRow("syllabic n after t, then a plural") << "ˈbʌtnz" << 2;
        QTest::newRow("syllabic l after a stop, stressed later") << "ˌaɪdl ˈtaɪm" << 3;
    }
    void syllablesComeFromTheIpa() {
        QFETCH(QString, ipa);
        QFETCH(int, syllables);
        QCOMPARE(tools::ipaSyllables(ipa), syllables);
    }

    void theVoicesOwnClipsPass() {
        ClipDurationCheck check;
        check.add("cat", "kæt", clips_["cat"]);
        check.add("it", "ɪt", clips_["it"]);
        check.add("dictionary", "ˈdɪkʃənri", clips_["dictionary"]);
        check.add("passport control", "ˈpɑːspɔːt kənˈtrəʊl", clips_["passport control"]);
        QVERIFY2(check.errors().isEmpty(), qPrintable(check.errors().join('\n')));
        QVERIFY2(check.warnings().isEmpty(), qPrintable(check.warnings().join('\n')));
        QCOMPARE(check.checked(), 4);
    }

    // Each case gives a row's IPA the clip named: "x4" is that clip said four times over.
    void wrongLengthsAreCaught_data() {
        QTest::addColumn<QString>("ipa");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<bool>("error");
        QTest::newRow("cat said by a phrase's clip") << "kæt"
                                                     << "passport control" << true;
        QTest::newRow("cat said four times (2 s)") << "kæt"
                                                   << "cat x4" << true;
        QTest::newRow("five syllables with the clip of it") << "ˌɪntəˈnæʃnəl"
                                                            << "it" << true;
        QTest::newRow("cat with the clip of suitcase") << "kæt"
                                                       << "suitcase" << false;
        QTest::newRow("a phrase cut to one short word") << "ˈpɑːspɔːt kənˈtrəʊl"
                                                        << "it" << true;
    }
    void wrongLengthsAreCaught() {
        QFETCH(QString, ipa);
        QFETCH(QString, clip);
        QFETCH(bool, error);
        PcmBuffer pcm;
        if (clip.endsWith(" x4")) {
            pcm = clips_[clip.chopped(3)];
            for (int i = 0; i < 3; ++i) tools::pcm::append(pcm, clips_[clip.chopped(3)]);
        } else {
            pcm = clips_[clip];
        }
        ClipDurationCheck check;
        check.add("row", ipa, pcm);
        QCOMPARE(check.errors().size(), error ? 1 : 0);
        QCOMPARE(check.warnings().size(), error ? 0 : 1);
        const QStringList& said = error ? check.errors() : check.warnings();
        QVERIFY2(said.first().startsWith("row: ") && said.first().contains("/" + ipa + "/"),
                 qPrintable(said.first()));
    }

    // The recording check's own limits use the same span of speech.
    void silenceIsNoSpeech() {
        const PcmBuffer quiet = tools::pcm::silence(22050, 1, 300);
        QVERIFY(tools::speechSpan(quiet).silent());
        const tools::SpeechSpan cat = tools::speechSpan(clips_["cat"]);
        QVERIFY(!cat.silent());
        QVERIFY(cat.first <= clips_["cat"].sampleRate / 50);
        QVERIFY(cat.end > cat.first);
        ClipDurationCheck check;
        check.add("quiet", "kæt", quiet);
        QCOMPARE(check.checked(), 0);
    }

private:
    const QStringList texts_ = {"cat", "it", "dictionary", "passport control", "suitcase"};
    std::unique_ptr<media::SpeechSynth> synth_;
    media::PinyinConverter pinyin_;
    QTemporaryDir cache_;
    QHash<QString, PcmBuffer> clips_;
};

QTEST_GUILESS_MAIN(TestClipDuration)
#include "tst_clip_duration.moc"
