#pragma once

#include <QByteArray>
#include <QString>

namespace qv::data {

// Field cipher: DES-ECB under a key folded to 8 bytes, zero padding, uppercase hex.
// EncipherText never fails; DecipherText gives an empty result for any malformed input.
QString EncipherText(const QByteArray& text, const QByteArray& keyText);
QByteArray DecipherText(const QString& cipherHex, const QByteArray& keyText);

// Foreign texts (DanCi, JuZi) go through code page 863, Chinese texts (CiYi, JuYi) through
// code page 936. Text is composed (NFC) first; characters the code page lacks become '?'.
QString EncipherForeign(const QString& text, const QByteArray& key);
QString DecipherForeign(const QString& cipherHex, const QByteArray& key);
QString EncipherChinese(const QString& text, const QByteArray& key);
QString DecipherChinese(const QString& cipherHex, const QByteArray& key);
// The same hex as EncipherForeign and EncipherChinese (ASCII), appended to out: for many fields
// written into one buffer, as an import does.
void AppendEncipheredForeign(QByteArray& out, const QString& text, const QByteArray& key);
void AppendEncipheredChinese(QByteArray& out, const QString& text, const QByteArray& key);

// Code page conversions used by the above (exposed for tests and the import dialogs).
QByteArray toCodePage(const QString& text, int codePage);
QString fromCodePage(const QByteArray& bytes, int codePage);

}  // namespace qv::data
