/*
 * Creates the empty tables of a user library in a new encrypted file, and reads one column back so
 * that tests can check the stored rows with plain SQL. MakeUserLibrary must run before Column on
 * the same session and connection name, since that name is how both find the database.
 */
#pragma once

#include <QString>

#include "data/database.h"
#include "data/query.h"
#include "data/session.h"

namespace qv::test {

inline const QByteArray kUserLibraryPassword = QByteArrayLiteral("user-library-test");
inline const QByteArray kTestFieldKey = QByteArrayLiteral("field key of the tests");

// An empty user library (both books) in a real SQCipher file, under connection name.
inline void MakeUserLibrary(data::Session& session, const QString& path, const QString& connection) {
    // File name and password are set before createFile(), so that the file is made at that place
    // and under that password.
    data::Database& db = session.database(connection);
    db.setFileName(path);
    db.setPassword(kUserLibraryPassword);
    db.createFile();
    data::Query q(session);
    q.setDatabaseName(connection);
    // One string holds all the Create statements, and a single execSql() runs them.
    q.setSqlText(QStringLiteral(
        "Create table TB_cUnit(ID AUTOINC, Book WideString(50), Unit WideString(50));"
        "Create table TB_cLesson(ID AUTOINC, Book WideString(50), Unit WideString(50), Lesson "
        "WideString(50));"
        "Create table TB_Word(ID AUTOINC, DanCi Memo, YinBiao WideString(200), CiXing WideString(10), CiYi "
        "Memo,"
        " Sound_Qv BLOB, Sound_Chi BLOB, Lesson WideString(50), Unit WideString(50), Book WideString(50));"
        "Create table TB_jUnit(ID AUTOINC, Book WideString(50), Unit WideString(50));"
        "Create table TB_jLesson(ID AUTOINC, Book WideString(50), Unit WideString(50), Lesson "
        "WideString(50));"
        "Create table TB_Sentence(ID AUTOINC, JuZi Memo, JuYi Memo, Sound_Qv BLOB, Sound_Chi BLOB,"
        " Lesson WideString(50), Unit WideString(50), Book WideString(50));"));
    q.execSql();
}

// One column of a query's rows, as text.
inline QStringList Column(data::Session& session, const QString& connection, const QString& sql,
                          const QString& param = QString()) {
    // Only a null param is left unbound; an empty but non-null string is bound to p. Of each row
    // only field 0 is kept, in the order the query returns.
    data::Query q(session);
    q.setDatabaseName(connection);
    q.setSqlText(sql);
    if (!param.isNull()) q.setParam(QStringLiteral("p"), param);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) out << q.field(0).asString();
    return out;
}

}  // namespace qv::test
