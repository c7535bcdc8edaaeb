#include "book_tree.h"

#include <QHash>

#include "data/database_registry.h"
#include "data/query.h"

namespace qv::pronunciation {

BookTree BookTree::build(const QList<BookRow>& rows) {
    BookTree tree;
    QHash<int, int> byKey;
    tree.nodes_.reserve(rows.size());
    for (const BookRow& row : rows) {
        BookNode node;
        node.row = row;
        if (!byKey.contains(row.key)) byKey.insert(row.key, int(tree.nodes_.size()));
        tree.nodes_.append(node);
    }
    const int n = int(tree.nodes_.size());
    auto parentOf = [&](int i) -> int {
        const auto it = byKey.constFind(tree.nodes_[i].row.parent);
        if (it == byKey.constEnd() || *it == i) return -1;
        return *it;
    };
    // A node whose parents lead back to itself would hang in a circle nobody can open: each node
    // of such a circle goes to the top level, and whatever hangs under it stays there.
    QList<int> parent(n, -1);
    for (int i = 0; i < n; ++i) {
        int up = parentOf(i);
        for (int steps = 0; up >= 0 && up != i && steps < n; ++steps) up = parentOf(up);
        parent[i] = up == i ? -1 : parentOf(i);
    }
    for (int i = 0; i < n; ++i) {
        BookNode& node = tree.nodes_[i];
        node.parentIndex = parent[i];
        if (parent[i] < 0)
            tree.roots_.append(i);
        else
            tree.nodes_[parent[i]].children.append(i);
    }
    // Levels follow the placement, parents first.
    QList<int> pending = tree.roots_;
    while (!pending.isEmpty()) {
        const int i = pending.takeFirst();
        for (int c : tree.nodes_[i].children) {
            tree.nodes_[c].level = tree.nodes_[i].level + 1;
            pending.append(c);
        }
    }
    return tree;
}

int bookNodeImage(bool firstNode, int level, bool selected) {
    if (firstNode) return 2;
    if (selected) return 1;
    return level == 0 ? 0 : -1;
}

std::optional<QString> bookPageTitle(const BookSpec& spec, const BookNode& node) {
    if (node.level < spec.minPageLevel) return std::nullopt;
    return node.row.text;
}

QList<BookRow> BookSource::readContents() const {
    data::Query q(session_);
    q.setDatabaseName(QLatin1String(data::kGrammar));
    q.addSql(QStringLiteral("Select * From %1").arg(QLatin1String(spec_.treeTable)));
    q.open();
    QList<BookRow> rows;
    rows.reserve(q.recordCount());
    for (q.first(); !q.eof(); q.next())
        rows.append({q.fieldByName(QStringLiteral("Key")).asInteger(),
                     q.fieldByName(QStringLiteral("Parent")).asInteger(),
                     q.fieldByName(QStringLiteral("List")).asString()});
    return rows;
}

QString BookSource::readPage(const QString& title) const {
    data::Query q(session_);
    q.setDatabaseName(QLatin1String(data::kGrammar));
    q.addSql(QStringLiteral("Select * From %1").arg(QLatin1String(spec_.dataTable)));
    q.addSql(QStringLiteral("Where Title=:title"));
    q.setParam(QStringLiteral("title"), title);
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("Data")).asString();
}

}  // namespace qv::pronunciation
