#include "game_frame1.h"

namespace qv {

TGameFrame1::TGameFrame1(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("GameFrame1"), QStringLiteral("单词拆图"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
