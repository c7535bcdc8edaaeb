#include "background_job.h"

#include <QPointer>
#include <QThread>

#include "platform/background_thread.h"

namespace qv {

BackgroundJob::BackgroundJob(QObject* parent) : QObject(parent) {}

BackgroundJob::~BackgroundJob() {
    // The body may still use what its owner handed it; it must end before the owner goes.
    if (thread_) {
        stop_->store(true);
        thread_->wait();
        delete thread_;
    }
}

bool BackgroundJob::start(Body body) {
    if (thread_) return false;
    stop_ = std::make_shared<std::atomic<bool>>(false);
    failure_.clear();
    const quint64 serial = ++serial_;
    QPointer<BackgroundJob> self(this);
    // Progress is queued to this object's thread; a report of an earlier job is dropped there.
    JobControl control(stop_, [self, serial](int done, int total) {
        if (!self) return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, serial, done, total] {
                if (self && self->serial_ == serial && self->thread_) emit self->progress(done, total);
            },
            Qt::QueuedConnection);
    });
    thread_ = QThread::create([this, body = std::move(body), control] {
        platform::MakeThreadBackground();
        QString message;
        try {
            message = body(control);
        } catch (const std::exception& e) {
            message = QString::fromLocal8Bit(e.what());
        } catch (...) {
            message = QStringLiteral("后台任务意外中止。");
        }
        // Read by complete() on the owner's thread only after the thread has finished.
        failure_ = message;
    });
    connect(thread_, &QThread::finished, this, [this, serial] {
        if (serial == serial_) complete();
    });
    thread_->start();
    return true;
}

void BackgroundJob::stop() {
    if (stop_) stop_->store(true);
}

void BackgroundJob::waitForDone() {
    if (!thread_) return;
    stop();
    thread_->wait();
    complete();
}

void BackgroundJob::complete() {
    if (!thread_) return;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    const bool stopped = stop_->load();
    const QString failure = failure_;
    if (!failure.isEmpty()) emit failed(failure);
    emit finished(stopped);
}

}  // namespace qv
