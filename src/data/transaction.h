#pragma once

#include <QMutexLocker>

namespace qv::data {

class Database;

// A scoped transaction for multi-row writes: commit() makes the writes permanent, leaving the
// scope without it rolls them back. It holds the connection's mutex for its whole life, so no
// other thread's statement lands inside it. Transactions nest (savepoints).
class Transaction {
public:
    explicit Transaction(Database& db);  // throws DbError
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();  // throws DbError; the transaction is rolled back then
    void rollback();

private:
    Database& db_;
    QMutexLocker<QRecursiveMutex> lock_;
    bool open_ = true;
};

}  // namespace qv::data
