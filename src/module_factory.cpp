#include "module_factory.h"

#include "games/game_frame1.h"
#include "games/game_frame2.h"
#include "mp3/voice_out_frame.h"
#include "pronunciation/grammar_frame.h"
#include "pronunciation/voice_frame1.h"
#include "pronunciation/voice_frame2.h"
#include "pronunciation/voice_frame3.h"
#include "record/record_frame.h"
#include "sentences/text_frame01.h"
#include "sentences/voice_repeat_frame.h"
#include "translation/read_tran_frame.h"
#include "userlib/user_sentence_frame.h"
#include "userlib/user_word_frame.h"
#include "words/word_frame01.h"
#include "words/word_frame02.h"

namespace qv {

namespace {

template <class Frame>
ModuleFrame* make(AppServices& services, QWidget* parent) {
    return new Frame(services, parent);
}

using C = ModuleCode;
constexpr unsigned kWordAndUser = WordMenus | UserWordMenus;
constexpr unsigned kBoth = WordMenus | SentenceMenus;

// clang-format off
constexpr ModuleInfo kModules[] = {
    {C::PronunciationBook, "VoiceFrame1",       "英语语音", 0, "BarButton1", NoMenus,       false, &make<TVoiceFrame1>, false},
    {C::Letters,           "VoiceFrame2",       "英语字母", 0, "BarButton2", NoMenus,       true,  &make<TVoiceFrame2>, true},
    {C::PhoneticSymbols,   "VoiceFrame3",       "英语音标", 0, "BarButton3", NoMenus,       true,  &make<TVoiceFrame3>, true},
    {C::WordFirst,         "WordFrame01",       "单词初记", 1, "BarButton1", kWordAndUser,  false, &make<TWordFrame01>, true},
    {C::WordReview,        "WordFrame02",       "单词复习", 1, "BarButton2", kWordAndUser,  false, &make<TWordFrame02>, true},
    {C::MiniWord,          "",                  "迷你单词", 1, "BarButton3", NoMenus,       false, nullptr, true},
    {C::SentenceReading,   "TextFrame01",       "朗读句子", 1, "BarButton4", SentenceMenus, false, &make<TTextFrame01>, true},
    {C::VoiceRepeat,       "VoiceRepeatFrame",  "语音复读", 2, "BarButton1", kBoth,         false, &make<TVoiceRepeatFrame>, true},
    {C::VoiceOut,          "VoiceOutFrame",     "MP3制作",  2, "BarButton2", kBoth,         false, &make<TVoiceOutFrame>, true},
    {C::ReadTranslation,   "ReadTranFrame",     "阅读翻译", 2, "BarButton3", NoMenus,       false, &make<TReadTranFrame>, true},
    {C::Grammar,           "GrammarFrame",      "语法学习", 2, "BarButton4", NoMenus,       false, &make<TGrammarFrame>, false},
    {C::PicturePuzzle,     "GameFrame1",        "单词拆图", 3, "BarButton1", WordMenus,     false, &make<TGameFrame1>, true},
    {C::WordMatching,      "GameFrame2",        "单词连线", 3, "BarButton2", WordMenus,     false, &make<TGameFrame2>, true},
    {C::UserWords,         "UserWordFrame",     "用户单词", 4, "BarButton3", NoMenus,       false, &make<TUserWordFrame>, false},
    {C::UserSentences,     "UserSentenceFrame", "用户句子", 4, "BarButton4", NoMenus,       false, &make<TUserSentenceFrame>, false},
    {C::LearningRecord,    "RecordFrame",       "学习记录", 4, "BarButton2", NoMenus,       false, &make<TRecordFrame>, true},
};
// clang-format on

}  // namespace

const ModuleTable& StandardModules() {
    static const ModuleTable table{kModules};
    return table;
}

}  // namespace qv
