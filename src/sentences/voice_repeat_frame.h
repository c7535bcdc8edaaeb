#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"

namespace qv {

// Module "语音复读" (VoiceRepeatFrame).
class TVoiceRepeatFrame : public ModuleFrame {
    Q_OBJECT
public:
    TVoiceRepeatFrame(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv
