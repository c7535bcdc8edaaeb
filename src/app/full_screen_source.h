#pragma once

#include <QObject>
#include <QString>

namespace qv {

// What the full-screen window shows and drives: the current item of a module that plays a list
// (word first memorization, sentence reading). The module owns it; the window keeps a QPointer.
class FullScreenSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    struct Item {
        QString lesson;
        QString text;     // the foreign-language text
        QString meaning;  // the Chinese text
        int position = 0;
        int count = 0;
        // A word's taught forms ("过去式 went · 过去分词 gone"), as the module's page shows them.
        QString forms{};
    };
    virtual Item fullScreenItem() const = 0;

    // "<" and ">": automatic playback stops first; ">" after the last item wraps to the first.
    virtual void stepBack() = 0;
    virtual void stepForward() = 0;
    // Plays the current item's foreign clip, with the module's mute and speed.
    virtual void speakItem() = 0;
    virtual bool autoPlaying() const = 0;
    virtual void startAutoPlay() = 0;
    virtual void stopAutoPlay() = 0;

signals:
    void itemChanged();
    void autoPlayChanged(bool running);
};

}  // namespace qv
