#include "text_helpers.h"

#include <cmath>

namespace qv {

QString MaskSentence(const QString& text) {
    static const QString kept = QStringLiteral(" .,\u2019?!-0123456789");
    QString out = text;
    for (QChar& c : out)
        if (!kept.contains(c)) c = QLatin1Char('*');
    return out;
}

QString StripParenthesized(const QString& text) {
    QString out;
    QString pending;  // an opened stretch; kept when it never closes
    bool inside = false;
    for (QChar c : text) {
        if (!inside && (c == QLatin1Char('(') || c == QChar(0xFF08))) {
            inside = true;
            pending = c;
        } else if (inside && (c == QLatin1Char(')') || c == QChar(0xFF09))) {
            inside = false;
            pending.clear();
        } else if (inside) {
            pending += c;
        } else {
            out += c;
        }
    }
    return out + pending;
}

QString SpacedName(const QString& text) {
    QString out;
    for (QChar c : text) {
        out += c;
        out += QLatin1Char(' ');
    }
    return out.trimmed();
}

QString LearningTimeText(qint64 elapsedMs) {
    const qint64 s = elapsedMs / 1000;
    const qint64 hours = s / 3600;
    const qint64 minutes = (s % 3600) / 60;
    const qint64 seconds = (s % 3600) % 60;
    auto two = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return QStringLiteral("时间［") + two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') +
           two(seconds) + QStringLiteral("］");
}

int CentreOffset(int freeSpace) {
    // lrint follows the default rounding mode, which rounds halves to even.
    return int(std::lrint(freeSpace / 2.0));
}

}  // namespace qv
