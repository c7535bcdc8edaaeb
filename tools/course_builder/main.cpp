// course_builder: builds (and checks) the data of a Quorvel program folder from the course sources.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include "course_builder.h"
#include "data/cipher_keys.h"
#include "data_checker.h"
#include "platform/ini_file.h"
#include "source_error.h"

int main(int argc, char** argv) {
    // Pictures are painted on images (no text, no display), so no GUI application is needed.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("course_builder"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds the shipped data of a Quorvel program folder."));
    parser.addHelpOption();
    const QCommandLineOption source("source", "Course sources (the coursedata folder).", "dir");
    const QCommandLineOption out("out", "The program folder to build.", "dir");
    const QCommandLineOption cache("cache", "Folder that keeps recordings between builds.", "dir");
    const QCommandLineOption fixture("fixture", "Build a small folder for tests from the first lessons.");
    const QCommandLineOption ifChanged("if-changed",
                                       "Do nothing when the folder was built from the same sources.");
    const QCommandLineOption check("check", "Check the built folder afterwards (exit code 2 on problems).");
    const QCommandLineOption checkOnly("check-only", "Only check the folder; build nothing.");
    parser.addOptions({source, out, cache, fixture, ifChanged, check, checkOnly});
    parser.process(app);

    QTextStream err(stderr);
    if (!parser.isSet(out) || (!parser.isSet(source) && !parser.isSet(checkOnly))) {
        err << "course_builder: --out and --source are required\n" << parser.helpText();
        return 64;
    }
    const QString outDir = QDir(parser.value(out)).absolutePath();

    if (!parser.isSet(checkOnly)) {
        qv::tools::BuildOptions options;
        options.sourceDir = QDir(parser.value(source)).absolutePath();
        options.outputDir = outDir;
        options.cacheDir = parser.isSet(cache) ? QDir(parser.value(cache)).absolutePath() : QString();
        options.fixture = parser.isSet(fixture);
        options.ifChanged = parser.isSet(ifChanged);
        options.log = [&err](const QString& m) {
            err << m << '\n';
            err.flush();
        };
        try {
            const qv::tools::BuildReport report = qv::tools::CourseBuilder(options).run();
            for (const QString& w : report.warnings) err << "warning: " << w << '\n';
            err << report.summary() << '\n';
        } catch (const qv::tools::BuildError& e) {
            err << "course_builder: " << e.message() << "\nThe program folder was left as it was.\n";
            return 1;
        }
    }

    if (parser.isSet(check) || parser.isSet(checkOnly)) {
        const qv::IniFile settings(QDir(outDir).filePath(QStringLiteral("Config.ini")));
        const qv::data::CipherKeys keys(&settings);
        const auto expect = parser.isSet(fixture) ? qv::tools::CheckExpectations::fixture()
                                                  : qv::tools::CheckExpectations::fullCourse();
        const qv::tools::CheckReport report = qv::tools::DataChecker(outDir, keys).run(expect);
        for (const QString& p : report.problems) err << "problem: " << p << '\n';
        err << "check: " << report.summary() << '\n';
        if (!report.ok()) return 2;
    }
    return 0;
}
