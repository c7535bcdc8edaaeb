#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qv::data {
class Session;
}

namespace qv::pronunciation {

// Where a book lives in the Grammar database and how it behaves: pages hang only at nodes of
// `minPageLevel` and deeper, and the contents start fully expanded or collapsed.
struct BookSpec {
    const char* treeTable;  // Key, Parent, List
    const char* dataTable;  // Title, Data
    int minPageLevel;
    bool startExpanded;
};

// The pronunciation book (英语语音) and the grammar book (语法学习).
inline constexpr BookSpec kPronunciationBook{"Introduction_TV", "Introduction_Data", 1, true};
inline constexpr BookSpec kGrammarBook{"QvSpanish_TV", "NewJapaneseCJ_Data", 2, false};

// One row of a contents table.
struct BookRow {
    int key = 0;
    int parent = 0;
    QString text;
};

// A node of the contents tree; indices refer to BookTree::nodes().
struct BookNode {
    BookRow row;
    int parentIndex = -1;  // -1 for a top-level node
    int level = 0;         // 0 for a top-level node
    QList<int> children;   // in row order
};

// The contents tree built from key/parent rows. Children follow their parent in row order, wherever
// the parent's row stands. A row whose parent key names no row (0 included), names itself, or
// leads round in a circle is placed at the top level; of several rows with the same key, the first
// one is the parent its children hang under.
class BookTree {
public:
    static BookTree build(const QList<BookRow>& rows);

    const QList<BookNode>& nodes() const { return nodes_; }
    const QList<int>& roots() const { return roots_; }
    int size() const { return int(nodes_.size()); }
    bool isEmpty() const { return nodes_.isEmpty(); }
    // The node shown first (the first top-level node); -1 for an empty tree.
    int firstNode() const { return roots_.isEmpty() ? -1 : roots_.first(); }

private:
    QList<BookNode> nodes_;
    QList<int> roots_;
};

// Image of a node in the contents: the first node always shows the book (2); otherwise a selected
// node shows the open page (1), an unselected top-level node the chapter (0), any other unselected
// node no image (-1).
int bookNodeImage(bool firstNode, int level, bool selected);

// The title whose page a click on the node loads; nullopt for nodes above the book's page level,
// whose click keeps the page shown.
std::optional<QString> bookPageTitle(const BookSpec& spec, const BookNode& node);

// Reading the book from the Grammar database. Errors of the engine throw data::DbError.
class BookSource {
public:
    BookSource(data::Session& session, const BookSpec& spec) : session_(session), spec_(spec) {}

    // The contents rows in table order.
    QList<BookRow> readContents() const;
    // The page document of a title; empty when the book has no page of that title. The title is a
    // bound parameter, so titles holding quotes find their page too.
    QString readPage(const QString& title) const;

private:
    data::Session& session_;
    BookSpec spec_;
};

}  // namespace qv::pronunciation
