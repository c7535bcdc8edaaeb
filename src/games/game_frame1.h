#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"

namespace qv {

// Module "单词拆图" (GameFrame1).
class TGameFrame1 : public ModuleFrame {
    Q_OBJECT
public:
    TGameFrame1(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv
