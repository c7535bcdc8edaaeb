#include "catalogue_menu.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <memory>

#include "lesson_picker.h"
#include "level_tag.h"

namespace qv {

namespace {

void markItem(QAction* a, const CatalogueNode& node) {
    a->setToolTip(node.name);
    a->setData(node.level);
    a->setCheckable(true);
    a->setChecked(node.checked);
}

QMenu* addNodeMenu(QMenu* parent, int index, const CatalogueNode& node) {
    // A book's school level stands beside its name; its units carry it only for the lesson picker.
    const QString caption = MenuCaption(index, node.name);
    auto* sub = new QMenu(node.level == 1 ? BookCaption(caption, node.schoolLevel) : caption, parent);
    markItem(parent->addMenu(sub), node);
    return sub;
}

// The window a menu belongs to: a picker opened from it is that window's dialog.
QWidget* menuWindow(QWidget* menu) {
    QWidget* w = menu;
    while (qobject_cast<QMenu*>(w) && w->parentWidget()) w = w->parentWidget();
    return qobject_cast<QMenu*>(w) ? nullptr : w->window();
}

}  // namespace

QString MarkedCaption(const QString& caption, LessonMark mark) {
    switch (mark) {
        case LessonMark::Finished:
            return caption + QStringLiteral("  ✓");
        case LessonMark::Partly:
            return caption + QStringLiteral("  ◑");
        default:
            return caption;
    }
}

QString LessonCountNoun(CatalogueKind kind) {
    return kind == CatalogueKind::Word ? QStringLiteral("单词数") : QStringLiteral("句子数");
}

void ClearCatalogueMenu(QMenu* menu) {
    for (QAction* a : menu->actions())
        if (QMenu* sub = a->menu(); sub && sub->parent() == menu) sub->deleteLater();
    menu->clear();
}

int MenuItemsThatFit(const QWidget* menu) {
    const QScreen* screen = menu->screen() ? menu->screen() : QGuiApplication::primaryScreen();
    const int height = screen ? screen->availableGeometry().height() : 600;
    // A menu item is a line of text and its padding; a little is kept for the menu's frame.
    const int item = menu->fontMetrics().height() + 8;
    return std::max(1, (height - 16) / item);
}

void AddUnitEntry(QMenu* parent, int index, const CatalogueNode& unit, CatalogueKind kind, QObject* context,
                  std::function<void(int lesson)> chooseLesson,
                  std::function<LessonMark(int lesson)> markOf) {
    auto node = std::make_shared<const CatalogueNode>(unit);
    auto choose = std::make_shared<std::function<void(int)>>(std::move(chooseLesson));
    if (node->children.size() > MenuItemsThatFit(parent)) {
        // Past one column the menu would spread over the screen with most lessons out of reach.
        QAction* a = parent->addAction(MenuCaption(index, node->name) +
                                       QStringLiteral("（%1 课）…").arg(node->children.size()));
        markItem(a, *node);
        QObject::connect(a, &QAction::triggered, context, [parent, node, choose, kind] {
            auto* picker = new LessonPicker(*node, LessonCountNoun(kind), menuWindow(parent));
            picker->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(picker, &LessonPicker::lessonChosen, picker, [choose](int l) { (*choose)(l); });
            picker->open();
        });
        return;
    }
    QMenu* sub = addNodeMenu(parent, index, *node);
    QObject::connect(sub, &QMenu::aboutToShow, context, [sub, node, choose, context, markOf] {
        if (sub->isEmpty()) {
            for (int l = 0; l < node->children.size(); ++l) {
                QAction* a = sub->addAction(MenuCaption(l, node->children[l].name));
                markItem(a, node->children[l]);
                QObject::connect(a, &QAction::triggered, context, [choose, l] { (*choose)(l); });
            }
        }
        // Marks follow what was learned since the menu was built.
        if (!markOf) return;
        const QList<QAction*> items = sub->actions();
        for (int l = 0; l < items.size() && l < node->children.size(); ++l)
            items[l]->setText(MarkedCaption(MenuCaption(l, node->children[l].name), markOf(l)));
    });
}

void FillCatalogueMenu(QMenu* menu, const QList<CatalogueNode>& tree, QObject* context,
                       std::function<void(const CourseChoice&)> choose, CatalogueKind kind,
                       std::function<LessonMark(const CourseChoice&)> markOf) {
    ClearCatalogueMenu(menu);
    auto shared = std::make_shared<const QList<CatalogueNode>>(tree);
    auto chooser = std::make_shared<std::function<void(const CourseChoice&)>>(std::move(choose));
    for (int b = 0; b < shared->size(); ++b) {
        QMenu* bookMenu = addNodeMenu(menu, b, (*shared)[b]);
        QObject::connect(
            bookMenu, &QMenu::aboutToShow, context, [context, shared, chooser, b, bookMenu, kind, markOf] {
                if (!bookMenu->isEmpty()) return;
                const CatalogueNode& book = (*shared)[b];
                for (int u = 0; u < book.children.size(); ++u) {
                    const CatalogueNode& unit = book.children[u];
                    AddUnitEntry(
                        bookMenu, u, unit, kind, context,
                        [chooser, b, bookName = book.name, u, unitName = unit.name, shared](int l) {
                            const QString& lesson = (*shared)[b].children[u].children[l].name;
                            (*chooser)(CourseChoice{b, bookName, u, unitName, l, lesson});
                        },
                        markOf ? std::function<LessonMark(int)>([markOf, b, bookName = book.name, u,
                                                                 unitName = unit.name, shared](int l) {
                            return markOf(CourseChoice{b, bookName, u, unitName, l,
                                                       (*shared)[b].children[u].children[l].name});
                        })
                               : std::function<LessonMark(int)>());
                }
            });
    }
}

}  // namespace qv
