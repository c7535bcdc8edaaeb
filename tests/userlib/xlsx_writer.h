#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::test {

// One sheet of a fixture workbook: its name and the XML inside <sheetData>.
struct XlsxSheet {
    QString name;
    QString sheetData;
};

// Writes a minimal .xlsx package (content types, relationships, workbook, sheets and, when given,
// shared strings and styles) with QuaZip.
void WriteXlsx(const QString& path, const QList<XlsxSheet>& sheets, const QStringList& sharedStrings = {},
               const QString& stylesXml = {});

// <row> elements of inline-string cells with references, row by row from A1.
QString InlineRows(const QList<QStringList>& rows);

// Writes an arbitrary zip of named parts (for damaged packages).
void WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts);

}  // namespace qv::test
