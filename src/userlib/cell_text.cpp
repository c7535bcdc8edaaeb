#include "cell_text.h"

#include <QDateTime>
#include <cmath>

namespace qv::userlib {

QString NumberText(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    // Whole numbers print without a fraction or exponent up to the exact integer range.
    if (value == std::floor(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    // Spreadsheets keep 15 significant digits; more would show binary rounding noise.
    return QString::number(value, 'g', 15);
}

QString SerialDateText(double serial, DateKind kind, bool date1904) {
    if (kind == DateKind::None || !std::isfinite(serial) || serial < 0 || serial > 2958466)
        return NumberText(serial);
    // 1900 system: serial 1 is 1900-01-01 and the non-existent 1900-02-29 is day 60, so dates from
    // March 1900 on count from 1899-12-30.
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    qint64 days = qint64(std::floor(serial));
    if (!date1904 && days < 60) days += 1;
    qint64 seconds = qint64(std::llround((serial - std::floor(serial)) * 86400.0));
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    const QDate date = epoch.addDays(days);
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    const QString dateText = QStringLiteral("%1/%2/%3").arg(date.year()).arg(date.month()).arg(date.day());
    const QString timeText =
        time.second() ? time.toString(QStringLiteral("H:mm:ss")) : time.toString(QStringLiteral("H:mm"));
    switch (kind) {
        case DateKind::Date:
            return dateText;
        case DateKind::DateTime:
            return dateText + QLatin1Char(' ') + timeText;
        case DateKind::Time:
            return time.toString(QStringLiteral("H:mm:ss"));
        case DateKind::None:
            break;
    }
    return NumberText(serial);
}

DateKind BuiltinFormatKind(int id) {
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 33) || (id >= 45 && id <= 47)) return DateKind::Time;
    if (id == 22) return DateKind::DateTime;
    return DateKind::None;
}

DateKind FormatCodeKind(const QString& code) {
    // Only the first section counts; quoted text, escapes and [colour]/[$-locale] parts do not.
    bool date = false, time = false, month = false, quoted = false, bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (quoted) {
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (bracket) {
            // Elapsed-time sections ([h], [mm], [ss]) are times.
            if (c == QLatin1Char('h') || c == QLatin1Char('s')) time = true;
            bracket = c != QLatin1Char(']');
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = true;
        else if (c == QLatin1Char('['))
            bracket = true;
        else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*'))
            ++i;
        else if (c == QLatin1Char(';'))
            break;
        else if (c == QLatin1Char('y') || c == QLatin1Char('d'))
            date = true;
        else if (c == QLatin1Char('h') || c == QLatin1Char('s'))
            time = true;
        else if (c == QLatin1Char('m'))
            month = true;  // month or minutes: the other letters decide
        else if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('@'))
            return DateKind::None;
    }
    if (month && !date && !time) date = true;
    if (date && time) return DateKind::DateTime;
    if (date) return DateKind::Date;
    if (time) return DateKind::Time;
    return DateKind::None;
}

}  // namespace qv::userlib
