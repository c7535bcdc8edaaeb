#pragma once

#include <QList>
#include <functional>

#include "course_catalogue.h"

class QMenu;
class QObject;

namespace qv {

// Deletes every item of a menu, sub-menus included (they are children of the menu).
void ClearCatalogueMenu(QMenu* menu);

// Fills a course menu from a catalogue tree built on a loader thread: the book items at once, a
// book's units and a unit's lessons when their sub-menu first opens, so that a large catalogue
// never stalls the window. Check marks follow the tree; a lesson item calls `choose`, in the
// thread of `context`, which also bounds the connections' lifetime.
void FillCatalogueMenu(QMenu* menu, const QList<CatalogueNode>& tree, QObject* context,
                       std::function<void(const CourseChoice&)> choose);

}  // namespace qv
