#pragma once

#include <functional>

class QWidget;

namespace qv {

// Calls `then` once, from the event loop, just after `widget` has first been painted; never when the
// widget goes before that. Work that the widget's first showing must not wait for (loading the sound
// library while a module's frame appears) starts there, not beside the widget's construction, where
// its mapping of libraries held up the frame's own page faults by milliseconds.
void AfterFirstPaint(QWidget* widget, std::function<void()> then);

}  // namespace qv
