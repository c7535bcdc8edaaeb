#include "voice_frame1.h"

namespace qv {

TVoiceFrame1::TVoiceFrame1(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("VoiceFrame1"), QStringLiteral("英语语音"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
