#include "module_factory.h"

#include "games/game_frame1.h"
#include "games/game_frame2.h"
#include "sentences/grammar_frame.h"
#include "sentences/read_tran_frame.h"
#include "sentences/text_frame01.h"
#include "sentences/voice_frame1.h"
#include "sentences/voice_frame2.h"
#include "sentences/voice_frame3.h"
#include "sentences/voice_out_frame.h"
#include "sentences/voice_repeat_frame.h"
#include "userlib/user_sentence_frame.h"
#include "userlib/user_word_frame.h"
#include "words/word_frame01.h"
#include "words/word_frame02.h"

namespace qv {

ModuleFrame* CreateModuleFrame(AppServices& s, int code, QWidget* parent) {
    switch (code) {
        case 1:
            return new TVoiceFrame1(s, parent);
        case 2:
            return new TVoiceFrame2(s, parent);
        case 3:
            return new TVoiceFrame3(s, parent);
        case 4:
            return new TWordFrame01(s, parent);
        case 5:
            return new TWordFrame02(s, parent);
        case 7:
            return new TTextFrame01(s, parent);
        case 8:
            return new TVoiceRepeatFrame(s, parent);
        case 9:
            return new TVoiceOutFrame(s, parent);
        case 10:
            return new TReadTranFrame(s, parent);
        case 11:
            return new TGrammarFrame(s, parent);
        case 12:
            return new TGameFrame1(s, parent);
        case 13:
            return new TGameFrame2(s, parent);
        case 14:
            return new TUserWordFrame(s, parent);
        case 15:
            return new TUserSentenceFrame(s, parent);
        default:
            return nullptr;
    }
}

}  // namespace qv
