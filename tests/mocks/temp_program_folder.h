#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "platform/program_folder.h"

namespace qv::test {

// A throw-away program folder with "data" and "Temp" sub-folders, removed with the object.
class TempProgramFolder {
public:
    TempProgramFolder();
    bool isValid() const { return dir_.isValid(); }
    const ProgramFolder& folder() const { return folder_; }
    QString path(const QString& relative) const { return folder_.path(relative); }
    // Writes a file (creating folders) and returns its absolute path.
    QString writeFile(const QString& relative, const QByteArray& content) const;

private:
    QTemporaryDir dir_;
    ProgramFolder folder_;
};

}  // namespace qv::test
