#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "data/database.h"
#include "data/session.h"

namespace qv::tools {

// A database file being written by the builder: created new (an old file at the path is removed),
// passworded unless the password is empty, written through the project's own engine adapter.
class DatabaseFile {
public:
    using Values = std::vector<std::pair<QString, QVariant>>;

    DatabaseFile(const QString& path, const QByteArray& password);
    ~DatabaseFile();
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    // Statements in the program's SQL dialect (AUTOINC, WideString(n), BLOB...).
    void script(const QString& sql);
    // One row with bound values; a QByteArray is stored as a BLOB.
    void insert(const QString& table, const Values& values);
    data::Database& database() { return *db_; }
    data::Session& session() { return session_; }
    void close();

private:
    data::Session session_;
    data::Database* db_;
};

}  // namespace qv::tools
