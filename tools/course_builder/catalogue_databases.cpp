#include "book_levels.h"
#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "data/transaction.h"
#include "data/word_accent_table.h"
#include "database_file.h"
#include "recordings.h"
#include "shipped_databases.h"
#include "word_forms.h"

namespace qv::tools {

QString catalogueSchema(BookKind kind) {
    return QStringLiteral(
               "Create table TB_%1Book(ID AUTOINC, Book WideString(50), DBFileName WideString(100));"
               "Create table TB_%1Unit(ID AUTOINC, Book WideString(50), Unit WideString(50));"
               "Create table TB_%1Lesson(ID AUTOINC, Unit WideString(50), Lesson WideString(50));"
               "Create index IX_%1Unit_Book on TB_%1Unit(Book);"
               "Create index IX_%1Lesson_Unit on TB_%1Lesson(Unit);")
        .arg(kind == BookKind::Words ? QLatin1Char('c') : QLatin1Char('j'));
}

namespace {

// The two kinds of book differ only in their table, which fields hold the two texts, a word's
// phonetic transcription and part of speech, and the field key.
struct BookFields {
    QString table;
    QString foreign;
    QString chinese;
    bool words;
};

BookFields fieldsOf(BookKind kind) {
    if (kind == BookKind::Words)
        return {QStringLiteral("TB_Word"), QStringLiteral("DanCi"), QStringLiteral("CiYi"), true};
    return {QStringLiteral("TB_Sentence"), QStringLiteral("JuZi"), QStringLiteral("JuYi"), false};
}

void writeCatalogue(DatabaseFile& db, BookKind kind, const QList<CourseBook>& books, const QString& userBook,
                    const QString& userUnit, const QString& userLesson) {
    db.script(catalogueSchema(kind));
    const QString letter = kind == BookKind::Words ? QStringLiteral("c") : QStringLiteral("j");
    const QString bookTable = "TB_" + letter + "Book";
    const QString unitTable = "TB_" + letter + "Unit";
    const QString lessonTable = "TB_" + letter + "Lesson";
    for (const CourseBook& b : books) {
        db.insert(bookTable, {{"Book", b.name}, {"DBFileName", b.dbFile}});
        for (const CourseUnit& u : b.units) {
            db.insert(unitTable, {{"Book", b.name}, {"Unit", u.name}});
            for (const CourseLesson& l : u.lessons)
                db.insert(lessonTable, {{"Unit", u.name}, {"Lesson", l.name}});
        }
    }
    // The user library's row: choosing one of its lessons points the book connection at u_Data.dat,
    // whose own tables then list the units and groups. Its first unit is mirrored here.
    db.insert(bookTable, {{"Book", userBook}, {"DBFileName", QString::fromLatin1(kUserDataFile)}});
    db.insert(unitTable, {{"Book", userBook}, {"Unit", userUnit}});
    db.insert(lessonTable, {{"Unit", userUnit}, {"Lesson", userLesson}});
}

}  // namespace

QString bookSchema(BookKind kind) {
    const BookFields f = fieldsOf(kind);
    const QString wordColumns =
        f.words ? QStringLiteral(" YinBiao WideString(200), CiXing WideString(10),") : QString();
    return QStringLiteral(
               "Create table %1(ID AUTOINC, %2 Memo,%3 %4 Memo, Sound_Qv BLOB, Sound_Chi BLOB,"
               " Lesson WideString(50), Unit WideString(50), Book WideString(50));"
               "Create index IX_%5_Lesson on %1(Lesson);")
        .arg(f.table, f.foreign, wordColumns, f.chinese, f.table.mid(3));
}

QString exampleSchema() {
    return QStringLiteral(
        "Create table TB_WordExample(ID AUTOINC, Lesson WideString(50), DanCi Memo, LiJu Memo, LiJuYi Memo,"
        " Sound_LiJu BLOB);"
        "Create index IX_WordExample_Lesson on TB_WordExample(Lesson);");
}

QString accentSchema() {
    return data::WordAccentSchema();
}

void writeMenuDatabase(const QString& path, const CourseSource& source, const data::CipherKeys& keys) {
    DatabaseFile db(path, keys.databasePassword());
    data::Transaction tx(db.database());
    writeCatalogue(db, BookKind::Words, source.wordBooks, QString::fromUtf8(kUserWordBook),
                   QString::fromUtf8(kUserWordUnit), QString::fromUtf8(kUserWordLesson));
    writeBookLevels(db, source.wordBooks);
    writeCatalogue(db, BookKind::Sentences, source.sentenceBooks, QString::fromUtf8(kUserSentenceBook),
                   QString::fromUtf8(kUserSentenceUnit), QString::fromUtf8(kUserSentenceLesson));
    tx.commit();
}

void writeBook(const QString& path, const CourseBook& book, BookKind kind, ClipSet& clips,
               const data::CipherKeys& keys) {
    const BookFields f = fieldsOf(kind);
    DatabaseFile db(path, keys.databasePassword());
    db.script(bookSchema(kind));
    const QByteArray key = f.words ? keys.wordFieldKey() : keys.sentenceFieldKey();
    data::Transaction tx(db.database());
    QList<DatabaseFile::Values> examples, accents;
    for (const CourseUnit& u : book.units)
        for (const CourseLesson& l : u.lessons)
            for (const CourseItem& item : l.items) {
                const ItemClips ids = itemClips(clips, item);
                DatabaseFile::Values values = {{f.foreign, data::EncipherForeign(item.foreign, key)}};
                if (f.words)
                    values.insert(values.end(), {{"YinBiao", item.phonetic}, {"CiXing", item.partOfSpeech}});
                values.insert(values.end(), {{f.chinese, data::EncipherChinese(item.chinese, key)},
                                             {"Sound_Qv", clips.bytes(ids.foreign)},
                                             {"Sound_Chi", clips.bytes(ids.chinese)},
                                             {"Lesson", l.name},
                                             {"Unit", u.name},
                                             {"Book", book.name}});
                db.insert(f.table, values);
                if (!item.example.isEmpty())
                    examples.append({{"Lesson", l.name},
                                     {"DanCi", data::EncipherForeign(item.foreign, key)},
                                     {"LiJu", data::EncipherForeign(item.example, key)},
                                     {"LiJuYi", data::EncipherChinese(item.exampleChinese, key)},
                                     {"Sound_LiJu", clips.bytes(ids.example)}});
                const QString american = f.words ? americanIpaOf(clips.synth(), item) : QString();
                if (!american.isEmpty() || ids.british >= 0) {
                    DatabaseFile::Values accent = {{"Lesson", l.name},
                                                   {"DanCi", data::EncipherForeign(item.foreign, key)},
                                                   {"MeiYin", data::EncipherText(american.toUtf8(), key)}};
                    if (ids.british >= 0) accent.push_back({"Sound_Ying", clips.bytes(ids.british)});
                    accents.append(accent);
                }
            }
    // Examples live in a table of their own, so TB_Word keeps the columns every reader of a word
    // book (and the user library, which has no examples) expects.
    if (!examples.isEmpty()) {
        db.script(exampleSchema());
        for (const DatabaseFile::Values& v : examples) db.insert(QStringLiteral("TB_WordExample"), v);
    }
    // The same for each word's two accents: the American transcription of its clip and its
    // British clip.
    if (!accents.isEmpty()) {
        db.script(accentSchema());
        for (const DatabaseFile::Values& v : accents) db.insert(QStringLiteral("TB_WordAccent"), v);
    }
    if (f.words) writeWordForms(db, book, key);
    tx.commit();
}

}  // namespace qv::tools
