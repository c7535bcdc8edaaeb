#include "game_frame1.h"

namespace qv {

TGameFrame1::TGameFrame1(AppServices& services, QWidget* parent) : ModuleFrame(parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
