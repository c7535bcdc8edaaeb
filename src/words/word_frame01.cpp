#include "word_frame01.h"

namespace qv {

TWordFrame01::TWordFrame01(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("WordFrame01"), QStringLiteral("单词初记"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
