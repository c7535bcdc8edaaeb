#include "user_word_frame.h"

namespace qv {

TUserWordFrame::TUserWordFrame(AppServices& services, QWidget* parent) : ModuleFrame(parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
