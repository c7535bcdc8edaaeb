#include "game_frame2.h"

namespace qv {

TGameFrame2::TGameFrame2(AppServices& services, QWidget* parent) : ModuleFrame(parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
