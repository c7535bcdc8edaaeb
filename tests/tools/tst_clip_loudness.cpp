#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <memory>
#include <numbers>

#include "clip_set.h"
#include "media/audio_reader.h"
#include "media/pinyin.h"
#include "media/speech_synth.h"
#include "pcm_tools.h"
#include "recording_limits.h"

using namespace qv;
using media::PcmBuffer;

namespace {

constexpr int kRate = 22050;

PcmBuffer tone(int milliseconds, float amplitude) {
    PcmBuffer pcm = tools::pcm::silence(kRate, 1, milliseconds);
    for (size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = amplitude * float(std::sin(2 * std::numbers::pi * 200 * double(i) / kRate));
    return pcm;
}

PcmBuffer padded(const PcmBuffer& pcm, int leadMs, int tailMs) {
    PcmBuffer out = tools::pcm::silence(pcm.sampleRate, pcm.channels, leadMs);
    tools::pcm::append(out, pcm);
    tools::pcm::append(out, tools::pcm::silence(pcm.sampleRate, pcm.channels, tailMs));
    return out;
}

PcmBuffer scaled(PcmBuffer pcm, double db) {
    const float gain = float(std::pow(10.0, db / 20.0));
    for (float& s : pcm.samples) s *= gain;
    return pcm;
}

}  // namespace

// Every synthesised clip is brought to one loudness, and the builder's check holds each clip to it
// and to at most 20 ms of silence at either end.
class TestClipLoudness : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        synth_ = std::make_unique<media::SpeechSynth>();
        tools::ClipSet clips(*synth_, pinyin_, cache_.path());
        const QStringList english = {"house", "strawberry", "Could you tell me the way to the station?", "I",
                                     "P"};
        const QStringList chinese = {"房子", "我们明天去公园吧。", "咳嗽"};
        QList<tools::ClipSet::Id> ids;
        for (const QString& t : english) ids << clips.english(t, t);
        for (const QString& t : chinese) ids << clips.chinese(t, t);
        clips.produce();
        for (const auto id : ids) clips_ << clips.bytes(id);
    }

    // Short words and long sentences, English and Chinese, come out at the same loudness.
    void clipsShareOneLoudness() {
        const tools::RecordingStyle style;
        double quietest = 0, loudest = -100;
        for (const QByteArray& bytes : clips_) {
            const PcmBuffer pcm = media::decodeMemory(bytes);
            QVERIFY(!pcm.isEmpty());
            const double level = tools::pcm::speechLoudness(pcm);
            quietest = std::min(quietest, level);
            loudest = std::max(loudest, level);
            QVERIFY2(tools::pcm::peak(pcm) <= 1.0f, qPrintable(QString::number(tools::pcm::peak(pcm))));
            QCOMPARE(tools::recordingProblem(bytes), QString());
        }
        QVERIFY2(loudest - quietest < 1.5,
                 qPrintable(QStringLiteral("%1 .. %2 dB").arg(quietest).arg(loudest)));
        QVERIFY(std::fabs(loudest - style.loudnessDb) < 1.5);
    }

    void checkFindsPlantedFaults_data() {
        QTest::addColumn<int>("leadMs");
        QTest::addColumn<int>("tailMs");
        QTest::addColumn<double>("gainDb");
        QTest::addColumn<QString>("fault");
        QTest::newRow("good") << 0 << 0 << 0.0 << QString();
        QTest::newRow("100 ms lead-in") << 100 << 0 << 0.0 << "before the speech";
        QTest::newRow("100 ms tail") << 0 << 100 << 0.0 << "after the speech";
        QTest::newRow("6 dB too quiet") << 0 << 0 << -6.0 << "dB expected";
        QTest::newRow("4 dB too loud") << 0 << 0 << 4.0 << "dB expected";
    }
    void checkFindsPlantedFaults() {
        QFETCH(int, leadMs);
        QFETCH(int, tailMs);
        QFETCH(double, gainDb);
        QFETCH(QString, fault);
        const tools::RecordingStyle style;
        for (const QByteArray& bytes : clips_) {
            const PcmBuffer planted = scaled(padded(media::decodeMemory(bytes), leadMs, tailMs), gainDb);
            // Through the encoder as a shipped clip would be.
            const QString why = tools::recordingProblem(tools::pcm::toMp3(planted, style.format));
            if (fault.isEmpty())
                QCOMPARE(why, QString());
            else
                QVERIFY2(why.contains(fault), qPrintable(why));
        }
    }

    // Quiet, loud and peaky sounds all reach the target, and the peaks stay below the ceiling.
    void normalisingReachesTheTarget_data() {
        QTest::addColumn<float>("amplitude");
        QTest::addColumn<float>("spike");
        QTest::newRow("quiet tone") << 0.01f << 0.0f;
        QTest::newRow("loud tone") << 0.9f << 0.0f;
        QTest::newRow("tone with clicks") << 0.05f << 0.9f;
    }
    void normalisingReachesTheTarget() {
        QFETCH(float, amplitude);
        QFETCH(float, spike);
        PcmBuffer pcm = padded(tone(400, amplitude), 200, 0);
        for (size_t i = 3000; i < pcm.samples.size(); i += 2000)
            pcm.samples[i] = spike > 0 ? spike : pcm.samples[i];
        tools::pcm::normalizeLoudness(pcm, -18.0, 0.97f);
        QVERIFY2(std::fabs(tools::pcm::speechLoudness(pcm) + 18.0) < 0.5,
                 qPrintable(QString::number(tools::pcm::speechLoudness(pcm))));
        QVERIFY(tools::pcm::peak(pcm) <= 0.97f);
    }

    void cacheKeyFollowsTheLoudness() {
        QTemporaryDir cache;
        auto build = [&](const tools::RecordingStyle& style) {
            tools::ClipSet clips(*synth_, pinyin_, cache.path(), style);
            clips.english("house", "test:1");
            clips.produce();
            return clips.stats();
        };
        tools::RecordingStyle style;
        QCOMPARE(build(style).synthesised, 1);
        QCOMPARE(build(style).fromCache, 1);
        style.loudnessDb -= 3;
        QCOMPARE(build(style).synthesised, 1);
    }

private:
    std::unique_ptr<media::SpeechSynth> synth_;
    const media::PinyinConverter pinyin_;
    QTemporaryDir cache_;
    QList<QByteArray> clips_;
};

QTEST_GUILESS_MAIN(TestClipLoudness)
#include "tst_clip_loudness.moc"
