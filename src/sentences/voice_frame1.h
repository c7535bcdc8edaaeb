/*
 * Declares a module frame holding a reference to the services, which must outlive it.
 */
#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"

namespace qv {

// Module "英语语音" (VoiceFrame1).
class TVoiceFrame1 : public ModuleFrame {
    Q_OBJECT
public:
    TVoiceFrame1(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv
