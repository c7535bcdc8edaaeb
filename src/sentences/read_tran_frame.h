/*
 * A module frame that holds just a reference to the application's services, which must outlive it.
 */
#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"

namespace qv {

// Module "阅读翻译" (ReadTranFrame).
class TReadTranFrame : public ModuleFrame {
    Q_OBJECT
public:
    TReadTranFrame(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv
