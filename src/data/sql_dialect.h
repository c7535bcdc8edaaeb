#pragma once

#include <QString>
#include <QStringList>

namespace qv::data::sql {

// The program's SQL texts are written for the original engine's dialect; these helpers carry them
// over to SQLite. Quoted literals, quoted names and comments are never looked into.

// Splits a script at the ";" that end statements; empty statements are dropped.
QStringList splitStatements(const QString& script);

// Rewrites one statement: "Drop table X" tolerates a missing table, and create-table column types
// AUTOINC, WideString(n), STRING(n), Memo and Graphic become SQLite types with the same meaning
// (CHAR(n) and BLOB are SQLite's own). Other statements come back unchanged.
QString translate(const QString& statement);

// The first keyword of a statement, upper case ("SELECT", "DROP", ...).
QString leadingKeyword(const QString& statement);

// A single select made to also return the row id as its first column (named kRowIdColumn), so its
// rows can be written back; empty when the statement is not a plain select.
inline constexpr const char* kRowIdColumn = "qv_rowid";
QString withRowId(const QString& select);

// Identifier quoting for names the program passes in (table and field names).
QString quoteName(const QString& name);

}  // namespace qv::data::sql
