#include "course_source.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include "data/cipher.h"
#include "media/audio_reader.h"
#include "source_error.h"
#include "tsv_table.h"
#include "word_forms.h"

namespace qv::tools {

namespace {

constexpr int kWordTextMax = 200;
constexpr int kSentenceTextMax = 800;
constexpr int kPartOfSpeechMax = 10;
constexpr int kNameMax = 50;
constexpr int kMinWordsPerLesson = 15;
constexpr int kLevelMax = 20;

// Reads one source table and turns its faults into messages with the path relative to the folder.
class SourceReader {
public:
    explicit SourceReader(const QString& folder) : folder_(QDir(folder).absolutePath()) {}

    QString path(const QString& relative) const { return folder_ + '/' + relative; }
    bool exists(const QString& relative) const { return QFile::exists(path(relative)); }

    TsvTable table(const QString& relative, const QStringList& columns) const {
        if (!exists(relative)) throw BuildError(relative, 0, QStringLiteral("is missing"));
        try {
            return TsvTable::load(path(relative), columns);
        } catch (const BuildError& e) {
            QString message = e.message();
            message.replace(path(relative), relative);
            throw BuildError(message);
        }
    }

    QString text(const QString& relative, const SourcePlace& from) const {
        QFile f(path(relative));
        if (!f.open(QIODevice::ReadOnly))
            throw BuildError(from.file, from.line, QStringLiteral("\"%1\" cannot be read").arg(relative));
        QString s = QString::fromUtf8(f.readAll());
        if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
        return s;
    }

    const QString& folder() const { return folder_; }

private:
    QString folder_;
};

[[noreturn]] void fail(const SourcePlace& at, const QString& message) {
    throw BuildError(at.file, at.line, message);
}

QString required(const TsvTable& t, const TsvTable::Row& row, const SourcePlace& at, const QString& column,
                 const QString& what) {
    const QString v = t.value(row, column);
    if (v.isEmpty()) fail(at, QStringLiteral("the %1 is empty").arg(what));
    return v;
}

void checkLength(const SourcePlace& at, const QString& value, int max, const QString& what) {
    if (value.size() > max)
        fail(at, QStringLiteral("the %1 is longer than %2 characters").arg(what).arg(max));
}

// Foreign texts are what the typing drills compare the learner's keyboard input with, so they are
// plain ASCII (which code page 863 stores as it is); typographic punctuation becomes its plain form.
QString foreignText(const SourcePlace& at, const QString& text, const QString& what) {
    QString s = text;
    s.replace(QChar(0x2019), '\'').replace(QChar(0x2018), '\'');
    s.replace(QChar(0x201C), '"').replace(QChar(0x201D), '"');
    s.replace(QChar(0x2013), '-').replace(QChar(0x2014), '-');
    s.replace(QChar(0x00A0), ' ').replace(QChar(0x2026), QLatin1String("..."));
    s = s.simplified();
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            fail(at, QStringLiteral("the %1 \"%2\" has the character \"%3\", which is not plain ASCII")
                         .arg(what, s, c));
    return s;
}

QString chineseText(const SourcePlace& at, const QString& text, const QString& what) {
    const QString s = text.simplified();
    if (data::fromCodePage(data::toCodePage(s, 936), 936) != s)
        fail(at, QStringLiteral("the %1 \"%2\" has characters that cannot be stored").arg(what, s));
    return s;
}

// An optional recorded file, relative to the table's folder; it must decode.
QString audioFile(const TsvTable& t, const TsvTable::Row& row, const SourcePlace& at, const QString& column) {
    const QString name = t.value(row, column);
    if (name.isEmpty()) return {};
    const QString path = QDir::cleanPath(QFileInfo(t.path()).absolutePath() + '/' + name);
    media::AudioReader audio;
    if (!QFile::exists(path) || !audio.open(path) || audio.frameCount() <= 0)
        fail(at, QStringLiteral("the recording \"%1\" cannot be read").arg(name));
    return path;
}

struct BookRow {
    QString name;
    QString dbFile;
    QString source;
    SourcePlace place;
    QString level;
};

QList<BookRow> readBookList(const SourceReader& reader, const QString& relative, const char* userBook,
                            QSet<QString>& dbFiles) {
    const TsvTable t = reader.table(relative, {"book", "dbfile", "source"});
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_.-]+\\.dat$"),
                                              QRegularExpression::CaseInsensitiveOption);
    QList<BookRow> out;
    QSet<QString> names;
    for (const TsvTable::Row& row : t.rows()) {
        const SourcePlace at{relative, row.line};
        BookRow b{required(t, row, at, "book", "book name"),
                  required(t, row, at, "dbfile", "database file name"),
                  required(t, row, at, "source", "source name"), at, t.value(row, "level")};
        checkLength(at, b.name, kNameMax, "book name");
        checkLength(at, b.level, kLevelMax, "level");
        if (b.name == QString::fromUtf8(userBook))
            fail(at, QStringLiteral("the book name \"%1\" is reserved for the user library").arg(b.name));
        if (names.contains(b.name)) fail(at, QStringLiteral("the book \"%1\" is listed twice").arg(b.name));
        names.insert(b.name);
        if (!plainName.match(b.dbFile).hasMatch())
            fail(at, QStringLiteral("the database file name \"%1\" must be a plain name ending in .dat")
                         .arg(b.dbFile));
        const QString lower = b.dbFile.toLower();
        for (const QString& reserved : reservedDataFiles())
            if (reserved.toLower() == lower)
                fail(at, QStringLiteral("the file name \"%1\" is reserved").arg(b.dbFile));
        if (dbFiles.contains(lower))
            fail(at, QStringLiteral("the file name \"%1\" is used by another book").arg(b.dbFile));
        dbFiles.insert(lower);
        out.append(b);
    }
    if (out.isEmpty()) fail({relative, 0}, QStringLiteral("lists no books"));
    return out;
}

// Reads a book's rows into units and lessons. A unit or lesson name that comes back after another
// one is a duplicate name, since rows of one lesson belong together.
CourseBook readBook(const SourceReader& reader, const QString& folder, const BookRow& b, bool words,
                    QHash<QString, SourcePlace>& unitsOfCatalogue) {
    const QString relative = folder + '/' + b.source + QStringLiteral(".tsv");
    const QStringList columns = words ? QStringList{"unit", "lesson", "word", "ipa", "pos", "meaning"}
                                      : QStringList{"unit", "lesson", "sentence", "translation"};
    const TsvTable t = reader.table(relative, columns);
    CourseBook book;
    book.name = b.name;
    book.dbFile = b.dbFile;
    book.level = b.level;
    book.place = b.place;
    QHash<QString, SourcePlace> lessonsOfBook;
    const int textMax = words ? kWordTextMax : kSentenceTextMax;
    for (const TsvTable::Row& row : t.rows()) {
        const SourcePlace at{relative, row.line};
        const QString unit = required(t, row, at, "unit", "unit name");
        const QString lesson = required(t, row, at, "lesson", "lesson name");
        checkLength(at, unit, kNameMax, "unit name");
        checkLength(at, lesson, kNameMax, "lesson name");
        if (book.units.isEmpty() || book.units.back().name != unit) {
            if (unitsOfCatalogue.contains(unit))
                fail(at, QStringLiteral("duplicate unit name \"%1\" (already at %2)")
                             .arg(unit, unitsOfCatalogue[unit].text()));
            unitsOfCatalogue.insert(unit, at);
            book.units.append({unit, at, {}});
        }
        CourseUnit& u = book.units.back();
        if (u.lessons.isEmpty() || u.lessons.back().name != lesson) {
            if (lessonsOfBook.contains(lesson))
                fail(at, QStringLiteral("duplicate lesson name \"%1\" (already at %2)")
                             .arg(lesson, lessonsOfBook[lesson].text()));
            lessonsOfBook.insert(lesson, at);
            u.lessons.append({lesson, at, {}});
        }
        CourseItem item;
        item.place = at;
        if (words) {
            item.foreign = foreignText(at, required(t, row, at, "word", "word"), "word");
            item.chinese = chineseText(at, required(t, row, at, "meaning", "meaning"), "meaning");
            item.phonetic = required(t, row, at, "ipa", "phonetic transcription");
            item.partOfSpeech = required(t, row, at, "pos", "part of speech");
            // The games strip parenthesised text from a word, and the phonetic display mapping would turn
            // ASCII capitals, colons and slashes into other symbols.
            if (item.foreign.contains('(') || item.foreign.contains(')'))
                fail(at, QStringLiteral("the word \"%1\" must not contain parentheses").arg(item.foreign));
            static const QRegularExpression legacyCode(QStringLiteral("[A-Z:'/]"));
            if (item.phonetic.contains(legacyCode))
                fail(at,
                     QStringLiteral(
                         "the transcription \"%1\" must be Unicode IPA (no capitals, colons, apostrophes or "
                         "slashes)")
                         .arg(item.phonetic));
            checkLength(at, item.phonetic, kWordTextMax, "phonetic transcription");
            item.phones = t.value(row, "phones");
            static const QRegularExpression phoneList(QStringLiteral("^[a-z]+[0-2]?( [a-z]+[0-2]?)*$"));
            if (!item.phones.isEmpty() && !phoneList.match(item.phones).hasMatch())
                fail(at, QStringLiteral(
                             "the phones \"%1\" must be phone names with stress digits, such as \"l ih1 v\"")
                             .arg(item.phones));
            // The example columns are optional for a book, but a row that has one has both.
            const QString example = t.value(row, "example");
            const QString exampleChinese = t.value(row, "example_translation");
            if (example.isEmpty() != exampleChinese.isEmpty())
                fail(at, QStringLiteral("an example sentence needs its translation and the other way round"));
            if (!example.isEmpty()) {
                item.example = foreignText(at, example, "example sentence");
                item.exampleChinese = chineseText(at, exampleChinese, "example translation");
                checkLength(at, item.example, kSentenceTextMax, "example sentence");
                checkLength(at, item.exampleChinese, kSentenceTextMax, "example translation");
            }
            checkLength(at, item.partOfSpeech, kPartOfSpeechMax, "part of speech");
        } else {
            item.foreign = foreignText(at, required(t, row, at, "sentence", "sentence"), "sentence");
            item.chinese = chineseText(at, required(t, row, at, "translation", "translation"), "translation");
        }
        checkLength(at, item.foreign, textMax, words ? "word" : "sentence");
        checkLength(at, item.chinese, textMax, words ? "meaning" : "translation");
        item.foreignAudio = audioFile(t, row, at, "audio");
        item.chineseAudio = audioFile(t, row, at, "audio_chi");
        // The games pair a word card with a meaning card by their texts.
        if (words)
            for (const CourseItem& other : u.lessons.back().items) {
                if (other.foreign == item.foreign)
                    fail(at, QStringLiteral("the word \"%1\" is already in this lesson (%2)")
                                 .arg(item.foreign, other.place.text()));
                if (other.chinese == item.chinese)
                    fail(at, QStringLiteral("the meaning \"%1\" is already in this lesson (%2)")
                                 .arg(item.chinese, other.place.text()));
            }
        u.lessons.back().items.append(item);
    }
    if (book.units.isEmpty()) fail({relative, 0}, QStringLiteral("has no rows"));
    if (words)
        for (const CourseUnit& u : book.units)
            for (const CourseLesson& l : u.lessons)
                if (l.items.size() < kMinWordsPerLesson)
                    fail(l.place,
                         QStringLiteral("the lesson \"%1\" has %2 words; a word lesson needs at least %3")
                             .arg(l.name)
                             .arg(l.items.size())
                             .arg(kMinWordsPerLesson));
    return book;
}

QList<CourseBook> readCatalogue(const SourceReader& reader, const QString& folder, bool words,
                                QSet<QString>& dbFiles) {
    QHash<QString, SourcePlace> units;
    QList<CourseBook> books;
    for (const BookRow& b : readBookList(reader, folder + QStringLiteral("/books.tsv"),
                                         words ? kUserWordBook : kUserSentenceBook, dbFiles))
        books.append(readBook(reader, folder, b, words, units));
    return books;
}

// A contents tree and its pages. The program shows pages only from a certain level down, but every
// node may have one; pages are looked up by caption, so captions are unique.
QList<DocNode> readDocTree(const SourceReader& reader, const QString& folder, QStringList& warnings) {
    const QString relative = folder + QStringLiteral("/tree.tsv");
    const TsvTable t = reader.table(relative, {"key", "parent", "caption"});
    QList<DocNode> nodes;
    QHash<int, int> levelOf;
    QHash<QString, SourcePlace> captions;
    for (const TsvTable::Row& row : t.rows()) {
        const SourcePlace at{relative, row.line};
        DocNode n;
        n.place = at;
        bool okKey = false;
        bool okParent = false;
        n.key = t.value(row, "key").toInt(&okKey);
        n.parent = t.value(row, "parent").toInt(&okParent);
        if (!okKey || n.key <= 0) fail(at, QStringLiteral("the key must be a positive number"));
        if (!okParent || n.parent < 0) fail(at, QStringLiteral("the parent must be 0 or a key"));
        if (levelOf.contains(n.key)) fail(at, QStringLiteral("the key %1 is used twice").arg(n.key));
        if (n.parent != 0 && !levelOf.contains(n.parent))
            fail(at, QStringLiteral("the parent %1 is not a key of an earlier row").arg(n.parent));
        n.level = n.parent == 0 ? 0 : levelOf[n.parent] + 1;
        levelOf.insert(n.key, n.level);
        n.caption = required(t, row, at, "caption", "caption");
        // The program looks pages up by caption placed between quotes.
        if (n.caption.contains('\'')) fail(at, QStringLiteral("a caption must not contain a single quote"));
        if (captions.contains(n.caption))
            fail(at, QStringLiteral("duplicate caption \"%1\" (already at %2)")
                         .arg(n.caption, captions[n.caption].text()));
        captions.insert(n.caption, at);
        const QString page = folder + QStringLiteral("/pages/%1.html").arg(n.key);
        if (reader.exists(page)) n.html = reader.text(page, at);
        nodes.append(n);
    }
    const QDir pages(reader.path(folder + QStringLiteral("/pages")));
    for (const QString& f : pages.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        bool ok = false;
        const int key = QFileInfo(f).completeBaseName().toInt(&ok);
        if (!ok || !levelOf.contains(key))
            warnings << QStringLiteral("%1/pages/%2: no tree row has this key").arg(folder, f);
    }
    return nodes;
}

}  // namespace

int CourseBook::itemCount() const {
    int n = 0;
    for (const CourseUnit& u : units)
        for (const CourseLesson& l : u.lessons) n += int(l.items.size());
    return n;
}

const QStringList& phoneticSymbolKeys() {
    static const QStringList keys = {"i:", "E:", "R:", "U:", "B:", "i",  "E",  "R",  "U", "Q",  "e",  "A",
                                     "ei", "ai", "Ri", "EU", "BU", "iE", "ZE", "UE", "p", "t",  "k",  "f",
                                     "s",  "W",  "F",  "h",  "tF", "tr", "ts", "b",  "d", "g",  "v",  "z",
                                     "T",  "V",  "m",  "n",  "N",  "l",  "r",  "w",  "j", "dV", "dr", "dz"};
    return keys;
}

const QStringList& reservedDataFiles() {
    static const QStringList files = {"m_Data.dat",   "u_Data.dat", "VoiceDB.dat", "GData.dat",
                                      "Resource.dat", "TempDB.dat", "QvCuVar.Dat"};
    return files;
}

CourseSource CourseSource::load(const QString& folder) {
    const SourceReader reader(folder);
    if (!QFileInfo(reader.folder()).isDir()) throw BuildError(folder, 0, QStringLiteral("is not a folder"));
    CourseSource src;
    src.folder = reader.folder();
    QSet<QString> dbFiles;
    src.wordBooks = readCatalogue(reader, QStringLiteral("words"), true, dbFiles);
    src.sentenceBooks = readCatalogue(reader, QStringLiteral("sentences"), false, dbFiles);

    // Words the English voice says otherwise than a row means: the verb of "close" or "use", British
    // -ise spellings, stresses of verbs the voice knows as nouns. Each (word, part of speech) gets
    // the phones it reads instead, in every book; a row's own phones column comes first.
    if (const QString rel = QStringLiteral("voice/word_phones.tsv"); reader.exists(rel)) {
        const TsvTable t = reader.table(rel, {"word", "pos", "phones"});
        static const QRegularExpression phoneList(QStringLiteral("^[a-z]+[0-2]?( [a-z]+[0-2]?)*$"));
        QHash<QString, QString> phones;
        for (const TsvTable::Row& row : t.rows()) {
            const SourcePlace at{rel, row.line};
            const QString key =
                required(t, row, at, "word", "word") + '\t' + required(t, row, at, "pos", "part of speech");
            const QString p = required(t, row, at, "phones", "phones");
            if (!phoneList.match(p).hasMatch())
                fail(at, QStringLiteral(
                             "the phones \"%1\" must be phone names with stress digits, such as \"l ih1 v\"")
                             .arg(p));
            if (phones.contains(key)) fail(at, QStringLiteral("the word is listed twice"));
            phones.insert(key, p);
        }
        for (CourseBook& b : src.wordBooks)
            for (CourseUnit& u : b.units)
                for (CourseLesson& l : u.lessons)
                    for (CourseItem& item : l.items)
                        if (item.phones.isEmpty())
                            item.phones = phones.value(item.foreign + '\t' + item.partOfSpeech);
    }

    if (const QString rel = QStringLiteral("words/inflections.tsv"); reader.exists(rel))
        attachWordForms(reader.table(rel, {"word", "pos", "kind", "form"}), rel, src.wordBooks);

    {
        const QString rel = QStringLiteral("voice/letters.tsv");
        const TsvTable t = reader.table(rel, {"letter", "name_ipa", "speak"});
        QSet<QString> seen;
        for (const TsvTable::Row& row : t.rows()) {
            const SourcePlace at{rel, row.line};
            Letter l{at,
                     required(t, row, at, "letter", "letter"),
                     t.value(row, "name_ipa"),
                     t.value(row, "speak"),
                     {}};
            if (l.letter.size() != 1 || l.letter[0] < 'A' || l.letter[0] > 'Z')
                fail(at, QStringLiteral("\"%1\" is not a capital letter A..Z").arg(l.letter));
            if (seen.contains(l.letter))
                fail(at, QStringLiteral("the letter %1 is listed twice").arg(l.letter));
            seen.insert(l.letter);
            if (l.speak.isEmpty()) l.speak = l.letter;
            l.audio = audioFile(t, row, at, "audio");
            src.letters.append(l);
        }
        if (src.letters.size() != 26) fail({rel, 0}, QStringLiteral("must list the 26 letters"));
    }
    {
        const QString rel = QStringLiteral("voice/phonetic.tsv");
        const TsvTable t = reader.table(rel, {"key", "group", "ipa", "speak_hint", "rules_file"});
        QSet<QString> seen;
        for (const TsvTable::Row& row : t.rows()) {
            const SourcePlace at{rel, row.line};
            PhoneticSymbol s;
            s.place = at;
            s.key = required(t, row, at, "key", "symbol key");
            if (!phoneticSymbolKeys().contains(s.key))
                fail(at, QStringLiteral("\"%1\" is not one of the 48 symbol keys").arg(s.key));
            if (seen.contains(s.key))
                fail(at, QStringLiteral("the symbol \"%1\" is listed twice").arg(s.key));
            seen.insert(s.key);
            s.group = t.value(row, "group");
            s.ipa = required(t, row, at, "ipa", "IPA symbol");
            s.speakHint = t.value(row, "speak_hint");
            s.rulesHtml = reader.text(
                QStringLiteral("voice/phonetic_rules/") + required(t, row, at, "rules_file", "rules file"),
                at);
            s.audio = audioFile(t, row, at, "audio");
            src.symbols.append(s);
        }
        for (const QString& key : phoneticSymbolKeys())
            if (!seen.contains(key)) fail({rel, 0}, QStringLiteral("the symbol \"%1\" is missing").arg(key));
    }
    {
        const QString rel = QStringLiteral("voice/word_samples.tsv");
        const TsvTable t = reader.table(rel, {"key", "word", "meaning"});
        for (const TsvTable::Row& row : t.rows()) {
            const SourcePlace at{rel, row.line};
            WordSample w{at,
                         required(t, row, at, "key", "symbol key"),
                         required(t, row, at, "word", "word"),
                         required(t, row, at, "meaning", "meaning"),
                         {}};
            if (!phoneticSymbolKeys().contains(w.key))
                fail(at, QStringLiteral("\"%1\" is not one of the 48 symbol keys").arg(w.key));
            w.audio = audioFile(t, row, at, "audio");
            src.samples.append(w);
        }
    }
    {
        const QString rel = QStringLiteral("voice/samples.tsv");
        const TsvTable t = reader.table(rel, {"name", "lang", "text"});
        for (const TsvTable::Row& row : t.rows()) {
            const SourcePlace at{rel, row.line};
            const QString name = required(t, row, at, "name", "name");
            const QString lang = required(t, row, at, "lang", "language");
            if (lang != QLatin1String("en") && lang != QLatin1String("zh"))
                fail(at, QStringLiteral("the language must be en or zh"));
            const SampleText sample{at, required(t, row, at, "text", "text"), lang == QLatin1String("zh")};
            if (name == QLatin1String("Eng"))
                src.englishSample = sample;
            else if (name == QLatin1String("Chi"))
                src.chineseSample = sample;
            else
                fail(at, QStringLiteral("the name must be Eng or Chi"));
        }
        if (src.englishSample.text.isEmpty() || src.chineseSample.text.isEmpty())
            fail({rel, 0}, QStringLiteral("must give the texts of Eng and Chi"));
    }
    src.pronunciation = readDocTree(reader, QStringLiteral("docs/pronunciation"), src.warnings);
    src.grammar = readDocTree(reader, QStringLiteral("docs/grammar"), src.warnings);

    const QString helpDir = reader.path(QStringLiteral("help"));
    if (!QFile::exists(helpDir + QStringLiteral("/Main.htm")))
        fail({QStringLiteral("help/Main.htm"), 0}, QStringLiteral("is missing"));
    QDirIterator it(helpDir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        src.help.append({QDir(helpDir).relativeFilePath(path), path});
    }
    std::sort(src.help.begin(), src.help.end(),
              [](const HelpFile& a, const HelpFile& b) { return a.relativePath < b.relativePath; });
    return src;
}

void CourseSource::limitForFixture() {
    auto trim = [](QList<CourseBook>& books, int bookCount, int lessonCount, int itemCount) {
        books = books.mid(0, bookCount);
        for (CourseBook& b : books) {
            b.units = b.units.mid(0, 1);
            for (CourseUnit& u : b.units) {
                u.lessons = u.lessons.mid(0, lessonCount);
                for (CourseLesson& l : u.lessons) l.items = l.items.mid(0, itemCount);
            }
        }
    };
    trim(wordBooks, 2, 2, 16);
    trim(sentenceBooks, 1, 2, 6);
    QList<WordSample> one;
    QSet<QString> keys;
    for (const WordSample& w : samples)
        if (!keys.contains(w.key)) {
            keys.insert(w.key);
            one.append(w);
        }
    samples = one;
}

}  // namespace qv::tools
