#pragma once

#include "app/app_services.h"

class QWidget;

namespace qv {

class ModuleFrame;

// The module frame of a module code (1..5, 7..15); nullptr for other codes.
ModuleFrame* CreateModuleFrame(AppServices& services, int code, QWidget* parent);

}  // namespace qv
