/*
 * Stores the services reference and has buildCaptionPage make the page.
 */
#include "read_tran_frame.h"

namespace qv {

TReadTranFrame::TReadTranFrame(AppServices& services, QWidget* parent) : ModuleFrame(parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
