#include "voice_frame2.h"

namespace qv {

TVoiceFrame2::TVoiceFrame2(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("VoiceFrame2"), QStringLiteral("英语字母"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
