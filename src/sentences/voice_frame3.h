/*
 * Declares a module frame holding a reference to the services, which must outlive it.
 */
#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"

namespace qv {

// Module "英语音标" (VoiceFrame3).
class TVoiceFrame3 : public ModuleFrame {
    Q_OBJECT
public:
    TVoiceFrame3(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv
