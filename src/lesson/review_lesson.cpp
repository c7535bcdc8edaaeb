#include "review_lesson.h"

#include <QFileInfo>
#include <QHash>
#include <QVariant>

#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "data/database.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "data/session.h"
#include "lesson/learning_record.h"
#include "lesson/word_accents.h"
#include "lesson/word_lesson.h"
#include "platform/program_folder.h"

namespace qv::lesson {

namespace {

// The review reads each book through this connection, never through the module's Word_Data.
constexpr const char* kReviewBook = "Review_Book";

const char* const kColumns[] = {"DanCi",     "YinBiao", "CiXing", "CiYi", "Sound_Qv",
                                "Sound_Chi", "Lesson",  "Unit",   "Book"};
constexpr int kColumnCount = int(std::size(kColumns));

QHash<QString, QString> bookFiles(data::Session& session, const ProgramFolder& folder) {
    QHash<QString, QString> files;
    data::Query q(session);
    q.setDatabaseName(QString::fromLatin1(data::kMenuData));
    q.addSql(QStringLiteral("select Book, DBFileName"));
    q.addSql(QStringLiteral("From TB_cBook"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString file = q.fieldByName(QStringLiteral("DBFileName")).asString();
        if (!data::isBookFileName(file)) continue;
        const QString path = folder.path(QStringLiteral("data\\") + file);
        if (QFileInfo(path).isFile()) files.insert(q.fieldByName(QStringLiteral("Book")).asString(), path);
    }
    return files;
}

}  // namespace

QSet<QString> ReadableWordBooks(data::Session& session, const ProgramFolder& folder) {
    const QHash<QString, QString> files = bookFiles(session, folder);
    return QSet<QString>(files.keyBegin(), files.keyEnd());
}

void AddBookAccents(data::Session& session, const ProgramFolder& folder, const data::CipherKeys& keys,
                    const QHash<QString, QSet<QString>>& lessonsByBook, WordAccents& accents) {
    const QHash<QString, QString> files = bookFiles(session, folder);
    const QString connection = QString::fromLatin1(kReviewBook);
    data::Database& db = session.database(connection);
    for (auto book = lessonsByBook.cbegin(); book != lessonsByBook.cend(); ++book) {
        const QString path = files.value(book.key());
        if (path.isEmpty()) continue;
        db.close();
        db.setFileName(path);
        db.setPassword(keys.databasePassword());
        // WordAccents::add reports a book it cannot read and adds nothing of it.
        for (const QString& lesson : *book) accents.add(session, connection, lesson, keys.wordFieldKey());
    }
    db.close();
}

QStringList FillReviewTable(data::Session& session, const ProgramFolder& folder, const data::CipherKeys& keys,
                            data::Query& work, const QList<DueItem>& due, const QString& table,
                            WordAccents* accents) {
    // What to look for, book by book and lesson by lesson.
    QHash<QString, QHash<QString, QSet<QString>>> wanted;
    for (const DueItem& d : due) wanted[d.book][d.lesson].insert(d.item);

    const QHash<QString, QString> files = bookFiles(session, folder);
    const QByteArray wordKey = keys.wordFieldKey();
    const QString connection = QString::fromLatin1(kReviewBook);
    data::Database& db = session.database(connection);
    QHash<QString, QVector<QVariant>> found;  // item key -> plain field values
    for (auto book = wanted.cbegin(); book != wanted.cend(); ++book) {
        const QString path = files.value(book.key());
        if (path.isEmpty()) continue;
        db.close();
        db.setFileName(path);
        db.setPassword(keys.databasePassword());
        for (auto lesson = book->cbegin(); lesson != book->cend(); ++lesson) {
            try {
                data::Query q(session);
                q.setDatabaseName(connection);
                q.addSql(QStringLiteral("select *"));
                q.addSql(QStringLiteral("From TB_Word"));
                q.addSql(QStringLiteral("Where Lesson=:dept1"));
                q.setParam(QStringLiteral("dept1"), lesson.key());
                q.open();
                for (q.first(); !q.eof(); q.next()) {
                    const data::Field danCi = q.fieldByName(QStringLiteral("DanCi"));
                    if (danCi.isNull()) continue;
                    const QString word = data::DecipherForeign(danCi.asString(), wordKey);
                    const QString key = ItemKey(word);
                    if (!lesson->contains(key) || found.contains(key)) continue;
                    QVector<QVariant> values(kColumnCount);
                    for (int c = 0; c < kColumnCount; ++c)
                        values[c] = q.fieldByName(QLatin1String(kColumns[c])).value();
                    values[0] = word;
                    if (values[3].isValid()) values[3] = data::DecipherChinese(values[3].toString(), wordKey);
                    found.insert(key, values);
                }
            } catch (const data::DbError& e) {
                // A damaged or changed book leaves its words out of today's review.
                qWarning("Today's review, book %s: %s", qPrintable(book.key()), qPrintable(e.message()));
            }
        }
    }
    db.close();
    if (accents) {
        QHash<QString, QSet<QString>> lessons;
        for (auto book = wanted.cbegin(); book != wanted.cend(); ++book)
            lessons.insert(book.key(), QSet<QString>(book->keyBegin(), book->keyEnd()));
        AddBookAccents(session, folder, keys, lessons, *accents);
    }

    QStringList loaded;
    QList<const QVector<QVariant>*> rows;
    for (const DueItem& d : due)
        if (const auto it = found.constFind(d.item); it != found.cend() && !loaded.contains(d.item)) {
            loaded << d.item;
            rows << &*it;
        }
    RebuildWorkTable(work, WordTableScript(table), int(rows.size()), [&](int row, data::Query& to) {
        const QVector<QVariant>& values = *rows[row];
        for (int c = 0; c < kColumnCount; ++c)
            if (values[c].isValid()) to.fieldByName(QLatin1String(kColumns[c])).setValue(values[c]);
        to.fieldByName(QStringLiteral("GD_Flag")).setAsString(QStringLiteral("0"));
    });
    return loaded;
}

}  // namespace qv::lesson
