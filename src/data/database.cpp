#include "database.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFileInfo>

#include "dataset.h"
#include "db_error.h"
#include "platform/program_folder.h"
#include "sqlite_statement.h"

namespace qv::data {

namespace {

// How long a statement waits for another connection's lock on the same file before it fails.
constexpr int kBusyTimeoutMs = 10000;

QString missingFileMessage(const QString& path) {
    return QStringLiteral("Database file '%1' does not exist").arg(path);
}

}  // namespace

Database::Database(const QString& databaseName) : name_(databaseName) {}

Database::~Database() {
    QMutexLocker lock(&mutex_);
    closeLocked();
}

QString Database::fileName() const {
    QMutexLocker lock(&mutex_);
    return fileName_;
}

void Database::setFileName(const QString& path) {
    QMutexLocker lock(&mutex_);
    if (path == fileName_) return;
    closeLocked();
    fileName_ = path;
}

QByteArray Database::password() const {
    QMutexLocker lock(&mutex_);
    return password_;
}

void Database::setPassword(const QByteArray& password) {
    QMutexLocker lock(&mutex_);
    password_ = password;
}

void Database::setInMemory(bool on) {
    QMutexLocker lock(&mutex_);
    if (on == inMemory_) return;
    closeLocked();
    inMemory_ = on;
}

bool Database::connected() const {
    QMutexLocker lock(&mutex_);
    return db_ != nullptr;
}

void Database::setConnected(bool on) {
    QMutexLocker lock(&mutex_);
    if (on && !db_) openLocked();
    if (!on) closeLocked();
}

void Database::closeDatasets() {
    QMutexLocker lock(&mutex_);
    // Closing detaches, so walk a copy.
    const QList<Dataset*> open = datasets_;
    for (Dataset* ds : open) ds->close();
    datasets_.clear();
}

sqlite3* Database::handle() {
    QMutexLocker lock(&mutex_);
    if (!db_) openLocked();
    return db_;
}

void Database::execute(const QString& sql) {
    QMutexLocker lock(&mutex_);
    sqliteExec(handle(), sql);
}

void Database::attach(Dataset* ds) {
    QMutexLocker lock(&mutex_);
    if (!datasets_.contains(ds)) datasets_.append(ds);
}

void Database::detach(Dataset* ds) {
    QMutexLocker lock(&mutex_);
    datasets_.removeAll(ds);
}

QString Database::resolvedPath() const {
    if (QDir::isAbsolutePath(fileName_)) return ProgramFolder::resolveCaseInsensitive(fileName_);
    return fileName_;
}

void Database::openLocked() {
    if (db_) return;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    if (inMemory_) {
        if (sqlite3_open_v2(":memory:", &db_, flags | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            failOpen(QString());
        return;
    }
    const QString path = resolvedPath();
    if (fileName_.isEmpty() || !QFileInfo(path).isFile()) throw DbError(missingFileMessage(fileName_));
    // Without CREATE: a file that vanished in between must not come back as an empty database.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK)
        failOpen(QString());
    keyAndCheck();
}

void Database::keyAndCheck() {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (!password_.isEmpty() && sqlite3_key(db_, password_.constData(), int(password_.size())) != SQLITE_OK)
        failOpen(QString());
    QString problem;
    try {
        // A library without the codec would ignore the key and write plain files.
        SqliteStatement version(db_, QStringLiteral("PRAGMA cipher_version"));
        if (!version.step() || version.value(0).toString().isEmpty())
            problem = QStringLiteral("the database engine has no encryption support");
    } catch (const DbError& e) {
        problem = e.message();
    }
    if (problem.isEmpty()) {
        try {
            // The key is only tried by the first read: a wrong one (or a file that is no database)
            // shows here and not later as an apparently empty database.
            SqliteStatement probe(db_, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            probe.step();
        } catch (const DbError& e) {
            if (sqlite3_errcode(db_) == SQLITE_NOTADB)
                problem = password_.isEmpty() ? QStringLiteral("not a database file, or a password is needed")
                                              : QStringLiteral("wrong password or not a database file");
            else
                problem = e.message();
        }
    }
    if (!problem.isEmpty()) failOpen(problem);
}

void Database::failOpen(const QString& reason) {
    const QString why = reason.isEmpty() && db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : reason;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    const QString what =
        inMemory_ ? QStringLiteral("the in-memory database") : "database file '" + fileName_ + "'";
    throw DbError(QStringLiteral("Cannot open %1: %2")
                      .arg(what, why.isEmpty() ? QStringLiteral("out of memory") : why));
}

void Database::closeLocked() {
    if (!db_ && datasets_.isEmpty()) return;
    closeDatasets();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Database::createFile() {
    QMutexLocker lock(&mutex_);
    closeLocked();
    if (inMemory_) return;
    const QString path = resolvedPath();
    if (fileName_.isEmpty()) throw DbError(missingFileMessage(fileName_));
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("Database file '%1' already exists").arg(fileName_));
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK)
        failOpen(QString());
    keyAndCheck();
    // SQLite writes nothing until the first change; writing the header now gives a file that is
    // encrypted from the start, so it can never be mistaken for (or opened as) a plain one.
    try {
        sqliteExec(db_, QStringLiteral("PRAGMA user_version = 1"));
    } catch (const DbError& e) {
        failOpen(e.message());
    }
}

}  // namespace qv::data
