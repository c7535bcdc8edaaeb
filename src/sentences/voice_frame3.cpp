/*
 * Fills the frame with the caption page inherited from its base.
 */
#include "voice_frame3.h"

namespace qv {

TVoiceFrame3::TVoiceFrame3(AppServices& services, QWidget* parent) : ModuleFrame(parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
