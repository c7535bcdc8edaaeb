#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"

namespace qv {

// Module "单词复习" (WordFrame02).
class TWordFrame02 : public ModuleFrame {
    Q_OBJECT
public:
    TWordFrame02(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv
