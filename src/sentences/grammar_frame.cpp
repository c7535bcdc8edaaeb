#include "grammar_frame.h"

namespace qv {

TGrammarFrame::TGrammarFrame(AppServices& services, QWidget* parent)
    : ModuleFrame(QStringLiteral("GrammarFrame"), QStringLiteral("语法学习"), parent), s_(services) {
    buildCaptionPage();
}

}  // namespace qv
