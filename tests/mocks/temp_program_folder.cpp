#include "temp_program_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv::test {

TempProgramFolder::TempProgramFolder() : folder_(dir_.path()) {
    QDir(dir_.path()).mkpath(QStringLiteral("data"));
    QDir(dir_.path()).mkpath(QStringLiteral("Temp"));
}

QString TempProgramFolder::writeFile(const QString& relative, const QByteArray& content) const {
    const QString p = folder_.path(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (f.open(QIODevice::WriteOnly)) f.write(content);
    return p;
}

}  // namespace qv::test
