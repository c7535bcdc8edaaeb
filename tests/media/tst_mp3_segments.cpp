// MP3 writing in segments: where the planner cuts a stream, the LAME tag written for the joined
// stream, and the joined file itself (exact length, silent silences, no seam at the joins).
#include <lame/lame.h>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "media/audio_reader.h"
#include "media/lame_tag.h"
#include "media/mp3_header.h"
#include "media/mp3_segments.h"
#include "media/mp3_writer.h"

using namespace qv::media;

namespace {

// Frames hold 1152 samples and their content lags the input by 1105, so input sample n lands in
// frame (n + 1105) / 1152. Plans and checks share this one grid.
const Mp3Grid kGrid{1152, 576 + 529, 1};

// A half-open range of samples, [start, start + length). It may reach past the end of the stream;
// layout() cuts it there.
struct Sound {
    qint64 start, length;
};

// A mono stream of `total` samples, quiet but for the sounds (a tone that never rests at zero).
std::vector<float> layout(qint64 total, const QList<Sound>& sounds) {
    std::vector<float> pcm(size_t(total), 0.0f);
    // The tone swings between 0.1 and 0.5. A plain sine would cross zero, and a sample there could
    // pass for quiet in the middle of a sound. The test against `total` matters for the random
    // layouts, whose last sound can run past the end.
    for (const Sound& s : sounds)
        for (qint64 i = s.start; i < s.start + s.length && i < total; ++i)
            pcm[size_t(i)] = 0.3f + 0.2f * float(std::sin(double(i) * 0.05));
    return pcm;
}

// Feeds the planner the way a writer would, in pieces, and drains it after each one. `piece` must
// be above zero or the loop never advances. The last piece may be short: 100000 samples in pieces
// of 44100 arrive as 44100, 44100 and 11800.
std::vector<Mp3Segment> plan(const std::vector<float>& pcm, qint64 maxFrames, qint64 piece) {
    Mp3SegmentPlanner planner(kGrid, maxFrames);
    std::vector<Mp3Segment> all;
    for (qint64 at = 0; at < qint64(pcm.size()); at += piece) {
        planner.append(pcm.data() + at, qMin(piece, qint64(pcm.size()) - at));
        for (Mp3Segment& s : planner.takeReady()) all.push_back(std::move(s));
    }
    // Segments released only at the end of input would be lost without a second drain after
    // finish().
    planner.finish();
    for (Mp3Segment& s : planner.takeReady()) all.push_back(std::move(s));
    return all;
}

// What makes a plan right; the first broken rule, or an empty string.
QString brokenRule(const std::vector<float>& pcm, const std::vector<Mp3Segment>& segs, qint64 maxFrames) {
    const qint64 spf = kGrid.frameSamples, total = qint64(pcm.size());
    const qint64 frames = kGrid.framesFor(total);
    // -1 marks a frame no segment claims. The 64 spare entries leave room for a segment whose
    // closing margin runs past the last frame of the stream.
    std::vector<int> owner(size_t(frames + 64), -1);
    qint64 previousEnd = 0;
    for (size_t i = 0; i < segs.size(); ++i) {
        const Mp3Segment& s = segs[i];
        // Segments are half-open frame ranges, so one may begin exactly where the one before
        // ended. As previousEnd starts at 0, a negative first frame is refused here too.
        if (s.firstFrame < previousEnd || s.endFrame <= s.firstFrame)
            return QStringLiteral("segment %1 overlaps or is out of order").arg(i);
        if (s.endFrame - s.firstFrame > maxFrames) return QStringLiteral("segment %1 is too long").arg(i);
        // An encoder needs input from before its first kept frame. The start may be negative: with
        // the two priming frames seen in aWordGetsItsMarginsOfQuietFrames, a segment at frame 0
        // starts at sample -2304.
        if (s.inputStart != (s.firstFrame - Mp3SegmentPlanner::kPrimingFrames) * spf)
            return QStringLiteral("segment %1 starts its input elsewhere").arg(i);
        // Input must last through the lookahead after endFrame. More than that is accepted, less
        // is not.
        const qint64 need = (s.endFrame + Mp3SegmentPlanner::kLookaheadFrames) * spf - s.inputStart;
        if (qint64(s.pcm.size()) < need) return QStringLiteral("segment %1 lacks input").arg(i);
        for (qint64 k = 0; k < qint64(s.pcm.size()); ++k) {
            const qint64 n = s.inputStart + k;
            // Input before the first or after the last sample must be zeros. Samples are passed on
            // unchanged, so exact comparison of floats is right.
            const float want = n >= 0 && n < total ? pcm[size_t(n)] : 0.0f;
            if (s.pcm[size_t(k)] != want)
                return QStringLiteral("segment %1 has the wrong input at %2").arg(i).arg(n);
        }
        for (qint64 f = s.firstFrame; f < s.endFrame && f < qint64(owner.size()); ++f)
            owner[size_t(f)] = int(i);
        previousEnd = s.endFrame;
    }
    // A frame left to the silent copy must have quiet input for a frame on either side of its own.
    for (qint64 f = 0; f < frames; ++f) {
        if (owner[size_t(f)] >= 0) continue;
        // Frame f's own input is [f * 1152 - 1105, (f + 1) * 1152 - 1105), widened here by a frame
        // on both sides and clipped to the stream. For frame 12 the check starts at 11 * 1152 -
        // 1105 = 11567, clear of a sound that ended at 10100.
        for (qint64 n = qMax<qint64>(0, (f - 1) * spf - kGrid.delay);
             n < qMin(total, (f + 2) * spf - kGrid.delay); ++n)
            if (std::fabs(pcm[size_t(n)]) > Mp3SegmentPlanner::kQuiet)
                return QStringLiteral("frame %1 is left silent next to sound at %2").arg(f).arg(n);
    }
    return {};
}

}  // namespace

// Lets the sounds travel through the test table as a QVariant. The macro specializes a Qt
// template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Sound)

class TestMp3Segments : public QObject {
    Q_OBJECT
private slots:
    void plansFollowTheRules_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QList<Sound>>("sounds");
        QTest::addColumn<qint64>("maxFrames");
        QTest::addColumn<int>("segments");
        QTest::newRow("all quiet") << qint64(100000) << QList<Sound>{} << qint64(128) << 0;
        QTest::newRow("one word") << qint64(100000) << QList<Sound>{{30000, 20000}} << qint64(128) << 1;
        QTest::newRow("sound from the first sample")
            << qint64(50000) << QList<Sound>{{0, 5000}} << qint64(128) << 1;
        QTest::newRow("sound up to the last sample")
            << qint64(50000) << QList<Sound>{{40000, 10000}} << qint64(128) << 1;
        // With two margin frames, the first word ends before frame 29, as (28999 + 1105) / 1152 =
        // 26, and the second begins at 27 - 2 = 25. The ranges overlap, so one segment covers
        // both.
        QTest::newRow("a short pause joins two words")
            << qint64(100000) << QList<Sound>{{20000, 9000}, {31000, 9000}} << qint64(128) << 1;
        // Here the second word begins at frame 53 - 2 = 51, well after the first one's end at 29,
        // and the frames between belong to no segment.
        QTest::newRow("a long pause parts them")
            << qint64(100000) << QList<Sound>{{20000, 9000}, {60000, 9000}} << qint64(128) << 2;
        // The sound with its margins spans frames 7 to 341, which is 335 frames. At no more than
        // 40 each that takes 9 segments.
        QTest::newRow("a long sound is cut")
            << qint64(400000) << QList<Sound>{{10000, 380000}} << qint64(40) << 9;
        QTest::newRow("a single loud sample")
            << qint64(30000) << QList<Sound>{{15000, 1}} << qint64(128) << 1;
    }
    void plansFollowTheRules() {
        QFETCH(qint64, total);
        QFETCH(QList<Sound>, sounds);
        QFETCH(qint64, maxFrames);
        QFETCH(int, segments);
        const std::vector<float> pcm = layout(total, sounds);
        // The way the input arrives must not matter.
        for (qint64 piece : {qint64(1000), qint64(44100), total}) {
            const std::vector<Mp3Segment> segs = plan(pcm, maxFrames, piece);
            // Comparing with an empty string makes a failure print the rule that was broken.
            QCOMPARE(brokenRule(pcm, segs, maxFrames), QString());
            QCOMPARE(int(segs.size()), segments);
        }
    }

    void aWordGetsItsMarginsOfQuietFrames() {
        // Sound in samples [10000, 10100): frame (10000 + 1105) / 1152 = 9, two frames either side.
        const std::vector<float> pcm = layout(30000, {{10000, 100}});
        const std::vector<Mp3Segment> segs = plan(pcm, 128, 4096);
        QCOMPARE(int(segs.size()), 1);
        // The whole sound lies in frame 9: two frames before it give 7, two after it give an
        // exclusive end of 12, and two more priming frames put the input start at frame 5.
        QCOMPARE(segs[0].firstFrame, qint64(7));
        QCOMPARE(segs[0].endFrame, qint64(12));
        QCOMPARE(segs[0].inputStart, qint64(5 * 1152));
    }

    void randomLayoutsFollowTheRules() {
        // The fixed seed gives the same 40 layouts on every run, so the round number in a failure
        // is enough to find it again.
        QRandomGenerator random(20261214);
        for (int round = 0; round < 40; ++round) {
            QList<Sound> sounds;
            qint64 at = random.bounded(20000);
            while (at < 300000) {
                const qint64 length = 1 + random.bounded(60000);
                sounds << Sound{at, length};
                // Gaps run from 0 to 11999 samples, about ten frames at most. Sounds may touch,
                // have overlapping margins or stand apart, so joining and parting both get
                // exercised.
                at += length + random.bounded(12000);
            }
            const std::vector<float> pcm = layout(320000, sounds);
            const qint64 maxFrames = 8 + random.bounded(120);
            // The added 1 keeps the piece size above zero, without which plan() would never end.
            const std::vector<Mp3Segment> segs = plan(pcm, maxFrames, 1 + random.bounded(30000));
            const QString broken = brokenRule(pcm, segs, maxFrames);
            if (!broken.isEmpty()) QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(broken)));
        }
    }

    // Our tag, filled with the values LAME itself counted for a stream, is LAME's tag to the bit:
    // the field offsets, the counts and both checksums mean what decoders take them for.
    void aPatchedTagIsLamesOwn_data() {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::newRow("44.1k stereo") << 44100 << 2;
        QTest::newRow("22.05k mono") << 22050 << 1;
    }
    void aPatchedTagIsLamesOwn() {
        QFETCH(int, rate);
        QFETCH(int, channels);
        lame_global_flags* l = lame_init();
        lame_set_in_samplerate(l, rate);
        lame_set_num_channels(l, channels);
        lame_set_mode(l, channels == 1 ? MONO : JOINT_STEREO);
        lame_set_VBR(l, vbr_off);
        lame_set_brate(l, 64);
        lame_set_bWriteVbrTag(l, 1);
        QVERIFY(lame_init_params(l) >= 0);
        std::vector<float> left(size_t(rate) * 3 / 2), right(left.size());
        for (size_t i = 0; i < left.size(); ++i) {
            left[i] = 0.4f * float(std::sin(double(i) * 0.03));
            right[i] = 0.3f * float(std::sin(double(i) * 0.07));
        }
        // LAME documents 1.25 times the samples plus 7200 bytes as the most one encode call
        // writes. Twice the samples leaves space for the flush as well.
        std::vector<unsigned char> out(left.size() * 2 + 7200);
        int n = lame_encode_buffer_ieee_float(l, left.data(), channels == 2 ? right.data() : nullptr,
                                              int(left.size()), out.data(), int(out.size()));
        QVERIFY(n >= 0);
        const int m = lame_encode_flush(l, out.data() + n, int(out.size()) - n);
        QVERIFY(m >= 0);
        const QByteArray stream(reinterpret_cast<const char*>(out.data()), n + m);
        unsigned char tagBytes[2880];
        // The tag, delay and padding are read after the flush, when LAME's counts are final, and
        // before lame_close() frees the encoder.
        const size_t tagSize = lame_get_lametag_frame(l, tagBytes, sizeof tagBytes);
        const int delay = lame_get_encoder_delay(l), padding = lame_get_encoder_padding(l);
        lame_close(l);
        QVERIFY(tagSize > 0);
        const QByteArray lames(reinterpret_cast<const char*>(tagBytes), qsizetype(tagSize));
        // With tag writing on, LAME starts the stream with a placeholder frame of the tag's size.
        // Putting the real tag in its place gives the finished file.
        const QByteArray file = lames + stream.mid(qsizetype(tagSize));
        const int at = LameTagOffset(lames);
        QVERIFY(at > 0);

        LameTagFields f;
        // The tag is itself a valid frame and is found by the scan, but LAME's count leaves it
        // out. The byte count below includes it, while the music checksum starts after it.
        f.frames = scanMp3Frames(file).size() - 1;
        f.streamBytes = file.size();
        for (int i = 0; i < 100; ++i) f.toc[size_t(i)] = static_cast<unsigned char>(lames[at + 16 + i]);
        f.encoderDelay = delay;
        f.padding = padding;
        f.musicCrc = Crc16(file.constData() + tagSize, file.size() - qsizetype(tagSize));
        // A tag with every counted field cleared, then filled in.
        QByteArray ours = lames;
        // Bytes 8 to 115 hold the frame count, the byte count and the 100 seek entries that start
        // at 16. Clearing them means a field PatchLameTag() fails to write shows up in the
        // comparison.
        for (int i = 8; i < 116; ++i) ours[at + i] = 0;
        // Bytes 144 to 147 keep LAME's values, because none of the fields set above covers them.
        for (int i = 141; i < 156; ++i)
            if (i < 144 || i >= 148) ours[at + i] = 0;
        QVERIFY(PatchLameTag(ours, f));
        QCOMPARE(ours.toHex(), lames.toHex());

        // Values that do not fit their fields are refused.
        f.padding = 4096;
        // Delay and padding share three bytes, 12 bits each, so 4095 is the largest padding that
        // fits.
        QVERIFY(!PatchLameTag(ours, f));
        QByteArray noTag(417, '\0');
        QVERIFY(!PatchLameTag(noTag, LameTagFields{}));
    }

    // Two sounds far apart and a long one cut between encoders: the file decodes to exactly the
    // input's length, pauses are digital silence and no join stands out from the coding noise.
    void aJoinedStreamHasNoSeams() {
        constexpr int kRate = 44100;
        const qint64 total = kRate * 14;
        std::vector<float> in(size_t(total) * 2, 0.0f);
        // Positions count stereo frames, two floats each. The channels carry different tones, so
        // swapped channels would show up as a large error.
        auto sound = [&](qint64 from, qint64 to) {
            for (qint64 i = from; i < to; ++i) {
                const double t = double(i) / kRate;
                in[size_t(i) * 2] =
                    float(0.3 * std::sin(2 * M_PI * 440 * t) + 0.1 * std::sin(2 * M_PI * 1730 * t));
                in[size_t(i) * 2 + 1] = float(0.25 * std::sin(2 * M_PI * 660 * t));
            }
        };
        sound(kRate / 2, kRate);       // a word
        sound(3 * kRate, 12 * kRate);  // nine seconds, longer than one encoder takes
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("joined.mp3"));
        Mp3Writer writer;
        QVERIFY(writer.create(path));
        // write() takes a count of frames while the pointer moves by two floats per frame. The
        // last call passes the remaining 7400 of 617400 frames.
        for (qint64 at = 0; at < total; at += 10000)
            QVERIFY(writer.write(in.data() + at * 2, qMin<qint64>(10000, total - at)));
        QVERIFY(writer.close());

        const PcmBuffer out = decodeFile(path);
        QCOMPARE(out.frames(), total);
        // Well away from the sounds the pauses are exact zeros.
        using Span = std::pair<qint64, qint64>;
        // The spans keep at least a tenth of a second from any sound, because MP3 coding smears a
        // little noise around where a sound starts and stops.
        for (const auto& [from, to] : {Span{kRate / 10, kRate * 4 / 10}, Span{kRate * 3 / 2, kRate * 5 / 2},
                                       Span{kRate * 25 / 2, total}})
            for (qint64 i = from * 2; i < to * 2; ++i)
                if (out.samples[size_t(i)] != 0.0f)
                    QFAIL(qPrintable(QStringLiteral("sound in a pause at %1").arg(i / 2)));
        // The coding error of each 10 ms of the long sound: a join would stand out of the rest.
        std::vector<double> errors;
        const qint64 window = kRate / 100;
        // Windows are 441 frames long. The first and last of the sound are left out, since its
        // abrupt start and end code worse than a steady tone and would hide a join.
        for (qint64 from = 3 * kRate + window; from + window < 12 * kRate - window; from += window) {
            double sum = 0;
            for (qint64 i = from * 2; i < (from + window) * 2; ++i) {
                // Comparing equal positions works only if the decoded stream is free of the
                // codec's delay; a shift would raise the error everywhere.
                const double e = out.samples[size_t(i)] - in[size_t(i)];
                sum += e * e;
            }
            errors.push_back(std::sqrt(sum / double(window * 2)));
        }
        std::vector<double> sorted = errors;
        std::sort(sorted.begin(), sorted.end());
        // Nearly 900 windows are measured, so a few bad joins cannot move the median. The limit on
        // the median is needed too: if the whole sound were wrong, worst and median would rise
        // together and their ratio would still pass.
        const double median = sorted[sorted.size() / 2], worst = sorted.back();
        QVERIFY2(median < 0.03, qPrintable(QStringLiteral("median error %1").arg(median)));
        QVERIFY2(worst < 3 * median,
                 qPrintable(QStringLiteral("worst error %1, median %2").arg(worst).arg(median)));
    }
};

QTEST_GUILESS_MAIN(TestMp3Segments)
#include "tst_mp3_segments.moc"
