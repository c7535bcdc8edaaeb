#include "read_tran_frame.h"

namespace qv {

TReadTranFrame::TReadTranFrame(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("ReadTranFrame"), QStringLiteral("阅读翻译"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
