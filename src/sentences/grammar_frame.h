#pragma once

#include "book_frame.h"

namespace qv {

// Module "语法学习" (GrammarFrame): the grammar book.
class TGrammarFrame : public sentences::BookFrame {
    Q_OBJECT
public:
    TGrammarFrame(AppServices& services, QWidget* parent = nullptr)
        : BookFrame(services, sentences::kGrammarBook, parent) {}
};

}  // namespace qv
