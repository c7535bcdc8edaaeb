#include "text_speaker.h"

#include <algorithm>

#include "media/pinyin.h"
#include "media/speech_synth.h"

namespace qv::media {

namespace {

// The pause between a Chinese part and an English word inside it.
constexpr int kPartGapMs = 120;

}  // namespace

int TextSpeaker::wordsPerMinute(int voiceRate, int speed) {
    const int s = std::clamp(speed, -50, 50);
    return std::clamp(voiceRate * (100 + s) / 100, 80, 450);
}

bool TextSpeaker::holdsChinese(const QString& text) {
    for (const uint c : text.toUcs4())
        if (QChar::script(c) == QChar::Script_Han) return true;
    return false;
}

PcmBuffer TextSpeaker::speak(const QString& text, int speed, const std::atomic<bool>* cancel) const {
    QList<SpeechPart> parts;
    if (holdsChinese(text))
        parts = pinyin_().speech(text);
    else if (!text.simplified().isEmpty())
        parts = {{SpeechPart::Voice::English, text.simplified()}};

    PcmBuffer out;
    out.sampleRate = synth_.sampleRate();
    out.channels = 1;
    for (const SpeechPart& part : parts) {
        VoiceSettings voice = part.voice == SpeechPart::Voice::Chinese ? chineseVoice() : englishVoice();
        voice.rate = wordsPerMinute(voice.rate, speed);
        const PcmBuffer piece = synth_.speak(part.text, voice, cancel);
        if (cancel && cancel->load()) return {};
        if (piece.isEmpty()) continue;
        if (!out.isEmpty())
            out.samples.insert(out.samples.end(), size_t(out.sampleRate) * kPartGapMs / 1000, 0.0f);
        out.samples.insert(out.samples.end(), piece.samples.begin(), piece.samples.end());
    }
    return out;
}

}  // namespace qv::media
