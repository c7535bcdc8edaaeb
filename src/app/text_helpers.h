#pragma once

#include <QString>

namespace qv {

// Every character except blank . , ’ ? ! - and the digits becomes "*" (the sentence typing drill).
QString MaskSentence(const QString& text);
// Removes every stretch from "(" or "（" to ")" or "）", brackets included.
QString StripParenthesized(const QString& text);
// "Quorvel" → "Q u o r v e l": a blank after every character, trimmed.
QString SpacedName(const QString& text);
// Seconds as "时间［hh:mm:ss］", at least two digits each; hours may grow past 99.
QString LearningTimeText(qint64 elapsedMs);
// Centring offset: half the free space, rounded to the nearest integer, halves to even.
int CentreOffset(int freeSpace);

}  // namespace qv
