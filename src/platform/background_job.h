#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace qv {

// What a job's body sees on its own thread: whether a stop was asked for, and a way to report how
// far it got. Both are safe to call from that thread.
class JobControl {
public:
    bool stopRequested() const { return stop_->load(); }
    // Reported on the owner's thread as BackgroundJob::progress().
    void progress(int done, int total) const { report_(done, total); }

private:
    friend class BackgroundJob;
    JobControl(std::shared_ptr<std::atomic<bool>> stop, std::function<void(int, int)> report)
        : stop_(std::move(stop)), report_(std::move(report)) {}
    std::shared_ptr<std::atomic<bool>> stop_;
    std::function<void(int, int)> report_;
};

// One long task on a thread of its own, reported on the thread that owns the job: progress()
// while it runs, then failed() when it failed, then finished(). stop() asks the body to end at its
// next check; what it committed stays. waitForDone() stops and joins at once, for leaving a module
// or closing the window, so no module code runs again after it has been left.
class BackgroundJob : public QObject {
    Q_OBJECT
public:
    // Runs on the job's thread. Returns "" when done (or stopped), else the message the learner
    // reads.
    using Body = std::function<QString(const JobControl&)>;

    explicit BackgroundJob(QObject* parent = nullptr);
    ~BackgroundJob() override;

    // False, and nothing started, while a job runs.
    bool start(Body body);
    void stop();
    bool isRunning() const { return thread_ != nullptr; }
    // Stops a running job and waits for its body to return; failed() and finished() are sent
    // before this returns, and no progress() of that job comes after.
    void waitForDone();

signals:
    void progress(int done, int total);
    void failed(const QString& message);
    // `stopped`: the body returned after stop() was asked for.
    void finished(bool stopped);

private:
    void complete();

    QThread* thread_ = nullptr;
    std::shared_ptr<std::atomic<bool>> stop_;
    QString failure_;
    quint64 serial_ = 0;
};

}  // namespace qv
