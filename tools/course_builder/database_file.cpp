#include "database_file.h"

#include <QFile>
#include <QStringList>

#include "data/db_error.h"
#include "data/query.h"
#include "source_error.h"

namespace qv::tools {

namespace {
constexpr const char* kConnection = "Builder";
}

DatabaseFile::DatabaseFile(const QString& path, const QByteArray& password)
    : db_(&session_.database(QLatin1String(kConnection))) {
    if (QFile::exists(path) && !QFile::remove(path))
        throw BuildError(path, 0, QStringLiteral("cannot be replaced"));
    db_->setFileName(path);
    db_->setPassword(password);
    try {
        db_->createFile();
    } catch (const data::DbError& e) {
        throw BuildError(path, 0, e.detail());
    }
}

DatabaseFile::~DatabaseFile() {
    db_->close();
}

void DatabaseFile::script(const QString& sql) {
    data::Query q(session_);
    q.setDatabaseName(QLatin1String(kConnection));
    q.setSqlText(sql);
    try {
        q.execSql();
    } catch (const data::DbError& e) {
        throw BuildError(db_->fileName(), 0, e.detail());
    }
}

void DatabaseFile::insert(const QString& table, const Values& values) {
    QStringList names;
    QStringList params;
    data::Query q(session_);
    q.setDatabaseName(QLatin1String(kConnection));
    for (const auto& [name, value] : values) {
        names << name;
        params << ':' + name;
        q.setParam(name, value);
    }
    q.setSqlText(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), params.join(',')));
    try {
        q.execSql();
    } catch (const data::DbError& e) {
        throw BuildError(db_->fileName(), 0, e.detail());
    }
}

void DatabaseFile::close() {
    db_->close();
}

}  // namespace qv::tools
