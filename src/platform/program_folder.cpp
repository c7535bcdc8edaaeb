#include "program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qv {

ProgramFolder::ProgramFolder(const QString& root) {
    QString r = QDir::cleanPath(QDir(root).absolutePath());
    if (!r.endsWith('/')) r += '/';
    root_ = r;
}

ProgramFolder ProgramFolder::fromEnvironment() {
    const QString home = qEnvironmentVariable("QUORVEL_HOME");
    if (!home.isEmpty()) return ProgramFolder(home);
    return ProgramFolder(QCoreApplication::applicationDirPath());
}

QString ProgramFolder::resolveCaseInsensitive(const QString& absolutePath) {
    QString p = absolutePath;
    p.replace('\\', '/');
    if (QFileInfo::exists(p)) return QDir::cleanPath(p);
    const QStringList parts = QDir::cleanPath(p).split('/', Qt::KeepEmptyParts);
    QString current = parts.value(0);  // "" for an absolute path
    bool onDisk = true;
    for (int i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        if (part.isEmpty()) continue;
        const QString base = current.isEmpty() ? QStringLiteral("/") : current;
        QString next = (current.isEmpty() ? QString() : current) + '/' + part;
        if (onDisk && !QFileInfo::exists(next)) {
            const QDir dir(base);
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            bool found = false;
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    next = (current.isEmpty() ? QString() : current) + '/' + e;
                    found = true;
                    break;
                }
            }
            if (!found) onDisk = false;
        }
        current = next;
    }
    return current.isEmpty() ? QStringLiteral("/") : current;
}

QString ProgramFolder::path(const QString& relative) const {
    QString rel = relative;
    rel.replace('\\', '/');
    if (QDir::isAbsolutePath(rel)) return resolveCaseInsensitive(rel);
    QString p = resolveCaseInsensitive(root_ + rel);
    if (relative.endsWith('\\') || relative.endsWith('/')) p += '/';
    return p;
}

bool ProgramFolder::exists(const QString& relative) const {
    return QFileInfo::exists(path(relative));
}

}  // namespace qv
