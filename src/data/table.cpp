/*
 * Opens, empties, drops and copies one whole table of a connection. Each operation takes the
 * connection's mutex and runs SQL with the table name quoted by quoteName() or bound as a
 * parameter. An open table also holds its rows in memory, so operations that change the table or
 * its name have to close that set or clear it. copyTable() leaves the source alone and works in
 * two phases, reading under one lock and writing inside a Transaction on the target.
 */
#include "table.h"

#include <QMutexLocker>
#include <QRegularExpression>

#include "database.h"
#include "db_error.h"
#include "session.h"
#include "sql_dialect.h"
#include "sqlite_statement.h"
#include "transaction.h"

namespace qv::data {

namespace {

// The column part of a stored CREATE TABLE text: everything after the table's name. SQLite keeps
// the text from "CREATE TABLE" on, with the name as it was written (maybe quoted).
QString columnsPart(const QString& createSql) {
    // The alternatives cover names in double quotes, brackets or backticks and bare names; a bare
    // one ends at a blank or "(", so "CREATE TABLE T(ID INTEGER)" gives "(ID INTEGER)".
    static const QRegularExpression head(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\"(?:[^\"]|\"\")*\"|\\[[^\\]]*\\]|`[^`]*`|[^\\s(]+)\\s*"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(createSql);
    if (!m.hasMatch()) return {};
    const QString rest = createSql.mid(m.capturedEnd());
    return rest.startsWith('(') ? rest : QString();
}

}  // namespace

void Table::setTableName(const QString& name) {
    if (name == tableName_) return;
    close();
    tableName_ = name;
}

Database& Table::targetDatabase() const {
    return inMemory_ ? session_.memory() : Dataset::targetDatabase();
}

Database& Table::db() {
    return database();
}

void Table::doOpen() {
    Database& d = db();
    QMutexLocker lock(&d.mutex());
    SqliteStatement st(d.handle(), QStringLiteral("SELECT rowid AS %1, * FROM %2 ORDER BY rowid")
                                       .arg(QLatin1String(sql::kRowIdColumn), sql::quoteName(tableName_)));
    loadRows(st, true);
    if (liveTable_.isEmpty()) liveTable_ = tableName_;  // a table without columns
}

bool Table::exists() {
    Database& d = db();
    QMutexLocker lock(&d.mutex());
    // NOCASE matches the way SQLite itself treats table names; a view of that name does not count.
    SqliteStatement st(
        d.handle(),
        QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    st.bind(1, tableName_);
    return st.step();
}

void Table::emptyTable() {
    Database& d = db();
    {
        QMutexLocker lock(&d.mutex());
        SqliteStatement st(d.handle(), QStringLiteral("DELETE FROM %1").arg(sql::quoteName(tableName_)));
        st.step();
    }
    if (!active()) return;
    cancel();
    rows_.clear();
    rowIds_.clear();
    current_ = 0;
    // With no rows left, the set is at its start and its end at once.
    eof_ = bof_ = true;
    notifyChanged();
    scrolled();
}

void Table::deleteTable() {
    close();
    Database& d = db();
    QMutexLocker lock(&d.mutex());
    SqliteStatement st(d.handle(), QStringLiteral("DROP TABLE %1").arg(sql::quoteName(tableName_)));
    st.step();
}

void Table::copyTable(const QString& newName, Database& target) {
    // Read everything first, then write under the target's lock only: copying between two
    // connections never holds both locks at once.
    QString columns;
    int columnCount = 0;
    std::vector<std::vector<QVariant>> rows;
    {
        Database& d = db();
        QMutexLocker lock(&d.mutex());
        SqliteStatement schema(d.handle(),
                               QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                              "name = ? COLLATE NOCASE"));
        schema.bind(1, tableName_);
        if (!schema.step()) fail(QStringLiteral("no such table: %1").arg(tableName_));
        columns = columnsPart(schema.value(0).toString());
        if (columns.isEmpty()) fail(QStringLiteral("Cannot read the definition of table %1").arg(tableName_));
        // Reading in row id order lets the inserts below hand out new row ids in the same order.
        // Without an integer primary key the gaps close: 1, 3, 7 become 1, 2, 3.
        SqliteStatement st(d.handle(),
                           QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(sql::quoteName(tableName_)));
        columnCount = st.columnCount();
        while (st.step()) {
            std::vector<QVariant> row;
            row.reserve(size_t(columnCount));
            for (int c = 0; c < columnCount; ++c) row.push_back(st.value(c));
            rows.push_back(std::move(row));
        }
    }
    // From here a failure leaves nothing behind: the destructor of tx takes back the new table
    // together with its rows.
    Transaction tx(target);
    sqlite3* h = target.handle();
    // The stored definition keeps declared types, keys and AUTOINCREMENT as they were.
    SqliteStatement(h, QStringLiteral("CREATE TABLE %1 %2").arg(sql::quoteName(newName), columns)).step();
    if (columnCount > 0) {
        // Three columns give VALUES (?,?,?). The statement is finalised at the end of this block,
        // before the commit.
        SqliteStatement insert(h, QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                      .arg(sql::quoteName(newName), QStringList(columnCount, "?").join(',')));
        for (const auto& row : rows) {
            for (int c = 0; c < columnCount; ++c) insert.bind(c + 1, row[size_t(c)]);
            insert.step();
            insert.reset();
        }
    }
    tx.commit();
}

}  // namespace qv::data
