#include "course_builder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <filesystem>
#include <memory>

#include "course_source.h"
#include "data/cipher_keys.h"
#include "feedback_sounds.h"
#include "media/pinyin.h"
#include "media/speech_error.h"
#include "media/speech_synth.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "recordings.h"
#include "resource_art.h"
#include "shipped_databases.h"
#include "source_error.h"

namespace qv::tools {

namespace {

const QStringList kLearnerFiles = {QStringLiteral("data/u_Data.dat"), QStringLiteral("data/TempDB.dat"),
                                   QStringLiteral("Config.ini")};
constexpr const char* kStagingName = ".build-staging";

void hashFile(QCryptographicHash& hash, const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) hash.addData(&f);
}

// Files are written into the staging folder; names are relative to the program folder.
class Staging {
public:
    explicit Staging(const QString& root) : root_(root) {
        QDir(root_).removeRecursively();
        if (!QDir().mkpath(root_)) throw BuildError(root_, 0, QStringLiteral("cannot be created"));
    }
    ~Staging() { QDir(root_).removeRecursively(); }
    QString path(const QString& relative) {
        const QString p = root_ + '/' + relative;
        QDir().mkpath(QFileInfo(p).path());
        if (!files_.contains(relative)) files_ << relative;
        return p;
    }
    void write(const QString& relative, const QByteArray& bytes) {
        QFile f(path(relative));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            throw BuildError(relative, 0, QStringLiteral("cannot be written"));
    }
    const QString& root() const { return root_; }
    const QStringList& files() const { return files_; }

private:
    QString root_;
    QStringList files_;
};

void moveInto(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (ec)
        throw BuildError(to, 0,
                         QStringLiteral("cannot be replaced: %1").arg(QString::fromStdString(ec.message())));
}

}  // namespace

QString BuildReport::summary() const {
    if (upToDate) return QStringLiteral("The program folder is up to date.");
    QString s = QStringLiteral(
                    "word books %1 (%2 lessons, %3 words); sentence books %4 (%5 lessons, %6 sentences); "
                    "letters %7, symbols %8, sample words %9; pronunciation pages %10, grammar pages %11; "
                    "icons %12, pictures %13; help files %14\n")
                    .arg(wordBooks)
                    .arg(wordLessons)
                    .arg(words)
                    .arg(sentenceBooks)
                    .arg(sentenceLessons)
                    .arg(sentences)
                    .arg(letters)
                    .arg(symbols)
                    .arg(samples)
                    .arg(pronunciationPages)
                    .arg(grammarPages)
                    .arg(icons)
                    .arg(pictures)
                    .arg(helpFiles);
    s += QStringLiteral("taught forms %1 on %2 word rows\n").arg(formRows).arg(wordsWithForms);
    s += QStringLiteral("recordings %1: %2 synthesised, %3 from the cache, %4 recorded files; %5 s")
             .arg(clips.clips)
             .arg(clips.synthesised)
             .arg(clips.fromCache)
             .arg(clips.recorded)
             .arg(double(elapsedMs) / 1000.0, 0, 'f', 1);
    for (const QString& kept : keptLearnerFiles) s += QStringLiteral("\nkept the learner's %1").arg(kept);
    return s;
}

CourseBuilder::CourseBuilder(BuildOptions options) : options_(std::move(options)) {
    if (options_.unihanPath.isEmpty()) options_.unihanPath = PinyinConverter::defaultUnihanPath();
}

void CourseBuilder::log(const QString& message) const {
    if (options_.log) options_.log(message);
}

QString CourseBuilder::stampPath(const QString& outputDir) {
    return ProgramFolder(outputDir).path(QStringLiteral("data/.build-stamp"));
}

QString CourseBuilder::stamp() const {
    QCryptographicHash sources(QCryptographicHash::Sha1);
    QStringList files;
    QDirIterator it(options_.sourceDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(options_.sourceDir).relativeFilePath(it.next());
    files.sort();
    for (const QString& f : files) {
        sources.addData(f.toUtf8());
        sources.addData(QByteArrayView("\0", 1));
        hashFile(sources, options_.sourceDir + '/' + f);
    }
    // The builder itself (and the data and media code linked into it) decides the output as well.
    QCryptographicHash tool(QCryptographicHash::Sha1);
    if (QCoreApplication::instance()) hashFile(tool, QCoreApplication::applicationFilePath());
    const QFileInfo unihan(options_.unihanPath);
    return QStringLiteral("builder=%1\nmode=%2\nsources=%3\ntool=%4\nunihan=%5 %6\n")
        .arg(QLatin1String(kBuilderVersion),
             options_.fixture ? QStringLiteral("fixture") : QStringLiteral("full"),
             QString::fromLatin1(sources.result().toHex()), QString::fromLatin1(tool.result().toHex()),
             unihan.absoluteFilePath())
        .arg(unihan.size());
}

bool CourseBuilder::upToDate() const {
    QFile f(stampPath(options_.outputDir));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QString text = QString::fromUtf8(f.readAll());
    QString header;
    const ProgramFolder out(options_.outputDir);
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("file="))) {
            if (!out.exists(line.mid(5))) return false;
        } else {
            header += line + '\n';
        }
    }
    return header == stamp();
}

BuildReport CourseBuilder::run() {
    QElapsedTimer timer;
    timer.start();
    BuildReport report;
    if (options_.ifChanged && upToDate()) {
        report.upToDate = true;
        return report;
    }
    const QString stampText = stamp();

    log(QStringLiteral("Reading the course sources in %1").arg(options_.sourceDir));
    CourseSource source = CourseSource::load(options_.sourceDir);
    if (options_.fixture) source.limitForFixture();
    report.warnings = source.warnings;
    for (const CourseBook& b : source.wordBooks) {
        ++report.wordBooks;
        for (const CourseUnit& u : b.units) report.wordLessons += int(u.lessons.size());
        report.words += b.itemCount();
        for (const CourseUnit& u : b.units)
            for (const CourseLesson& l : u.lessons)
                for (const CourseItem& item : l.items) {
                    report.formRows += int(item.forms.size());
                    report.wordsWithForms += item.forms.isEmpty() ? 0 : 1;
                }
    }
    for (const CourseBook& b : source.sentenceBooks) {
        ++report.sentenceBooks;
        for (const CourseUnit& u : b.units) report.sentenceLessons += int(u.lessons.size());
        report.sentences += b.itemCount();
    }
    report.letters = int(source.letters.size());
    report.symbols = int(source.symbols.size());
    report.samples = int(source.samples.size());
    for (const DocNode& n : source.pronunciation) report.pronunciationPages += n.html.isEmpty() ? 0 : 1;
    for (const DocNode& n : source.grammar) report.grammarPages += n.html.isEmpty() ? 0 : 1;
    report.helpFiles = int(source.help.size());

    // The installation's own keys, when its settings file names others than the built-in ones.
    const QDir outDir(options_.outputDir);
    if (!outDir.exists() && !QDir().mkpath(options_.outputDir))
        throw BuildError(options_.outputDir, 0, QStringLiteral("cannot be created"));
    const ProgramFolder out(options_.outputDir);
    const IniFile settings(out.path(QStringLiteral("Config.ini")));
    const data::CipherKeys keys(&settings);

    log(QStringLiteral("Making the recordings"));
    std::unique_ptr<const PinyinConverter> pinyin;
    std::unique_ptr<SpeechSynth> synth;
    try {
        pinyin = std::make_unique<const PinyinConverter>(options_.unihanPath);
        synth = std::make_unique<SpeechSynth>(&media::LinkedSpeechEngines());
    } catch (const media::SpeechError& e) {
        throw BuildError(e.message());
    }
    ClipSet clips(*synth, *pinyin, options_.cacheDir);
    requestAllClips(clips, source);
    int lastShown = 0;
    clips.produce([&](int done, int total) {
        const int percent = total > 0 ? done * 100 / total : 100;
        if (percent >= lastShown + 10 || done == total) {
            lastShown = percent;
            log(QStringLiteral("  recordings %1/%2").arg(done).arg(total));
        }
    });
    report.clips = clips.stats();

    log(QStringLiteral("Writing the databases"));
    Staging staging(out.root() + QLatin1String(kStagingName));
    writeMenuDatabase(staging.path("data/m_Data.dat"), source, keys);
    for (const CourseBook& b : source.wordBooks)
        writeBook(staging.path("data/" + b.dbFile), b, BookKind::Words, clips, keys);
    for (const CourseBook& b : source.sentenceBooks)
        writeBook(staging.path("data/" + b.dbFile), b, BookKind::Sentences, clips, keys);
    writeVoiceDatabase(staging.path("data/VoiceDB.dat"), source, clips, keys);
    writeGrammarDatabase(staging.path("data/GData.dat"), source, keys);
    const QList<QByteArray> icons = makeIcons();
    const QList<QByteArray> pictures = makePictures();
    report.icons = int(icons.size());
    report.pictures = int(pictures.size());
    writeResourceDatabase(staging.path("data/Resource.dat"), icons, pictures, keys);
    writeConfigDatabase(staging.path("data/QvCuVar.Dat"), keys);
    if (!out.exists(QStringLiteral("data/u_Data.dat")))
        writeUserDatabase(staging.path("data/u_Data.dat"), keys);
    if (!out.exists(QStringLiteral("data/TempDB.dat"))) writeTempDatabase(staging.path("data/TempDB.dat"));

    log(QStringLiteral("Writing the sounds and help pages"));
    for (const QString& name : feedbackSoundNames()) staging.write(name, feedbackSound(name));
    for (int n = 1; n <= 5; ++n) staging.write(QStringLiteral("MuteData/%1.MP3").arg(n), silenceMp3(n));
    staging.write("data/Eng.mp3", clips.bytes(sampleTextClip(clips, source.englishSample)));
    staging.write("data/Chi.mp3", clips.bytes(sampleTextClip(clips, source.chineseSample)));
    for (const HelpFile& h : source.help) {
        QFile::remove(staging.path("Help/" + h.relativePath));
        if (!QFile::copy(h.absolutePath, staging.path("Help/" + h.relativePath)))
            throw BuildError(h.absolutePath, 0, QStringLiteral("cannot be copied"));
    }

    // Everything is made: move it into place. The stamp goes first, so an interrupted move is
    // rebuilt next time.
    log(QStringLiteral("Installing into %1").arg(out.root()));
    const QString stampFile = stampPath(options_.outputDir);
    QStringList previousFiles;
    {
        QFile old(stampFile);
        if (old.open(QIODevice::ReadOnly))
            for (const QString& line : QString::fromUtf8(old.readAll()).split('\n'))
                if (line.startsWith(QLatin1String("file="))) previousFiles << line.mid(5);
        old.close();
        QFile::remove(stampFile);
    }
    QStringList installed;
    const QString oldHelp = out.root() + QStringLiteral(".old-help");
    QDir(oldHelp).removeRecursively();
    if (out.exists(QStringLiteral("Help"))) moveInto(out.path(QStringLiteral("Help")), oldHelp);
    for (const QString& rel : staging.files()) {
        QString dest = out.path(rel);
        QDir().mkpath(QFileInfo(dest).path());
        dest = out.path(rel);  // the folder may have been created just now
        if (kLearnerFiles.contains(rel) && QFileInfo::exists(dest)) continue;
        moveInto(staging.root() + '/' + rel, dest);
        installed << rel;
    }
    QDir(oldHelp).removeRecursively();
    QDir().mkpath(out.path(QStringLiteral("Temp")));
    for (const QString& rel : kLearnerFiles)
        if (!installed.contains(rel) && out.exists(rel)) report.keptLearnerFiles << rel;
    // Books dropped from the sources leave no file behind.
    for (const QString& rel : previousFiles)
        if (!installed.contains(rel) && !kLearnerFiles.contains(rel) &&
            !rel.startsWith(QLatin1String("Help/")))
            QFile::remove(out.path(rel));

    QSaveFile stampOut(stampFile);
    if (stampOut.open(QIODevice::WriteOnly)) {
        QString text = stampText;
        for (const QString& rel : installed)
            if (!kLearnerFiles.contains(rel)) text += QStringLiteral("file=%1\n").arg(rel);
        stampOut.write(text.toUtf8());
        stampOut.commit();
    }
    report.elapsedMs = timer.elapsed();
    return report;
}

}  // namespace qv::tools
