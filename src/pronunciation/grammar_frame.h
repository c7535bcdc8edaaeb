#pragma once

#include "book_frame.h"

namespace qv {

// Module "语法学习" (GrammarFrame): the grammar book.
class TGrammarFrame : public pronunciation::BookFrame {
    Q_OBJECT
public:
    TGrammarFrame(AppServices& services, QWidget* parent = nullptr)
        : BookFrame(services, pronunciation::kGrammarBook, parent) {}
};

}  // namespace qv
