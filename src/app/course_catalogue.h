#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "course_choice.h"

namespace qv::data {
class Session;
}

namespace qv {

// One item of a course menu: a book (level 1), unit (2) or lesson (3); in the user library
// menu a unit (1) or lesson (2).
struct CatalogueNode {
    QString name;
    int level = 0;
    bool checked = false;
    QList<CatalogueNode> children;
    // A lesson's words (sentences); -1 where the catalogue does not know them.
    int count = -1;
    // The school level of a word book ("小学"...), also on its units; empty where none is given.
    QString schoolLevel{};
};

// Where a loader finds a database: its file and password, copied from the configured
// connection so the loader can open connections of its own on another thread.
struct ConnectionInfo {
    QString fileName;
    QByteArray password;
};

// The name of the book that stands for the user's own library in each catalogue.
QString UserLibraryBook(CatalogueKind kind);

// Reads a whole catalogue (books → units → lessons) with connections of its own; safe to run on
// a worker thread. Units of the user library book come from the user library. A database that
// cannot be read leaves the part of the tree that needed it empty.
QList<CatalogueNode> BuildCatalogueTree(CatalogueKind kind, const ConnectionInfo& menuData,
                                        const ConnectionInfo& userData,
                                        const std::optional<CourseChoice>& current);

// The user word library (units → lessons) from the session's User_Data connection.
QList<CatalogueNode> BuildUserWordTree(data::Session& session);

// The school level of each word book that has one, from the catalogue's TB_cBookLevel on the
// session's menu connection; empty for a catalogue without levels or one that cannot be read.
QHash<QString, QString> ReadBookLevels(data::Session& session);
// The same with a connection of its own; safe to run on a worker thread.
QHash<QString, QString> ReadBookLevels(const ConnectionInfo& menuData);
// A book as lists name it with its level: "高中英语（高中）"; the bare name without a level.
QString BookWithLevel(const QString& book, const QHash<QString, QString>& levels);

// "n.name" with n the 1-based position of the item among its siblings.
QString MenuCaption(int index, const QString& name);

}  // namespace qv
