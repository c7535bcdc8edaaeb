#include "user_sentence_frame.h"

namespace qv {

TUserSentenceFrame::TUserSentenceFrame(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("UserSentenceFrame"), QStringLiteral("用户句子"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
