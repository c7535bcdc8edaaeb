#pragma once

#include <QString>

namespace qv {

// Where the program folder is, and whether it is an installed copy (the executable in a "bin"
// folder, its data in the matching "share/quorvel" folder).
struct ProgramLocation {
    QString root;
    bool installed = false;
};

// QUORVEL_HOME when set; else the installed data folder beside `executableFolder` when it
// exists; else `executableFolder` itself.
ProgramLocation locateProgramFolder(const QString& quorvelHome, const QString& executableFolder);

// True for the relative paths of the learner's own files: the settings file, the user library,
// the unfinished-learning store and queue, and everything under Temp\ and Backup\. Backslashes or
// slashes, any letter case.
bool isLearnerPath(const QString& relative);

// True when the current user may create files in `folder`.
bool isWritableFolder(const QString& folder);

// The folder for the learner's files: the program folder itself when it is writable and not an
// installed copy (installed files belong to the package, also for a user who could write there),
// else `perUserRoot`.
QString chooseUserRoot(const QString& programRoot, bool installed, const QString& perUserRoot);

// Creates the learner's folder (with data\, Temp\ and Backup\) and gives it the shipped starting
// files it does not have yet: the settings file, the empty user library and the empty unfinished-
// learning store. Files already there are the learner's and are never replaced. Returns false when
// a folder or a copy could not be made (logged; the program goes on and reports what fails later).
bool prepareUserFolder(const QString& programRoot, const QString& userRoot);

}  // namespace qv
