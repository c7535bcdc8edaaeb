/*
 * Fills the frame with the caption page inherited from its base.
 */
#include "voice_frame2.h"

namespace qv {

TVoiceFrame2::TVoiceFrame2(AppServices& services, QWidget* parent) : ModuleFrame(parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
