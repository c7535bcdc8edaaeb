/*
 * Keeps the services by reference and leaves the page's content to buildCaptionPage.
 */
#include "grammar_frame.h"

namespace qv {

TGrammarFrame::TGrammarFrame(AppServices& services, QWidget* parent) : ModuleFrame(parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
