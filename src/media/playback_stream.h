#pragma once

#include <QtGlobal>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace qv::media {

// The hand-over point between the thread that decodes a sound and the device that plays it:
// interleaved float frames at the device's format. The producer blocks while the buffer is full;
// the device pulls, with or without waiting. Volume is applied as frames are pulled, so both the
// real and the virtual device hear the same samples. The device side is virtual: the sound
// library (quorvel_audio.so) reaches the program's code through the stream, not by its symbols.
class PlaybackStream {
public:
    PlaybackStream(int channels, qint64 maxBufferedFrames);
    virtual ~PlaybackStream() = default;

    int channels() const { return channels_; }

    // Producer side. push() returns false once the stream has been cancelled.
    bool push(const float* frames, qint64 count);
    void finish();
    bool isCancelled() const { return cancelled_.load(); }

    // Consumer side. With wait set, blocks until `count` frames are there or the producer has
    // finished; without it, takes what is there. Returns the frames written to dst.
    virtual qint64 pull(float* dst, qint64 count, bool wait);
    // True when the producer has finished and every frame has been pulled (or it was cancelled).
    virtual bool atEnd() const;
    // Blocks until a frame is waiting or the producer has finished, so atEnd() is then final.
    void waitForDataOrEnd();
    qint64 framesPulled() const;

    // Stops the producer and makes the stream empty and ended.
    void cancel();

    // 0..100, linear.
    void setVolume(int volume) { volume_.store(qBound(0, volume, 100)); }
    int volume() const { return volume_.load(); }

private:
    const int channels_;
    const size_t maxSamples_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<float> samples_;
    bool finished_ = false;
    qint64 pulled_ = 0;
    std::atomic<bool> cancelled_{false};
    std::atomic<int> volume_{100};
};

}  // namespace qv::media
