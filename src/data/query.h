#pragma once

#include <QMap>

#include "dataset.h"

struct sqlite3;

namespace qv::data {

// SQL kept as lines, named string parameters (":dept1"). A text may hold several statements
// ended by ";": open() runs them in order and yields the result of the final select. Dropping a
// table that does not exist is tolerated. Create-table column types AUTOINC, WideString(n),
// STRING(n), CHAR(n) and BLOB are understood. A script without any select opens as an empty
// dataset without fields.
class Query : public Dataset {
    Q_OBJECT
public:
    using Dataset::Dataset;

    QStringList& sql() { return sql_; }
    void clearSql() {
        close();
        sql_.clear();
    }
    void addSql(const QString& line) { sql_.append(line); }
    void setSqlText(const QString& text);
    void setParam(const QString& name, const QString& value);
    void setParam(const QString& name, const char* value) { setParam(name, QString::fromUtf8(value)); }
    // Any value: a QByteArray binds as a BLOB, an invalid QVariant as NULL.
    void setParam(const QString& name, const QVariant& value);
    void setParam(const QString& name, const QByteArray& blob) { setParam(name, QVariant(blob)); }
    void clearParams() { params_.clear(); }
    void prepare() {}
    // A live result (single table select) can be edited; rows are written through at post().
    void setRequestLive(bool on) { requestLive_ = on; }
    // Runs the statements without expecting a result set.
    void execSql();

protected:
    void doOpen() override;

private:
    void run(bool wantRows);
    void openResult(sqlite3* handle, const QString& select);
    void bindParams(SqliteStatement& st) const;

    QStringList sql_;
    QMap<QString, QVariant> params_;
    bool requestLive_ = false;
};

}  // namespace qv::data
