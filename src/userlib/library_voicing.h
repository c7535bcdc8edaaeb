#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "app/library_guard.h"
#include "entry_voicer.h"

namespace qv {
class BackgroundJob;
class JobControl;
}  // namespace qv

namespace qv::userlib {

// Runs EntryVoicer passes over the library on a worker, one at a time: the library window starts
// one when it opens (an older library gets its recordings in the background), after an entry is
// saved and after an import, and on the learner's 生成发音. A start while a pass runs makes another
// pass follow it, so nothing saved meanwhile is left without a recording. A backup or restore
// holds it through the guard: the pass stops before the file is copied or replaced and starts
// again on the library the file then holds.
class LibraryVoicing : public QObject, public LibraryWorker {
    Q_OBJECT
public:
    // `file` is asked at every start: the library connection may be pointed elsewhere meanwhile.
    LibraryVoicing(std::function<LibraryFile()> file, const LibraryKind& kind, const QByteArray& fieldKey,
                   QObject* parent = nullptr);
    ~LibraryVoicing() override;

    // Registers with the guard until this goes.
    void setGuard(LibraryGuard* guard);
    // Asked on the worker for each word left without a phonetic.
    void setBookPhonetic(EntryVoicer::BookPhonetic lookUp) { bookPhonetic_ = std::move(lookUp); }

    void start();
    bool isRunning() const;
    // Stops after the entry being recorded and waits for the worker, for leaving the module.
    void stopAndWait();

    // What the library window shows about the recordings.
    static QString ProgressText(int done, int total);
    static QString FinishedText(const LibraryKind& kind, const VoicingCounts& counts, bool stopped);

    bool holdForFileChange() override;
    void resumeAfterFileChange() override;

    // Called on the worker after every batch written.
    std::function<void(const JobControl&)> batchWritten;

signals:
    void progress(int done, int total);
    void finished(qv::userlib::VoicingCounts counts, bool stopped);
    void failed(const QString& message);
    // What a batch wrote, emitted on the worker after its transaction (connect queued, as Qt does
    // for a receiver on another thread).
    void recordingsMade(const QList<qv::OwnRecording>& recordings);

private:
    void passEnded(bool stopped);

    std::function<LibraryFile()> file_;
    LibraryKind kind_;
    QByteArray key_;
    BackgroundJob* job_ = nullptr;
    bool again_ = false;
    bool leaving_ = false;
    std::shared_ptr<VoicingCounts> counts_;
    EntryVoicer::BookPhonetic bookPhonetic_;
    LibraryGuard* guard_ = nullptr;
};

}  // namespace qv::userlib
