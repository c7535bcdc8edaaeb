/*
 * Writes the smaller databases of the program folder, one function per file. The writers share a
 * pattern: open a DatabaseFile with a password, create the tables with one script, then insert
 * rows in source order. Where there are many rows, a transaction opens after the script and is
 * committed as the last step, so an exception on the way skips the commit. Page texts pass through
 * htmlDocument first, so that what is stored is a whole HTML document.
 */
#include "data/cipher_keys.h"
#include "data/transaction.h"
#include "database_file.h"
#include "recordings.h"
#include "shipped_databases.h"

namespace qv::tools {

// Text that already starts with an html or doctype tag, in any letter case, is returned trimmed
// but otherwise unchanged. Anything else is treated as a fragment and wrapped, so "<p>a</p>"
// becomes the body of a new page that declares UTF-8. Empty input gives a page with an empty body.
QString htmlDocument(const QString& html) {
    const QString trimmed = html.trimmed();
    if (trimmed.startsWith(QLatin1String("<html"), Qt::CaseInsensitive) ||
        trimmed.startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive))
        return trimmed;
    // The text goes in through a single arg call, which does not scan inserted text again, so a
    // "%1" or "%2" inside a lesson survives.
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body>\n%1\n</body></html>")
        .arg(trimmed);
}

// Fills three tables that each end in a Sound column. For each item, a helper picks its clip from
// the set and clips.bytes supplies the sound that is stored.
void writeVoiceDatabase(const QString& path, const CourseSource& source, ClipSet& clips,
                        const data::CipherKeys& keys) {
    DatabaseFile db(path, keys.databasePassword());
    // The column names here must match the names used in the inserts below; change both together.
    db.script(QStringLiteral(
        "Create table EnglishLetter(ID AUTOINC, Letter WideString(10), Sound BLOB);"
        "Create table Phonetic(ID AUTOINC, YinBiao WideString(10), FaYinGuiZhe Memo, Sound BLOB);"
        "Create table WordSample(ID AUTOINC, YinBiao WideString(10), DanCi WideString(200), CiYi "
        "WideString(200),"
        " Sound BLOB);"));
    data::Transaction tx(db.database());
    for (const Letter& l : source.letters)
        db.insert("EnglishLetter", {{"Letter", l.letter}, {"Sound", clips.bytes(letterClip(clips, l))}});
    for (const PhoneticSymbol& s : source.symbols)
        db.insert("Phonetic", {{"YinBiao", s.key},
                               {"FaYinGuiZhe", htmlDocument(s.rulesHtml)},
                               {"Sound", clips.bytes(symbolClip(clips, s))}});
    for (const WordSample& w : source.samples)
        db.insert("WordSample", {{"YinBiao", w.key},
                                 {"DanCi", w.word},
                                 {"CiYi", w.meaning},
                                 {"Sound", clips.bytes(sampleClip(clips, w))}});
    tx.commit();
}

// Stores two books, each as a tree table for the outline and a data table for the pages.
void writeGrammarDatabase(const QString& path, const CourseSource& source, const data::CipherKeys& keys) {
    DatabaseFile db(path, keys.databasePassword());
    db.script(QStringLiteral(
        "Create table Introduction_TV(ID AUTOINC, Key Integer, Parent Integer, List WideString(100));"
        "Create table Introduction_Data(ID AUTOINC, Title WideString(100), Data Memo);"
        "Create table QvSpanish_TV(ID AUTOINC, Key Integer, Parent Integer, List WideString(100));"
        "Create table NewJapaneseCJ_Data(ID AUTOINC, Title WideString(100), Data Memo);"));
    data::Transaction tx(db.database());
    // Each node gets a tree row, but only a node with text gets a data row, so a bare chapter
    // heading appears in the outline alone. The data row has no Key; its Title, equal to the
    // caption, is what ties it to the tree.
    auto writeBook = [&db](const QList<DocNode>& nodes, const QString& treeTable, const QString& dataTable) {
        for (const DocNode& n : nodes) {
            db.insert(treeTable, {{"Key", n.key}, {"Parent", n.parent}, {"List", n.caption}});
            if (!n.html.isEmpty())
                db.insert(dataTable, {{"Title", n.caption}, {"Data", htmlDocument(n.html)}});
        }
    };
    // The table pairs are fixed here, and the second pair has unlike prefixes, so one name can't
    // be worked out from the other.
    writeBook(source.pronunciation, "Introduction_TV", "Introduction_Data");
    writeBook(source.grammar, "QvSpanish_TV", "NewJapaneseCJ_Data");
    tx.commit();
}

// Each list goes into its own table in list order, so reordering a list changes which ID an image
// gets.
void writeResourceDatabase(const QString& path, const QList<QByteArray>& icons,
                           const QList<QByteArray>& pictures, const data::CipherKeys& keys) {
    DatabaseFile db(path, keys.databasePassword());
    db.script(
        QStringLiteral("Create table ICO(ID AUTOINC, ICO BLOB); Create table PIC(ID AUTOINC, PIC BLOB);"));
    data::Transaction tx(db.database());
    for (const QByteArray& icon : icons) db.insert("ICO", {{"ICO", icon}});
    for (const QByteArray& picture : pictures) db.insert("PIC", {{"PIC", picture}});
    tx.commit();
}

// Prepares the tables for the user's own words and sentences. TB_Word and TB_Sentence start empty;
// only one book, unit and lesson are entered for each kind.
void writeUserDatabase(const QString& path, const data::CipherKeys& keys) {
    DatabaseFile db(path, keys.databasePassword());
    db.script(QStringLiteral(
        "Create table TB_cUnit(ID AUTOINC, Book WideString(50), Unit WideString(50));"
        "Create table TB_cLesson(ID AUTOINC, Book WideString(50), Unit WideString(50), Lesson "
        "WideString(50));"
        "Create table TB_Word(ID AUTOINC, DanCi Memo, YinBiao WideString(200), CiXing WideString(10), CiYi "
        "Memo,"
        " Sound_Qv BLOB, Sound_Chi BLOB, Lesson WideString(50), Unit WideString(50), Book WideString(50));"
        "Create table TB_jUnit(ID AUTOINC, Book WideString(50), Unit WideString(50));"
        "Create table TB_jLesson(ID AUTOINC, Book WideString(50), Unit WideString(50), Lesson "
        "WideString(50));"
        "Create table TB_Sentence(ID AUTOINC, JuZi Memo, JuYi Memo, Sound_Qv BLOB, Sound_Chi BLOB,"
        " Lesson WideString(50), Unit WideString(50), Book WideString(50));"
        "Create index IX_UserWord_Lesson on TB_Word(Lesson);"
        "Create index IX_UserSentence_Lesson on TB_Sentence(Lesson);"));
    data::Transaction tx(db.database());
    // The levels are tied together by their texts, not by IDs. The same book and unit strings must
    // therefore go into the unit row and the lesson row.
    const QString wordBook = QString::fromUtf8(kUserWordBook);
    const QString sentenceBook = QString::fromUtf8(kUserSentenceBook);
    db.insert("TB_cUnit", {{"Book", wordBook}, {"Unit", QString::fromUtf8(kUserWordUnit)}});
    db.insert("TB_cLesson", {{"Book", wordBook},
                             {"Unit", QString::fromUtf8(kUserWordUnit)},
                             {"Lesson", QString::fromUtf8(kUserWordLesson)}});
    db.insert("TB_jUnit", {{"Book", sentenceBook}, {"Unit", QString::fromUtf8(kUserSentenceUnit)}});
    db.insert("TB_jLesson", {{"Book", sentenceBook},
                             {"Unit", QString::fromUtf8(kUserSentenceUnit)},
                             {"Lesson", QString::fromUtf8(kUserSentenceLesson)}});
    tx.commit();
}

void writeTempDatabase(const QString& path) {
    // The unfinished-learning tables are made by the program when it first saves one.
    DatabaseFile db(path, QByteArray());
}

// This file is opened with configPassword, unlike the databases above, which use databasePassword.
void writeConfigDatabase(const QString& path, const data::CipherKeys& keys) {
    DatabaseFile db(path, keys.configPassword());
    db.script(QStringLiteral("Create table CuTable(ID AUTOINC, APPID WideString(100));"));
    db.insert("CuTable", {{"APPID", QString::fromLatin1("")}});
}

}  // namespace qv::tools
