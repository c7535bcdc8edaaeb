#pragma once

#include <QString>
#include <QVariant>
#include <new>

#include "db_error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace qv::data {

// A prepared SQLite statement that finalises itself. Every failure throws DbError with the engine's
// message. Callers hold the connection's mutex while they use it.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const QString& sql);
    // For a statement that may be refused (a probe or a variant with a fallback): a text the
    // engine cannot prepare leaves the statement invalid instead of raising an error.
    SqliteStatement(sqlite3* db, const QString& sql, std::nothrow_t);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // False for a text that holds no statement (only blanks or comments), or that a non-throwing
    // statement could not prepare.
    bool valid() const { return stmt_ != nullptr; }
    sqlite3_stmt* get() const { return stmt_; }

    // True while rows come; false when done.
    bool step();
    void reset();
    void bind(int index, const QVariant& value);  // 1-based
    // UTF-8 text bound where it lies, without a copy: the bytes must stay until the next reset or
    // step.
    void bindText(int index, const char* utf8, qsizetype size);
    int columnCount() const;
    QString columnName(int column) const;
    QString declaredType(int column) const;
    QString originTable(int column) const;   // empty for expressions
    QString originColumn(int column) const;  // empty for expressions
    // INTEGER → qlonglong, REAL → double, TEXT → QString, BLOB → QByteArray, NULL → invalid.
    QVariant value(int column) const;
    qint64 int64(int column) const;

private:
    bool prepare(const QString& sql);
    [[noreturn]] void fail() const;
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs statements that return no rows; throws DbError.
void sqliteExec(sqlite3* db, const QString& sql);
QString sqliteError(sqlite3* db);
// Runs a statement of one row without raising an error; returns the engine's result code, with the
// first column of the row in *value and, on failure, the engine's message in *why.
int sqliteProbe(sqlite3* db, const char* sql, QString* value = nullptr, QString* why = nullptr);
// What a result code of the engine means for the learner's message.
DbError::Kind sqliteErrorKind(int code);
// The error for the connection's last failure, naming its file; detail defaults to the engine's
// message.
DbError sqliteFailure(sqlite3* db, const QString& detail);

}  // namespace qv::data
