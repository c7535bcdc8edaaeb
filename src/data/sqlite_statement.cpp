/*
 * Carries SQL and values from Qt types to SQLite and brings rows and errors back. A
 * SqliteStatement is prepared in its constructor, bound, stepped row by row and read by column;
 * reset() makes it ready for another round. Failures in the throwing paths meet in
 * sqliteFailure(), which reads the error state the connection keeps for its latest call, so it has
 * to run before another call on that connection replaces it. sqliteProbe() returns the result code
 * instead.
 */
#include "sqlite_statement.h"

#include <sqlcipher/sqlite3.h>

#include "db_error.h"

namespace qv::data {

QString sqliteError(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

int sqliteProbe(sqlite3* db, const char* sql, QString* value, QString* why) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        // Only the first row is fetched; without a row *value keeps what the caller put there.
        if (rc == SQLITE_ROW && value)
            *value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // A row and a finished statement both count as success, so callers need to compare with
        // SQLITE_OK alone.
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    // The message is taken before the finalize below, since it belongs to the connection's most
    // recent call.
    if (rc != SQLITE_OK && why) *why = sqliteError(db);
    sqlite3_finalize(st);
    return rc;
}

DbError::Kind sqliteErrorKind(int code) {
    // The low byte of an extended code is its primary code: SQLITE_CANTOPEN_ISDIR is 526, and 526
    // & 0xff gives 14, SQLITE_CANTOPEN. Extended variants therefore need no cases of their own.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return DbError::Kind::NotDatabase;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH:
            return DbError::Kind::NoAccess;
        default:
            return DbError::Kind::Failed;
    }
}

DbError sqliteFailure(sqlite3* db, const QString& detail) {
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    // Without a connection there is no code to read, so the kind falls back to Failed and the file
    // name stays empty.
    return DbError(db ? sqliteErrorKind(sqlite3_extended_errcode(db)) : DbError::Kind::Failed,
                   file ? QString::fromUtf8(file) : QString(),
                   detail.isEmpty() && db ? sqliteError(db) : detail);
}

void sqliteExec(sqlite3* db, const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // sqlite3_exec allocates the message, so it is copied into a QString before being freed;
        // the throw would otherwise leak it.
        const QString msg = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        throw sqliteFailure(db, msg);
    }
}

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql) : db_(db) {
    if (!prepare(sql)) fail();
}

SqliteStatement::SqliteStatement(sqlite3* db, const QString& sql, std::nothrow_t) : db_(db) {
    prepare(sql);
}

bool SqliteStatement::prepare(const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    // The length counts the closing zero byte, which lets SQLite read the text without first
    // copying it. With no tail pointer, anything after the first statement is silently ignored.
    if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()) + 1, &stmt_, nullptr) == SQLITE_OK)
        return true;
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    return false;
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::fail() const {
    throw sqliteFailure(db_, QString());
}

bool SqliteStatement::step() {
    if (!stmt_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // fail() never returns, which is why no return value follows.
    fail();
}

void SqliteStatement::reset() {
    sqlite3_reset(stmt_);
    // A reset alone keeps the old bindings; clearing them makes a parameter that is not bound
    // again NULL instead of the previous row's value.
    sqlite3_clear_bindings(stmt_);
}

void SqliteStatement::bind(int index, const QVariant& value) {
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.typeId()) {
            case QMetaType::QByteArray: {
                const QByteArray b = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy, needed because b is destroyed
                // at the end of this case, before the statement is stepped.
                rc = sqlite3_bind_blob64(stmt_, index, b.constData(), sqlite3_uint64(b.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::Short:
            case QMetaType::UShort:
                rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, index, value.toDouble());
                break;
            // Other types, such as strings and dates, are stored as the text QVariant::toString()
            // gives.
            default: {
                const QByteArray t = value.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt_, index, t.constData(), sqlite3_uint64(t.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
            }
        }
    }
    if (rc != SQLITE_OK) fail();
}

void SqliteStatement::bindText(int index, const char* utf8, qsizetype size) {
    if (sqlite3_bind_text64(stmt_, index, utf8, sqlite3_uint64(size), SQLITE_STATIC, SQLITE_UTF8) !=
        SQLITE_OK)
        fail();
}

int SqliteStatement::columnCount() const {
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

QString SqliteStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, column));
}

// SQLite has a declared type only for a direct table column; for an expression it returns null,
// which becomes an empty string.
QString SqliteStatement::declaredType(int column) const {
    return QString::fromUtf8(sqlite3_column_decltype(stmt_, column));
}

QString SqliteStatement::originTable(int column) const {
    return QString::fromUtf8(sqlite3_column_table_name(stmt_, column));
}

QString SqliteStatement::originColumn(int column) const {
    return QString::fromUtf8(sqlite3_column_origin_name(stmt_, column));
}

QVariant SqliteStatement::value(int column) const {
    // The switch follows the type of the stored value, not of the column, so one column can yield
    // different QVariant types from row to row.
    switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt_, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, column));
        case SQLITE_TEXT: {
            // The text is fetched before its size: this call may convert the value to UTF-8, and
            // the byte count must be that of the converted form.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column)));
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
            const int size = sqlite3_column_bytes(stmt_, column);
            // SQLite gives a null pointer for a zero-length BLOB. QByteArray("") is empty but not
            // null, which keeps such a value distinct from SQL NULL, returned below as an invalid
            // QVariant.
            return QVariant(size > 0 ? QByteArray(data, size) : QByteArray(""));
        }
        default:
            return QVariant();
    }
}

// SQLite converts here without an error: NULL reads as 0 and the text "12ab" as 12.
qint64 SqliteStatement::int64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

}  // namespace qv::data
