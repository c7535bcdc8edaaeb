#include "word_frame02.h"

namespace qv {

TWordFrame02::TWordFrame02(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("WordFrame02"), QStringLiteral("单词复习"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
