#pragma once

#include <QString>

namespace qv {

// The folder the program runs from: the executable's folder, or QUORVEL_HOME when set. It holds
// the shipped course data. The learner's own files (settings, user library, unfinished-learning
// state, temp files, backups) live beside them when that folder is writable, and in the per-user
// data folder when it is not (an installed copy); path() sends each relative path to its side,
// so no caller needs to know which case it runs in.
// Paths are written with backslashes and in mixed case throughout the program ("data\X.dat",
// "Temp\Sound.mp3"); path() resolves each component case-insensitively on disk.
class ProgramFolder {
public:
    // Shipped data and the learner's files in one folder (build folders, tests, the course builder).
    explicit ProgramFolder(const QString& root);
    // Shipped data in `root`, the learner's files in `userRoot`.
    ProgramFolder(const QString& root, const QString& userRoot);
    // The folder of this run; when the learner's files go elsewhere, that folder is prepared
    // (see user_folder.h).
    static ProgramFolder fromEnvironment();

    // Absolute folders with a trailing '/'.
    const QString& root() const { return root_; }
    const QString& userRoot() const { return userRoot_; }
    bool hasSeparateUserFolder() const { return root_ != userRoot_; }

    // Absolute path of a program-relative path. Existing components are matched without regard
    // to letter case; components that do not exist yet are kept as written.
    QString path(const QString& relative) const;
    bool exists(const QString& relative) const;

    // Resolves any path (absolute or relative to the program folder) case-insensitively.
    static QString resolveCaseInsensitive(const QString& absolutePath);

private:
    QString root_;
    QString userRoot_;
};

}  // namespace qv
