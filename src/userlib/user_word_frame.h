#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"

namespace qv {

// Module "用户单词" (UserWordFrame).
class TUserWordFrame : public ModuleFrame {
    Q_OBJECT
public:
    TUserWordFrame(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv
