#pragma once

#include <QList>

namespace qv {

// Work that writes to the learner's library from a thread of its own (the own entries'
// recordings). It must not write while the file is copied or replaced.
class LibraryWorker {
public:
    virtual ~LibraryWorker() = default;
    // Stops the work and waits for its thread; true when work was under way.
    virtual bool holdForFileChange() = 0;
    // Takes the work up again on what the library file holds now.
    virtual void resumeAfterFileChange() = 0;
};

// The library's workers of one run. A backup or restore holds them all for as long as a Hold
// lives; those that were under way go on when it ends.
class LibraryGuard {
public:
    void add(LibraryWorker* worker) { workers_ << worker; }
    void remove(LibraryWorker* worker) { workers_.removeAll(worker); }

    class Hold {
    public:
        explicit Hold(LibraryGuard* guard) {
            if (guard)
                for (LibraryWorker* w : guard->workers_)
                    if (w->holdForFileChange()) held_ << w;
            guard_ = guard;
        }
        ~Hold() {
            // A worker that went away meanwhile is not called.
            for (LibraryWorker* w : held_)
                if (guard_->workers_.contains(w)) w->resumeAfterFileChange();
        }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        LibraryGuard* guard_ = nullptr;
        QList<LibraryWorker*> held_;
    };

private:
    QList<LibraryWorker*> workers_;
};

}  // namespace qv
