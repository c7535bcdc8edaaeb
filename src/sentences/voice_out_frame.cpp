#include "voice_out_frame.h"

namespace qv {

TVoiceOutFrame::TVoiceOutFrame(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("VoiceOutFrame"), QStringLiteral("MP3制作"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
