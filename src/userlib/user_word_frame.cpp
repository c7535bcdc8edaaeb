#include "user_word_frame.h"

namespace qv {

TUserWordFrame::TUserWordFrame(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("UserWordFrame"), QStringLiteral("用户单词"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
