#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"

namespace qv {

// Module "单词初记" (WordFrame01).
class TWordFrame01 : public ModuleFrame {
    Q_OBJECT
public:
    TWordFrame01(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv
