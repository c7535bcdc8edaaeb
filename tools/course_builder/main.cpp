// course_builder: builds (and checks) the data of a Quorvel program folder from the course sources.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include "course_builder.h"
#include "data/cipher_keys.h"
#include "data_checker.h"
#include "media/codec_engines.h"
#include "media/pinyin.h"
#include "media/speech_synth.h"
#include "platform/ini_file.h"
#include "source_checks.h"
#include "source_error.h"

int main(int argc, char** argv) {
    // Pictures are painted on images (no text, no display), so no GUI application is needed.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("course_builder"));
    // The builder is not run from a program folder: its codecs are linked in.
    qv::media::UseCodecs(&qv::media::LinkedCodecs());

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
    const QCommandLineOption dictionaries(
        "dictionaries",
        "With --check: also check the course texts against the dictionaries in this node_modules folder.",
        "dir");
    const QCommandLineOption reportFile("report", "With --dictionaries: write every warning to this file.",
                                        "file");
    parser.addOptions({source, out, cache, fixture, ifChanged, check, checkOnly, dictionaries, reportFile});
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
        for (const QString& w : report.warnings) err << "warning: " << w << '\n';
        err << "check: " << report.summary() << '\n';
        int status = report.ok() ? 0 : 2;
        if (parser.isSet(dictionaries) && parser.isSet(source)) {
            try {
                const QString folder = QDir(parser.value(source)).absolutePath();
                const qv::tools::CourseSource course = qv::tools::CourseSource::load(folder);
                const qv::tools::Dictionaries d = qv::tools::Dictionaries::load(parser.value(dictionaries));
                const qv::media::PinyinConverter pinyin;
                const qv::tools::SourceCheckReport texts = qv::tools::checkCourseSources(
                    course, d, [&pinyin](const QString& s) { return pinyin.pinyin(s); },
                    qv::tools::ReviewedExceptions::load(folder));
                qv::tools::SourceCheckReport& all = const_cast<qv::tools::SourceCheckReport&>(texts);
                qv::media::SpeechSynth synth(&qv::media::LinkedSpeechEngines());
                qv::tools::checkRecordedTranscriptions(
                    course, [&synth](const QString& w) { return synth.pronounce(w); },
                    qv::tools::ReviewedExceptions::load(folder), all);
                for (const QString& e : texts.errors) err << "error: " << e << '\n';
                if (parser.isSet(reportFile)) {
                    QFile file(parser.value(reportFile));
                    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                        QTextStream out(&file);
                        out << texts.summary() << "\n\n";
                        for (const QString& w : texts.warnings) out << "warning: " << w << '\n';
                    }
                } else {
                    for (const QString& w : texts.warnings) err << "warning: " << w << '\n';
                }
                err << "text check:\n" << texts.summary() << '\n';
                if (!texts.ok()) status = 2;
            } catch (const qv::tools::BuildError& e) {
                err << "course_builder: " << e.message() << '\n';
                status = 2;
            } catch (const std::exception& e) {
                err << "course_builder: " << e.what() << '\n';
                status = 2;
            }
        }
        if (status != 0) return status;
    }
    return 0;
}
