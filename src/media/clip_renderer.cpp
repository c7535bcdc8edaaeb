#include "clip_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "media/codec_library.h"
#include "media/format_converter.h"

namespace qv::media {

namespace {

constexpr qint64 kBlockFrames = 4096;

// Hands converted frames to the stream; false once playback was stopped.
bool deliver(FormatConverter& conv, const float* in, qint64 frames, std::vector<float>& scratch,
             PlaybackStream& stream) {
    scratch.clear();
    conv.process(in, frames, scratch);
    return scratch.empty() || stream.push(scratch.data(), qint64(scratch.size()) / stream.channels());
}

}  // namespace

bool ReaderSource::prepare() {
    if (reader_.isOpen()) return true;
    return path_.isEmpty() ? reader_.openMemory(bytes_) : reader_.open(path_);
}

qint64 PcmSource::read(float* dst, qint64 maxFrames) {
    const qint64 n = qBound<qint64>(0, pcm_->frames() - position_, maxFrames);
    const size_t ch = size_t(pcm_->channels);
    std::copy_n(pcm_->samples.begin() + qsizetype(size_t(position_) * ch), size_t(n) * ch, dst);
    position_ += n;
    return n;
}

RenderJob::RenderJob(std::unique_ptr<FrameSource> source, std::shared_ptr<PlaybackStream> stream,
                     std::shared_ptr<std::atomic<int>> tempo, int outRate, int outChannels)
    : stream_(stream),
      thread_(&RenderJob::run, std::move(source), stream, std::move(tempo), outRate, outChannels) {}

RenderJob::~RenderJob() {
    stream_->cancel();
    if (thread_.joinable()) thread_.join();
}

void RenderJob::run(std::unique_ptr<FrameSource> source, std::shared_ptr<PlaybackStream> stream,
                    std::shared_ptr<std::atomic<int>> tempo, int outRate, int outChannels) {
    const bool ready = source->prepare();
    const int rate = ready ? source->sampleRate() : 0, ch = ready ? source->channels() : 0;
    if (rate <= 0 || ch <= 0) {
        stream->finish();
        return;
    }
    FormatConverter conv(rate, ch, outRate, outChannels);
    // The tempo changer is made at the first block played at another tempo.
    std::unique_ptr<TempoStretcher> st;
    bool stretching = false;
    double expected = 0;  // frames the stretched sound should have so far
    qint64 produced = 0;  // frames taken out of SoundTouch so far
    std::vector<float> in(size_t(kBlockFrames) * size_t(ch)), stretched, scratch;

    // Takes what SoundTouch has ready, never more than the exact length allows.
    auto drain = [&](bool final) -> bool {
        for (;;) {
            stretched.resize(size_t(kBlockFrames) * size_t(ch));
            qint64 n = st->receiveSamples(stretched.data(), uint(kBlockFrames));
            if (n == 0) break;
            n = std::min<qint64>(n, qint64(std::llround(expected)) - produced);
            if (n <= 0) continue;
            produced += n;
            if (!deliver(conv, stretched.data(), n, scratch, *stream)) return false;
        }
        if (final) {
            // SoundTouch may hold back a few frames; pad with silence to the exact length.
            const qint64 missing = qint64(std::llround(expected)) - produced;
            if (missing > 0) {
                stretched.assign(size_t(missing) * size_t(ch), 0.0f);
                produced += missing;
                if (!deliver(conv, stretched.data(), missing, scratch, *stream)) return false;
            }
        }
        return true;
    };

    for (;;) {
        if (stream->isCancelled()) return;
        const qint64 got = source->read(in.data(), kBlockFrames);
        if (got <= 0) break;
        const int t = qBound(-50, tempo->load(), 50);
        if (t != 0 && !stretching) {
            const CodecTable* codecs = Codecs();
            st.reset(codecs ? codecs->newTempoStretcher(rate, ch) : nullptr);
            stretching = st != nullptr;
        }
        if (!stretching) {
            if (!deliver(conv, in.data(), got, scratch, *stream)) return;
            continue;
        }
        st->setTempoChange(double(t));
        expected += double(got) * 100.0 / (100.0 + t);
        st->putSamples(in.data(), uint(got));
        if (!drain(false)) return;
    }
    if (stretching) {
        st->flush();
        if (!drain(true)) return;
    }
    scratch.clear();
    conv.flush(scratch);
    if (!scratch.empty() && !stream->push(scratch.data(), qint64(scratch.size()) / stream->channels()))
        return;
    stream->finish();
}

}  // namespace qv::media
