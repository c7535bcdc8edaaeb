#include "voice_repeat_frame.h"

namespace qv {

TVoiceRepeatFrame::TVoiceRepeatFrame(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("VoiceRepeatFrame"), QStringLiteral("语音复读"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
