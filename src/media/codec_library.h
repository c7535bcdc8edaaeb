#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstddef>

class QIODevice;

namespace qv::media {

struct PcmBuffer;

// The decoders, the resampler, the tempo changer, the MP3 encoder and the FFT come from the codec
// library (quorvel_codecs.so, loaded the first time a sound is read or written), so that the
// program does not load libsndfile with its codecs, mpg123, LAME, soxr, SoundTouch, kissfft and
// bzip2 at start. These are the small interfaces the rest of the media room uses them through;
// every object is made by the library and deleted by its owner here. No exception crosses them.

// A decoder of one opened stream, reading from the device it was opened on.
class SoundDecoder {
public:
    virtual ~SoundDecoder() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // Exact length in frames, 0 when unknown.
    virtual qint64 frameCount() const = 0;
    // Up to maxFrames interleaved frames into dst; 0 at the end. `failed` turns true when the
    // decoder gave up in the middle (what it decoded before is in dst, and it reads no more).
    virtual qint64 read(float* dst, qint64 maxFrames, bool* failed) = 0;
};

// A high-quality resampler of interleaved float frames of one channel count.
class Resampler {
public:
    virtual ~Resampler() = default;
    // Takes up to inFrames frames (in == nullptr: the input has ended, hand over what is held) and
    // gives up to outFrames frames; inDone and outDone say how many were used and given.
    virtual void process(const float* in, std::size_t inFrames, std::size_t* inDone, float* out,
                         std::size_t outFrames, std::size_t* outDone) = 0;
    // Forgets what it held: ready for a new sound.
    virtual void clear() = 0;
};

// Changes the tempo of interleaved float frames, keeping the pitch.
class TempoStretcher {
public:
    virtual ~TempoStretcher() = default;
    // -50..+50 percent faster.
    virtual void setTempoChange(double percent) = 0;
    virtual void putSamples(const float* frames, unsigned count) = 0;
    // Up to maxFrames frames of what is ready; 0 when nothing is.
    virtual unsigned receiveSamples(float* out, unsigned maxFrames) = 0;
    // The input has ended: make what it still holds ready.
    virtual void flush() = 0;
};

// One MP3 encoder at a constant bit rate without the bit reservoir, so that frames from different
// encoders with the same settings can follow one another.
class Mp3Encoder {
public:
    virtual ~Mp3Encoder() = default;
    virtual int frameSamples() const = 0;
    virtual int encoderDelay() const = 0;
    // Encodes interleaved samples, flushes the encoder and appends the bytes; false when the
    // encoder refuses.
    virtual bool encodeAll(const float* pcm, qint64 frames, QByteArray& out) = 0;
    // The Info/LAME tag frame of what was encoded (an encoder made with one); empty when none.
    virtual QByteArray tagFrame() = 0;
};

// A forward FFT of real samples of one size.
class RealFft {
public:
    virtual ~RealFft() = default;
    // `size` samples in; size / 2 + 1 complex values out, as (real, imaginary) pairs.
    virtual void forward(const float* in, float* out) = 0;
};

// The codec library's entry points. The table's layout is its ABI: change kAbi with it.
struct CodecTable {
    static constexpr int kAbi = 1;

    // WAV, OGG, FLAC and the other containers libsndfile knows; nullptr when it cannot be opened.
    SoundDecoder* (*openSoundFile)(QIODevice* device);
    // An MPEG audio stream, scanned for its exact length; nullptr when it cannot be opened.
    SoundDecoder* (*openMp3)(QIODevice* device);
    // nullptr when the rates are not accepted.
    Resampler* (*newResampler)(int inRate, int outRate, int channels);
    TempoStretcher* (*newTempoStretcher)(int sampleRate, int channels);
    // nullptr when the settings are not accepted. `withTag`: the stream starts with a tag frame.
    Mp3Encoder* (*newMp3Encoder)(int bitrateKbps, int sampleRate, int channels, bool withTag);
    RealFft* (*newRealFft)(int size);
    // A 16-bit PCM WAV file of the samples (clipped to [-1, 1]); false when it cannot be written.
    bool (*writeWav16)(const QString& path, const PcmBuffer& pcm);
    // The unpacked contents of a bzip2 file; false when it cannot be read or unpacked.
    bool (*readBzip2File)(const QString& path, QByteArray* out);
};

// The codec library: the table given to UseCodecs, else quorvel_codecs.so from the program's
// folder, loaded the first time it is asked for (from any thread). nullptr when it cannot be had;
// CodecError() then says why, in Chinese.
const CodecTable* Codecs();
QString CodecError();

// Programs that link the codecs in (the course builder, the fuzzers) hand over their table before
// anything reads a sound; nullptr goes back to the library.
void UseCodecs(const CodecTable* table);

// Starts loading the codec library on a worker thread, so that it is ready by the first sound:
// called when a module that plays or records opens. Does nothing once it is loaded or tried.
void PrepareCodecs();

}  // namespace qv::media
