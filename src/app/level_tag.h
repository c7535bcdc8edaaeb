#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace qv {

// A book's school level as a small rounded tag ("高中") beside a lesson's name; hidden while the
// book has no level (the older books, the user library).
QLabel* MakeLevelTag(QWidget* parent, const QString& objectName);
void ShowLevel(QLabel* tag, const QString& level);

// A book's caption in a course menu: the level stands in the menu's right-hand column.
QString BookCaption(const QString& caption, const QString& level);

}  // namespace qv
