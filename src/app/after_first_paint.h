#pragma once

#include <functional>

class QWidget;

namespace qv {

namespace media {
class SoundPlay;
}

// Calls `then` once, from the event loop, just after `widget` has first been painted; never when the
// widget goes before that. Work that the widget's first showing must not wait for (loading the sound
// library while a module's frame appears) starts there, not beside the widget's construction, where
// its mapping of libraries held up the frame's own page faults by milliseconds.
void AfterFirstPaint(QWidget* widget, std::function<void()> then);

// After `widget`'s first paint, the sound devices open on their own thread (when there is a
// player) and the codec library loads on a worker: what a window that sounds gets ready with.
void PrepareSoundAfterFirstPaint(QWidget* widget, media::SoundPlay* sound);

}  // namespace qv
