/*
 * Fills the frame with the caption page inherited from its base.
 */
#include "voice_frame1.h"

namespace qv {

TVoiceFrame1::TVoiceFrame1(AppServices& services, QWidget* parent) : ModuleFrame(parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
