/*
 * Fills the frame with the caption page inherited from its base.
 */
#include "voice_out_frame.h"

namespace qv {

TVoiceOutFrame::TVoiceOutFrame(AppServices& services, QWidget* parent) : ModuleFrame(parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
