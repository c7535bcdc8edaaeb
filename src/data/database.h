#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include "db_error.h"

struct sqlite3;

namespace qv::data {

class Dataset;

// A connection: one passworded database file (or the in-memory database MEMORY), referred to by
// datasets through its database name. It opens by itself when the first dataset that names it
// opens. A Database object may be used from several threads; several Database objects may point
// at the same file (the menu loaders use connections of their own).
class Database {
public:
    explicit Database(const QString& databaseName = QString());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& databaseName() const { return name_; }
    void setDatabaseName(const QString& name) { name_ = name; }
    QString fileName() const;
    // Changing the file of a connected connection disconnects it first.
    void setFileName(const QString& path);
    void setPassword(const QByteArray& password);
    // For opening a connection of one's own on the same file (the menu loaders do).
    QByteArray password() const;
    void setMultiUser(bool on) { multiUser_ = on; }
    bool multiUser() const { return multiUser_; }
    // The in-memory database: no file, no password, always available.
    void setInMemory(bool on);
    bool inMemory() const { return inMemory_; }

    bool connected() const;
    // Opening: a missing file throws DbError (Missing); a wrong password, a file that is not a
    // database and an empty file throw NotDatabase; a connection without a file throws NoFile.
    // Closing closes every dataset of the connection first.
    void setConnected(bool on);
    void open() { setConnected(true); }
    void close() { setConnected(false); }
    void closeDatasets();

    // Creates an empty database file with this connection's password (used by the builder and tests).
    void createFile();

    // Engine access for datasets; opens the connection when needed.
    sqlite3* handle();
    // Runs statements without a result (DDL, inserts); throws DbError.
    void execute(const QString& sql);

    // Serialises whole operations (a dataset's read, a script, a write-through, a transaction) on
    // this connection, so statements of two threads never interleave inside one another.
    QRecursiveMutex& mutex() const { return mutex_; }

    // Dataset bookkeeping (called by Dataset).
    void attach(Dataset* ds);
    void detach(Dataset* ds);

private:
    void openLocked();
    void closeLocked();
    // Keys the new connection and reads the file once; false (only when not last) for a key the
    // file refuses, else a refusal throws as failOpen does.
    bool keyAndCheck(const QByteArray& key, bool last);
    [[noreturn]] void failOpen(DbError::Kind kind, const QString& reason);
    QString resolvedPath() const;

    QString name_;
    QString fileName_;
    QByteArray password_;
    bool multiUser_ = true;
    bool inMemory_ = false;
    sqlite3* db_ = nullptr;
    mutable QRecursiveMutex mutex_;
    QList<Dataset*> datasets_;
};

}  // namespace qv::data
