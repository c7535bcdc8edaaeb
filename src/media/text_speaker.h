#pragma once

#include <QString>
#include <atomic>
#include <functional>

#include "media/pcm_buffer.h"

namespace qv::media {

class PinyinConverter;
class SpeechSynth;

// Reads a piece of text aloud into samples: English with the English voice, text holding Chinese
// characters through its tone-numbered pinyin (English words inside it with the English voice), at
// a speed of -50..+50 like the players' tempo.
class TextSpeaker {
public:
    TextSpeaker(SpeechSynth& synth, const PinyinConverter& pinyin)
        : synth_(synth), pinyin_([&pinyin]() -> const PinyinConverter& { return pinyin; }) {}
    // The pinyin readings are asked for only when a text holds Chinese (loading them takes a moment).
    TextSpeaker(SpeechSynth& synth, std::function<const PinyinConverter&()> pinyin)
        : synth_(synth), pinyin_(std::move(pinyin)) {}
    // A speaker that owns its synthesiser derives from this one and is deleted through it.
    virtual ~TextSpeaker() = default;

    // The synthesiser's rate for a voice's own rate at a speed of -50..+50 (0 keeps it), within the
    // range the synthesiser accepts.
    static int wordsPerMinute(int voiceRate, int speed);
    static bool holdsChinese(const QString& text);

    // Mono samples at the synthesiser's rate; empty when the text holds nothing to say or `cancel`
    // turned true. Throws SpeechError when synthesis fails.
    PcmBuffer speak(const QString& text, int speed, const std::atomic<bool>* cancel = nullptr) const;

private:
    SpeechSynth& synth_;
    std::function<const PinyinConverter&()> pinyin_;
};

}  // namespace qv::media
