#include "xlsx_workbook.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QFile>
#include <QXmlStreamReader>

namespace qv::userlib {

namespace {

// "xl/worksheets/../x.xml" → "xl/x.xml"; a leading "/" means the package root.
QString resolvePart(const QString& base, const QString& target) {
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : base + target;
    QStringList out;
    for (const QString& seg : path.split(QLatin1Char('/'))) {
        if (seg == QLatin1String("..")) {
            if (!out.isEmpty()) out.removeLast();
        } else if (!seg.isEmpty() && seg != QLatin1String(".")) {
            out << seg;
        }
    }
    return out.join(QLatin1Char('/'));
}

// "BC12" → column 54, row 12 (both 1-based); false for anything else.
bool parseReference(QStringView ref, int& column, int& row) {
    int i = 0;
    qint64 c = 0, r = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > 1'000'000) return false;
        ++i;
    }
    if (i == 0) return false;
    const int digitsStart = i;
    while (i < ref.size() && ref[i].isDigit()) {
        r = r * 10 + (ref[i].unicode() - '0');
        if (r > 100'000'000) return false;
        ++i;
    }
    if (i == digitsStart || i != ref.size()) return false;
    column = int(c);
    row = int(r);
    return true;
}

}  // namespace

// Streams one XML part out of the zip into a pull parser in chunks, counting the uncompressed
// bytes, so a part that expands without end is stopped at the cap.
class XlsxWorkbook::PartReader {
public:
    PartReader(QuaZip& zip, const QString& part, qint64 cap) : file_(&zip), cap_(cap) {
        zip.setFileNameCodec("UTF-8");
        found_ = zip.setCurrentFile(part, QuaZip::csInsensitive);
        if (found_) opened_ = file_.open(QIODevice::ReadOnly);
    }
    bool found() const { return found_; }
    bool opened() const { return opened_; }

    // The next token; false at the end of the part or on an error (see error()).
    bool next(QXmlStreamReader::TokenType& token) {
        for (;;) {
            token = xml_.readNext();
            if (token == QXmlStreamReader::EndDocument) return false;
            if (!xml_.hasError()) return true;
            if (xml_.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
                error_ = WorkbookError::Damaged;
                return false;
            }
            const QByteArray chunk = file_.read(256 * 1024);
            if (chunk.isEmpty()) {
                // The part ended (or its data failed) inside the document.
                error_ = WorkbookError::Damaged;
                return false;
            }
            total_ += chunk.size();
            if (total_ > cap_) {
                error_ = WorkbookError::TooLarge;
                return false;
            }
            xml_.addData(chunk);
        }
    }
    QXmlStreamReader& xml() { return xml_; }
    WorkbookError error() const { return error_; }
    QString attr(const char* name) const { return xml_.attributes().value(QLatin1String(name)).toString(); }
    bool isStart(const char* name) const {
        return xml_.isStartElement() && xml_.name() == QLatin1String(name);
    }
    bool isEnd(const char* name) const { return xml_.isEndElement() && xml_.name() == QLatin1String(name); }

private:
    QuaZipFile file_;
    QXmlStreamReader xml_;
    qint64 cap_;
    qint64 total_ = 0;
    bool found_ = false;
    bool opened_ = false;
    WorkbookError error_ = WorkbookError::None;
};

XlsxWorkbook::XlsxWorkbook(const QString& path, const WorkbookLimits& limits)
    : path_(path), limits_(limits), zip_(std::make_unique<QuaZip>(path)) {}

XlsxWorkbook::~XlsxWorkbook() {
    if (zip_->isOpen()) zip_->close();
}

bool XlsxWorkbook::open() {
    QFile probe(path_);
    if (!probe.exists()) return fail(WorkbookError::Missing);
    if (!probe.open(QIODevice::ReadOnly)) return fail(WorkbookError::NotWorkbook);
    const QByteArray head = probe.read(8);
    probe.close();
    // A password-protected workbook of the newer format is an encrypted compound document.
    if (head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1"))) return fail(WorkbookError::Encrypted);
    if (!head.startsWith("PK")) return fail(WorkbookError::NotWorkbook);
    if (!zip_->open(QuaZip::mdUnzip)) return fail(WorkbookError::Damaged);
    return readWorkbook();
}

bool XlsxWorkbook::readWorkbook() {
    // Relationships of the workbook part: id → target part.
    QHash<QString, QString> targets;
    QString sharedStringsPart, stylesPart;
    {
        PartReader rels(*zip_, QStringLiteral("xl/_rels/workbook.xml.rels"), limits_.maxPartBytes);
        if (!rels.opened()) return fail(rels.found() ? WorkbookError::Damaged : WorkbookError::NotWorkbook);
        QXmlStreamReader::TokenType t;
        while (rels.next(t)) {
            if (!rels.isStart("Relationship")) continue;
            const QString target = resolvePart(QStringLiteral("xl/"), rels.attr("Target"));
            const QString type = rels.attr("Type");
            targets.insert(rels.attr("Id"), target);
            if (type.endsWith(QLatin1String("/sharedStrings"))) sharedStringsPart = target;
            if (type.endsWith(QLatin1String("/styles"))) stylesPart = target;
        }
        if (rels.error() != WorkbookError::None) return fail(rels.error());
    }
    {
        PartReader book(*zip_, QStringLiteral("xl/workbook.xml"), limits_.maxPartBytes);
        if (!book.opened()) return fail(book.found() ? WorkbookError::Damaged : WorkbookError::NotWorkbook);
        QXmlStreamReader::TokenType t;
        while (book.next(t)) {
            if (book.isStart("workbookPr")) {
                const QString v = book.attr("date1904");
                date1904_ = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (book.isStart("sheet")) {
                QString id;
                for (const QXmlStreamAttribute& a : book.xml().attributes())
                    if (a.name() == QLatin1String("id")) id = a.value().toString();
                names_ << book.attr("name");
                sheetParts_ << targets.value(id);
            }
        }
        if (book.error() != WorkbookError::None) return fail(book.error());
    }
    if (!sharedStringsPart.isEmpty() && !readSharedStrings(sharedStringsPart)) return false;
    if (!stylesPart.isEmpty() && !readStyles(stylesPart)) return false;
    return true;
}

bool XlsxWorkbook::readSharedStrings(const QString& part) {
    PartReader r(*zip_, part, limits_.maxPartBytes);
    if (!r.found()) return true;
    if (!r.opened()) return fail(WorkbookError::Damaged);
    QXmlStreamReader::TokenType t;
    QString current;
    bool inText = false;
    int phonetic = 0;  // furigana runs are not part of the text
    while (r.next(t)) {
        if (r.isStart("si"))
            current.clear();
        else if (r.isEnd("si")) {
            if (sharedStrings_.size() >= limits_.maxCells) return fail(WorkbookError::TooLarge);
            sharedStrings_ << current;
        } else if (r.isStart("rPh"))
            ++phonetic;
        else if (r.isEnd("rPh"))
            --phonetic;
        else if (r.isStart("t"))
            inText = phonetic == 0;
        else if (r.isEnd("t"))
            inText = false;
        else if (inText && (r.xml().isCharacters()))
            current += r.xml().text();
    }
    return r.error() == WorkbookError::None || fail(r.error());
}

bool XlsxWorkbook::readStyles(const QString& part) {
    PartReader r(*zip_, part, limits_.maxPartBytes);
    if (!r.found()) return true;
    if (!r.opened()) return fail(WorkbookError::Damaged);
    QHash<int, DateKind> custom;
    bool inCellXfs = false;
    QXmlStreamReader::TokenType t;
    while (r.next(t)) {
        if (r.isStart("numFmt")) {
            custom.insert(r.attr("numFmtId").toInt(), FormatCodeKind(r.attr("formatCode")));
        } else if (r.isStart("cellXfs")) {
            inCellXfs = true;
        } else if (r.isEnd("cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && r.isStart("xf")) {
            const int id = r.attr("numFmtId").toInt();
            styleKinds_.push_back(custom.contains(id) ? custom.value(id) : BuiltinFormatKind(id));
        }
    }
    return r.error() == WorkbookError::None || fail(r.error());
}

QString XlsxWorkbook::cellText(const QString& type, const QString& value, const QString& inlineText,
                               int style) const {
    if (type == QLatin1String("s")) {
        bool ok = false;
        const int i = value.trimmed().toInt(&ok);
        return ok && i >= 0 && i < sharedStrings_.size() ? sharedStrings_[i] : QString();
    }
    if (type == QLatin1String("inlineStr")) return inlineText;
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("True") : QStringLiteral("False");
    if (type == QLatin1String("str") || type == QLatin1String("e") || type == QLatin1String("d"))
        return value;
    if (value.isEmpty()) return {};
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok) return value;
    const DateKind kind =
        style >= 0 && size_t(style) < styleKinds_.size() ? styleKinds_[size_t(style)] : DateKind::None;
    return kind == DateKind::None ? NumberText(number) : SerialDateText(number, kind, date1904_);
}

bool XlsxWorkbook::readSheet(int index, SheetData& out) {
    out = SheetData();
    error_ = WorkbookError::None;
    if (index < 0 || index >= sheetParts_.size() || sheetParts_[index].isEmpty())
        return fail(WorkbookError::Damaged);
    PartReader r(*zip_, sheetParts_[index], limits_.maxPartBytes);
    if (!r.opened()) return fail(WorkbookError::Damaged);

    int rowNo = 0, colNo = 0, style = -1;
    QString type, value, inlineText;
    bool inValue = false, inInline = false, inCell = false;
    qint64 cells = 0;
    QXmlStreamReader::TokenType t;
    while (r.next(t)) {
        if (t == QXmlStreamReader::Characters) {
            if (inValue)
                value += r.xml().text();
            else if (inInline)
                inlineText += r.xml().text();
            continue;
        }
        if (t != QXmlStreamReader::StartElement && t != QXmlStreamReader::EndElement) continue;
        const QStringView name = r.xml().name();
        if (t == QXmlStreamReader::StartElement) {
            if (name == QLatin1String("row")) {
                bool ok = false;
                const int n = r.xml().attributes().value(QLatin1String("r")).toInt(&ok);
                rowNo = ok && n > 0 ? n : rowNo + 1;
                colNo = 0;
                if (rowNo > limits_.maxRows) return failSheet(out, WorkbookError::TooLarge);
            } else if (name == QLatin1String("c")) {
                int c = 0, rr = 0;
                // One copy of the attributes a cell: this loop runs for every cell of the sheet.
                const QXmlStreamAttributes attributes = r.xml().attributes();
                const QStringView ref = attributes.value(QLatin1String("r"));
                if (!ref.isEmpty() && parseReference(ref, c, rr))
                    colNo = c;
                else
                    ++colNo;
                if (rowNo == 0) rowNo = 1;
                if (colNo > limits_.maxColumns) return failSheet(out, WorkbookError::TooLarge);
                type = attributes.value(QLatin1String("t")).toString();
                const QStringView s = attributes.value(QLatin1String("s"));
                style = s.isEmpty() ? -1 : s.toInt();
                value.clear();
                inlineText.clear();
                inCell = true;
            } else if (inCell && name == QLatin1String("v")) {
                inValue = true;
            } else if (inCell && name == QLatin1String("t")) {
                inInline = true;  // inline string text, in plain or rich-text runs
            } else if (inCell && name == QLatin1String("rPh")) {
                inInline = false;
            }
        } else {
            if (name == QLatin1String("v"))
                inValue = false;
            else if (name == QLatin1String("t"))
                inInline = false;
            else if (name == QLatin1String("c") && inCell) {
                inCell = false;
                const QString text = cellText(type, value, inlineText, style);
                if (text.isEmpty()) continue;
                if (++cells > limits_.maxCells) return failSheet(out, WorkbookError::TooLarge);
                if (int(out.rows.size()) < rowNo) out.rows.resize(size_t(rowNo));
                QStringList& row = out.rows[size_t(rowNo - 1)];
                while (row.size() < colNo) row.append(QString());
                row[colNo - 1] = text;
                out.columnCount = std::max(out.columnCount, colNo);
            }
        }
    }
    if (r.error() != WorkbookError::None) {
        out = SheetData();
        return fail(r.error());
    }
    out.rowCount = int(out.rows.size());
    return true;
}

}  // namespace qv::userlib
