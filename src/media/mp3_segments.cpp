#include "mp3_segments.h"

#include <cmath>
#include <utility>

namespace qv::media {

namespace {
// Input is looked at in runs this long: a run is too short to hold a silence worth a segment of
// its own, so only its first and last loud samples matter.
constexpr qint64 kRun = 64;
}  // namespace

Mp3SegmentPlanner::Mp3SegmentPlanner(const Mp3Grid& grid, qint64 maxSegmentFrames)
    : grid_(grid), maxSegmentFrames_(qMax<qint64>(maxSegmentFrames, 2 * kMarginFrames + 2)) {}

qint64 Mp3SegmentPlanner::inputEnd(const Mp3Segment& s) const {
    return (s.endFrame + kLookaheadFrames) * grid_.frameSamples;
}

void Mp3SegmentPlanner::setEnd(Open& o, qint64 endFrame) {
    o.seg.endFrame = endFrame;
    // Besides its own input, the newest segment waits until no later sound could still join it.
    o.closeAt = qMax(inputEnd(o.seg), (endFrame + kMarginFrames) * grid_.frameSamples - grid_.delay);
}

Mp3SegmentPlanner::Open& Mp3SegmentPlanner::openAt(qint64 firstFrame) {
    Open o;
    o.seg.firstFrame = firstFrame;
    o.seg.inputStart = (firstFrame - kPrimingFrames) * grid_.frameSamples;
    // Before the stream (or, never expected, before the kept history) the input reads as zeros.
    const qint64 from = qMax(o.seg.inputStart, historyStart_);
    o.seg.pcm.assign(size_t(from - o.seg.inputStart) * size_t(grid_.channels), 0.0f);
    o.seg.pcm.insert(o.seg.pcm.end(), history_.begin() + (from - historyStart_) * grid_.channels,
                     history_.end());
    open_.push_back(std::move(o));
    return open_.back();
}

void Mp3SegmentPlanner::onLoud(qint64 sample) {
    const qint64 frame = grid_.frameOf(sample);
    if (!open_.empty() && frame - kMarginFrames < open_.back().seg.endFrame) {
        Open& cur = open_.back();
        const qint64 end = qMax(cur.seg.endFrame, frame + 1 + kMarginFrames);
        if (end - cur.seg.firstFrame <= maxSegmentFrames_) {
            setEnd(cur, end);
            return;
        }
        // Too long for one encoder: the next one takes over at this sample's frame.
        const qint64 cut = qMax(cur.seg.firstFrame + 1, qMin(cur.seg.endFrame, frame));
        setEnd(cur, cut);
        setEnd(openAt(cut), qMax(cut + 1, end));
        return;
    }
    setEnd(openAt(qMax<qint64>(0, frame - kMarginFrames)), frame + 1 + kMarginFrames);
}

void Mp3SegmentPlanner::append(const float* samples, qint64 frames) {
    const int ch = grid_.channels;
    const qint64 keep = qint64(kPrimingFrames + kMarginFrames + 2) * grid_.frameSamples;
    for (qint64 i = 0; i < frames; i += kRun) {
        const qint64 n = qMin(kRun, frames - i);
        const float* run = samples + i * ch;
        qint64 first = -1, last = -1;
        for (qint64 k = 0; k < n * ch; ++k) {
            if (!(std::fabs(run[k]) <= kQuiet)) {
                if (first < 0) first = k / ch;
                last = k / ch;
            }
        }
        if (first >= 0) {
            onLoud(pos_ + first);
            if (last != first) onLoud(pos_ + last);
        }
        for (Open& o : open_) o.seg.pcm.insert(o.seg.pcm.end(), run, run + n * ch);
        history_.insert(history_.end(), run, run + n * ch);
        pos_ += n;
        if (pos_ - historyStart_ > 2 * keep) {
            const qint64 drop = pos_ - historyStart_ - keep;
            history_.erase(history_.begin(), history_.begin() + drop * ch);
            historyStart_ += drop;
        }
        while (!open_.empty() && open_.front().closeAt <= pos_) {
            ready_.push_back(std::move(open_.front().seg));
            open_.pop_front();
        }
    }
}

void Mp3SegmentPlanner::finish() {
    for (Open& o : open_) {
        const size_t need = size_t(inputEnd(o.seg) - o.seg.inputStart) * size_t(grid_.channels);
        if (o.seg.pcm.size() < need) o.seg.pcm.resize(need, 0.0f);
        ready_.push_back(std::move(o.seg));
    }
    open_.clear();
}

std::vector<Mp3Segment> Mp3SegmentPlanner::takeReady() {
    return std::exchange(ready_, {});
}

}  // namespace qv::media
