#include "catalogue_menu.h"

#include <QMenu>
#include <memory>

namespace qv {

namespace {

QMenu* addNodeMenu(QMenu* parent, int index, const CatalogueNode& node) {
    auto* sub = new QMenu(MenuCaption(index, node.name), parent);
    QAction* a = parent->addMenu(sub);
    a->setToolTip(node.name);
    a->setData(node.level);
    a->setCheckable(true);
    a->setChecked(node.checked);
    return sub;
}

}  // namespace

void ClearCatalogueMenu(QMenu* menu) {
    for (QAction* a : menu->actions())
        if (QMenu* sub = a->menu(); sub && sub->parent() == menu) sub->deleteLater();
    menu->clear();
}

void FillCatalogueMenu(QMenu* menu, const QList<CatalogueNode>& tree, QObject* context,
                       std::function<void(const CourseChoice&)> choose) {
    ClearCatalogueMenu(menu);
    auto shared = std::make_shared<const QList<CatalogueNode>>(tree);
    auto chooser = std::make_shared<std::function<void(const CourseChoice&)>>(std::move(choose));
    for (int b = 0; b < shared->size(); ++b) {
        QMenu* bookMenu = addNodeMenu(menu, b, (*shared)[b]);
        QObject::connect(bookMenu, &QMenu::aboutToShow, context, [context, shared, chooser, b, bookMenu] {
            if (!bookMenu->isEmpty()) return;
            const CatalogueNode& book = (*shared)[b];
            for (int u = 0; u < book.children.size(); ++u) {
                QMenu* unitMenu = addNodeMenu(bookMenu, u, book.children[u]);
                QObject::connect(
                    unitMenu, &QMenu::aboutToShow, context, [context, shared, chooser, b, u, unitMenu] {
                        if (!unitMenu->isEmpty()) return;
                        const CatalogueNode& bookNode = (*shared)[b];
                        const CatalogueNode& unit = bookNode.children[u];
                        for (int l = 0; l < unit.children.size(); ++l) {
                            const CatalogueNode& lesson = unit.children[l];
                            QAction* a = unitMenu->addAction(MenuCaption(l, lesson.name));
                            a->setToolTip(lesson.name);
                            a->setData(lesson.level);
                            a->setCheckable(true);
                            a->setChecked(lesson.checked);
                            const CourseChoice choice{b, bookNode.name, u, unit.name, l, lesson.name};
                            QObject::connect(a, &QAction::triggered, context,
                                             [chooser, choice] { (*chooser)(choice); });
                        }
                    });
            }
        });
    }
}

}  // namespace qv
