#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>

#include "app/user_backup.h"
#include "data/data_fixtures.h"
#include "data/database.h"
#include "data/query.h"
#include "data/session.h"

namespace qv::test {

inline const QString kUserTables = QStringLiteral(
    "Create table TB_cUnit(ID AUTOINC, Book WideString(50), Unit WideString(50));"
    "Create table TB_cLesson(ID AUTOINC, Book WideString(50), Unit WideString(50), Lesson WideString(50));"
    "Create table TB_Word(ID AUTOINC, DanCi Memo, YinBiao WideString(200), CiXing WideString(10), CiYi Memo,"
    " Sound_Qv BLOB, Sound_Chi BLOB, Lesson WideString(50), Unit WideString(50), Book WideString(50));"
    "Create table TB_jUnit(ID AUTOINC, Book WideString(50), Unit WideString(50));"
    "Create table TB_jLesson(ID AUTOINC, Book WideString(50), Unit WideString(50), Lesson WideString(50));"
    "Create table TB_Sentence(ID AUTOINC, JuZi Memo, JuYi Memo, Sound_Qv BLOB, Sound_Chi BLOB,"
    " Lesson WideString(50), Unit WideString(50), Book WideString(50));");

// A user library file with one word unit and a word whose sound has soundBytes bytes.
inline void MakeUserLibraryFile(const QString& path, const QByteArray& password, const QString& unit,
                                int soundBytes = 0) {
    makeDatabase(path, password,
                 kUserTables + QStringLiteral("insert into TB_cUnit (Book, Unit) values ('用户词库', '") +
                     unit + QStringLiteral("');"));
    data::Session s;
    data::Database& db = s.database("Fill");
    db.setFileName(path);
    db.setPassword(password);
    data::Query q(s);
    q.setDatabaseName("Fill");
    q.setSqlText("insert into TB_Word (DanCi, Sound_Qv) values ('w', :p)");
    q.setParam("p", QByteArray(soundBytes, 'x'));
    q.execSql();
}

// The word units of a library file, in order.
inline QStringList UserUnits(const QString& path, const QByteArray& password) {
    data::Session s;
    data::Database& db = s.database("Read");
    db.setFileName(path);
    db.setPassword(password);
    data::Query q(s);
    q.setDatabaseName("Read");
    q.setSqlText("select Unit from TB_cUnit order by ID");
    q.open();
    return column(q, "Unit");
}

inline QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A backup or restore runs on its worker; true once it was done and its last message was shown.
inline bool Finished(const UserBackup& backup) {
    return QTest::qWaitFor([&] { return !backup.isBusy(); }, 60000);
}

}  // namespace qv::test
