#pragma once

#include <QObject>

#include "app/module_table.h"

namespace qv {

// Program-wide values owned by the main window and read by the modules and the sound routing.
class ShellState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Which module is active (the mini window counts as one while it shows).
    ModuleCode moduleCode = ModuleCode::None;
    // Tempo of every clip, -50..+50, reloaded from SystemSet/Tempo at every module opening.
    int speechRate = 0;
    // Modules show their course-choice hint while this is positive.
    int hintCounter = 0;
    // False while a course menu is being built on a loader thread.
    bool menusReady = false;

    // The mini window shows: it is the active module until the main window shows again, so the
    // ends of its clips reach it even when it runs on its own. Everything else about the module code
    // is the module switcher's.
    void enterMiniWindow() { moduleCode = ModuleCode::MiniWord; }
};

}  // namespace qv
