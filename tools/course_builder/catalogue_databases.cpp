#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "data/transaction.h"
#include "database_file.h"
#include "recordings.h"
#include "shipped_databases.h"

namespace qv::tools {

namespace {

const QString kCatalogueSchema = QStringLiteral(
    "Create table TB_%1Book(ID AUTOINC, Book WideString(50), DBFileName WideString(100));"
    "Create table TB_%1Unit(ID AUTOINC, Book WideString(50), Unit WideString(50));"
    "Create table TB_%1Lesson(ID AUTOINC, Unit WideString(50), Lesson WideString(50));"
    "Create index IX_%1Unit_Book on TB_%1Unit(Book);"
    "Create index IX_%1Lesson_Unit on TB_%1Lesson(Unit);");

void writeCatalogue(DatabaseFile& db, const QString& letter, const QList<CourseBook>& books,
                    const QString& userBook, const QString& userUnit, const QString& userLesson) {
    db.script(kCatalogueSchema.arg(letter));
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

void writeMenuDatabase(const QString& path, const CourseSource& source, const data::CipherKeys& keys) {
    DatabaseFile db(path, keys.databasePassword());
    data::Transaction tx(db.database());
    writeCatalogue(db, "c", source.wordBooks, QString::fromUtf8(kUserWordBook),
                   QString::fromUtf8(kUserWordUnit), QString::fromUtf8(kUserWordLesson));
    writeCatalogue(db, "j", source.sentenceBooks, QString::fromUtf8(kUserSentenceBook),
                   QString::fromUtf8(kUserSentenceUnit), QString::fromUtf8(kUserSentenceLesson));
    tx.commit();
}

void writeWordBook(const QString& path, const CourseBook& book, ClipSet& clips,
                   const data::CipherKeys& keys) {
    DatabaseFile db(path, keys.databasePassword());
    db.script(QStringLiteral(
        "Create table TB_Word(ID AUTOINC, DanCi Memo, YinBiao WideString(200), CiXing WideString(10), CiYi "
        "Memo,"
        " Sound_Qv BLOB, Sound_Chi BLOB, Lesson WideString(50), Unit WideString(50), Book WideString(50));"
        "Create index IX_Word_Lesson on TB_Word(Lesson);"));
    const QByteArray key = keys.wordFieldKey();
    data::Transaction tx(db.database());
    for (const CourseUnit& u : book.units)
        for (const CourseLesson& l : u.lessons)
            for (const CourseItem& w : l.items) {
                const ItemClips ids = itemClips(clips, w);
                db.insert("TB_Word", {{"DanCi", data::EncipherForeign(w.foreign, key)},
                                      {"YinBiao", w.phonetic},
                                      {"CiXing", w.partOfSpeech},
                                      {"CiYi", data::EncipherChinese(w.chinese, key)},
                                      {"Sound_Qv", clips.bytes(ids.foreign)},
                                      {"Sound_Chi", clips.bytes(ids.chinese)},
                                      {"Lesson", l.name},
                                      {"Unit", u.name},
                                      {"Book", book.name}});
            }
    tx.commit();
}

void writeSentenceBook(const QString& path, const CourseBook& book, ClipSet& clips,
                       const data::CipherKeys& keys) {
    DatabaseFile db(path, keys.databasePassword());
    db.script(QStringLiteral(
        "Create table TB_Sentence(ID AUTOINC, JuZi Memo, JuYi Memo, Sound_Qv BLOB, Sound_Chi BLOB,"
        " Lesson WideString(50), Unit WideString(50), Book WideString(50));"
        "Create index IX_Sentence_Lesson on TB_Sentence(Lesson);"));
    const QByteArray key = keys.sentenceFieldKey();
    data::Transaction tx(db.database());
    for (const CourseUnit& u : book.units)
        for (const CourseLesson& l : u.lessons)
            for (const CourseItem& s : l.items) {
                const ItemClips ids = itemClips(clips, s);
                db.insert("TB_Sentence", {{"JuZi", data::EncipherForeign(s.foreign, key)},
                                          {"JuYi", data::EncipherChinese(s.chinese, key)},
                                          {"Sound_Qv", clips.bytes(ids.foreign)},
                                          {"Sound_Chi", clips.bytes(ids.chinese)},
                                          {"Lesson", l.name},
                                          {"Unit", u.name},
                                          {"Book", book.name}});
            }
    tx.commit();
}

}  // namespace qv::tools
