/*
 * Runs BuildCatalogueTree on a worker thread with its own copy of the request and posts the tree
 * back to the loader's thread, where onFinished emits it and starts a pending request. The
 * running_ and pending_ state is touched only on that thread, without a lock, so start and wait
 * must be called there too.
 */
#include "catalogue_loader.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace qv {

CatalogueLoader::CatalogueLoader(CatalogueKind kind, QObject* parent) : QObject(parent), kind_(kind) {
    qRegisterMetaType<QList<qv::CatalogueNode>>();
}

CatalogueLoader::~CatalogueLoader() {
    wait();
}

void CatalogueLoader::wait() {
    // A finished build may start the pending one, so wait until none runs.
    while (running_) {
        if (thread_) thread_->wait();
        // onFinished arrives as a posted event; without delivering it here running_ would never
        // turn false while this loop blocks the thread.
        QCoreApplication::sendPostedEvents(this);
    }
}

bool CatalogueLoader::sameMarks(const std::optional<CourseChoice>& a, const std::optional<CourseChoice>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->bookName == b->bookName && a->unitName == b->unitName && a->lessonName == b->lessonName;
}

void CatalogueLoader::start(const ConnectionInfo& menuData, const ConnectionInfo& userData,
                            const std::optional<CourseChoice>& current) {
    const Request r{menuData, userData, current};
    if (running_) {
        // A later differing request replaces the pending one, so at most one waits.
        if (!sameMarks(current, runningRequest_.current)) pending_ = r;
        return;
    }
    launch(r);
}

void CatalogueLoader::launch(const Request& r) {
    running_ = true;
    ++builds_;
    runningRequest_ = r;
    emit buildStarted();
    const CatalogueKind kind = kind_;
    // The destructor waits for the thread, so the loader outlives every build it started.
    QThread* t = QThread::create([this, kind, r] {
        const QList<CatalogueNode> tree = BuildCatalogueTree(kind, r.menu, r.user, r.current);
        QMetaObject::invokeMethod(
            this, [this, tree] { onFinished(tree); }, Qt::QueuedConnection);
    });
    // thread_ is a QPointer, so it turns null when the thread object is deleted.
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    thread_ = t;
    t->start();
}

void CatalogueLoader::onFinished(const QList<CatalogueNode>& tree) {
    if (thread_) thread_->wait();
    running_ = false;
    emit built(tree);
    if (pending_) {
        const Request next = *pending_;
        pending_.reset();
        launch(next);
    }
}

}  // namespace qv
