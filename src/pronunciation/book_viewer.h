#pragma once

#include <QIcon>
#include <QWidget>
#include <array>

#include "book_tree.h"

class QFrame;
class QTextBrowser;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

struct AppServices;
struct ColorScheme;

namespace pronunciation {

// A browsable book: the contents tree in the side panel `pnlGroupBar` on the left, the page of the
// clicked node in the rich-text viewer `DBRichView1` on the right. The pronunciation book and the
// grammar book are this one view on their own tables (BookSpec).
class BookViewer : public QWidget {
    Q_OBJECT
public:
    BookViewer(AppServices& services, const BookSpec& spec, QWidget* parent = nullptr);

    // Reads the contents and shows them expanded or collapsed as the book starts.
    void start();
    void applyScheme(const ColorScheme& scheme);

    const BookTree& tree() const { return tree_; }
    QTreeWidget* contents() const { return treeView_; }
    QTextBrowser* page() const { return page_; }
    QTreeWidgetItem* itemOf(int node) const;
    // The image the node shows now (bookNodeImage), -1 for none.
    int shownImage(int node) const;

    // A click on a node: loads its page when the node is deep enough, and always shows the page
    // from its top.
    void nodeClicked(int node);
    // The three buttons of the side panel, by their hints.
    void hidePanelClicked();     // "隐藏"
    void collapseTreeClicked();  // "收起目录"
    void expandTreeClicked();    // "展开目录"
    bool panelCollapsed() const { return panelCollapsed_; }

private:
    void fillTree();
    void selectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void setNodeImage(QTreeWidgetItem* item, bool selected);
    int nodeOf(const QTreeWidgetItem* item) const;

    AppServices& s_;
    BookSpec spec_;
    BookSource source_;
    BookTree tree_;
    QList<QTreeWidgetItem*> items_;
    std::array<QIcon, 3> images_;
    QFrame* pnlGroupBar_ = nullptr;
    QToolButton* hideButton_ = nullptr;
    QToolButton* collapseButton_ = nullptr;
    QToolButton* expandButton_ = nullptr;
    QTreeWidget* treeView_ = nullptr;
    QTextBrowser* page_ = nullptr;
    bool panelCollapsed_ = false;
};

}  // namespace pronunciation
}  // namespace qv
