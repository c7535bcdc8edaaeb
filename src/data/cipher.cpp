#include "cipher.h"

#include <errno.h>
#include <iconv.h>
#include <nettle/des.h>

#include <QList>
#include <QVarLengthArray>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace qv::data {

namespace {

using DesKey = std::array<uint8_t, DES_KEY_SIZE>;

// Every byte of the key text is added to the key byte one place after its position (mod 8).
DesKey foldKey(const QByteArray& keyText) {
    DesKey key{};
    for (qsizetype j = 0; j < keyText.size(); ++j) {
        uint8_t& k = key[size_t((j + 1) % DES_KEY_SIZE)];
        k = uint8_t(k + uint8_t(keyText[j]));
    }
    return key;
}

// nettle reports weak keys through the return value but builds the schedule all the same,
// and it ignores the parity bits; both are accepted here, as the stored data needs.
// The last key's schedule is kept per thread (so concurrent calls share nothing): a library or an
// import enciphers thousands of fields with one key, and building the schedule costs more than
// enciphering a word.
const des_ctx& schedule(const QByteArray& keyText) {
    thread_local QByteArray lastKey;
    thread_local des_ctx ctx;
    thread_local bool made = false;
    if (!made || keyText != lastKey) {
        const DesKey key = foldKey(keyText);
        (void)des_set_key(&ctx, key.data());
        lastKey = keyText;
        made = true;
    }
    return ctx;
}

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

const char* codePageName(int codePage) {
    switch (codePage) {
        case 863:
            return "CP863";
        case 936:
            return "CP936";
        default:
            return nullptr;
    }
}

const char* ucs4Name() {
    return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-32LE" : "UTF-32BE";
}

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (valid()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool valid() const { return cd_ != iconv_t(-1); }

    // Converts the whole input; an input unit that the target cannot take (or that is not valid
    // input) is skipped and the replacement written in its place, one for one.
    QByteArray convert(const char* in, size_t inLeft, size_t skipUnit, const QByteArray& replacement) {
        // A converter is reused from text to text: start each one from the initial state.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        QByteArray out;
        out.resize(qsizetype(inLeft * 2 + 16));
        char* inPtr = const_cast<char*>(in);
        size_t used = 0;
        auto room = [&](size_t need) {
            if (size_t(out.size()) - used < need) out.resize(qsizetype(out.size() * 2 + need));
        };
        while (inLeft > 0) {
            char* outPtr = out.data() + used;
            size_t outLeft = size_t(out.size()) - used;
            const size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            used = size_t(outPtr - out.data());
            if (rc != size_t(-1)) break;
            if (errno == E2BIG) {
                room(16);
            } else if (errno == EILSEQ || errno == EINVAL) {
                const size_t skip = std::min(skipUnit, inLeft);
                inPtr += skip;
                inLeft -= skip;
                room(size_t(replacement.size()));
                memcpy(out.data() + used, replacement.constData(), size_t(replacement.size()));
                used += size_t(replacement.size());
            } else {
                qWarning("Code page conversion failed (errno %d)", errno);
                break;
            }
        }
        out.resize(qsizetype(used));
        return out;
    }

private:
    iconv_t cd_;
};

// The converter between a code page and Unicode, kept per thread: opening one loads the C
// library's conversion module, which costs far more than converting a word.
Iconv& converter(const char* to, const char* from) {
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<Iconv>> cache;
    std::unique_ptr<Iconv>& slot = cache[{to, from}];
    if (!slot) slot = std::make_unique<Iconv>(to, from);
    return *slot;
}

}  // namespace

namespace {

// The enciphered blocks of size bytes (zero-padded to whole blocks, at least one), as upper-case
// hex, handed to write(const char* hex, qsizetype length).
template <class Fill, class Write>
void encipher(qsizetype size, const QByteArray& keyText, Fill fill, Write write) {
    const des_ctx& ctx = schedule(keyText);
    const qsizetype blocks = std::max<qsizetype>(1, (size + DES_BLOCK_SIZE - 1) / DES_BLOCK_SIZE);
    // On the stack for a word or a sentence, zero-padded to whole blocks.
    QVarLengthArray<uint8_t, 256> block(blocks * DES_BLOCK_SIZE, 0);
    fill(block.data());
    // Electronic code book: every block on its own, so one call over the whole buffer does it,
    // in place.
    des_encrypt(&ctx, size_t(block.size()), block.data(), block.data());
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QVarLengthArray<char, 512> hex(block.size() * 2);
    char* out = hex.data();
    for (const uint8_t b : block) {
        *out++ = kDigits[b >> 4];
        *out++ = kDigits[b & 15];
    }
    write(hex.constData(), hex.size());
}

}  // namespace

QString EncipherText(const QByteArray& text, const QByteArray& keyText) {
    QString hex;
    encipher(
        text.size(), keyText, [&](uint8_t* block) { memcpy(block, text.constData(), size_t(text.size())); },
        [&](const char* digits, qsizetype length) { hex = QString::fromLatin1(digits, length); });
    return hex;
}

QByteArray DecipherText(const QString& cipherHex, const QByteArray& keyText) {
    if (cipherHex.isEmpty()) return {};
    QByteArray bytes;
    bytes.reserve(cipherHex.size() / 2 + 1);
    for (qsizetype i = 0; i < cipherHex.size(); i += 2) {
        const int hi = hexValue(cipherHex[i]);
        if (hi < 0) return {};
        if (i + 1 == cipherHex.size()) {  // a lone last digit is a byte of its own
            bytes.append(char(hi));
            break;
        }
        const int lo = hexValue(cipherHex[i + 1]);
        if (lo < 0) return {};
        bytes.append(char(hi * 16 + lo));
    }
    // A short last block is malformed; it is completed with zero bytes rather than dropped.
    const qsizetype rest = bytes.size() % DES_BLOCK_SIZE;
    if (rest) bytes.append(QByteArray(DES_BLOCK_SIZE - rest, '\0'));

    const des_ctx& ctx = schedule(keyText);
    QByteArray plain(bytes.size(), '\0');
    des_decrypt(&ctx, size_t(bytes.size()), reinterpret_cast<uint8_t*>(plain.data()),
                reinterpret_cast<const uint8_t*>(bytes.constData()));
    const qsizetype zero = plain.indexOf('\0');
    if (zero >= 0) plain.truncate(zero);
    return plain;
}

namespace {

// Both code pages keep the 128 ASCII codes as they are, and composing changes no ASCII text: most
// words and many meanings are such texts, and they need no conversion at all.
bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

bool isAscii(const QByteArray& bytes) {
    for (const char c : bytes)
        if (uchar(c) >= 0x80) return false;
    return true;
}

}  // namespace

QByteArray toCodePage(const QString& text, int codePage) {
    if (codePageName(codePage) && isAscii(text)) return text.toLatin1();
    const QString composed = text.normalized(QString::NormalizationForm_C);
    const char* name = codePageName(codePage);
    Iconv& cd = converter(name ? name : "", ucs4Name());
    if (!name || !cd.valid()) {
        qWarning("Code page %d is not available; text kept as Latin-1", codePage);
        return composed.toLatin1();
    }
    const QList<uint> ucs4 = composed.toUcs4();
    return cd.convert(reinterpret_cast<const char*>(ucs4.constData()), size_t(ucs4.size()) * 4, 4,
                      QByteArrayLiteral("?"));
}

QString fromCodePage(const QByteArray& bytes, int codePage) {
    if (codePageName(codePage) && isAscii(bytes)) return QString::fromLatin1(bytes);
    const char* name = codePageName(codePage);
    Iconv& cd = converter("UTF-8", name ? name : "");
    if (!name || !cd.valid()) {
        qWarning("Code page %d is not available; text read as Latin-1", codePage);
        return QString::fromLatin1(bytes);
    }
    const QByteArray utf8 = cd.convert(bytes.constData(), size_t(bytes.size()), 1, QByteArrayLiteral("?"));
    return QString::fromUtf8(utf8).normalized(QString::NormalizationForm_C);
}

namespace {

// The hex of text in codePage appended to out. An ASCII text (most words) goes from its UTF-16
// straight into the cipher's blocks, with no conversion and no buffer of its own.
void appendEnciphered(QByteArray& out, const QString& text, int codePage, const QByteArray& key) {
    auto append = [&](const char* digits, qsizetype length) { out.append(digits, length); };
    if (isAscii(text)) {
        encipher(
            text.size(), key,
            [&](uint8_t* block) {
                for (const QChar c : text) *block++ = uint8_t(c.unicode());
            },
            append);
        return;
    }
    const QByteArray bytes = toCodePage(text, codePage);
    encipher(
        bytes.size(), key, [&](uint8_t* block) { memcpy(block, bytes.constData(), size_t(bytes.size())); },
        append);
}

}  // namespace

void AppendEncipheredForeign(QByteArray& out, const QString& text, const QByteArray& key) {
    appendEnciphered(out, text, 863, key);
}

void AppendEncipheredChinese(QByteArray& out, const QString& text, const QByteArray& key) {
    appendEnciphered(out, text, 936, key);
}

QString EncipherForeign(const QString& text, const QByteArray& key) {
    return EncipherText(toCodePage(text, 863), key);
}

QString DecipherForeign(const QString& cipherHex, const QByteArray& key) {
    return fromCodePage(DecipherText(cipherHex, key), 863);
}

QString EncipherChinese(const QString& text, const QByteArray& key) {
    return EncipherText(toCodePage(text, 936), key);
}

QString DecipherChinese(const QString& cipherHex, const QByteArray& key) {
    return fromCodePage(DecipherText(cipherHex, key), 936);
}

}  // namespace qv::data
