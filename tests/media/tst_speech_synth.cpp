// The two synthesisers behind SpeechSynth: the natural English voice (flite) and espeak-ng for
// British English, phonemes and Chinese pinyin, all at one sample rate.
#include <QTest>
#include <atomic>

#include "media/american_ipa.h"
#include "media/speech_error.h"
#include "media/speech_synth.h"

using namespace qv::media;

namespace {

// Returns the largest absolute sample. An empty buffer gives 0, so a minimum peak also fails when
// nothing was spoken.
double peakOf(const PcmBuffer& pcm) {
    double p = 0;
    for (float s : pcm.samples) p = std::max(p, double(std::fabs(s)));
    return p;
}

}  // namespace

// All tests share one synthesiser, made once in initTestCase(). Whatever state it keeps between
// calls is therefore carried from test to test, which theSameTextIsTheSameClip() puts to use.
class TestSpeechSynth : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { synth_ = std::make_unique<SpeechSynth>(); }

    void voicesSpeakAtOneRate_data() {
        QTest::addColumn<int>("voice");  // 0 natural English, 1 British, 2 Chinese
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minMs");
        QTest::addColumn<int>("maxMs");
        QTest::newRow("natural word") << 0 << "yellow" << 300 << 1500;
        QTest::newRow("natural sentence") << 0 << "How are you? I am fine, thank you." << 1500 << 5000;
        QTest::newRow("natural numbers") << 0 << "42" << 300 << 2000;
        QTest::newRow("british word") << 1 << "yellow" << 250 << 1500;
        // The double brackets tell espeak-ng to read phoneme mnemonics instead of spelling.
        QTest::newRow("british phonemes") << 1 << "[[h@'l@U]]" << 250 << 1500;
        // The digit after each syllable is its tone: second for huang2, fourth for se4.
        QTest::newRow("chinese pinyin") << 2 << "huang2 se4" << 300 << 2000;
    }
    void voicesSpeakAtOneRate() {
        QFETCH(int, voice);
        QFETCH(QString, text);
        QFETCH(int, minMs);
        QFETCH(int, maxMs);
        // 0 and 1 pick the two English voices; any other number falls through to the Chinese one.
        const VoiceSettings v = voice == 0 ? englishVoice() : voice == 1 ? britishVoice() : chineseVoice();
        const PcmBuffer pcm = synth_->speak(text, v);
        QCOMPARE(pcm.sampleRate, synth_->sampleRate());
        QCOMPARE(pcm.channels, 1);
        // The bounds are wide, as they only have to catch a cut-off or runaway reading. The
        // message prints the measured length when the check fails.
        QVERIFY2(pcm.durationMs() >= minMs && pcm.durationMs() <= maxMs,
                 qPrintable(QString::number(pcm.durationMs())));
        // Silence of the right length would pass the duration check, so a minimum level is asked
        // for too.
        QVERIFY(peakOf(pcm) > 0.05);
    }

    void naturalRateSetsTheSpeed() {
        VoiceSettings slow = englishVoice(), fast = englishVoice();
        // Twice the rate halves only the speech. With, say, 1500 ms of speech and 200 ms of
        // silence, the lengths are 1700 and 950 ms, a ratio of 1.79, so the check asks for 1.5 and
        // not 2.
        slow.rate = 100;
        fast.rate = 200;
        const QString text = QStringLiteral("The weather is nice today.");
        const double a = synth_->speak(text, slow).durationMs(), b = synth_->speak(text, fast).durationMs();
        // Speech (not the fixed silence around it) stretches with the rate: at least 1.5 times longer.
        QVERIFY2(a > 1.5 * b, qPrintable(QStringLiteral("%1 ms against %2 ms").arg(a).arg(b)));
    }

    // The build caches clips by their text and checks their edges; a voice whose noise differed from
    // call to call made the same text a different clip each time, with the other clips in between.
    void theSameTextIsTheSameClip() {
        const QString text = QStringLiteral("Sentence number seven.");
        const PcmBuffer first = synth_->speak(text, englishVoice());
        // The clip in between moves on any state the voice keeps, such as a noise generator, which
        // would then show up in the second reading.
        synth_->speak(QStringLiteral("Something else in between."), englishVoice());
        const PcmBuffer again = synth_->speak(text, englishVoice());
        // Two empty buffers would compare equal, so the first must hold sound.
        QVERIFY(!first.isEmpty());
        // The sizes are compared first because QCOMPARE prints both on failure; the next check
        // then compares the samples exactly, without a tolerance.
        QCOMPARE(again.samples.size(), first.samples.size());
        QVERIFY(again.samples == first.samples);
    }

    void nothingToSayIsSilenceNotAFailure_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces") << "   ";
        QTest::newRow("emoji") << "😀🎉";
        QTest::newRow("punctuation") << "?!…";
    }
    void nothingToSayIsSilenceNotAFailure() {
        QFETCH(QString, text);
        // An empty buffer is the expected answer, not an exception, so a caller can pass such text
        // without a check of its own.
        QVERIFY(synth_->speak(text, englishVoice()).isEmpty());
        QVERIFY(synth_->pronounce(text).isEmpty());
    }

    void longAndMixedTextsAreRead() {
        const QString longText =
            QString(QStringLiteral("apple banana cherry ")).repeated(15);  // 300 characters
        // The text has 45 words. Less than 5 seconds would mean more than nine words a second, so
        // a reading cut short fails.
        QVERIFY(synth_->speak(longText, englishVoice()).durationMs() > 5000);
        // An emoji between words is no reason to drop the text around it.
        QVERIFY(synth_->speak(QStringLiteral("hello 😀 world"), englishVoice()).durationMs() > 500);
    }

    void cancelGivesNothing() {
        // Set before the call, so the result does not depend on how fast the speech is made.
        std::atomic<bool> cancel{true};
        QVERIFY(synth_->speak(QStringLiteral("hello"), englishVoice(), &cancel).isEmpty());
    }

    void unknownVoiceIsAnError() {
        // Only the name changes and the other settings stay valid, first for the natural voice and
        // then for the British one, so each must refuse an unknown name itself instead of falling
        // back to a default.
        VoiceSettings v = englishVoice();
        v.voice = QStringLiteral("no-such-voice");
        QVERIFY_THROWS_EXCEPTION(SpeechError, synth_->speak(QStringLiteral("hello"), v));
        v = britishVoice();
        v.voice = QStringLiteral("no-such-voice");
        QVERIFY_THROWS_EXCEPTION(SpeechError, synth_->speak(QStringLiteral("hello"), v));
    }

    void pronunciationHasSyllablesAndStress() {
        const Pronunciation p = synth_->pronounce(QStringLiteral("Hello, teacher"));
        QCOMPARE(p.words.size(), 2);
        // The comma separates the words without becoming one, and the text comes back in lower
        // case.
        QCOMPARE(p.words[0].text, QStringLiteral("hello"));
        QCOMPARE(p.words[0].syllables.size(), 2);
        // The phones carry no stress digits; the stress is a number of the syllable, 0 for the
        // first of "hello" and 1 for the second.
        QCOMPARE(p.words[0].syllables[0].phones, QStringList({"hh", "ax"}));
        QCOMPARE(p.words[0].syllables[0].stress, 0);
        QCOMPARE(p.words[0].syllables[1].phones, QStringList({"l", "ow"}));
        QCOMPARE(p.words[0].syllables[1].stress, 1);
        QCOMPARE(p.words[1].syllables[0].stress, 1);
        // A word outside the lexicon gets the letter-to-sound rules' reading.
        QVERIFY(!synth_->pronounce(QStringLiteral("quorvelish")).isEmpty());
    }

    void americanIpaOfTheVoicesOwnPronunciation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ipa");
        // The phones hh ax and l ow give two syllables with the stress on the second, so the mark
        // stands before the l.
        QTest::newRow("unstressed schwa, stress mark") << "hello"
                                                       << "həˈloʊ";
        QTest::newRow("r kept after a vowel") << "water"
                                              << "ˈwɔːtər";
        QTest::newRow("one syllable: no mark") << "car"
                                               << "kɑːr";
        QTest::newRow("stressed ah is wedge") << "cup"
                                              << "kʌp";
        QTest::newRow("stressed er") << "bird"
                                     << "bɜːrd";
        QTest::newRow("affricates, eng") << "changing"
                                         << "ˈtʃeɪndʒɪŋ";
        // The final vowel is unstressed and gets no length mark, unlike the one in "juː" below.
        QTest::newRow("unstressed ending of happy is short") << "happy"
                                                             << "ˈhæpi";
        QTest::newRow("two words") << "thank you"
                                   << "θæŋk juː";
        QTest::newRow("nothing to say") << "!!!"
                                        << "";
    }
    void americanIpaOfTheVoicesOwnPronunciation() {
        QFETCH(QString, text);
        QFETCH(QString, ipa);
        QCOMPARE(AmericanIpa(synth_->pronounce(text)), ipa);
    }

    // A source row's own phones (words the voice would say otherwise) in the same notation, the
    // stress mark before the consonants that open the stressed syllable.
    void americanIpaOfSourcePhones_data() {
        // Here the phones come as one string, with the stress as a digit after the vowel: 1
        // stressed, 0 unstressed.
        QTest::addColumn<QString>("phones");
        QTest::addColumn<QString>("ipa");
        QTest::newRow("one syllable") << "l ih1 v"
                                      << "lɪv";
        QTest::newRow("one consonant opens the stressed syllable") << "r ih0 f y uw1 z"
                                                                   << "rɪˈfjuːz";
        // Four consonants, k s k y, stand between the vowels. The first closes the syllable
        // before, and the mark goes in front of the other three.
        QTest::newRow("a cluster's first consonant stays behind") << "ih0 k s k y uw1 z"
                                                                  << "ɪkˈskjuːz";
        QTest::newRow("first syllable stressed") << "r eh1 k er0 d"
                                                 << "ˈrekərd";
        QTest::newRow("pauses say nothing") << "pau t iy1 pau"
                                            << "tiː";
        // Without a vowel there is no syllable, so the result is empty and not the bare
        // consonants.
        QTest::newRow("no vowel") << "s t"
                                  << "";
    }
    void americanIpaOfSourcePhones() {
        QFETCH(QString, phones);
        QFETCH(QString, ipa);
        QCOMPARE(AmericanIpaOfPhones(phones), ipa);
    }

    void phonesAreSpoken() {
        // These phones have no stress digits, unlike the rows above, and must still be spoken.
        const PcmBuffer pcm = synth_->speakPhones(QStringLiteral("pau hh ah l ow pau"), englishVoice());
        QVERIFY2(pcm.durationMs() > 250, qPrintable(QString::number(pcm.durationMs())));
        QCOMPARE(pcm.sampleRate, synth_->sampleRate());
    }

private:
    std::unique_ptr<SpeechSynth> synth_;
};

QTEST_GUILESS_MAIN(TestSpeechSynth)
#include "tst_speech_synth.moc"
