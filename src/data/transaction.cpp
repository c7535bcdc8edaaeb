/*
 * Guards a group of writes with a savepoint: the constructor locks the connection and then sets
 * the savepoint, commit() releases it, and the destructor rolls back whatever is still open before
 * the lock goes.
 */
#include "transaction.h"

#include "database.h"
#include "db_error.h"
#include "sqlite_statement.h"

namespace qv::data {

Transaction::Transaction(Database& db) : db_(db), lock_(&db.mutex()) {
    sqliteExec(db_.handle(), QStringLiteral("SAVEPOINT qv_tx"));
}

Transaction::~Transaction() {
    rollback();
}

void Transaction::commit() {
    if (!open_) return;
    try {
        sqliteExec(db_.handle(), QStringLiteral("RELEASE qv_tx"));
        open_ = false;
    } catch (const DbError&) {
        rollback();
        throw;
    }
}

void Transaction::rollback() {
    if (!open_) return;
    open_ = false;
    try {
        // ROLLBACK TO undoes the writes but keeps the savepoint, so RELEASE has to remove it; with
        // nested transactions the name means the innermost one.
        sqliteExec(db_.handle(), QStringLiteral("ROLLBACK TO qv_tx; RELEASE qv_tx"));
    } catch (const DbError& e) {
        qWarning("Rolling back a transaction failed: %s", qPrintable(e.detail()));
    }
}

}  // namespace qv::data
