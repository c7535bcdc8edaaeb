#pragma once

#include <QMutex>
#include <QString>
#include <optional>

namespace qv {

// The settings file: a UTF-8 INI file read with a default at every use and written at once.
// Nothing is cached, so a value written is the value read next, also from another object
// on the same file. A missing or unreadable file reads as all defaults and is never an error.
class IniFile {
public:
    explicit IniFile(const QString& path);

    const QString& path() const { return path_; }

    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // True for any non-zero integer; a value that is not an integer gives the default.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;

    // Each write creates the file, section or key when absent; returns false when the file
    // cannot be written (the value is then lost, as a full disk would lose it).
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool writeString(const QString& section, const QString& key, const QString& value);

private:
    std::optional<QString> rawValue(const QString& section, const QString& key) const;

    QString path_;
    mutable QMutex mutex_;
};

}  // namespace qv
