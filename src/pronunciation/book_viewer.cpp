#include "book_viewer.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/app_services.h"
#include "app/glyph_icon.h"
#include "data/db_error.h"
#include "platform/color_scheme.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"

namespace qv::pronunciation {

namespace {

constexpr int kPanelWidth = 240;
constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

QToolButton* panelButton(const QString& glyph, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(glyph);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFixedSize(28, 24);
    return b;
}

}  // namespace

BookViewer::BookViewer(AppServices& services, const BookSpec& spec, QWidget* parent)
    : QWidget(parent), s_(services), spec_(spec), source_(services.session, spec_) {
    const QColor iconColor(0x3F, 0x7F, 0xBF);
    images_ = {GlyphIcon(QStringLiteral("章"), iconColor, 16), GlyphIcon(QStringLiteral("阅"), iconColor, 16),
               GlyphIcon(QStringLiteral("书"), QColor(0xC0, 0x6A, 0x2B), 16)};

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    pnlGroupBar_ = new QFrame(this);
    pnlGroupBar_->setObjectName(QStringLiteral("pnlGroupBar"));
    pnlGroupBar_->setFixedWidth(kPanelWidth);
    auto* panel = new QVBoxLayout(pnlGroupBar_);
    panel->setContentsMargins(3, 3, 3, 3);
    panel->setSpacing(3);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    collapseButton_ = panelButton(QStringLiteral("－"), QStringLiteral("收起目录"), pnlGroupBar_);
    expandButton_ = panelButton(QStringLiteral("＋"), QStringLiteral("展开目录"), pnlGroupBar_);
    hideButton_ = panelButton(QStringLiteral("«"), QStringLiteral("隐藏"), pnlGroupBar_);
    bar->addWidget(collapseButton_);
    bar->addWidget(expandButton_);
    bar->addStretch(1);
    bar->addWidget(hideButton_);
    panel->addLayout(bar);

    treeView_ = new QTreeWidget(pnlGroupBar_);
    treeView_->setObjectName(QStringLiteral("DocDirectoryTreeView1"));
    treeView_->setHeaderHidden(true);
    treeView_->setColumnCount(1);
    treeView_->header()->setStretchLastSection(true);
    treeView_->setFont(designFont(QString::fromUtf8("宋体"), 14));
    panel->addWidget(treeView_, 1);
    layout->addWidget(pnlGroupBar_);

    page_ = new QTextBrowser(this);
    page_->setObjectName(QStringLiteral("DBRichView1"));
    page_->setOpenLinks(false);
    page_->setFont(designFont(QString::fromUtf8("宋体"), 16));
    layout->addWidget(page_, 1);

    connect(hideButton_, &QToolButton::clicked, this, &BookViewer::hidePanelClicked);
    connect(collapseButton_, &QToolButton::clicked, this, &BookViewer::collapseTreeClicked);
    connect(expandButton_, &QToolButton::clicked, this, &BookViewer::expandTreeClicked);
    connect(treeView_, &QTreeWidget::currentItemChanged, this, &BookViewer::selectionChanged);
    // The mouse and the keyboard's Enter both open a node.
    auto open = [this](QTreeWidgetItem* item) {
        if (const int node = nodeOf(item); node >= 0) nodeClicked(node);
    };
    connect(treeView_, &QTreeWidget::itemClicked, this, open);
    connect(treeView_, &QTreeWidget::itemActivated, this, open);
}

void BookViewer::start() {
    try {
        tree_ = BookTree::build(source_.readContents());
    } catch (const data::DbError& e) {
        s_.dialogs.showError(e.message(), this);
        tree_ = BookTree();
    }
    fillTree();
    if (tree_.isEmpty()) return;
    if (spec_.startExpanded)
        expandTreeClicked();
    else
        collapseTreeClicked();
}

void BookViewer::fillTree() {
    const QSignalBlocker block(treeView_);
    treeView_->clear();
    items_.clear();
    items_.reserve(tree_.size());
    for (int i = 0; i < tree_.size(); ++i) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, tree_.nodes()[i].row.text);
        item->setData(0, kNodeRole, i);
        items_.append(item);
    }
    for (int i = 0; i < tree_.size(); ++i) {
        const int parent = tree_.nodes()[i].parentIndex;
        if (parent < 0)
            treeView_->addTopLevelItem(items_[i]);
        else
            items_[parent]->addChild(items_[i]);
    }
    for (QTreeWidgetItem* item : items_) setNodeImage(item, false);
    // The contents open on their first node, as the table's first row.
    if (QTreeWidgetItem* first = itemOf(tree_.firstNode())) {
        treeView_->setCurrentItem(first);
        setNodeImage(first, true);
    }
}

QTreeWidgetItem* BookViewer::itemOf(int node) const {
    return node >= 0 && node < items_.size() ? items_[node] : nullptr;
}

int BookViewer::nodeOf(const QTreeWidgetItem* item) const {
    if (!item) return -1;
    bool ok = false;
    const int node = item->data(0, kNodeRole).toInt(&ok);
    return ok ? node : -1;
}

void BookViewer::setNodeImage(QTreeWidgetItem* item, bool selected) {
    const int node = nodeOf(item);
    if (node < 0) return;
    const int image = bookNodeImage(node == tree_.firstNode(), tree_.nodes()[node].level, selected);
    item->setIcon(0, image < 0 ? QIcon() : images_[size_t(image)]);
    item->setData(0, kImageRole, image);
}

int BookViewer::shownImage(int node) const {
    const QTreeWidgetItem* item = itemOf(node);
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void BookViewer::selectionChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    setNodeImage(previous, false);
    setNodeImage(current, true);
}

void BookViewer::nodeClicked(int node) {
    if (node < 0 || node >= tree_.size()) return;
    if (QTreeWidgetItem* item = itemOf(node); item && treeView_->currentItem() != item)
        treeView_->setCurrentItem(item);
    if (const auto title = bookPageTitle(spec_, tree_.nodes()[node])) {
        try {
            page_->setHtml(source_.readPage(*title));
        } catch (const data::DbError& e) {
            s_.dialogs.showError(e.message(), this);
        }
    }
    // The page is shown from its top, also when it stays the same.
    page_->verticalScrollBar()->setValue(0);
    page_->horizontalScrollBar()->setValue(0);
}

void BookViewer::hidePanelClicked() {
    // The panel folds down to its button; the same button brings the contents back.
    panelCollapsed_ = !panelCollapsed_;
    treeView_->setVisible(!panelCollapsed_);
    collapseButton_->setVisible(!panelCollapsed_);
    expandButton_->setVisible(!panelCollapsed_);
    hideButton_->setText(panelCollapsed_ ? QStringLiteral("»") : QStringLiteral("«"));
    hideButton_->setToolTip(panelCollapsed_ ? QStringLiteral("显示") : QStringLiteral("隐藏"));
    pnlGroupBar_->setFixedWidth(panelCollapsed_ ? hideButton_->width() + 6 : kPanelWidth);
}

void BookViewer::collapseTreeClicked() {
    treeView_->collapseAll();
    if (QTreeWidgetItem* selected = treeView_->currentItem()) {
        selected->setExpanded(true);
        treeView_->scrollToItem(selected);
    }
    treeView_->setFocus();
}

void BookViewer::expandTreeClicked() {
    treeView_->expandAll();
    if (QTreeWidgetItem* selected = treeView_->currentItem()) treeView_->scrollToItem(selected);
    treeView_->setFocus();
}

void BookViewer::applyScheme(const ColorScheme& scheme) {
    const QString border = scheme.borderColor().name();
    pnlGroupBar_->setStyleSheet(QStringLiteral("#pnlGroupBar { background: %1; }"
                                               "#pnlGroupBar QToolButton:hover { background: %1; }")
                                    .arg(border));
}

}  // namespace qv::pronunciation
