#pragma once

#include <QString>
#include <memory>

namespace qv::media {

// Output settings of an MP3 file: constant bit rate, sample rate and channel count.
struct Mp3Settings {
    int bitrateKbps = 128;
    int sampleRate = 44100;
    int channels = 2;
};

// Writes an MP3 file with LAME (from the codec library) at a constant bit rate. The input format may change
// between appended pieces (setInputFormat before each): other rates are resampled with soxr and mono is
// spread to stereo or stereo mixed down to mono. The stream is cut into segments that worker
// threads encode at once, and silence is written as copies of one silent frame (see
// Mp3SegmentPlanner). The LAME tag frame is written at the start of the file on close, so players
// know the exact length. error() is readable after every call.
class Mp3Writer {
public:
    enum Error {
        NoError = 0,
        CreateFailed = 1,
        BadSettings = 2,
        EncodeFailed = 3,
        WriteFailed = 4,
        NotOpen = 5,
        CodecsMissing = 6,  // the codec library cannot be loaded; errorString() says why
    };

    Mp3Writer();
    ~Mp3Writer();
    Mp3Writer(const Mp3Writer&) = delete;
    Mp3Writer& operator=(const Mp3Writer&) = delete;

    // Takes effect at the next create().
    void setSettings(const Mp3Settings& settings);
    const Mp3Settings& settings() const { return settings_; }

    bool create(const QString& path);
    bool isOpen() const;
    // Format of the samples given to write() from now on.
    bool setInputFormat(int channels, int sampleRate);
    // Interleaved float frames in the current input format.
    bool write(const float* samples, qint64 frames);
    // Flushes, writes the LAME tag frame at offset 0 and closes the file.
    bool close();

    int error() const { return error_; }
    QString errorString() const;

private:
    struct Impl;
    bool fail(Error e);

    Mp3Settings settings_;
    std::unique_ptr<Impl> d_;
    int error_ = NotOpen;
};

}  // namespace qv::media
