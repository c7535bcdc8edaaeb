#include "course_catalogue.h"

#include <QHash>
#include <QMutexLocker>
#include <QtDebug>
#include <memory>

#include "data/database.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "data/session.h"
#include "data/sqlite_statement.h"

namespace qv {

namespace {

QList<QString> column(data::Query& q, const QString& field) {
    QList<QString> out;
    for (q.first(); !q.eof(); q.next()) out << q.fieldByName(field).asString();
    return out;
}

QList<QString> select(data::Session& session, const QString& database, const QString& table,
                      const QString& whereField, const QString& value, const QString& field) {
    data::Query q(session);
    q.setDatabaseName(database);
    q.addSql(QStringLiteral("select *"));
    q.addSql(QStringLiteral("From ") + table);
    if (!whereField.isEmpty()) {
        q.addSql(QStringLiteral("Where ") + whereField + QStringLiteral("=:dept1"));
        q.setParam(QStringLiteral("dept1"), value);
    }
    q.addSql(QStringLiteral("Order by ID"));
    q.open();
    QList<QString> out = column(q, field);
    q.close();
    return out;
}

// Entries per lesson of a user library unit, in one pass over its entries.
QHash<QString, int> lessonCounts(data::Session& session, const QString& database, const QString& itemTable,
                                 const QString& unit) {
    data::Query q(session);
    q.setDatabaseName(database);
    q.addSql(QStringLiteral("select Lesson, count(*) as N"));
    q.addSql(QStringLiteral("From ") + itemTable);
    q.addSql(QStringLiteral("Where Unit=:dept1"));
    q.addSql(QStringLiteral("Group by Lesson"));
    q.setParam(QStringLiteral("dept1"), unit);
    q.open();
    QHash<QString, int> out;
    for (q.first(); !q.eof(); q.next())
        out.insert(q.fieldByName(QStringLiteral("Lesson")).asString(),
                   q.fieldByName(QStringLiteral("N")).asInteger());
    q.close();
    return out;
}

// The units of a book and the lessons of a unit of one catalogue database, each select prepared
// once and bound again for every book and unit: a catalogue of thousands of lessons is read in as
// many steps of the engine, not as many preparations of the same text.
class CatalogueReader {
public:
    CatalogueReader(data::Database& db, bool word)
        : db_(db),
          lock_(&db.mutex()),
          units_(db.handle(), word ? QStringLiteral("select Unit from TB_cUnit where Book=?1 order by ID")
                                   : QStringLiteral("select Unit from TB_jUnit where Book=?1 order by ID")),
          lessons_(db.handle(),
                   word ? QStringLiteral("select Lesson from TB_cLesson where Unit=?1 order by ID")
                        : QStringLiteral("select Lesson from TB_jLesson where Unit=?1 order by ID")) {}

    QList<QString> units(const QString& book) { return column(units_, book); }
    QList<QString> lessons(const QString& unit) { return column(lessons_, unit); }

private:
    static QList<QString> column(data::SqliteStatement& st, const QString& value) {
        st.reset();
        st.bind(1, value);
        QList<QString> out;
        while (st.step()) out << st.value(0).toString();
        return out;
    }

    data::Database& db_;
    QMutexLocker<QRecursiveMutex> lock_;
    data::SqliteStatement units_, lessons_;
};

// Points a session's connection at the database a loader was given; opens nothing.
void useConnection(data::Session& session, const QString& name, const ConnectionInfo& info) {
    data::Database& db = session.database(name);
    db.setFileName(info.fileName);
    db.setPassword(info.password);
}

QHash<QString, QString> levelsOf(data::Session& session, const QString& database) {
    QHash<QString, QString> out;
    try {
        data::Query q(session);
        q.setDatabaseName(database);
        q.setSqlText(
            QStringLiteral("select name from sqlite_master where type='table' and name='TB_cBookLevel'"));
        q.open();
        if (q.eof()) return out;
        q.close();
        q.setSqlText(QStringLiteral("select Book, Level from TB_cBookLevel order by ID"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            out.insert(q.fieldByName(QStringLiteral("Book")).asString(),
                       q.fieldByName(QStringLiteral("Level")).asString());
    } catch (const data::DbError& e) {
        qWarning("Book levels: %s", qPrintable(e.message()));
        out.clear();
    }
    return out;
}

}  // namespace

QHash<QString, QString> ReadBookLevels(data::Session& session) {
    return levelsOf(session, QString::fromLatin1(data::kMenuData));
}

QHash<QString, QString> ReadBookLevels(const ConnectionInfo& menuData) {
    const QString menuName = QString::fromLatin1(data::kMenuData);
    data::Session session;
    useConnection(session, menuName, menuData);
    return levelsOf(session, menuName);
}

QString BookWithLevel(const QString& book, const QHash<QString, QString>& levels) {
    const QString level = levels.value(book);
    return level.isEmpty() ? book : book + QStringLiteral("（") + level + QStringLiteral("）");
}

QString UserLibraryBook(CatalogueKind kind) {
    return kind == CatalogueKind::Word ? QStringLiteral("用户词库") : QStringLiteral("用户句子");
}

QString MenuCaption(int index, const QString& name) {
    return QString::number(index + 1) + QLatin1Char('.') + name;
}

QList<CatalogueNode> BuildCatalogueTree(CatalogueKind kind, const ConnectionInfo& menuData,
                                        const ConnectionInfo& userData,
                                        const std::optional<CourseChoice>& current) {
    const bool word = kind == CatalogueKind::Word;
    const QString menuName = QString::fromLatin1(data::kMenuData);
    const QString userName = QString::fromLatin1(data::kUserData);
    data::Session session;
    useConnection(session, menuName, menuData);
    useConnection(session, userName, userData);

    QList<CatalogueNode> books;
    QList<QString> bookNames;
    try {
        bookNames = select(session, menuName, word ? QStringLiteral("TB_cBook") : QStringLiteral("TB_jBook"),
                           {}, {}, QStringLiteral("Book"));
    } catch (const data::DbError& e) {
        qWarning("Course menu: %s", qPrintable(e.message()));
        return books;
    }
    const QHash<QString, QString> levels = word ? levelsOf(session, menuName) : QHash<QString, QString>();
    // Made at the first book that needs it; a database that cannot be read fails each such book.
    std::unique_ptr<CatalogueReader> readers[2];
    for (const QString& book : bookNames) {
        CatalogueNode b{book, 1, current && current->bookName == book, {}};
        b.schoolLevel = levels.value(book);
        const bool user = book == UserLibraryBook(kind);
        const QString db = user ? userName : menuName;
        try {
            std::unique_ptr<CatalogueReader>& reader = readers[user ? 1 : 0];
            if (!reader) reader = std::make_unique<CatalogueReader>(session.database(db), word);
            for (const QString& unit : reader->units(book)) {
                CatalogueNode u{unit, 2, current && current->unitName == unit, {}};
                u.schoolLevel = b.schoolLevel;
                const QList<QString> lessons = reader->lessons(unit);
                // The course books keep their words in files of their own; the counts shown are
                // the user library's.
                const QHash<QString, int> counts =
                    user
                        ? lessonCounts(session, db,
                                       word ? QStringLiteral("TB_Word") : QStringLiteral("TB_Sentence"), unit)
                        : QHash<QString, int>();
                for (const QString& lesson : lessons)
                    u.children.append(CatalogueNode{lesson,
                                                    3,
                                                    current && current->lessonName == lesson,
                                                    {},
                                                    user ? counts.value(lesson, 0) : -1});
                b.children.append(u);
            }
        } catch (const data::DbError& e) {
            qWarning("Course menu, book %s: %s", qPrintable(book), qPrintable(e.message()));
        }
        books.append(b);
    }
    return books;
}

QList<CatalogueNode> BuildUserWordTree(data::Session& session) {
    const QString userName = QString::fromLatin1(data::kUserData);
    QList<CatalogueNode> units;
    try {
        for (const QString& unit :
             select(session, userName, QStringLiteral("TB_cUnit"), QStringLiteral("Book"),
                    UserLibraryBook(CatalogueKind::Word), QStringLiteral("Unit"))) {
            CatalogueNode u{unit, 1, false, {}};
            const QHash<QString, int> counts =
                lessonCounts(session, userName, QStringLiteral("TB_Word"), unit);
            for (const QString& lesson : select(session, userName, QStringLiteral("TB_cLesson"),
                                                QStringLiteral("Unit"), unit, QStringLiteral("Lesson")))
                u.children.append(CatalogueNode{lesson, 2, false, {}, counts.value(lesson, 0)});
            units.append(u);
        }
    } catch (const data::DbError& e) {
        qWarning("User word menu: %s", qPrintable(e.message()));
    }
    return units;
}

}  // namespace qv
