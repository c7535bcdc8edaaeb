#pragma once

#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>

#include "data/data_fixtures.h"
#include "data/transaction.h"

namespace qv::test {

// Runs statements with bound parameters on the database being made.
using SqlRun = std::function<void(const QString& sql, const QList<QPair<QString, QVariant>>& params)>;

// The bytes of an enciphered database file made by `script` and then filled by `fill` in one
// transaction. A test makes such a file once and copies the bytes into each program folder, since
// opening an enciphered file costs its key derivation.
inline QByteArray DatabaseImage(const QByteArray& password, const QString& script,
                                const std::function<void(const SqlRun&)>& fill) {
    QTemporaryDir dir;
    const QString path = dir.filePath("image.dat");
    makeDatabase(path, password, script);
    {
        data::Session maker;
        data::Database& db = maker.database("Maker");
        db.setFileName(path);
        db.setPassword(password);
        data::Transaction tx(db);
        fill([&maker](const QString& sql, const QList<QPair<QString, QVariant>>& params) {
            data::Query q(maker);
            q.setDatabaseName("Maker");
            q.setSqlText(sql);
            for (const auto& [name, value] : params) q.setParam(name, value);
            q.execSql();
        });
        tx.commit();
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace qv::test
