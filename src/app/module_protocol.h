#pragma once

namespace qv {

// The part of a module frame that the module switcher drives: start, leave and the keys the main
// window hands on. Widget-free, so the switching rules run and are tested without a window.
class ModuleProtocol {
public:
    virtual ~ModuleProtocol() = default;
    // Loads the module's settings and first data; called once after the frame is placed.
    virtual void StartModule() = 0;
    // The module's leave steps, run before the frame is destroyed.
    virtual void LeaveModule() = 0;
    // A key the main window forwards while this module is active; true when the module used it.
    virtual bool forwardedKey(int key) = 0;
};

}  // namespace qv
