#pragma once

#include <QString>

namespace qv {

// The folder the program runs from: the executable's folder, or QUORVEL_HOME when set.
// Paths are written with backslashes and in mixed case throughout the program ("data\X.dat",
// "Temp\Sound.mp3"); path() resolves each component case-insensitively on disk.
class ProgramFolder {
public:
    explicit ProgramFolder(const QString& root);
    static ProgramFolder fromEnvironment();

    // Absolute folder with a trailing '/'.
    const QString& root() const { return root_; }

    // Absolute path of a program-relative path. Existing components are matched without regard
    // to letter case; components that do not exist yet are kept as written.
    QString path(const QString& relative) const;
    bool exists(const QString& relative) const;

    // Resolves any path (absolute or relative to the program folder) case-insensitively.
    static QString resolveCaseInsensitive(const QString& absolutePath);

private:
    QString root_;
};

}  // namespace qv
