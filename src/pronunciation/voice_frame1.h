#pragma once

#include "book_frame.h"

namespace qv {

// Module "英语语音" (VoiceFrame1): the pronunciation book.
class TVoiceFrame1 : public pronunciation::BookFrame {
    Q_OBJECT
public:
    TVoiceFrame1(AppServices& services, QWidget* parent = nullptr)
        : BookFrame(services, pronunciation::kPronunciationBook, parent) {}
};

}  // namespace qv
