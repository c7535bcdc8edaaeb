#include "ini_file.h"

#include <QFile>
#include <QSaveFile>
// Values are UTF-8 bytes end to end; no wide-character conversion is needed.
#define SI_NO_CONVERSION
#include <SimpleIni.h>
#include <sys/stat.h>

#include <optional>
#include <string>

namespace qv {

namespace {

// What tells one version of the file from the next: a write through QSaveFile renames a new file
// over the old one (a new inode), an editor changes the time or the size.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileStamp of(const QString& path) {
        FileStamp f;
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) return f;
        f.exists = true;
        f.device = st.st_dev;
        f.inode = st.st_ino;
        f.size = st.st_size;
        f.modified = st.st_mtim;
        return f;
    }
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

// Loads the file into the INI object; a missing or unreadable file leaves it empty.
void loadInto(CSimpleIniA& ini, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray data = IniReadableLines(f.readAll());
    if (ini.LoadData(data.constData(), size_t(data.size())) < 0) ini.Reset();
}

}  // namespace

QByteArray IniReadableLines(QByteArray data) {
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    QByteArray kept;
    kept.reserve(data.size());
    for (qsizetype start = 0; start < data.size();) {
        qsizetype end = start;
        while (end < data.size() && data[end] != '\n' && data[end] != '\r') ++end;
        const QByteArrayView line(data.constData() + start, end - start);
        const QByteArrayView text = line.trimmed();
        // The parser reads a C string (it stops at a NUL) and takes a section name up to its
        // "]" over line ends; either would lose or mangle the lines after.
        const bool damaged = line.contains('\0') || (text.startsWith('[') && !text.contains(']'));
        if (!damaged) kept.append(line);
        if (end < data.size()) kept.append(data[end]);
        start = end + 1;
    }
    return kept;
}

struct IniFile::Cache {
    CSimpleIniA ini{true, false, false};
    FileStamp stamp;
    bool loaded = false;
};

IniFile::IniFile(const QString& path) : path_(path), cache_(std::make_unique<Cache>()) {}

IniFile::~IniFile() = default;

void IniFile::refresh() const {
    const FileStamp now = FileStamp::of(path_);
    if (cache_->loaded && now == cache_->stamp) return;
    cache_->ini.Reset();
    loadInto(cache_->ini, path_);
    cache_->stamp = now;
    cache_->loaded = true;
}

std::optional<QString> IniFile::rawValue(const QString& section, const QString& key) const {
    QMutexLocker lock(&mutex_);
    refresh();
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    const char* v = cache_->ini.GetValue(s.constData(), k.constData(), nullptr);
    if (!v) return std::nullopt;
    return QString::fromUtf8(v);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const auto v = rawValue(section, key);
    if (!v) return defaultValue;
    const QString t = v->trimmed();
    bool ok = false;
    int value = t.toInt(&ok, 10);
    if (!ok && (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))) value = t.mid(2).toInt(&ok, 16);
    if (!ok && t.startsWith('$')) value = t.mid(1).toInt(&ok, 16);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const auto v = rawValue(section, key);
    return v ? *v : defaultValue;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return rawValue(section, key).has_value();
}

void IniFile::setWriteFailed(std::function<void()> handler) {
    QMutexLocker lock(&mutex_);
    writeFailed_ = std::move(handler);
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    if (write(section, key, value)) return true;
    std::function<void()> handler;
    {
        QMutexLocker lock(&mutex_);
        handler = writeFailed_;
    }
    if (handler) handler();
    return false;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value) {
    QMutexLocker lock(&mutex_);
    refresh();
    // Line breaks would split the value over lines of its own.
    QString flat = value;
    flat.replace('\r', ' ').replace('\n', ' ');
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    const QByteArray v = flat.toUtf8();
    CSimpleIniA& ini = cache_->ini;
    // A failed write leaves the memory as the file is: the next read parses the file again.
    auto lost = [this] {
        cache_->loaded = false;
        return false;
    };
    if (ini.SetValue(s.constData(), k.constData(), v.constData()) < 0) return lost();
    std::string out;
    if (ini.Save(out) < 0) return lost();
    // Written through a temporary file so a crash or full disk never leaves half a file; the
    // flush shows a full disk, which commit() alone does not check.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) return lost();
    if (f.write(out.data(), qint64(out.size())) != qint64(out.size()) || !f.flush()) {
        f.cancelWriting();
        return lost();
    }
    if (!f.commit()) return lost();
    cache_->stamp = FileStamp::of(path_);
    return true;
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace qv
