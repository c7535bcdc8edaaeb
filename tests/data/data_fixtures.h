#pragma once

#include <QString>

#include "data/database.h"
#include "data/query.h"
#include "data/session.h"

namespace qv::test {

// Creates a database file with the given password and runs a script in it.
inline void makeDatabase(const QString& path, const QByteArray& password, const QString& script) {
    data::Session session;
    data::Database& db = session.database("Maker");
    db.setFileName(path);
    db.setPassword(password);
    db.createFile();
    if (script.isEmpty()) return;
    data::Query q(session);
    q.setDatabaseName("Maker");
    q.setSqlText(script);
    q.execSql();
}

// Values of one column of a query's rows, as text.
inline QStringList column(data::Dataset& ds, const QString& field) {
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName(field).asString();
    return out;
}

}  // namespace qv::test
