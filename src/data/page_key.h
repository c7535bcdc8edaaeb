#pragma once

#include <QByteArray>

namespace qv::data {

// SQLCipher turns a password into the key of a file's pages with PBKDF2 over the salt in the file's
// first 16 bytes, at every open of a connection: some 20 ms of one core with the engine's default
// settings, which every file of the program is made with. The key is derived here once per
// password and salt in the process and handed to the engine as a raw key, so a second connection
// to the same file (an import's worker, a menu loader) opens at once. The pages are read and
// written exactly as with the password.
//
// The raw key ("x'<64 hex digits>'") for password on a file whose first bytes are header, derived
// with iterations rounds of PBKDF2-HMAC-SHA1 (the engine's default) and kept for the process;
// empty when the header holds no salt or the key was refused before.
QByteArray DerivedPageKey(const QByteArray& password, const QByteArray& header, int iterations);
// For a key the engine refused (a wrong password, a file made with other settings): later opens
// give the engine the password itself at once.
void RefuseDerivedPageKey(const QByteArray& password, const QByteArray& header);

}  // namespace qv::data
