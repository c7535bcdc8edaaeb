#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include "data/cipher.h"
#include "data/data_fixtures.h"
#include "data/database.h"
#include "data/query.h"
#include "data/session.h"
#include "lesson/word_book_index.h"

namespace qv::test {

// One word of a fixture word book, stored as the shipped books store it (word and meaning
// enciphered under the word field key).
struct BookRow {
    QString word, phonetic, partOfSpeech, meaning;
};
struct FixtureWordBook {
    QString fileName;  // in the data folder; a file that is not a database stands for a damaged book
    QList<BookRow> rows;
    bool damaged = false;
    QString book{};  // the catalogue's name of it; the file name when empty
};

inline const QByteArray kBooksPassword = QByteArrayLiteral("word books of the tests");
inline const QByteArray kBooksWordKey = QByteArrayLiteral("word key of the tests");

// The catalogue "m_Data.dat" in dataFolder listing the books in order, and the books' files.
inline lesson::WordBookSources MakeWordBooks(const QString& dataFolder, const QList<FixtureWordBook>& books,
                                             const QByteArray& password = kBooksPassword,
                                             const QByteArray& wordKey = kBooksWordKey) {
    QDir().mkpath(dataFolder);
    const QString menu = QDir(dataFolder).filePath(QStringLiteral("m_Data.dat"));
    makeDatabase(menu, password,
                 QStringLiteral(
                     "create table TB_cBook (ID AUTOINC, Book WideString(50), DBFileName WideString(50));"));
    data::Session session;
    data::Database& m = session.database(QStringLiteral("Menu"));
    m.setFileName(menu);
    m.setPassword(password);
    for (const FixtureWordBook& book : books) {
        data::Query c(session);
        c.setDatabaseName(QStringLiteral("Menu"));
        c.setSqlText(QStringLiteral("insert into TB_cBook (Book, DBFileName) values (:b, :f)"));
        c.setParam(QStringLiteral("b"), book.book.isEmpty() ? book.fileName : book.book);
        c.setParam(QStringLiteral("f"), book.fileName);
        c.execSql();
        const QString path = QDir(dataFolder).filePath(book.fileName);
        if (book.damaged) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(4096, 'x'));
            continue;
        }
        makeDatabase(path, password,
                     QStringLiteral(
                         "create table TB_Word (ID AUTOINC, DanCi WideString(200), YinBiao WideString(200), "
                         "CiXing WideString(10), CiYi WideString(200), Sound_Qv BLOB, Sound_Chi BLOB, "
                         "Lesson WideString(50), Unit WideString(50), Book WideString(50));"));
        data::Database& b = session.database(QStringLiteral("Book"));
        b.close();
        b.setFileName(path);
        b.setPassword(password);
        for (const BookRow& r : book.rows) {
            data::Query q(session);
            q.setDatabaseName(QStringLiteral("Book"));
            q.setSqlText(
                QStringLiteral("insert into TB_Word (DanCi, YinBiao, CiXing, CiYi) values (:d, :y, :x, :c)"));
            q.setParam(QStringLiteral("d"), data::EncipherForeign(r.word, wordKey));
            q.setParam(QStringLiteral("y"), r.phonetic.isEmpty() ? QVariant() : QVariant(r.phonetic));
            q.setParam(QStringLiteral("x"), r.partOfSpeech);
            q.setParam(QStringLiteral("c"), data::EncipherChinese(r.meaning, wordKey));
            q.execSql();
        }
        b.close();
    }
    m.close();
    lesson::WordBookSources sources;
    sources.menuData = {menu, password};
    sources.dataFolder = dataFolder;
    sources.bookPassword = password;
    sources.wordKey = wordKey;
    return sources;
}

// Two books that disagree: the first has "china" (porcelain) and "read" without a phonetic, the
// second "China" (the country) and "read" with one; both have "apple", the same meaning.
inline QList<FixtureWordBook> DisagreeingBooks() {
    return {{QStringLiteral("w_a.dat"),
             {{"apple", "ˈæpl", "n.", "苹果"},
              {"china", "ˈtʃaɪnə", "n.", "瓷器"},
              {"read", "", "v.", "读"},
              {"look after", "lʊk ˈɑːftə", "v.", "照顾"},
              {"colour", "ˈkʌlə", "n.", "颜色"}}},
            {QStringLiteral("w_b.dat"),
             {{"China", "ˈtʃaɪnə", "n.", "中国"},
              {"apple", "ˈæpl", "n.", "苹果"},
              {"read", "riːd", "n.", "阅读"}}}};
}

}  // namespace qv::test
