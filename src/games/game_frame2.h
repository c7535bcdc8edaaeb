#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"

namespace qv {

// Module "单词连线" (GameFrame2).
class TGameFrame2 : public ModuleFrame {
    Q_OBJECT
public:
    TGameFrame2(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv
