/*
 * Declares a module frame holding a reference to the services, which must outlive it.
 */
#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"

namespace qv {

// Module "MP3制作" (VoiceOutFrame).
class TVoiceOutFrame : public ModuleFrame {
    Q_OBJECT
public:
    TVoiceOutFrame(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv
