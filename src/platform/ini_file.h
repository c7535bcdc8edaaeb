#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

// The settings file: a UTF-8 INI file read with a default at every use and written at once.
// The file is parsed once and kept in memory; a read parses it again only when the file changed
// on disk (another object or program wrote it), so a value written is the value read next, also
// from another object on the same file. A missing or unreadable file reads as all defaults and is
// never an error; a damaged line (a NUL byte in it) is left out, never the lines after it.
class IniFile {
public:
    explicit IniFile(const QString& path);
    ~IniFile();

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

    // Called on the writing thread after a write failed, outside the file's lock.
    void setWriteFailed(std::function<void()> handler);
    // True the first time in a run only: the learner is to be told now that the file cannot be
    // written. A save the learner waits for tells every time and takes this as well, so the
    // writes made in passing do not tell it again.
    bool failureUntold() { return !failureTold_.exchange(true); }

private:
    bool write(const QString& section, const QString& key, const QString& value);

    struct Cache;
    std::optional<QString> rawValue(const QString& section, const QString& key) const;
    // Parses the file again when it is not the one parsed last; under the mutex.
    void refresh() const;

    QString path_;
    mutable QMutex mutex_;
    std::unique_ptr<Cache> cache_;
    std::function<void()> writeFailed_;  // under the mutex
    std::atomic<bool> failureTold_{false};
};

// The lines of a settings file the reader takes, without a leading UTF-8 byte order mark: a damaged
// line (a NUL byte in it, or a section name that does not end on its line) is left out.
QByteArray IniReadableLines(QByteArray data);

}  // namespace qv
