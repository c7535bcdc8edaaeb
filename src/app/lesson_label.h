#pragma once

#include <functional>

class QLabel;
class QWidget;

namespace qv {

class Dialogs;

// The clickable lesson label of a module's header. A left click hides the course hint and calls
// `popup` (which shows the catalogue menu at the mouse).
void WatchLessonLabel(QLabel* label, Dialogs& dialogs, std::function<void()> popup);

// The balloon that tells a new learner where lessons are chosen: "点击这里，选择学习课程！" for
// 5 s, its arrow a third of the way into the label.
void ShowCourseHint(Dialogs& dialogs, QLabel* label, QWidget* parent);

}  // namespace qv
