#include "playback_stream.h"

#include <algorithm>

namespace qv::media {

PlaybackStream::PlaybackStream(int channels, qint64 maxBufferedFrames)
    : channels_(channels), maxSamples_(size_t(qMax<qint64>(maxBufferedFrames, 1)) * size_t(channels)) {}

bool PlaybackStream::push(const float* frames, qint64 count) {
    size_t remaining = size_t(count) * size_t(channels_);
    std::unique_lock lock(mutex_);
    while (remaining > 0) {
        changed_.wait(lock, [&] { return cancelled_.load() || samples_.size() < maxSamples_; });
        if (cancelled_.load()) return false;
        const size_t n = std::min(remaining, maxSamples_ - samples_.size());
        samples_.insert(samples_.end(), frames, frames + n);
        frames += n;
        remaining -= n;
        changed_.notify_all();
    }
    return true;
}

void PlaybackStream::finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
}

qint64 PlaybackStream::pull(float* dst, qint64 count, bool wait) {
    const size_t wanted = size_t(count) * size_t(channels_);
    std::unique_lock lock(mutex_);
    if (wait)
        changed_.wait(lock, [&] { return cancelled_.load() || finished_ || samples_.size() >= wanted; });
    if (cancelled_.load()) return 0;
    const size_t n = std::min(wanted, samples_.size() - samples_.size() % size_t(channels_));
    const float gain = float(volume_.load()) / 100.0f;
    std::transform(samples_.begin(), samples_.begin() + qsizetype(n), dst,
                   [gain](float s) { return s * gain; });
    samples_.erase(samples_.begin(), samples_.begin() + qsizetype(n));
    const qint64 frames = qint64(n / size_t(channels_));
    pulled_ += frames;
    changed_.notify_all();
    return frames;
}

bool PlaybackStream::atEnd() const {
    std::lock_guard lock(mutex_);
    return cancelled_.load() || (finished_ && samples_.empty());
}

void PlaybackStream::waitForDataOrEnd() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return cancelled_.load() || finished_ || !samples_.empty(); });
}

qint64 PlaybackStream::framesPulled() const {
    std::lock_guard lock(mutex_);
    return pulled_;
}

void PlaybackStream::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_.store(true);
    samples_.clear();
    changed_.notify_all();
}

}  // namespace qv::media
