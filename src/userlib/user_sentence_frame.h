#pragma once

#include "app/app_services.h"
#include "app/module_frame.h"

namespace qv {

// Module "用户句子" (UserSentenceFrame).
class TUserSentenceFrame : public ModuleFrame {
    Q_OBJECT
public:
    TUserSentenceFrame(AppServices& services, QWidget* parent = nullptr);

private:
    AppServices& s_;
};

}  // namespace qv
