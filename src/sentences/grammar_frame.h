#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"

namespace qv {

// Module "语法学习" (GrammarFrame).
class TGrammarFrame : public ModuleFrame {
    Q_OBJECT
public:
    TGrammarFrame(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv
