#include "ini_file.h"

#include <QFile>
#include <QSaveFile>
// Values are UTF-8 bytes end to end; no wide-character conversion is needed.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <optional>
#include <string>

namespace qv {

namespace {

// Loads the file into the INI object; a missing or unreadable file leaves it empty.
void loadInto(CSimpleIniA& ini, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    QByteArray data = f.readAll();
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    if (ini.LoadData(data.constData(), size_t(data.size())) < 0) ini.Reset();
}

}  // namespace

IniFile::IniFile(const QString& path) : path_(path) {}

std::optional<QString> IniFile::rawValue(const QString& section, const QString& key) const {
    QMutexLocker lock(&mutex_);
    CSimpleIniA ini(true, false, false);
    loadInto(ini, path_);
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    const char* v = ini.GetValue(s.constData(), k.constData(), nullptr);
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

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    QMutexLocker lock(&mutex_);
    CSimpleIniA ini(true, false, false);
    loadInto(ini, path_);
    // Line breaks would split the value over lines of its own.
    QString flat = value;
    flat.replace('\r', ' ').replace('\n', ' ');
    const QByteArray s = section.toUtf8();
    const QByteArray k = key.toUtf8();
    const QByteArray v = flat.toUtf8();
    if (ini.SetValue(s.constData(), k.constData(), v.constData()) < 0) return false;
    std::string out;
    if (ini.Save(out) < 0) return false;
    // Written through a temporary file so a crash or full disk never leaves half a file.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(out.data(), qint64(out.size()));
    return f.commit();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace qv
