#include "database.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "dataset.h"
#include "db_error.h"
#include "page_key.h"
#include "platform/program_folder.h"
#include "sqlite_statement.h"
#include "write_ahead.h"

namespace qv::data {

namespace {

// How long a statement waits for another connection's lock on the same file before it fails.
constexpr int kBusyTimeoutMs = 10000;

// The file's first bytes, where SQLCipher keeps the salt of its key; empty when unreadable.
QByteArray fileHeader(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(16) : QByteArray();
}

// PBKDF2 rounds a new connection derives its key with (the engine's default, which every file of
// the program is made with).
int defaultKdfIterations(sqlite3* db) {
    QString rounds;
    return sqliteProbe(db, "PRAGMA cipher_default_kdf_iter", &rounds) == SQLITE_OK ? rounds.toInt() : 0;
}

DbError missingFile(const QString& path) {
    return DbError(DbError::Kind::Missing, path,
                   QStringLiteral("Database file '%1' does not exist").arg(path));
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
            failOpen(DbError::Kind::Failed, QString());
        return;
    }
    if (fileName_.isEmpty())
        throw DbError(DbError::Kind::NoFile, QString(),
                      QStringLiteral("The connection %1 names no database file").arg(name_));
    const QString path = resolvedPath();
    const QFileInfo file(path);
    if (!file.isFile()) throw missingFile(fileName_);
    // The engine would take an empty file for an empty database and fail only at the first query.
    if (file.size() == 0)
        throw DbError(DbError::Kind::NotDatabase, fileName_,
                      QStringLiteral("Cannot open database file '%1': the file is empty").arg(fileName_));
    // Without CREATE: a file that vanished in between must not come back as an empty database.
    auto connect = [&] {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK)
            failOpen(sqliteErrorKind(db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM), QString());
    };
    connect();
    const QByteArray header = password_.isEmpty() ? QByteArray() : fileHeader(path);
    const QByteArray derived =
        header.isEmpty() ? QByteArray() : DerivedPageKey(password_, header, defaultKdfIterations(db_));
    if (!derived.isEmpty()) {
        if (keyAndCheck(derived, false)) return;
        // A wrong password, or a file made with other settings than the engine's defaults: the
        // engine derives the key from the password itself, on a fresh connection.
        RefuseDerivedPageKey(password_, header);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        connect();
    }
    keyAndCheck(password_, true);
}

bool Database::keyAndCheck(const QByteArray& key, bool last) {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (!key.isEmpty() && sqlite3_key(db_, key.constData(), int(key.size())) != SQLITE_OK)
        failOpen(DbError::Kind::Failed, QString());
    QString version;
    QString why;
    // A library without the codec would ignore the key and write plain files.
    if (sqliteProbe(db_, "PRAGMA cipher_version", &version, &why) != SQLITE_OK || version.isEmpty())
        failOpen(DbError::Kind::Failed,
                 why.isEmpty() ? QStringLiteral("the database engine has no encryption support") : why);
    // The key is only tried by the first read: a wrong one (or a file that is no database) shows
    // here and not later as an apparently empty database.
    const int rc = sqliteProbe(db_, "SELECT count(*) FROM sqlite_master", nullptr, &why);
    if (rc == SQLITE_NOTADB && !last) return false;
    if (rc == SQLITE_NOTADB)
        failOpen(DbError::Kind::NotDatabase,
                 password_.isEmpty() ? QStringLiteral("not a database file, or a password is needed")
                                     : QStringLiteral("wrong password or not a database file"));
    if (rc != SQLITE_OK) failOpen(sqliteErrorKind(rc), why);
    // A file left in the write-ahead mode (an import killed before its end) goes back to the
    // rollback journal with its committed writes. While another connection still writes through
    // the log (an import running) this fails at once and changes nothing.
    LeaveWriteAhead(db_, 0);
    return true;
}

void Database::failOpen(DbError::Kind kind, const QString& reason) {
    const QString why = reason.isEmpty() && db_ ? sqliteError(db_) : reason;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    const QString what =
        inMemory_ ? QStringLiteral("the in-memory database") : "database file '" + fileName_ + "'";
    throw DbError(kind, inMemory_ ? QString() : fileName_,
                  QStringLiteral("Cannot open %1: %2")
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
    if (fileName_.isEmpty())
        throw DbError(DbError::Kind::NoFile, QString(),
                      QStringLiteral("The connection %1 names no database file").arg(name_));
    if (QFileInfo::exists(path))
        throw DbError(DbError::Kind::Failed, fileName_,
                      QStringLiteral("Database file '%1' already exists").arg(fileName_));
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK)
        failOpen(sqliteErrorKind(db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM), QString());
    keyAndCheck(password_, true);
    // SQLite writes nothing until the first change; writing the header now gives a file that is
    // encrypted from the start, so it can never be mistaken for (or opened as) a plain one.
    QString why;
    const int rc = sqliteProbe(db_, "PRAGMA user_version = 1", nullptr, &why);
    if (rc != SQLITE_OK) failOpen(sqliteErrorKind(rc), why);
    // A file left in the write-ahead mode (an import killed before its end) goes back to the
    // rollback journal with its committed writes. While another connection still writes through
    // the log (an import running) this fails at once and changes nothing.
    LeaveWriteAhead(db_, 0);
}

}  // namespace qv::data
