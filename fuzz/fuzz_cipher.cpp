// The field cipher both ways: any stored text deciphers without harm, and a plain text
// enciphers and deciphers back to itself.
#include <cstdlib>

#include "data/cipher.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // First byte: key length; then the key; the rest is the text.
    const size_t keyLength = qMin<size_t>(data[0] % 33, size - 1);
    const QByteArray key = qv::fuzz::bytes(data + 1, keyLength);
    const QByteArray rest = qv::fuzz::bytes(data + 1 + keyLength, size - 1 - keyLength);
    const QString text = QString::fromUtf8(rest);
    const QString latin = QString::fromLatin1(rest);

    qv::data::DecipherForeign(latin, key);
    qv::data::DecipherChinese(latin, key);
    qv::data::DecipherText(latin, key);

    // Printable ASCII survives both code pages unchanged.
    bool ascii = !rest.isEmpty();
    for (char c : rest) ascii = ascii && c >= 0x21 && c < 0x7f;
    if (ascii && !key.isEmpty()) {
        if (qv::data::DecipherForeign(qv::data::EncipherForeign(latin, key), key) != latin) std::abort();
        if (qv::data::DecipherChinese(qv::data::EncipherChinese(latin, key), key) != latin) std::abort();
    }
    qv::data::DecipherChinese(qv::data::EncipherChinese(text, key), key);
    return 0;
}
