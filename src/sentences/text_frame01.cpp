#include "text_frame01.h"

namespace qv {

TTextFrame01::TTextFrame01(AppServices& services, QWidget* parent) : ModuleFrame(parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
