/*
 * Runs a script of SQL statements on the dataset's connection and keeps the rows of at most one of
 * them. Opening and execSql() share run(), which holds the connection's mutex throughout,
 * translates each statement and binds the stored parameters by name before stepping. The statement
 * picked as the result goes to openResult(), which loads row ids too when a live result is wanted
 * and possible.
 */
#include "query.h"

#include <sqlcipher/sqlite3.h>

#include <QMutexLocker>

#include "database.h"
#include "db_error.h"
#include "sql_dialect.h"
#include "sqlite_statement.h"

namespace qv::data {

namespace {

// Parameters are named with or without their ":" and matched without regard to case.
QString paramKey(const QString& name) {
    QString key = name;
    // One prefix character is dropped, so ":Dept1", "@dept1" and "dept1" share the key "dept1".
    if (!key.isEmpty() && (key[0] == ':' || key[0] == '@' || key[0] == '$')) key.remove(0, 1);
    return key.toLower();
}

}  // namespace

void Query::setSqlText(const QString& text) {
    close();
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    sql_ = t.split('\n');
}

void Query::setParam(const QString& name, const QString& value) {
    params_[paramKey(name)] = QVariant(value);
}

void Query::setParam(const QString& name, const QVariant& value) {
    params_[paramKey(name)] = value;
}

void Query::bindParams(SqliteStatement& st) const {
    const int count = sqlite3_bind_parameter_count(st.get());
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(st.get(), i);
        // SQLite gives a bare ? no name, so there is nothing to look up in params_.
        if (!raw) fail(QStringLiteral("Unnamed parameters are not supported"));
        const QString name = QString::fromUtf8(raw);
        const auto it = params_.constFind(paramKey(name));
        // A statement needs values for its own parameters only; other entries in params_ are
        // ignored.
        if (it == params_.constEnd()) fail(QStringLiteral("No value for parameter '%1'").arg(name.mid(1)));
        st.bind(i, *it);
    }
}

void Query::run(bool wantRows) {
    Database& db = database();
    QMutexLocker lock(&db.mutex());
    sqlite3* handle = db.handle();
    const QStringList statements = sql::splitStatements(sql_.join('\n'));
    // The rows of the last statement that yields any become the result.
    int resultAt = -1;
    if (wantRows)
        for (int i = int(statements.size()) - 1; i >= 0 && resultAt < 0; --i) {
            const QString kw = sql::leadingKeyword(statements[i]);
            if (kw == QLatin1String("SELECT") || kw == QLatin1String("PRAGMA") ||
                kw == QLatin1String("WITH") || kw == QLatin1String("VALUES"))
                resultAt = i;
        }
    // For INSERT; SELECT; UPDATE resultAt is 1, and the UPDATE still runs after the rows are
    // loaded.
    for (int i = 0; i < statements.size(); ++i) {
        const QString text = sql::translate(statements[i]);
        if (i == resultAt) {
            openResult(handle, text);
            continue;
        }
        SqliteStatement st(handle, text);
        bindParams(st);
        // Rows of any other select are stepped through and dropped.
        while (st.step()) {
        }
    }
}

void Query::openResult(sqlite3* handle, const QString& select) {
    // A live result also selects the row id; a select that cannot take it stays read-only.
    if (requestLive_) {
        const QString live = sql::withRowId(select);
        if (!live.isEmpty()) {
            SqliteStatement st(handle, live, std::nothrow);
            // If the row id variant does not prepare, control falls through to the plain select
            // below.
            if (st.valid()) {
                bindParams(st);
                loadRows(st, true);
                return;
            }
        }
    }
    SqliteStatement st(handle, select);
    bindParams(st);
    loadRows(st, false);
}

void Query::doOpen() {
    run(true);
}

void Query::execSql() {
    close();
    // resultAt stays -1 here, so even a select runs to its end without loading rows.
    run(false);
}

}  // namespace qv::data
