#include "page_key.h"

#include <QMutex>
#include <map>

#include "page_crypto.h"

namespace qv::data {

namespace {

constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;  // AES-256

struct Keys {
    QMutex mutex;
    // Password and salt → raw key; an empty key: refused, use the password.
    std::map<QByteArray, QByteArray> byPasswordAndSalt;
};

Keys& keys() {
    static Keys k;
    return k;
}

// The salt after the password, with the password's length in front so no two pairs meet.
QByteArray slot(const QByteArray& password, const QByteArray& header) {
    return QByteArray::number(password.size()) + ':' + password + header.left(kSaltBytes);
}

}  // namespace

QByteArray DerivedPageKey(const QByteArray& password, const QByteArray& header, int iterations) {
    if (password.isEmpty() || header.size() < kSaltBytes || iterations <= 0) return {};
    const QByteArray name = slot(password, header);
    Keys& k = keys();
    {
        QMutexLocker lock(&k.mutex);
        const auto it = k.byPasswordAndSalt.find(name);
        if (it != k.byPasswordAndSalt.end()) return it->second;
    }
    // Derived outside the lock: two threads opening two files need not wait for each other.
    unsigned char key[kKeyBytes];
    if (!crypto::Pbkdf2HmacSha1(reinterpret_cast<const uint8_t*>(password.constData()),
                                size_t(password.size()), reinterpret_cast<const uint8_t*>(header.constData()),
                                kSaltBytes, unsigned(iterations), key, kKeyBytes))
        return {};
    const QByteArray raw =
        "x'" + QByteArray(reinterpret_cast<const char*>(key), kKeyBytes).toHex().toUpper() + "'";
    QMutexLocker lock(&k.mutex);
    return k.byPasswordAndSalt.try_emplace(name, raw).first->second;
}

void RefuseDerivedPageKey(const QByteArray& password, const QByteArray& header) {
    Keys& k = keys();
    QMutexLocker lock(&k.mutex);
    k.byPasswordAndSalt[slot(password, header)] = QByteArray();
}

}  // namespace qv::data
