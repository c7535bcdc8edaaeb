#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

#include "media/mp3_writer.h"
#include "mp3/lrc_text.h"

class QThread;

namespace qv::mp3 {

// The clip a step of the job appends: the first language of a row's turn (foreign clip when
// the foreign language comes first, else Chinese) or the second.
enum class StepKind { ForeignFirst = 1, ChineseFirst = 2, ChineseSecond = 3, ForeignSecond = 4 };
inline bool IsForeign(StepKind k) {
    return k == StepKind::ForeignFirst || k == StepKind::ForeignSecond;
}

// The steps of one row, chosen after each step as the learner's counts say: with the foreign
// language first, `foreignCount` foreign clips and then (with speakChinese) `chineseCount`
// Chinese ones; with Chinese first, the Chinese clips and then the foreign ones. Counts below 1
// count as 1.
QList<StepKind> RowSteps(bool chineseFirst, int foreignCount, int chineseCount, bool speakChinese);

// A file name made from a book or lesson name: separators, "..", control characters and the
// characters file systems refuse become "_", so the name stays one name inside its folder; a name
// longer than maxBytes in UTF-8 is cut at a whole character (file systems take 255 bytes a name).
QString SafeFileName(const QString& name, int maxBytes = 255);

// Where a job writes: outputFolder + book + "-单词"/"-句子", and the lesson's ".mp3" and ".lrc"
// in that folder.
struct JobFiles {
    QString folder, mp3, lrc;
};
JobFiles MakeJobFiles(const QString& outputFolder, const QString& bookName, const QString& lessonName,
                      bool sentences);

// One row of a lesson as the job needs it.
struct JobRow {
    QString foreignText, chineseText;
    QByteArray foreignClip, chineseClip;
};

struct Mp3JobInput {
    QList<JobRow> rows;
    int foreignCount = 1;
    int chineseCount = 1;
    bool speakChinese = true;
    bool chineseFirst = false;
    // Sound files: the silence before everything and the one after every clip; a file that
    // cannot be read is left out.
    QString leadInFile, gapFile;
    // Each clip passes through this file, which is deleted after use.
    QString clipFile;
    JobFiles files;
    media::Mp3Settings audio;
    bool writeLyrics = true;
    LrcEncoding lyricEncoding = LrcEncoding::Utf8;
    QString lessonName, bookName;
};

struct Mp3JobResult {
    // WriteFailed: a write of the clip file, the output or the lyric file failed (a full disk);
    // the half-written output is removed, and with it the lesson's lyric file. CodecsMissing: the
    // codec library cannot be loaded, so nothing can be encoded.
    enum Failure { None, CreateFailed, ReadFailed, WriteFailed, CodecsMissing };
    Failure failure = None;
    QString failedFile;
    bool stopped = false;  // ended by stop() before the last row
    qint64 positionMs = 0;
    int rowsStarted = 0;
};

// Makes one MP3 of a lesson, with its lyric file. The audio work (clip files, decoding,
// resampling, encoding) runs on a thread of its own; the job object lives on the caller's thread
// and reports there. stop() ends the job after the block of about one second being written; the
// output then keeps what was written and the lyric file gets its trailer at that position.
class Mp3Job : public QObject {
    Q_OBJECT
public:
    explicit Mp3Job(QObject* parent = nullptr);
    ~Mp3Job() override;

    // False while a job runs.
    bool start(Mp3JobInput input);
    void stop();
    bool isRunning() const { return thread_ != nullptr; }
    // stop() or waitForDone() was called for the running job (any thread may ask).
    bool stopRequested() const { return stop_.load(); }
    // Stops a running job and finishes it at once: finished() is sent before this returns.
    void waitForDone();

    // Of the last job, complete once finished() was sent.
    const LrcText& lyrics() const { return lyrics_; }

    // Message of a failure, as the learner reads it.
    static QString FailureMessage(const Mp3JobResult& result);

signals:
    // A row's turn begins (1-based).
    void rowStarted(int row);
    // Sent on the job's own thread after every block written.
    void blockWritten(qint64 positionMs);
    // A failure that ends the job, before finished().
    void failed(const QString& message);
    // The output is closed and the lyric file written.
    void finished(const qv::mp3::Mp3JobResult& result);

private:
    class Worker;
    void workerDone();

    Mp3JobInput input_;
    LrcText lyrics_;
    Mp3JobResult result_;
    std::atomic<bool> stop_{false};
    QThread* thread_ = nullptr;
    quint64 serial_ = 0;
};

}  // namespace qv::mp3

Q_DECLARE_METATYPE(qv::mp3::Mp3JobResult)
