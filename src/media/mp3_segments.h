#pragma once

#include <QtGlobal>
#include <deque>
#include <vector>

namespace qv::media {

// Where the MP3 frames of a stream come from. Frame k of the stream decodes to the input samples
// [k * frameSamples - delay, (k + 1) * frameSamples - delay): delay is the encoder's own delay plus
// the decoder's. An encoder started on the input at sample (k - kPrimingFrames) * frameSamples
// gives, after its priming frames, the same frames k, k + 1... as one encoder running over the
// whole stream would, so pieces encoded apart join without a seam.
struct Mp3Grid {
    int frameSamples = 1152;
    int delay = 576 + 529;
    int channels = 2;

    qint64 frameOf(qint64 sample) const { return (sample + delay) / frameSamples; }
    // Frames a stream of `samples` input samples needs so that its last sample is decoded.
    qint64 framesFor(qint64 samples) const { return (samples + delay + frameSamples - 1) / frameSamples; }
};

// A run of frames for one encoder: frames [firstFrame, endFrame) of the stream, from the input
// samples that begin at inputStart, (firstFrame - kPrimingFrames) * frameSamples (zeros stand for
// samples before the stream's start).
struct Mp3Segment {
    qint64 firstFrame = 0, endFrame = 0;
    qint64 inputStart = 0;
    std::vector<float> pcm;  // interleaved
};

// Cuts a stream into segments that can be encoded apart, in parallel. Frames whose input is quiet
// (every sample below half a 16-bit step) belong to no segment: the writer fills them with one
// encoded silent frame. A sound gets kMarginFrames of quiet frames on either side, so every join
// between a segment and silence falls where both sides are silent. A sound longer than
// maxSegmentFrames is cut between frames; the next segment is primed on the samples before the
// cut, so the join is seamless there too.
class Mp3SegmentPlanner {
public:
    static constexpr int kPrimingFrames = 2;    // encoded before a segment's first frame, then dropped
    static constexpr int kMarginFrames = 2;     // quiet frames kept around a sound
    static constexpr int kLookaheadFrames = 2;  // input given past a segment's last frame
    static constexpr float kQuiet = 1.0f / 65536;

    Mp3SegmentPlanner(const Mp3Grid& grid, qint64 maxSegmentFrames);

    void append(const float* samples, qint64 frames);
    // The stream ends: every segment still open is closed, its input padded with zeros.
    void finish();
    // Closed segments, in stream order.
    std::vector<Mp3Segment> takeReady();

    qint64 inputFrames() const { return pos_; }
    // Frames the whole stream takes (valid after finish()).
    qint64 totalFrames() const { return grid_.framesFor(pos_); }

private:
    struct Open {
        Mp3Segment seg;
        qint64 closeAt = 0;  // input sample at which the segment has all the input it needs
    };
    void onLoud(qint64 sample);
    Open& openAt(qint64 firstFrame);
    void setEnd(Open& o, qint64 endFrame);
    void closeDue();
    qint64 inputEnd(const Mp3Segment& s) const;

    Mp3Grid grid_;
    qint64 maxSegmentFrames_;
    qint64 pos_ = 0;
    std::deque<Open> open_;  // the last one can still grow
    bool lastGrows_ = false;
    std::vector<float> history_;  // the latest input samples, from historyStart_
    qint64 historyStart_ = 0;
    std::vector<Mp3Segment> ready_;
};

}  // namespace qv::media
