#include "module_table.h"

#include "module_frame.h"

namespace qv {

const ModuleInfo* ModuleTable::find(ModuleCode code) const {
    for (const ModuleInfo& m : modules_)
        if (m.code == code) return &m;
    return nullptr;
}

const ModuleInfo* ModuleTable::findByButton(int group, const QString& button) const {
    for (const ModuleInfo& m : modules_)
        if (m.navGroup == group && button == QLatin1String(m.navButton)) return &m;
    return nullptr;
}

ModuleFrame* ModuleTable::create(ModuleCode code, AppServices& services, QWidget* parent) const {
    const ModuleInfo* m = find(code);
    if (!m || !m->create) return nullptr;
    ModuleFrame* frame = m->create(services, parent);
    if (frame) frame->setModuleInfo(*m);
    return frame;
}

}  // namespace qv
