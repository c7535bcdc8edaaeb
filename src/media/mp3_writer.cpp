#include "mp3_writer.h"

#include <QFile>
#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "media/codec_library.h"
#include "media/format_converter.h"
#include "media/lame_tag.h"
#include "media/mp3_header.h"
#include "media/mp3_segments.h"
#include "platform/background_thread.h"

namespace qv::media {

namespace {

// Samples a layer III decoder holds back besides the encoder's delay.
constexpr int kDecoderDelay = 529;
// About three seconds of sound per encoder: long enough that priming costs little, short enough
// that long sounds still spread over the cores.
constexpr qint64 kMaxSegmentFrames = 128;

using Encoder = std::unique_ptr<Mp3Encoder>;

// Every encoder of a file has the same settings. Without the bit reservoir a frame holds all of
// its own bits, so frames from different encoders can follow one another.
Encoder newEncoder(const CodecTable& codecs, const Mp3Settings& s, bool tag) {
    return Encoder(codecs.newMp3Encoder(s.bitrateKbps, s.sampleRate, s.channels, tag));
}

// Where each frame of an encoder's output ends.
std::vector<int> frameEnds(const QByteArray& data) {
    std::vector<int> ends;
    Mp3Frame f;
    for (qint64 at = 0; at < data.size() && parseMp3FrameHeader(data, at, f) && f.length > 0; at += f.length)
        ends.push_back(int(qMin<qint64>(at + f.length, data.size())));
    return ends;
}

// What every file with the same settings shares: the frame grid, one encoded silent frame and the
// LAME tag frame to fill in.
struct EncoderProfile {
    Mp3Grid grid;
    int encoderDelay = 0;
    QByteArray silentFrame, tagTemplate;
};

std::optional<EncoderProfile> makeProfile(const CodecTable& codecs, const Mp3Settings& s) {
    Encoder tagged = newEncoder(codecs, s, true), plain = newEncoder(codecs, s, false);
    if (!tagged || !plain) return std::nullopt;
    EncoderProfile p;
    p.grid.frameSamples = tagged->frameSamples();
    p.encoderDelay = tagged->encoderDelay();
    p.grid.delay = p.encoderDelay + kDecoderDelay;
    p.grid.channels = s.channels;
    const std::vector<float> zeros(size_t(p.grid.frameSamples) * 12 * size_t(s.channels), 0.0f);
    QByteArray bytes;
    if (!tagged->encodeAll(zeros.data(), p.grid.frameSamples, bytes)) return std::nullopt;
    p.tagTemplate = tagged->tagFrame();
    if (LameTagOffset(p.tagTemplate) < 0) return std::nullopt;
    // A frame from well inside a long silence, where the encoder has settled.
    bytes.clear();
    if (!plain->encodeAll(zeros.data(), 12 * p.grid.frameSamples, bytes)) return std::nullopt;
    const std::vector<int> ends = frameEnds(bytes);
    if (ends.size() < 8) return std::nullopt;
    p.silentFrame = bytes.mid(ends[5], ends[6] - ends[5]);
    return p;
}

const EncoderProfile* profileFor(const CodecTable& codecs, const Mp3Settings& s) {
    static QMutex mutex;
    static std::map<std::tuple<int, int, int>, std::optional<EncoderProfile>> profiles;
    QMutexLocker lock(&mutex);
    const auto key = std::make_tuple(s.bitrateKbps, s.sampleRate, s.channels);
    auto it = profiles.find(key);
    if (it == profiles.end()) it = profiles.emplace(key, makeProfile(codecs, s)).first;
    return it->second ? &*it->second : nullptr;
}

// One segment's frames, encoded on a worker thread.
struct EncodedSegment {
    qint64 firstFrame = 0, endFrame = 0;
    QByteArray bytes;
    std::vector<int> ends;  // of each frame in bytes
    bool ok = false;
};

EncodedSegment encodeSegment(const CodecTable& codecs, const Mp3Settings& s, const Mp3Segment& seg) {
    EncodedSegment e;
    e.firstFrame = seg.firstFrame;
    e.endFrame = seg.endFrame;
    Encoder l = newEncoder(codecs, s, false);
    QByteArray all;
    if (!l || !l->encodeAll(seg.pcm.data(), qint64(seg.pcm.size()) / s.channels, all)) return e;
    // The priming frames only brought the encoder to where the stream is; they are dropped.
    const std::vector<int> ends = frameEnds(all);
    const size_t skip = Mp3SegmentPlanner::kPrimingFrames;
    const size_t need = size_t(seg.endFrame - seg.firstFrame);
    if (ends.size() < skip + need) return e;
    const int from = ends[skip - 1];
    e.bytes = all.mid(from, ends[skip + need - 1] - from);
    for (size_t i = 0; i < need; ++i) e.ends.push_back(ends[skip + i] - from);
    e.ok = true;
    return e;
}

}  // namespace

struct Mp3Writer::Impl {
    const CodecTable* codecs = nullptr;
    Mp3Settings settings;
    const EncoderProfile* profile = nullptr;
    QFile file;
    std::unique_ptr<FormatConverter> converter;
    std::vector<float> pending;  // frames at the output format, waiting for the planner
    std::optional<Mp3SegmentPlanner> planner;
    QThreadPool pool;
    std::deque<std::future<EncodedSegment>> inFlight;
    size_t maxInFlight = 3;
    qint64 frameLimit = -1;  // once the stream has ended: the frames it takes
    qint64 framesOut = 0;    // audio frames written after the tag frame
    qint64 bytesOut = 0;     // the tag frame included
    quint16 musicCrc = 0;
    QByteArray silence;  // a run of silent frames, written in one go

    ~Impl() { pool.waitForDone(); }

    bool put(const char* data, qint64 size) {
        musicCrc = Crc16(data, size, musicCrc);
        bytesOut += size;
        return file.write(data, size) == size;
    }

    bool writeSilence(qint64 upTo) {
        const qint64 frameBytes = profile->silentFrame.size();
        while (framesOut < upTo) {
            const qint64 n = qMin<qint64>(upTo - framesOut, silence.size() / frameBytes);
            if (!put(silence.constData(), n * frameBytes)) return false;
            framesOut += n;
        }
        return true;
    }

    bool writeSegment(const EncodedSegment& e) {
        if (!writeSilence(e.firstFrame)) return false;
        qint64 count = e.endFrame - e.firstFrame;
        if (frameLimit >= 0) count = qMin(count, frameLimit - e.firstFrame);
        if (count <= 0) return true;
        if (!put(e.bytes.constData(), e.ends[size_t(count - 1)])) return false;
        framesOut = e.firstFrame + count;
        return true;
    }

    void submitReady() {
        for (Mp3Segment& seg : planner->takeReady()) {
            auto job = std::make_shared<Mp3Segment>(std::move(seg));
            auto result = std::make_shared<std::promise<EncodedSegment>>();
            inFlight.push_back(result->get_future());
            pool.start([job, result, codecs = codecs, s = settings] {
                platform::MakeThreadBackground();
                result->set_value(encodeSegment(*codecs, s, *job));
            });
        }
    }

    // Writes the encoded segments in stream order: every one when `all`, else those already done
    // and as many as keep the number waiting within bounds.
    Error drain(bool all) {
        while (!inFlight.empty()) {
            std::future<EncodedSegment>& front = inFlight.front();
            if (!all && inFlight.size() <= maxInFlight &&
                front.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                break;
            const EncodedSegment e = front.get();
            inFlight.pop_front();
            if (!e.ok) return EncodeFailed;
            if (!writeSegment(e)) return WriteFailed;
        }
        return NoError;
    }

    Error feedPending() {
        planner->append(pending.data(), qint64(pending.size()) / settings.channels);
        pending.clear();
        submitReady();
        return drain(false);
    }
};

Mp3Writer::Mp3Writer() = default;
Mp3Writer::~Mp3Writer() {
    if (d_) close();
}

bool Mp3Writer::fail(Error e) {
    error_ = e;
    return false;
}

void Mp3Writer::setSettings(const Mp3Settings& settings) {
    settings_ = settings;
}

bool Mp3Writer::isOpen() const {
    return d_ != nullptr;
}

bool Mp3Writer::create(const QString& path) {
    if (d_) close();
    const Mp3Settings& s = settings_;
    if (s.bitrateKbps <= 0 || s.sampleRate <= 0 || (s.channels != 1 && s.channels != 2))
        return fail(BadSettings);
    const CodecTable* codecs = Codecs();
    if (!codecs) return fail(CodecsMissing);
    auto d = std::make_unique<Impl>();
    d->codecs = codecs;
    d->settings = s;
    d->profile = profileFor(*codecs, s);
    if (!d->profile) return fail(BadSettings);
    d->planner.emplace(d->profile->grid, kMaxSegmentFrames);
    d->pool.setMaxThreadCount(qMax(1, QThread::idealThreadCount()));
    d->maxInFlight = size_t(2 * d->pool.maxThreadCount() + 1);
    d->silence = d->profile->silentFrame.repeated(64);
    d->file.setFileName(path);
    if (!d->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return fail(CreateFailed);
    // The tag frame's place; it is filled in once the length is known.
    const QByteArray& tag = d->profile->tagTemplate;
    if (d->file.write(tag) != tag.size()) return fail(CreateFailed);
    d->bytesOut = tag.size();
    d_ = std::move(d);
    error_ = NoError;
    return true;
}

bool Mp3Writer::setInputFormat(int channels, int sampleRate) {
    if (!d_) return fail(NotOpen);
    if (d_->converter && d_->converter->inChannels() == channels && d_->converter->inRate() == sampleRate) {
        error_ = NoError;
        return true;
    }
    // The previous piece ends here: let the resampler hand over its tail before switching.
    if (d_->converter) d_->converter->flush(d_->pending);
    if (const Error e = d_->feedPending()) return fail(e);
    d_->converter =
        std::make_unique<FormatConverter>(sampleRate, channels, settings_.sampleRate, settings_.channels);
    if (!d_->converter->isValid()) {
        d_->converter.reset();
        return fail(BadSettings);
    }
    error_ = NoError;
    return true;
}

bool Mp3Writer::write(const float* samples, qint64 frames) {
    if (!d_) return fail(NotOpen);
    if (!d_->converter && !setInputFormat(settings_.channels, settings_.sampleRate)) return false;
    if (frames < 0 || (frames > 0 && !samples)) return fail(EncodeFailed);
    d_->converter->process(samples, frames, d_->pending);
    if (const Error e = d_->feedPending()) return fail(e);
    error_ = NoError;
    return true;
}

bool Mp3Writer::close() {
    if (!d_) return fail(NotOpen);
    Impl& d = *d_;
    if (d.converter) d.converter->flush(d.pending);
    Error e = d.feedPending();
    d.planner->finish();
    d.submitReady();
    d.frameLimit = d.planner->totalFrames();
    if (const Error last = d.drain(true); e == NoError) e = last;
    if (e == NoError && !d.writeSilence(d.frameLimit)) e = WriteFailed;
    if (e == NoError) {
        LameTagFields tag;
        tag.frames = d.framesOut;
        tag.streamBytes = d.bytesOut;
        tag.toc = ConstantBitrateToc();
        tag.encoderDelay = d.profile->encoderDelay;
        tag.padding = int(d.frameLimit * d.profile->grid.frameSamples - d.profile->encoderDelay -
                          d.planner->inputFrames());
        tag.musicCrc = d.musicCrc;
        QByteArray frame = d.profile->tagTemplate;
        if (!PatchLameTag(frame, tag) || !d.file.seek(0) || d.file.write(frame) != frame.size())
            e = WriteFailed;
    }
    d.file.close();
    if (e == NoError && d.file.error() != QFileDevice::NoError) e = WriteFailed;
    d_.reset();
    error_ = e;
    return e == NoError;
}

QString Mp3Writer::errorString() const {
    switch (error_) {
        case NoError:
            return {};
        case CreateFailed:
            return QStringLiteral("the output file cannot be created");
        case BadSettings:
            return QStringLiteral("the encoder does not accept these settings");
        case EncodeFailed:
            return QStringLiteral("the samples cannot be encoded");
        case WriteFailed:
            return QStringLiteral("the output file cannot be written");
        case CodecsMissing:
            return CodecError();
        default:
            return QStringLiteral("no output file is open");
    }
}

}  // namespace qv::media
