#include "write_ahead.h"

#include <sqlcipher/sqlite3.h>

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

#include "database.h"
#include "sqlite_statement.h"

namespace qv::data {

namespace {

// A pragma of one row; the mode names it answers are compared in lower case.
int pragma(sqlite3* db, const char* sql, QString* value) {
    const int rc = sqliteProbe(db, sql, value);
    if (value) *value = value->toLower();
    return rc;
}

}  // namespace

QString JournalMode(sqlite3* db) {
    QString mode;
    return pragma(db, "PRAGMA journal_mode", &mode) == SQLITE_OK ? mode : QString();
}

bool LeaveWriteAhead(sqlite3* db, int waitMs) {
    if (JournalMode(db) != QLatin1String("wal")) return true;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QString mode;
        // Another connection that has the file open in the log mode holds a lock on it, which the
        // engine does not wait for here: retry until it closes.
        const int rc = pragma(db, "PRAGMA journal_mode=DELETE", &mode);
        if (rc == SQLITE_OK && mode == QLatin1String("delete")) return true;
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED && rc != SQLITE_OK) || waited.elapsed() >= waitMs)
            return false;
        QThread::msleep(10);
    }
}

WriteAheadScope::WriteAheadScope(Database& db, int leaveWaitMs) : db_(db), leaveWaitMs_(leaveWaitMs) {
    QMutexLocker lock(&db_.mutex());
    if (db_.inMemory()) return;
    sqlite3* h = db_.handle();
    QString sync, mode;
    if (pragma(h, "PRAGMA synchronous", &sync) != SQLITE_OK) return;
    if (pragma(h, "PRAGMA journal_mode=WAL", &mode) != SQLITE_OK || mode != QLatin1String("wal")) {
        qWarning("Writing %s through a write-ahead log failed (%s): the rollback journal is used",
                 qPrintable(db_.fileName()), qPrintable(sqliteError(h)));
        return;
    }
    active_ = true;
    previousSync_ = sync.toInt();
    pragma(h, "PRAGMA synchronous=NORMAL", nullptr);
    // The log is copied in (with two disk syncs) each time it reaches this many pages rather than
    // every thousand: 4 MB at the user library's 1 KB pages, some 25,000 imported rows, so an
    // import of that size is copied in once, at the end.
    pragma(h, "PRAGMA wal_autocheckpoint=4096", nullptr);
}

WriteAheadScope::~WriteAheadScope() {
    if (!active_) return;
    QMutexLocker lock(&db_.mutex());
    // A connection closed meanwhile (the library released for a backup) is brought back by the
    // next open of the file.
    if (!db_.connected()) return;
    sqlite3* h = db_.handle();
    // The sync level first: copying the log in then syncs as every later commit does.
    pragma(h, QStringLiteral("PRAGMA synchronous=%1").arg(previousSync_).toUtf8().constData(), nullptr);
    if (!LeaveWriteAhead(h, leaveWaitMs_))
        qWarning("%s stays in the write-ahead mode until its next open: %s", qPrintable(db_.fileName()),
                 qPrintable(sqliteError(h)));
}

}  // namespace qv::data
