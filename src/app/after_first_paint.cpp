#include "after_first_paint.h"

#include <QEvent>
#include <QWidget>

#include "media/codec_library.h"
#include "media/sound_play.h"

namespace qv {

namespace {

class FirstPaintHook : public QObject {
public:
    FirstPaintHook(QWidget* widget, std::function<void()> then) : QObject(widget), then_(std::move(then)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || fired_) return QObject::eventFilter(watched, event);
        fired_ = true;
        watched->removeEventFilter(this);
        // After the paint has ended (the window's backing store flushed): queued.
        QMetaObject::invokeMethod(
            this,
            [this] {
                then_();
                deleteLater();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> then_;
    bool fired_ = false;
};

}  // namespace

void AfterFirstPaint(QWidget* widget, std::function<void()> then) {
    new FirstPaintHook(widget, std::move(then));
}

void PrepareSoundAfterFirstPaint(QWidget* widget, media::SoundPlay* sound) {
    AfterFirstPaint(widget, [sound] {
        if (sound) sound->prepareOutput();
        media::PrepareCodecs();
    });
}

}  // namespace qv
