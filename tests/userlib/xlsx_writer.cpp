/*
 * Builds small .xlsx packages for tests by writing the XML as strings and zipping it. WriteXlsx
 * collects named parts in memory, adding to the workbook and its relationships as it walks the
 * sheets, and hands the finished list to WriteZip, which does the file work. InlineRows produces
 * text that fits the sheetData of an XlsxSheet, so a test can go from plain strings to a workbook
 * without shared strings. Sheet and style XML is inserted as given, while names and cell texts are
 * escaped.
 */
#include "xlsx_writer.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QPair>
#include <stdexcept>

namespace qv::test {

namespace {

// Escapes <, >, & and the double quote, which is enough for element text and for the double-quoted
// attributes written here.
QString escaped(const QString& s) {
    return s.toHtmlEscaped();
}

// Base 26 without a zero digit, hence the c - 1 in both steps: 26 gives Z and stops, 28 gives B,
// then c = 27 / 26 = 1 gives A, so AB. Zero or less gives an empty name.
QString columnName(int c) {  // 1-based
    QString name;
    for (; c > 0; c = (c - 1) / 26) name.prepend(QChar('A' + (c - 1) % 26));
    return name;
}

}  // namespace

// Parts are stored in list order under exactly the names given, with no check that they form a
// valid package. Throws std::runtime_error when the archive or an entry cannot be opened.
void WriteZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts) {
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate)) throw std::runtime_error("cannot create zip");
    for (const auto& [name, data] : parts) {
        QuaZipFile f(&zip);
        if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(name))) throw std::runtime_error("cannot add part");
        f.write(data);
        // A zip takes one entry at a time, so this one must end before the next is opened.
        f.close();
    }
    // Closing writes the central directory, without which readers cannot list the entries.
    zip.close();
}

void WriteXlsx(const QString& path, const QList<XlsxSheet>& sheets, const QStringList& sharedStrings,
               const QString& stylesXml) {
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    const QString mainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString relNs =
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    QList<QPair<QString, QByteArray>> parts;
    // Types are declared by extension alone, so the role of a part shows only in its relationship
    // type.
    QString types = head +
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" ContentType=\"application/"
                    "vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
    parts.append({QStringLiteral("[Content_Types].xml"), types.toUtf8()});
    parts.append({QStringLiteral("_rels/.rels"),
                  (head +
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"" +
                   relNs +
                   "/officeDocument\" "
                   "Target=\"xl/workbook.xml\"/></Relationships>")
                      .toUtf8()});
    // book and rels stay open-ended while sheets and optional parts are added; their closing tags
    // come last.
    QString book = head + "<workbook xmlns=\"" + mainNs + "\" xmlns:r=\"" + relNs + "\"><sheets>";
    QString rels =
        head + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int i = 0; i < sheets.size(); ++i) {
        // Sheet ids start at rId10, clear of rId2 and rId3 used below. The first sheet gets rId10,
        // sheetId 1 and sheet1.xml; the second gets rId11 and a target starting at the package
        // root, /xl/worksheets/sheet2.xml.
        const QString id = QStringLiteral("rId%1").arg(i + 10);
        book += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"%3\"/>")
                    .arg(escaped(sheets[i].name))
                    .arg(i + 1)
                    .arg(id);
        // Targets relative to xl/, one through a parent step, as writers produce both.
        rels += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2/worksheet\" Target=\"%3\"/>")
                    .arg(id, relNs,
                         i % 2 ? QStringLiteral("/xl/worksheets/sheet%1.xml").arg(i + 1)
                               : QStringLiteral("worksheets/sheet%1.xml").arg(i + 1));
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1),
                      (head + "<worksheet xmlns=\"" + mainNs + "\"><sheetData>" + sheets[i].sheetData +
                       "</sheetData></worksheet>")
                          .toUtf8()});
    }
    book += QStringLiteral("</sheets></workbook>");
    if (!sharedStrings.isEmpty()) {
        rels +=
            "<Relationship Id=\"rId2\" Type=\"" + relNs + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        // A string's index is its place in the list, from 0. Without xml:space, a reader may drop
        // leading or trailing spaces.
        QString sst = head + "<sst xmlns=\"" + mainNs + "\">";
        for (const QString& s : sharedStrings)
            sst += "<si><t xml:space=\"preserve\">" + escaped(s) + "</t></si>";
        parts.append({QStringLiteral("xl/sharedStrings.xml"), (sst + "</sst>").toUtf8()});
    }
    if (!stylesXml.isEmpty()) {
        rels += "<Relationship Id=\"rId3\" Type=\"" + relNs + "/styles\" Target=\"styles.xml\"/>";
        parts.append(
            {QStringLiteral("xl/styles.xml"),
             (head + "<styleSheet xmlns=\"" + mainNs + "\">" + stylesXml + "</styleSheet>").toUtf8()});
    }
    // Closed only now, because the optional parts above still add relationships.
    rels += QStringLiteral("</Relationships>");
    parts.append({QStringLiteral("xl/workbook.xml"), book.toUtf8()});
    parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"), rels.toUtf8()});
    WriteZip(path, parts);
}

// {{"a", "b"}, {"c"}} gives A1, B1 and A2. Rows may differ in length, and an empty one still
// yields a row element, so later row numbers do not shift.
QString InlineRows(const QList<QStringList>& rows) {
    QString xml;
    for (int r = 0; r < rows.size(); ++r) {
        xml += QStringLiteral("<row r=\"%1\">").arg(r + 1);
        for (int c = 0; c < rows[r].size(); ++c)
            xml += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>")
                       .arg(columnName(c + 1))
                       .arg(r + 1)
                       .arg(escaped(rows[r][c]));
        xml += QStringLiteral("</row>");
    }
    return xml;
}

}  // namespace qv::test
