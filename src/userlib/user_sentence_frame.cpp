#include "user_sentence_frame.h"

namespace qv {

TUserSentenceFrame::TUserSentenceFrame(AppServices& services, QWidget* parent)
    : ModuleFrame(parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
