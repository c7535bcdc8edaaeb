#include "voice_repeat_frame.h"

namespace qv {

TVoiceRepeatFrame::TVoiceRepeatFrame(AppServices& services, QWidget* parent)
    : ModuleFrame(parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
