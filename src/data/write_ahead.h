#pragma once

#include <QString>

struct sqlite3;

namespace qv::data {

class Database;

// Many small commits in a row (an import's batches) without a disk sync each. For its life the
// connection writes through a write-ahead log with the sync level NORMAL: a commit is in the log
// (so in the system's file cache) when it returns, so a crash of the program keeps every committed
// batch; a power failure may lose the last commits but never leaves a damaged file, because the
// log is synced before it is copied into the database. At the end the file goes back to the
// rollback journal, which copies the log in and removes it, so outside this scope the database is
// one self-contained file that may be copied as it is.
//
// Leaving the log needs the file to ourselves: another connection that read it meanwhile keeps a
// lock until it closes, so the end waits up to leaveWaitMs for it. Should that fail, the file stays
// in the log mode, which is sound; the next connection that opens it brings it back (see
// LeaveWriteAhead).
class WriteAheadScope {
public:
    static constexpr int kLeaveWaitMs = 3000;

    explicit WriteAheadScope(Database& db, int leaveWaitMs = kLeaveWaitMs);
    ~WriteAheadScope();
    WriteAheadScope(const WriteAheadScope&) = delete;
    WriteAheadScope& operator=(const WriteAheadScope&) = delete;

    // False when the connection could not enter the log mode (an in-memory database, a statement
    // still running on it): the writes then go through the rollback journal as always.
    bool active() const { return active_; }

private:
    Database& db_;
    int leaveWaitMs_;
    int previousSync_ = -1;
    bool active_ = false;
};

// Brings a file in the write-ahead mode (left so by a scope above that was killed or could not
// leave) back to the rollback journal: the log is copied into the file and removed. Retries for up
// to waitMs while other connections hold the file. True when the file is in the rollback mode
// afterwards. The caller holds the connection's mutex.
bool LeaveWriteAhead(sqlite3* db, int waitMs);

// The connection's journal mode in lower case ("delete", "wal", "memory"...), empty on failure.
QString JournalMode(sqlite3* db);

}  // namespace qv::data
