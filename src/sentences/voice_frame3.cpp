#include "voice_frame3.h"

namespace qv {

TVoiceFrame3::TVoiceFrame3(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("VoiceFrame3"), QStringLiteral("英语音标"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
