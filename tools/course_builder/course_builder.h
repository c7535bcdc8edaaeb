#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "clip_set.h"

namespace qv::tools {

struct BuildOptions {
    QString sourceDir;
    QString outputDir;  // the program folder
    QString cacheDir;   // recordings kept between builds; empty for none
    bool fixture = false;
    // Skip the build when the stamp of the output matches the sources and every built file exists.
    bool ifChanged = false;
    QString unihanPath;  // empty: the system's Unihan readings
    std::function<void(const QString&)> log;
};

struct BuildReport {
    bool upToDate = false;  // nothing was built
    int wordBooks = 0;
    int wordLessons = 0;
    int words = 0;
    int formRows = 0, wordsWithForms = 0;  // taught forms stored, and the word rows they belong to
    int sentenceBooks = 0;
    int sentenceLessons = 0;
    int sentences = 0;
    int letters = 0;
    int symbols = 0;
    int samples = 0;
    int pronunciationPages = 0;
    int grammarPages = 0;
    int icons = 0;
    int pictures = 0;
    int helpFiles = 0;
    ClipSet::Stats clips;
    QStringList keptLearnerFiles;  // learner files that existed and were left alone
    QStringList warnings;
    qint64 elapsedMs = 0;
    QString summary() const;
};

// Builds a program folder's shipped data from the course sources: every database of the data
// folder, the feedback sounds, the silence files, the settings dialog's samples and the help
// pages. Everything is made in a staging folder inside the output first and moved into place only
// when all of it succeeded, so a failed build leaves the previous folder as it was. The learner's
// u_Data.dat, TempDB.dat and Config.ini are created when missing and never replaced.
class CourseBuilder {
public:
    explicit CourseBuilder(BuildOptions options);

    // Throws BuildError (with the source file and line when a source is at fault).
    BuildReport run();

    // The stamp the current sources would leave; compared with the output's stamp file.
    QString stamp() const;
    bool upToDate() const;

    static QString stampPath(const QString& outputDir);
    static constexpr const char* kBuilderVersion = "course-builder 1";

private:
    void log(const QString& message) const;

    BuildOptions options_;
};

}  // namespace qv::tools
