#pragma once

#include <QtGlobal>
#include <atomic>
#include <memory>
#include <thread>

#include "media/audio_reader.h"
#include "media/pcm_buffer.h"
#include "media/playback_stream.h"

namespace qv::media {

// Something that yields interleaved float frames: an opened sound file or a buffer in memory.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Called once on the rendering thread before anything else; false when there is nothing to play.
    virtual bool prepare() { return true; }
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    virtual qint64 read(float* dst, qint64 maxFrames) = 0;
};

// A sound file or memory image; opened on the rendering thread unless an opened reader is given.
class ReaderSource : public FrameSource {
public:
    explicit ReaderSource(AudioReader reader) : reader_(std::move(reader)) {}
    ReaderSource(QString path, QByteArray bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}
    bool prepare() override;
    int sampleRate() const override { return reader_.sampleRate(); }
    int channels() const override { return reader_.channels(); }
    qint64 read(float* dst, qint64 maxFrames) override { return reader_.read(dst, maxFrames); }

private:
    AudioReader reader_;
    QString path_;
    QByteArray bytes_;
};

class PcmSource : public FrameSource {
public:
    explicit PcmSource(std::shared_ptr<const PcmBuffer> pcm) : pcm_(std::move(pcm)) {}
    int sampleRate() const override { return pcm_->sampleRate; }
    int channels() const override { return pcm_->channels; }
    qint64 read(float* dst, qint64 maxFrames) override;

private:
    std::shared_ptr<const PcmBuffer> pcm_;
    qint64 position_ = 0;
};

// Decodes a source on its own thread, changes its tempo with SoundTouch (pitch kept), converts it
// to the device format and feeds the stream. The tempo (-50..+50) is read before every block, so
// it can change while the sound plays. A sound of n frames played at tempo t lasts exactly
// n / (1 + t/100) frames. Destroying the job cancels the stream and waits for the thread.
class RenderJob {
public:
    RenderJob(std::unique_ptr<FrameSource> source, std::shared_ptr<PlaybackStream> stream,
              std::shared_ptr<std::atomic<int>> tempo, int outRate, int outChannels);
    ~RenderJob();
    RenderJob(const RenderJob&) = delete;
    RenderJob& operator=(const RenderJob&) = delete;

private:
    static void run(std::unique_ptr<FrameSource> source, std::shared_ptr<PlaybackStream> stream,
                    std::shared_ptr<std::atomic<int>> tempo, int outRate, int outChannels);

    std::shared_ptr<PlaybackStream> stream_;
    std::thread thread_;
};

}  // namespace qv::media
