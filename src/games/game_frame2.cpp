#include "game_frame2.h"

namespace qv {

TGameFrame2::TGameFrame2(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("GameFrame2"), QStringLiteral("单词连线"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
