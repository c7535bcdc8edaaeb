/*
 * Cuts SQL text into plain code and quoted or commented runs, then splits, inspects and rewrites
 * statements on the code runs alone. segments() does the cutting: splitStatements() looks for
 * semicolons in its code runs, mapCode() edits them, and codeOnly() blanks out the rest for
 * keyword tests. translate() picks its rewrite by leadingKeyword(). The functions share no state
 * besides regular expressions that are built once.
 */
#include "sql_dialect.h"

#include <QList>
#include <QRegularExpression>

namespace qv::data::sql {

namespace {

// A run of statement text: either plain SQL ("code") or a quoted literal, quoted name or comment.
struct Segment {
    qsizetype begin;
    qsizetype end;
    bool code;
};

// The runs cover the text in order without gaps or overlaps, and none is empty: "a 'x;' b" gives
// code [0,2), literal [2,6) and code [6,8). An unclosed literal or block comment runs to the end
// of the text.
QList<Segment> segments(const QString& s) {
    QList<Segment> out;
    const qsizetype n = s.size();
    qsizetype runStart = 0;
    auto flush = [&](qsizetype end, bool code) {
        if (end > runStart) out.append({runStart, end, code});
        runStart = end;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            flush(i, true);
            const QChar close = c == '[' ? QChar(']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (s[j] == close) {
                    // A doubled quote stays inside the literal.
                    if (close != ']' && j + 1 < n && s[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            i = j;
            flush(i, false);
        } else if (c == '-' && next == '-') {
            flush(i, true);
            // The comment stops before its line break, which stays code and so still separates the
            // words on either side.
            const qsizetype j = s.indexOf('\n', i);
            i = j < 0 ? n : j;
            flush(i, false);
        } else if (c == '/' && next == '*') {
            flush(i, true);
            const qsizetype j = s.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            flush(i, false);
        } else {
            ++i;
        }
    }
    flush(n, true);
    return out;
}

// Applies fn to the plain SQL runs only.
template <typename Fn>
QString mapCode(const QString& s, Fn fn) {
    QString out;
    for (const Segment& seg : segments(s)) {
        // fn sees one run at a time, so a pattern cannot match across a literal or comment that
        // lies between two words.
        const QString part = s.mid(seg.begin, seg.end - seg.begin);
        out += seg.code ? fn(part) : part;
    }
    return out;
}

// The statement text with literals and comments blanked out, for keyword tests.
QString codeOnly(const QString& s) {
    // Blanks replace the other runs character for character, so an offset found here is also valid
    // in the original text; withRowId() depends on that.
    QString out;
    for (const Segment& seg : segments(s))
        out += seg.code ? s.mid(seg.begin, seg.end - seg.begin) : QString(seg.end - seg.begin, ' ');
    return out;
}

QRegularExpression ci(const char* pattern) {
    return QRegularExpression(QLatin1String(pattern), QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

QStringList splitStatements(const QString& script) {
    QStringList out;
    qsizetype start = 0;
    auto cut = [&](qsizetype end) {
        const QString stmt = script.mid(start, end - start).trimmed();
        if (!stmt.isEmpty()) out.append(stmt);
        start = end + 1;
    };
    for (const Segment& seg : segments(script)) {
        if (!seg.code) continue;
        for (qsizetype i = seg.begin; i < seg.end; ++i)
            if (script[i] == ';') cut(i);
    }
    // The last statement may lack its semicolon.
    cut(script.size());
    return out;
}

QString leadingKeyword(const QString& statement) {
    static const QRegularExpression word(QStringLiteral("^\\s*([A-Za-z_]+)"));
    const auto m = word.match(codeOnly(statement));
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

QString translate(const QString& statement) {
    const QString kw = leadingKeyword(statement);
    if (kw == QLatin1String("DROP")) {
        // Work-table scripts drop their table before creating it, also on the first run.
        static const QRegularExpression drop = ci("\\bDROP\\s+TABLE\\s+(?!IF\\b)");
        return mapCode(statement, [](QString code) {
            return code.replace(drop, QStringLiteral("DROP TABLE IF EXISTS "));
        });
    }
    if (kw == QLatin1String("CREATE")) {
        static const QRegularExpression createTable = ci("^\\s*CREATE\\s+(TEMP\\s+|TEMPORARY\\s+)?TABLE\\b");
        if (!createTable.match(codeOnly(statement)).hasMatch()) return statement;
        // WideString and STRING get TEXT affinity through VARCHAR; the declared length is kept
        // for the reader, SQLite does not enforce it.
        static const QRegularExpression autoinc = ci("\\bAUTOINC\\b");
        // The opening parenthesis is part of the match, so a column merely named String keeps its
        // name, while "WideString(20)" becomes "NVARCHAR(20)".
        static const QRegularExpression wide = ci("\\bWIDESTRING\\s*\\(");
        static const QRegularExpression str = ci("\\bSTRING\\s*\\(");
        static const QRegularExpression memo = ci("\\b(WIDEMEMO|MEMO)\\b");
        static const QRegularExpression graphic = ci("\\bGRAPHIC\\b");
        return mapCode(statement, [](QString code) {
            // The word boundaries keep a definition that already says AUTOINCREMENT from matching.
            // INTEGER PRIMARY KEY makes the column an alias of SQLite's row id.
            code.replace(autoinc, QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
            code.replace(wide, QStringLiteral("NVARCHAR("));
            code.replace(str, QStringLiteral("VARCHAR("));
            code.replace(memo, QStringLiteral("TEXT"));
            code.replace(graphic, QStringLiteral("BLOB"));
            return code;
        });
    }
    return statement;
}

QString withRowId(const QString& select) {
    const QString code = codeOnly(select);
    static const QRegularExpression head = ci("^\\s*SELECT\\s+");
    static const QRegularExpression notPlain =
        ci("^\\s*SELECT\\s+(DISTINCT|ALL)\\b|\\bGROUP\\s+BY\\b|\\bUNION\\b|\\bINTERSECT\\b|\\bEXCEPT\\b");
    const auto m = head.match(code);
    // Merged, grouped or combined rows have no single source row, hence no row id to return.
    if (!m.hasMatch() || notPlain.match(code).hasMatch()) return {};
    return select.left(m.capturedEnd()) + QStringLiteral("rowid AS %1, ").arg(QLatin1String(kRowIdColumn)) +
           select.mid(m.capturedEnd());
}

// The name a"b becomes "a""b", so a quote inside the name cannot end it early.
QString quoteName(const QString& name) {
    QString n = name;
    n.replace('"', QLatin1String("\"\""));
    return '"' + n + '"';
}

}  // namespace qv::data::sql
