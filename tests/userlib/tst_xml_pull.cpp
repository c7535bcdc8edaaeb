/*
 * Feeds XML text to a pull reader and compares the tokens it returns with expected lists. The
 * helper tokens() plays the reader's caller: it supplies data when asked and flattens the run into
 * strings, so most cases are just a table row holding a document and its strings. The same helper
 * replays documents cut at different offsets to show that cuts do not matter. Other tests call the
 * reader directly for attribute lookup and for the lasting error state. The last one packs sheet
 * XML into a workbook file and reads it through OpenWorkbook.
 */
#include <QTemporaryDir>
#include <QtTest>

#include "userlib/workbook.h"
#include "userlib/xml_pull.h"
#include "xlsx_writer.h"

using qv::userlib::XmlPullReader;
using Token = XmlPullReader::Token;

namespace {

// The length is passed on because a string_view need not end in a NUL. The QString is a copy, so
// it stays valid when the reader moves on.
QString str(std::string_view v) {
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// The tokens of doc fed in pieces cut at the given offsets, one string per token: "<q(local) a=v>",
// "</q>", "'text", then "END" or "ERROR". Adjacent texts are joined, since a text may come in
// several tokens.
QStringList tokens(const QByteArray& doc, const QList<int>& cuts = {}) {
    // Cuts are absolute offsets into doc and must ascend. For "<a/>" with cuts {1, 3} the pieces
    // are "<", "a/" and ">"; a cut at 0 or at the end gives an empty piece.
    QList<QByteArray> pieces;
    int from = 0;
    for (int cut : cuts) {
        pieces << doc.mid(from, cut - from);
        from = cut;
    }
    pieces << doc.mid(from);
    XmlPullReader r;
    QStringList out;
    bool lastWasText = false;
    for (;;) {
        const Token t = r.next();
        const bool text = t == Token::Characters;
        switch (t) {
            case Token::NeedData:
                // Data goes in only when the reader asks, and finish() only when it asks again
                // after the last piece. The continue below skips the update of lastWasText, so a
                // text interrupted by a request for data is still joined.
                if (pieces.isEmpty())
                    r.finish();
                else
                    r.addData(pieces.takeFirst());
                continue;
            case Token::StartElement: {
                QString s = QLatin1Char('<') + str(r.qualifiedName());
                // The local name is added only where a prefix makes it differ: "<x:a>" becomes
                // "<x:a(a)>", a plain "<a>" stays as it is.
                if (r.name() != r.qualifiedName()) s += QLatin1Char('(') + str(r.name()) + QLatin1Char(')');
                for (const auto& a : r.attributes())
                    s += QLatin1Char(' ') + str(a.qualifiedName) + '=' + str(a.value);
                out << s + QLatin1Char('>');
                break;
            }
            case Token::EndElement:
                out << QStringLiteral("</") + str(r.qualifiedName()) + QLatin1Char('>');
                break;
            case Token::Characters:
                // The apostrophe is written once, at the start of a run of texts; later pieces are
                // appended to that same string.
                if (lastWasText)
                    out.last() += str(r.text());
                else
                    out << QLatin1Char('\'') + str(r.text());
                break;
            case Token::EndDocument:
                out << QStringLiteral("END");
                return out;
            // Strings gathered before the error are kept, so a refusal row also shows how far the
            // reader got.
            case Token::Error:
                out << QStringLiteral("ERROR");
                return out;
        }
        // Comments yield no token, so this flag survives them and "1<!-- x -->2" comes out as the
        // single string "'12".
        lastWasText = text;
    }
}

// A document with every construct the reader handles, for the chunk-boundary check.
const QByteArray kEverything =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<!-- made by hand --><w:r xmlns:w=\"urn:w\" a='1' b=\"x&amp;y&#x1F600;\" c=\"p>q\">"
    "<?pi some data?><w:c t=\"s\"/>text &lt;中&#20013;<![CDATA[c<d&amp;]]>tail\r\n"
    "<!-- inner --><e  f = '&quot;' ></e ></w:r>\n<!-- after -->";

}  // namespace

// Qt Test runs the private slots in declaration order. A slot whose name ends in _data fills the
// table for its namesake, which then runs once per row.
class TstXmlPull : public QObject {
    Q_OBJECT
private slots:
    void readsTokens_data();
    void readsTokens();
    void chunkBoundaries();
    void attributesByLocalName();
    void refusesAbuse();
    void workbookParts_data();
    void workbookParts();

private:
    // Holds one workbook file per row of workbookParts; the folder is removed with the test
    // object.
    QTemporaryDir dir_;
};

// In the rows that end in ERROR, the strings before it matter too: they fix which tokens are
// handed out before the refusal.
void TstXmlPull::readsTokens_data() {
    QTest::addColumn<QByteArray>("doc");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("declaration, instruction, comment")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- c --><?mso-app x?><r/>\n")
        << QStringList{"<r>", "</r>", "END"};
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?><r/>")
                                     << QStringList{"<r>", "</r>", "END"};
    // Namespace declarations are reported as ordinary attributes, in source order.
    QTest::newRow("prefixes and quotes")
        << QByteArray("<x:a xmlns:x=\"u\" b='1' x:id=\"r&gt;1\"><x:b/></x:a>")
        << QStringList{"<x:a(a) xmlns:x=u b=1 x:id=r>1>", "<x:b(b)>", "</x:b>", "</x:a>", "END"};
    // 0x1f600 and 128512 are the same code point, so the face appears twice. The tab written as
    // &#9; stays a tab, unlike a literal tab in an attribute.
    QTest::newRow("named entities and references")
        << QByteArray("<a t=\"&quot;&apos;&#9;\">&amp;&lt;&gt;&#65;&#x4E2D;&#x1f600;&#128512;</a>")
        << QStringList{"<a t=\"'\t>", "'&<>A中😀😀", "</a>", "END"};
    // The section ends at the last "]]>", so the first of the three brackets is content, and &amp;
    // is not decoded inside it.
    QTest::newRow("cdata") << QByteArray("<a><![CDATA[<b>&amp;]]]></a>")
                           << QStringList{"<a>", "'<b>&amp;]", "</a>", "END"};
    // In the attribute, CR LF counts as one line end and gives one space, as do the tab and the
    // LF. In text, both CR LF and a lone CR become LF.
    QTest::newRow("line ends and attribute whitespace")
        << QByteArray("<a b=\"1\r\n2\t3\n4\">x\r\ny\rz</a>")
        << QStringList{"<a b=1 2 3 4>", "'x\ny\nz", "</a>", "END"};
    QTest::newRow("whitespace text inside, skipped outside")
        << QByteArray(" \n<a> <b>1</b>\n</a> \n")
        << QStringList{"<a>", "' ", "<b>", "'1", "</b>", "'\n", "</a>", "END"};
    QTest::newRow("UTF-8 text and spaces in tags") << QByteArray("<a  b = \"苹果\" >苹果 é ></a >")
                                                   << QStringList{"<a b=苹果>", "'苹果 é >", "</a>", "END"};
    QTest::newRow("comment splits text")
        << QByteArray("<v>1<!-- x -->2</v>") << QStringList{"<v>", "'12", "</v>", "END"};
    // The short form must yield both a start and an end token, so callers need no special case for
    // it.
    QTest::newRow("empty root") << QByteArray("<a/>") << QStringList{"<a>", "</a>", "END"};

    // Refused: what a workbook never holds, and what could be abused.
    QTest::newRow("doctype with entities")
        << QByteArray("<!DOCTYPE a [<!ENTITY e \"xx\">]><a>&e;</a>") << QStringList{"ERROR"};
    // The start tag is complete before the bad reference, so it is still reported; in an attribute
    // the same reference spoils the tag itself and ERROR stands alone.
    QTest::newRow("unknown entity") << QByteArray("<a>&e;</a>") << QStringList{"<a>", "ERROR"};
    QTest::newRow("bare ampersand") << QByteArray("<a>a & b</a>") << QStringList{"<a>", "ERROR"};
    // The value is a harmless 65; it is the run of zeros that gets this refused.
    QTest::newRow("overlong reference")
        << QByteArray("<a>&#00000000000000065;</a>") << QStringList{"<a>", "ERROR"};
    QTest::newRow("reference to NUL") << QByteArray("<a>&#0;</a>") << QStringList{"<a>", "ERROR"};
    QTest::newRow("reference to a surrogate") << QByteArray("<a>&#xD800;</a>") << QStringList{"<a>", "ERROR"};
    // U+10FFFF is the last code point, so this is the first value too large.
    QTest::newRow("reference past U+10FFFF")
        << QByteArray("<a>&#x110000;</a>") << QStringList{"<a>", "ERROR"};
    QTest::newRow("unknown entity in attribute") << QByteArray("<a b=\"&e;\"/>") << QStringList{"ERROR"};
    QTest::newRow("crossed tags") << QByteArray("<a><b></a></b>") << QStringList{"<a>", "<b>", "ERROR"};
    QTest::newRow("stray end tag") << QByteArray("<a></a></b>") << QStringList{"<a>", "</a>", "ERROR"};
    QTest::newRow("prefix must match") << QByteArray("<x:a></a>") << QStringList{"<x:a(a)>", "ERROR"};
    QTest::newRow("unclosed elements") << QByteArray("<a><b>") << QStringList{"<a>", "<b>", "ERROR"};
    QTest::newRow("ends inside a tag") << QByteArray("<a><b c=\"1") << QStringList{"<a>", "ERROR"};
    // The unfinished text is not reported, only the error.
    QTest::newRow("ends inside text") << QByteArray("<a>text") << QStringList{"<a>", "ERROR"};
    QTest::newRow("ends inside a comment") << QByteArray("<a><!-- x</a>") << QStringList{"<a>", "ERROR"};
    QTest::newRow("unquoted attribute") << QByteArray("<a b=1/>") << QStringList{"ERROR"};
    QTest::newRow("attribute without value") << QByteArray("<a b/>") << QStringList{"ERROR"};
    // The differing quotes and values do not matter; the name alone makes it a repeat.
    QTest::newRow("repeated attribute") << QByteArray("<a b=\"1\" b='2'/>") << QStringList{"ERROR"};
    QTest::newRow("attributes run together") << QByteArray("<a b=\"1\"c=\"2\"/>") << QStringList{"ERROR"};
    QTest::newRow("< in attribute") << QByteArray("<a b=\"<\"/>") << QStringList{"ERROR"};
    QTest::newRow("bad names") << QByteArray("<a><1b/></a>") << QStringList{"<a>", "ERROR"};
    QTest::newRow("two colons") << QByteArray("<a:b:c/>") << QStringList{"ERROR"};
    QTest::newRow("empty local name") << QByteArray("<a:/>") << QStringList{"ERROR"};
    QTest::newRow("second root") << QByteArray("<a/><b/>") << QStringList{"<a>", "</a>", "ERROR"};
    QTest::newRow("text after the root") << QByteArray("<a/>x") << QStringList{"<a>", "</a>", "ERROR"};
    QTest::newRow("cdata outside the root") << QByteArray("<![CDATA[x]]><a/>") << QStringList{"ERROR"};
    // A single space in front is enough for the declaration to count as misplaced.
    QTest::newRow("declaration not first")
        << QByteArray(" <?xml version=\"1.0\"?><a/>") << QStringList{"ERROR"};
    QTest::newRow("other encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>")
                                    << QStringList{"ERROR"};
    // C3 needs a continuation byte and 28 is none. No "<a>" precedes the error although that tag
    // is complete, so the encoding is checked ahead of the tokens.
    QTest::newRow("bad UTF-8") << QByteArray("<a>\xC3\x28</a>") << QStringList{"ERROR"};
    QTest::newRow("overlong UTF-8") << QByteArray("<a>\xC0\xAF</a>") << QStringList{"ERROR"};
    // E4 B8 opens a three-byte character that a later piece could complete. The root is therefore
    // reported first, and the error comes only when the input ends.
    QTest::newRow("UTF-8 cut at the end")
        << QByteArray("<a/>\xE4\xB8") << QStringList{"<a>", "</a>", "ERROR"};
    QTest::newRow("empty document") << QByteArray() << QStringList{"ERROR"};
    QTest::newRow("only a comment") << QByteArray("<!-- x -->") << QStringList{"ERROR"};
}

void TstXmlPull::readsTokens() {
    QFETCH(QByteArray, doc);
    QFETCH(QStringList, expected);
    QCOMPARE(tokens(doc), expected);
}

void TstXmlPull::chunkBoundaries() {
    // Every token, cut at every byte (in two pieces, and in pieces of one byte), reads the same.
    const QStringList whole = tokens(kEverything);
    // The uncut run is checked against a literal list first; otherwise the loop below would only
    // show that all runs agree, not that they are right.
    QCOMPARE(whole, (QStringList{"<w:r(r) xmlns:w=urn:w a=1 b=x&y😀 c=p>q>", "<w:c(c) t=s>", "</w:c>",
                                 "'text <中中c<d&amp;tail\n", "<e f=\">", "</e>", "</w:r>", "END"}));
    // Collects the offsets 1 to size - 1, which cut the document into pieces of one byte,
    // splitting characters, references and markup alike.
    QList<int> bytes;
    for (int cut = 0; cut <= kEverything.size(); ++cut) {
        // The cuts at 0 and at the full size add an empty piece, so an empty addData() is covered
        // as well.
        QCOMPARE(tokens(kEverything, {cut}), whole);
        if (cut > 0 && cut < kEverything.size()) bytes << cut;
    }
    QCOMPARE(tokens(kEverything, bytes), whole);

    // A refusal stays a refusal wherever the data is cut.
    const QByteArray bad = "<a b='1'>x&unknown;</a>";
    // Only the last string is compared, which leaves open how much is reported before the refusal.
    for (int cut = 0; cut <= bad.size(); ++cut) QCOMPARE(tokens(bad, {cut}).last(), QStringLiteral("ERROR"));
}

void TstXmlPull::attributesByLocalName() {
    XmlPullReader r;
    // All data and the end are given up front, so next() has no reason to return NeedData here.
    r.addData(QByteArray("<s name=\"单词\" sheetId=\"1\" r:id=\"rId1\"/>"));
    r.finish();
    QCOMPARE(r.next(), Token::StartElement);
    QVERIFY(r.isStart("s"));
    // The lookup goes by local name: "id" finds r:id and does not match sheetId.
    QCOMPARE(str(r.attribute("id")), QStringLiteral("rId1"));
    QCOMPARE(str(r.attribute("name")), QStringLiteral("单词"));
    QVERIFY(r.attribute("missing").empty());
    QCOMPARE(r.next(), Token::EndElement);
    QVERIFY(r.isEnd("s"));
    QCOMPARE(r.next(), Token::EndDocument);
    // The end is a lasting state: asking again gives the same token.
    QCOMPARE(r.next(), Token::EndDocument);
}

void TstXmlPull::refusesAbuse() {
    // Nesting without end and attributes without end are stopped, not followed.
    QByteArray deep;
    // These elements are never closed, so the document would end in ERROR even without a depth
    // limit, after 5000 start tags and with 5001 strings. The size check is what proves that the
    // reader stopped early.
    for (int i = 0; i < 5000; ++i) deep += "<a>";
    const QStringList deepTokens = tokens(deep);
    QCOMPARE(deepTokens.last(), QStringLiteral("ERROR"));
    QVERIFY(deepTokens.size() < 5000);

    QByteArray wide = "<a";
    // The names a0 to a4999 all differ, so the refusal cannot come from the check for repeated
    // attributes.
    for (int i = 0; i < 5000; ++i) wide += " a" + QByteArray::number(i) + "=''";
    QCOMPARE(tokens(wide + "/>"), QStringList{"ERROR"});

    // Once refused, always refused, whatever data follows.
    XmlPullReader r;
    r.addData(QByteArray("<!DOCTYPE a><a/>"));
    QCOMPARE(r.next(), Token::Error);
    QVERIFY(r.errorString());
    // Well-formed data added after the error must not bring the reader back to life.
    r.addData(QByteArray("<b/>"));
    QCOMPARE(r.next(), Token::Error);
}

void TstXmlPull::workbookParts_data() {
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<QString>("a1");  // the first cell; empty: the sheet is refused as damaged
    // The head leaves worksheet and sheetData open; each row that uses it has to close them, or
    // leaves them open on purpose.
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:x=\"urn:x\"><!-- c --><sheetData>";
    // The row and its cell carry a prefix bound to another namespace than the sheet's, yet must be
    // read. The cell's text is put together from a reference, a CDATA section and an entity.
    QTest::newRow("prefixes, references, cdata")
        << head +
               "<x:row r='1'><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>&#x1F600;<![CDATA[<&>]]>"
               "&amp;</x:t></x:is></x:c></x:row></sheetData></worksheet>"
        << QStringLiteral("😀<&>&");
    // Expanded, b would be six times ten letters; the sheet must be refused instead of giving that
    // text.
    QTest::newRow("entity expansion")
        << QByteArray(
               "<!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
               "<worksheet><sheetData><row><c t=\"str\"><v>&b;</v></c></row></sheetData></worksheet>")
        << QString();
    // Cell A1 is complete before the data stops, so this row shows that cells already read are not
    // passed on.
    QTest::newRow("cut short") << head + "<row r=\"1\"><c r=\"A1\"><v>1</v></c>" << QString();
    QTest::newRow("trailing element") << head + "<row/></sheetData></worksheet><row/>" << QString();
}

void TstXmlPull::workbookParts() {
    QFETCH(QByteArray, sheet);
    QFETCH(QString, a1);
    // The row's tag names the file, so tags must be unique and usable as file names.
    const QString path = dir_.filePath(QStringLiteral("%1.xlsx").arg(QTest::currentDataTag()));
    // The id rId1 ties the sheet entry in workbook.xml to its part through the relationships; only
    // the sheet part varies between rows.
    qv::test::WriteZip(
        path,
        {{QStringLiteral("xl/_rels/workbook.xml.rels"),
          QByteArray(
              "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\"/>"
              "</Relationships>")},
         {QStringLiteral("xl/workbook.xml"),
          QByteArray("<workbook xmlns:r=\"urn:r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
                     "</sheets></workbook>")},
         {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}});
    qv::userlib::WorkbookError error;
    auto book = qv::userlib::OpenWorkbook(path, error);
    // Opening succeeds even when the sheet is damaged; the damage shows only when readSheet()
    // parses that part.
    QVERIFY(book);
    QCOMPARE(book->sheetNames(), QStringList{"S"});
    qv::userlib::SheetData data;
    const bool read = book->readSheet(0, data);
    if (a1.isEmpty()) {
        QVERIFY(!read);
        QCOMPARE(book->error(), qv::userlib::WorkbookError::Damaged);
        // A failed read must leave no partial rows behind.
        QVERIFY(data.rows.empty());
    } else {
        QVERIFY(read);
        QCOMPARE(data.cell(0, 0), a1);
    }
}

// The guiless main creates a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstXmlPull)
#include "tst_xml_pull.moc"
