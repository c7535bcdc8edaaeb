#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"

namespace qv {

// Module "朗读句子" (TextFrame01).
class TTextFrame01 : public ModuleFrame {
    Q_OBJECT
public:
    TTextFrame01(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv
