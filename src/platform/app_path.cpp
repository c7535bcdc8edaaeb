/*
 * Keeps one installation path in the system-wide QSettings store; the writer and the reader open
 * it with identical scope and names, so each sees the same entry.
 */
#include "app_path.h"

#include <QSettings>

namespace qv {

bool writeAppPathValue(const QString& programFolderWithSlash) {
    QSettings s(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Velmora"),
                QStringLiteral("Quorvel"));
    if (!s.isWritable()) return false;
    s.setValue(QStringLiteral("AppPath"), programFolderWithSlash);
    // Flushes the value now, so that status() below reflects the actual write.
    s.sync();
    return s.status() == QSettings::NoError;
}

QString readAppPathValue() {
    QSettings s(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Velmora"),
                QStringLiteral("Quorvel"));
    return s.value(QStringLiteral("AppPath")).toString();
}

}  // namespace qv
