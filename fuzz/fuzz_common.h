#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace qv::fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Readers that take a path get the input through one scratch file per process.
inline QString writeScratch(const QByteArray& content, const QString& suffix) {
    const QString path = QDir::temp().filePath(QStringLiteral("qv-fuzz-%1%2").arg(getpid()).arg(suffix));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
    return path;
}

}  // namespace qv::fuzz
