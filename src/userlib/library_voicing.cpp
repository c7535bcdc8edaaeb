#include "library_voicing.h"

#include "data/db_error.h"
#include "media/speech_error.h"
#include "platform/background_job.h"

namespace qv::userlib {

LibraryVoicing::LibraryVoicing(std::function<LibraryFile()> file, const LibraryKind& kind,
                               const QByteArray& fieldKey, QObject* parent)
    : QObject(parent), file_(std::move(file)), kind_(kind), key_(fieldKey), job_(new BackgroundJob(this)) {
    connect(job_, &BackgroundJob::progress, this, &LibraryVoicing::progress);
    connect(job_, &BackgroundJob::failed, this, &LibraryVoicing::failed);
    connect(job_, &BackgroundJob::finished, this, &LibraryVoicing::passEnded);
}

LibraryVoicing::~LibraryVoicing() {
    // Whoever listened may be half gone by now: a pass ended here is told to no one.
    job_->disconnect(this);
    setGuard(nullptr);
    stopAndWait();
}

void LibraryVoicing::setGuard(LibraryGuard* guard) {
    if (guard_) guard_->remove(this);
    guard_ = guard;
    if (guard_) guard_->add(this);
}

bool LibraryVoicing::holdForFileChange() {
    const bool underWay = job_->isRunning() || again_;
    stopAndWait();
    return underWay;
}

void LibraryVoicing::resumeAfterFileChange() {
    start();
}

bool LibraryVoicing::isRunning() const {
    return job_->isRunning();
}

void LibraryVoicing::start() {
    leaving_ = false;
    if (job_->isRunning()) {
        again_ = true;
        return;
    }
    again_ = false;
    counts_ = std::make_shared<VoicingCounts>();
    job_->start([this, file = file_(), kind = kind_, key = key_, counts = counts_, phonetic = bookPhonetic_,
                 written = batchWritten](const JobControl& control) {
        try {
            *counts = EntryVoicer::RunOnFile(
                file, kind, key,
                [&](int done, int total) {
                    control.progress(done, total);
                    if (written) written(control);
                },
                [&] { return control.stopRequested(); }, phonetic,
                // The pass is waited for before this goes, so it may tell through this.
                [this](const QList<OwnRecording>& made) { emit recordingsMade(made); });
        } catch (const data::DbError& e) {
            return e.message();
        } catch (const media::SpeechError& e) {
            return e.message();
        }
        return QString();
    });
}

void LibraryVoicing::stopAndWait() {
    leaving_ = true;
    again_ = false;
    job_->waitForDone();
}

void LibraryVoicing::passEnded(bool stopped) {
    emit finished(counts_ ? *counts_ : VoicingCounts{}, stopped);
    if (again_ && !leaving_) start();
}

QString LibraryVoicing::ProgressText(int done, int total) {
    return QStringLiteral("正在生成发音 %1/%2").arg(done).arg(total);
}

QString LibraryVoicing::FinishedText(const LibraryKind& kind, const VoicingCounts& counts, bool stopped) {
    if (stopped)
        return QStringLiteral("发音生成已停止，还有 %1 个%2没有发音").arg(counts.pending).arg(kind.itemNoun);
    QString text = counts.made > 0
                       ? QStringLiteral("已为 %1 个%2生成发音").arg(counts.made).arg(kind.itemNoun)
                       : QStringLiteral("发音已齐全");
    if (counts.unreadable > 0)
        text += QStringLiteral("；%1 个%2无法朗读，没有发音").arg(counts.unreadable).arg(kind.itemNoun);
    return text;
}

}  // namespace qv::userlib
