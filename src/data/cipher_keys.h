#pragma once

#include <QByteArray>

namespace qv {
class IniFile;
}

namespace qv::data {

// The database passwords and field keys, produced with DecipherText from stored pairs.
// The pairs are settings (section "Cipher" of the settings file) whose defaults are built in,
// so an installation can move to other values; the produced secrets are never logged or shown.
class CipherKeys {
public:
    // Without a settings file the built-in pairs are used.
    explicit CipherKeys(const IniFile* settings = nullptr) : settings_(settings) {}

    QByteArray databasePassword() const;
    QByteArray configPassword() const;
    QByteArray wordFieldKey() const;
    QByteArray sentenceFieldKey() const;

private:
    QByteArray produce(const char* cipherKey, const char* cipherDefault, const char* keyKey,
                       const char* keyDefault) const;
    const IniFile* settings_;
};

}  // namespace qv::data
