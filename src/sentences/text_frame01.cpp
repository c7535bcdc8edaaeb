#include "text_frame01.h"

namespace qv {

TTextFrame01::TTextFrame01(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("TextFrame01"), QStringLiteral("朗读句子"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
