#include "cipher_keys.h"

#include "cipher.h"
#include "platform/ini_file.h"

namespace qv::data {

namespace {

// Built-in pairs (cipher text, key text). Each pair deciphers to the secret; the secrets themselves
// appear nowhere in the program. An installation may override a pair in section "Cipher".
constexpr const char* kPasswordCipher = "639079C0A74139F8F01A529BB8558C24E21822F9596F6BE98ABC608F717DA94B";
constexpr const char* kPasswordKey = "e_+Pf7Tribdf+Mz*IDC3QeQs7fJ@uyZh";
constexpr const char* kWordKeyCipher = "95B636544B3006427492B1B60D2AA287818F3AE754FE9325B4E5C8E5C0610BD9";
constexpr const char* kWordKeyKey = "OQQVGY1t2p&+QpBzyscbo*_&GLMhlV";
constexpr const char* kSentenceKeyCipher = "CC2E2882E1AD18E1189E6C95FB638F2EC7D10383FF8F94A378B91084A8C67352";
constexpr const char* kSentenceKeyKey = "ASPlg1+hvgrxdTo2*UZyoOS&Q9D";
constexpr const char* kConfigPasswordCipher = "B9261BE13DE26BE05CB1B937B4733512420120CE239ED33C";
constexpr const char* kConfigPasswordKey = "Au~52ujEc.DANBES~d";

const QString kSection = QStringLiteral("Cipher");

}  // namespace

QByteArray CipherKeys::produce(const char* cipherKey, const char* cipherDefault, const char* keyKey,
                               const char* keyDefault) const {
    QString cipher = QString::fromLatin1(cipherDefault);
    QByteArray key(keyDefault);
    if (settings_) {
        cipher = settings_->readString(kSection, QLatin1String(cipherKey), cipher);
        key = settings_->readString(kSection, QLatin1String(keyKey), QString::fromLatin1(key)).toUtf8();
    }
    return DecipherText(cipher, key);
}

QByteArray CipherKeys::databasePassword() const {
    return produce("PasswordCipher", kPasswordCipher, "PasswordKey", kPasswordKey);
}

QByteArray CipherKeys::configPassword() const {
    return produce("ConfigPasswordCipher", kConfigPasswordCipher, "ConfigPasswordKey", kConfigPasswordKey);
}

QByteArray CipherKeys::wordFieldKey() const {
    return produce("WordKeyCipher", kWordKeyCipher, "WordKeyKey", kWordKeyKey);
}

QByteArray CipherKeys::sentenceFieldKey() const {
    return produce("SentenceKeyCipher", kSentenceKeyCipher, "SentenceKeyKey", kSentenceKeyKey);
}

}  // namespace qv::data
