#include "xls_workbook.h"

#include <freexl.h>

#include <QDate>
#include <QFile>

#include "cell_text.h"

namespace qv::userlib {

namespace {

// FreeXL gives dates as "YYYY-MM-DD" and times as "HH:MM:SS"; shown like the newer format's.
QString dateText(const char* text, unsigned char type) {
    const QString s = QString::fromUtf8(text);
    const QDate d = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime t = QTime::fromString(s.right(8), QStringLiteral("HH:mm:ss"));
    const QString date =
        d.isValid() ? QStringLiteral("%1/%2/%3").arg(d.year()).arg(d.month()).arg(d.day()) : s;
    if (type == FREEXL_CELL_DATE) return date;
    if (!t.isValid()) return s;
    if (type == FREEXL_CELL_TIME) return t.toString(QStringLiteral("H:mm:ss"));
    return date + QLatin1Char(' ') +
           t.toString(t.second() ? QStringLiteral("H:mm:ss") : QStringLiteral("H:mm"));
}

}  // namespace

XlsWorkbook::XlsWorkbook(const QString& path, const WorkbookLimits& limits) : path_(path), limits_(limits) {}

XlsWorkbook::~XlsWorkbook() {
    if (handle_) freexl_close(handle_);
}

bool XlsWorkbook::open() {
    if (!QFile::exists(path_)) {
        error_ = WorkbookError::Missing;
        return false;
    }
    const int rc = freexl_open(QFile::encodeName(path_).constData(), &handle_);
    if (rc != FREEXL_OK) {
        if (handle_) freexl_close(handle_);
        handle_ = nullptr;
        const bool notCompound = rc == FREEXL_INVALID_CFBF_HEADER || rc == FREEXL_CFBF_INVALID_SIGNATURE;
        error_ = notCompound ? WorkbookError::NotWorkbook : WorkbookError::Damaged;
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED) {
        error_ = WorkbookError::Encrypted;
        return false;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) {
        error_ = WorkbookError::Damaged;
        return false;
    }
    for (unsigned short i = 0; i < sheets; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle_, i, &name) != FREEXL_OK) {
            error_ = WorkbookError::Damaged;
            return false;
        }
        names_ << QString::fromUtf8(name ? name : "");
    }
    return true;
}

bool XlsWorkbook::readSheet(int index, SheetData& out) {
    out = SheetData();
    error_ = WorkbookError::None;
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (!handle_ || index < 0 || index >= names_.size() ||
        freexl_select_active_worksheet(handle_, (unsigned short)index) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle_, &rows, &columns) != FREEXL_OK) {
        error_ = WorkbookError::Damaged;
        return false;
    }
    if (qint64(rows) > limits_.maxRows || int(columns) > limits_.maxColumns) {
        error_ = WorkbookError::TooLarge;
        return false;
    }
    qint64 cells = 0;
    for (unsigned int r = 0; r < rows; ++r) {
        QStringList row;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(handle_, r, c, &v) != FREEXL_OK) {
                out = SheetData();
                error_ = WorkbookError::Damaged;
                return false;
            }
            QString text;
            switch (v.type) {
                case FREEXL_CELL_INT:
                    text = QString::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    text = NumberText(v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    text = QString::fromUtf8(v.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    text = dateText(v.value.text_value, v.type);
                    break;
                default:
                    break;
            }
            if (text.isEmpty()) continue;
            if (++cells > limits_.maxCells) {
                out = SheetData();
                error_ = WorkbookError::TooLarge;
                return false;
            }
            while (row.size() < c) row.append(QString());
            row.append(text);
            out.columnCount = std::max(out.columnCount, int(c) + 1);
        }
        out.rows.push_back(row);
    }
    // Trailing rows without any text are not part of the used range.
    while (!out.rows.empty() && out.rows.back().isEmpty()) out.rows.pop_back();
    out.rowCount = int(out.rows.size());
    return true;
}

}  // namespace qv::userlib
