#pragma once

#include "app/module_table.h"

namespace qv {

// Every module of the program: code, frame name, caption, navigation button, menus and factory.
const ModuleTable& StandardModules();

}  // namespace qv
