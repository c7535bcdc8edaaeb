#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "media/pcm_buffer.h"

namespace qv::media {

// Reads a sound file (WAV, OGG, FLAC through libsndfile; MP3 through libmpg123) from disk or from
// memory as float samples. The container is recognised by its content; the format given to open()
// only decides what to try when the content is not recognised. Every call leaves error() readable:
// a file that cannot be opened, is cut short or fails to decode sets it, and nothing ever crashes.
class AudioReader {
public:
    enum class Format { Auto = 0, Wav = 1, Mp3 = 2, Ogg = 6 };
    enum Error {
        NoError = 0,
        OpenFailed = 1,     // missing or unreadable file
        UnknownFormat = 2,  // no decoder recognises the content
        Truncated = 3,      // the file is shorter than its own header says; what is there is readable
        DecodeFailed = 4,   // the decoder gave up in the middle
        NotOpen = 5,
        CodecsMissing = 6,  // the codec library cannot be loaded; errorString() says why
    };

    AudioReader();
    ~AudioReader();
    AudioReader(AudioReader&&) noexcept;
    AudioReader& operator=(AudioReader&&) noexcept;

    bool open(const QString& path, Format hint = Format::Auto);
    bool openMemory(const QByteArray& bytes, Format hint = Format::Auto);
    void close();

    // True while samples can be read (also for a truncated file, whose error() is Truncated).
    bool isOpen() const;
    int error() const { return error_; }
    QString errorString() const;

    int sampleRate() const;
    int channels() const;
    // Exact length: MP3 streams are scanned frame by frame, so header-less VBR files are right too.
    qint64 frameCount() const;
    qint64 durationMs() const;

    // Up to maxFrames interleaved frames into dst; returns the frames read, 0 at the end.
    qint64 read(float* dst, qint64 maxFrames);
    // About one second of samples (sampleRate frames of all channels); empty at the end.
    std::vector<float> readBlock();
    // The rest of the sound in one buffer.
    PcmBuffer readAll();

private:
    struct Impl;
    bool openDevice(Format hint);
    void setError(Error e) { error_ = e; }

    std::unique_ptr<Impl> d_;
    int error_ = NotOpen;
};

// Decodes a whole file or memory image; an empty buffer when it cannot be read.
PcmBuffer decodeFile(const QString& path);
PcmBuffer decodeMemory(const QByteArray& bytes);

}  // namespace qv::media
