#include "lesson_label.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "platform/dialogs.h"

namespace qv {

namespace {

class LessonLabelWatcher : public QObject {
public:
    LessonLabelWatcher(QLabel* label, Dialogs& dialogs, std::function<void()> popup)
        : QObject(label), dialogs_(dialogs), popup_(std::move(popup)) {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            dialogs_.hideBalloon();
            if (popup_) popup_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Dialogs& dialogs_;
    std::function<void()> popup_;
};

}  // namespace

void WatchLessonLabel(QLabel* label, Dialogs& dialogs, std::function<void()> popup) {
    new LessonLabelWatcher(label, dialogs, std::move(popup));
}

void ShowCourseHint(Dialogs& dialogs, QLabel* label, QWidget* parent) {
    // The arrow points one third into the label.
    const QRect anchor(label->mapToGlobal(QPoint(0, 0)), QSize(2 * (label->width() / 3), label->height()));
    dialogs.showBalloon(QStringLiteral("提示："), QStringLiteral("点击这里，选择学习课程！"), anchor, 5000,
                        parent);
}

}  // namespace qv
