#include "mp3_job.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cmath>
#include <optional>

#include "media/audio_reader.h"
#include "media/codec_library.h"
#include "platform/background_thread.h"

namespace qv::mp3 {

QList<StepKind> RowSteps(bool chineseFirst, int foreignCount, int chineseCount, bool speakChinese) {
    int foreign = qMax(1, foreignCount);
    int chinese = qMax(1, chineseCount);
    QList<StepKind> steps;
    std::optional<StepKind> next = chineseFirst ? StepKind::ChineseFirst : StepKind::ForeignFirst;
    // The choice after each step, on the counts of repetitions still due.
    while (next) {
        const StepKind kind = *next;
        steps << kind;
        next.reset();
        switch (kind) {
            case StepKind::ForeignFirst:
                if (foreign != 1) {
                    --foreign;
                    next = StepKind::ForeignFirst;
                } else if (speakChinese && chinese != 0) {
                    --chinese;
                    next = StepKind::ChineseSecond;
                }
                break;
            case StepKind::ChineseSecond:
                if (chinese != 0) {
                    --chinese;
                    next = StepKind::ChineseSecond;
                }
                break;
            case StepKind::ChineseFirst:
                if (chinese != 1) {
                    --chinese;
                    next = StepKind::ChineseFirst;
                } else if (foreign != 0) {
                    --foreign;
                    next = StepKind::ForeignSecond;
                }
                break;
            case StepKind::ForeignSecond:
                if (foreign != 0) {
                    --foreign;
                    next = StepKind::ForeignSecond;
                }
                break;
        }
    }
    return steps;
}

QString SafeFileName(const QString& name, int maxBytes) {
    static const QString refused = QStringLiteral("/\\<>:\"|?*");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F ||
                             c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        out += (control || refused.contains(c)) ? QLatin1Char('_') : c;
    }
    out.replace(QStringLiteral(".."), QStringLiteral("_"));
    if (out.isEmpty() || out == QLatin1String(".")) out = QStringLiteral("_");
    qsizetype bytes = 0, keep = 0;
    while (keep < out.size()) {
        // A character outside the basic plane is a surrogate pair: both halves stay or go.
        const qsizetype width = out[keep].isHighSurrogate() && keep + 1 < out.size() ? 2 : 1;
        const qsizetype size = out.mid(keep, width).toUtf8().size();
        if (bytes + size > maxBytes) break;
        bytes += size;
        keep += width;
    }
    out.truncate(keep);
    // A cut that ends on "." would make a name the file system reads otherwise ("a." is "a" on some).
    while (out.endsWith(QLatin1Char('.')) && out.size() > 1) out.chop(1);
    return out;
}

JobFiles MakeJobFiles(const QString& outputFolder, const QString& bookName, const QString& lessonName,
                      bool sentences) {
    QString base = outputFolder;
    if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    JobFiles f;
    const QString kind = sentences ? QStringLiteral("-句子") : QStringLiteral("-单词");
    // Long names are cut so that the kind and the extensions always fit.
    f.folder = base + SafeFileName(SafeFileName(bookName, 255 - int(kind.toUtf8().size())) + kind);
    const QString lesson = SafeFileName(lessonName, 255 - 4);
    f.mp3 = f.folder + QLatin1Char('/') + lesson + QStringLiteral(".mp3");
    f.lrc = f.folder + QLatin1Char('/') + lesson + QStringLiteral(".lrc");
    return f;
}

// The audio work of one job, on the job's thread.
class Mp3Job::Worker {
public:
    Worker(Mp3Job& job) : job_(job), in_(job.input_), out_(job.result_) {}

    void run() {
        platform::MakeThreadBackground();
        QDir().mkpath(in_.files.folder);
        if (QFileInfo::exists(in_.files.mp3)) QFile::remove(in_.files.mp3);
        leadIn_ = media::decodeFile(in_.leadInFile);
        gap_ = media::decodeFile(in_.gapFile);
        outRate_ = in_.audio.sampleRate;
        const QList<StepKind> steps =
            RowSteps(in_.chineseFirst, in_.foreignCount, in_.chineseCount, in_.speakChinese);
        for (int r = 0; r < in_.rows.size() && !stopping(); ++r) {
            out_.rowsStarted = r + 1;
            emit job_.rowStarted(r + 1);
            const JobRow& row = in_.rows[r];
            for (StepKind step : steps) {
                if (stopping() || !appendStep(row, step)) break;
            }
            if (out_.failure != Mp3JobResult::None) break;
        }
        out_.stopped = job_.stop_.load() && out_.failure == Mp3JobResult::None;
        if (writer_.isOpen() && !writer_.close()) {
            qWarning("MP3 output %s: %s", qPrintable(in_.files.mp3), qPrintable(writer_.errorString()));
            if (out_.failure == Mp3JobResult::None) fail(Mp3JobResult::WriteFailed, in_.files.mp3);
        }
        // A cut file without its length tag would pass for the whole lesson.
        if (out_.failure == Mp3JobResult::WriteFailed) QFile::remove(in_.files.mp3);
        out_.positionMs = positionMs();
    }

private:
    bool stopping() const { return job_.stop_.load() || out_.failure != Mp3JobResult::None; }
    qint64 positionMs() const { return qint64(std::floor(position_ * 1000.0 / outRate_)); }

    bool fail(Mp3JobResult::Failure failure, const QString& file) {
        out_.failure = failure;
        out_.failedFile = file;
        return false;
    }

    // One clip: through the clip file into the output, then the gap.
    bool appendStep(const JobRow& row, StepKind step) {
        const bool foreign = IsForeign(step);
        const QByteArray& clip = foreign ? row.foreignClip : row.chineseClip;
        QFile::remove(in_.clipFile);
        {
            QFile f(in_.clipFile);
            // A clip that cannot be opened is told by the reader below; one cut short is a full disk.
            if (f.open(QIODevice::WriteOnly) && (f.write(clip) != clip.size() || !f.flush())) {
                f.close();
                QFile::remove(in_.clipFile);
                return fail(Mp3JobResult::WriteFailed, in_.clipFile);
            }
        }
        if (!writer_.isOpen()) {
            writer_.setSettings(in_.audio);
            if (!writer_.create(in_.files.mp3))
                return fail(writer_.error() == media::Mp3Writer::CodecsMissing ? Mp3JobResult::CodecsMissing
                                                                               : Mp3JobResult::CreateFailed,
                            in_.files.mp3);
            position_ = 0;
            if (!appendPcm(leadIn_)) return false;
        }
        media::AudioReader reader;
        if (!reader.open(in_.clipFile, media::AudioReader::Format::Mp3) || reader.frameCount() <= 0) {
            reader.close();
            QFile::remove(in_.clipFile);
            return fail(Mp3JobResult::ReadFailed, in_.clipFile);
        }
        // The lyric line carries where the clip begins in the output.
        if (foreign && in_.writeLyrics) job_.lyrics_.addLine(positionMs(), row.foreignText);
        const bool whole = appendReader(reader);
        reader.close();
        QFile::remove(in_.clipFile);
        if (!whole) return false;
        return appendPcm(gap_);
    }

    bool writeBlock(const float* samples, qint64 frames, int channels, int rate) {
        if (!writer_.setInputFormat(channels, rate) || !writer_.write(samples, frames)) {
            qWarning("MP3 output %s: %s", qPrintable(in_.files.mp3), qPrintable(writer_.errorString()));
            return fail(writer_.error() == media::Mp3Writer::WriteFailed ? Mp3JobResult::WriteFailed
                                                                         : Mp3JobResult::CreateFailed,
                        in_.files.mp3);
        }
        position_ += double(frames) * outRate_ / rate;
        emit job_.blockWritten(positionMs());
        return !job_.stop_.load();
    }

    bool appendReader(media::AudioReader& reader) {
        for (;;) {
            const std::vector<float> block = reader.readBlock();
            if (block.empty()) return true;
            if (!writeBlock(block.data(), qint64(block.size()) / reader.channels(), reader.channels(),
                            reader.sampleRate()))
                return false;
        }
    }

    // A decoded silence in blocks of one second; an empty one (a missing file) adds nothing.
    bool appendPcm(const media::PcmBuffer& pcm) {
        const qint64 frames = pcm.frames();
        for (qint64 at = 0; at < frames; at += pcm.sampleRate) {
            const qint64 n = qMin<qint64>(pcm.sampleRate, frames - at);
            if (!writeBlock(pcm.samples.data() + at * pcm.channels, n, pcm.channels, pcm.sampleRate))
                return false;
        }
        return true;
    }

    Mp3Job& job_;
    const Mp3JobInput& in_;
    Mp3JobResult& out_;
    media::Mp3Writer writer_;
    media::PcmBuffer leadIn_, gap_;
    int outRate_ = 44100;
    double position_ = 0;  // frames of output written
};

Mp3Job::Mp3Job(QObject* parent) : QObject(parent) {
    qRegisterMetaType<Mp3JobResult>();
}

Mp3Job::~Mp3Job() {
    if (thread_) {
        stop_ = true;
        thread_->wait();
        delete thread_;
    }
}

bool Mp3Job::start(Mp3JobInput input) {
    if (thread_) return false;
    input_ = std::move(input);
    result_ = {};
    stop_ = false;
    lyrics_.clear();
    if (input_.writeLyrics) lyrics_.addHeader(input_.lessonName, input_.bookName);
    thread_ = QThread::create([this] { Worker(*this).run(); });
    // The end of an earlier job that waitForDone() already finished must not end this one.
    const quint64 serial = ++serial_;
    connect(thread_, &QThread::finished, this, [this, serial] {
        if (serial == serial_) workerDone();
    });
    thread_->start();
    return true;
}

void Mp3Job::stop() {
    stop_ = true;
}

void Mp3Job::waitForDone() {
    if (!thread_) return;
    stop_ = true;
    workerDone();
}

QString Mp3Job::FailureMessage(const Mp3JobResult& result) {
    const QString name = QDir::toNativeSeparators(result.failedFile);
    switch (result.failure) {
        case Mp3JobResult::CreateFailed:
            return name + QStringLiteral(" 文件建立失败！");
        case Mp3JobResult::ReadFailed:
            return name + QStringLiteral(" 文件读取失败！");
        case Mp3JobResult::WriteFailed:
            return name + QStringLiteral(" 文件写入失败，磁盘空间可能已满！");
        case Mp3JobResult::CodecsMissing:
            return media::CodecError();
        default:
            return {};
    }
}

void Mp3Job::workerDone() {
    if (!thread_) return;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    if (result_.failure == Mp3JobResult::WriteFailed) {
        // The output is gone; an older lyric file of the lesson would belong to nothing.
        QFile::remove(input_.files.lrc);
    } else if (input_.writeLyrics) {
        lyrics_.addTrailer(result_.positionMs);
        if (!lyrics_.save(input_.files.lrc, input_.lyricEncoding) && result_.failure == Mp3JobResult::None) {
            result_.failure = Mp3JobResult::WriteFailed;
            result_.failedFile = input_.files.lrc;
        }
    }
    if (result_.failure != Mp3JobResult::None) emit failed(FailureMessage(result_));
    input_.rows.clear();
    emit finished(result_);
}

}  // namespace qv::mp3
