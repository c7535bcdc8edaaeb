#include "word_frame02.h"

namespace qv {

TWordFrame02::TWordFrame02(AppServices& services, QWidget* parent) : ModuleFrame(parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
