#include "program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "user_folder.h"

namespace qv {

namespace {

QString folderWithSlash(const QString& folder) {
    QString r = QDir::cleanPath(QDir(folder).absolutePath());
    if (!r.endsWith('/')) r += '/';
    return r;
}

}  // namespace

ProgramFolder::ProgramFolder(const QString& root) : root_(folderWithSlash(root)), userRoot_(root_) {}

ProgramFolder::ProgramFolder(const QString& root, const QString& userRoot)
    : root_(folderWithSlash(root)), userRoot_(folderWithSlash(userRoot)) {}

ProgramFolder ProgramFolder::fromEnvironment() {
    const ProgramLocation where =
        locateProgramFolder(qEnvironmentVariable("QUORVEL_HOME"), QCoreApplication::applicationDirPath());
    const QString userRoot = chooseUserRoot(
        where.root, where.installed, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    ProgramFolder folder(where.root, userRoot);
    if (folder.hasSeparateUserFolder()) prepareUserFolder(folder.root(), folder.userRoot());
    return folder;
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
    QString p = resolveCaseInsensitive((isLearnerPath(rel) ? userRoot_ : root_) + rel);
    if (relative.endsWith('\\') || relative.endsWith('/')) p += '/';
    return p;
}

bool ProgramFolder::exists(const QString& relative) const {
    return QFileInfo::exists(path(relative));
}

}  // namespace qv
