#pragma once

#include <QString>
#include <atomic>

#include "media/flite_engine.h"
#include "media/pcm_buffer.h"
#include "media/speech_engines.h"

namespace qv::media {

// A voice of one of the two synthesisers with its speaking rate (words per minute) and pitch
// (0..100; espeak-ng only, the natural voice keeps its own).
struct VoiceSettings {
    enum class Engine { Espeak, Natural };
    QString voice;
    int rate = 150;
    int pitch = 50;
    Engine engine = Engine::Espeak;
    QString cacheText() const {
        return QStringLiteral("%1%2:%3:%4")
            .arg(engine == Engine::Natural ? QStringLiteral("natural:") : QString(), voice)
            .arg(rate)
            .arg(pitch);
    }
};

// The voices the program speaks with: American English by flite's natural voice, British English
// by espeak-ng (no natural British voice is packaged; the phonetic symbols and their example words
// use it), and Mandarin read from tone-numbered pinyin (the synthesiser's character reading of
// Chinese goes wrong too often).
inline VoiceSettings englishVoice() {
    return {QStringLiteral("cmu_us_rms"), 140, 50, VoiceSettings::Engine::Natural};
}
inline VoiceSettings britishVoice() {
    return {QStringLiteral("en"), 145, 50};
}
inline VoiceSettings chineseVoice() {
    return {QStringLiteral("cmn-latn-pinyin"), 150, 50};
}

// Both synthesisers behind one door: espeak-ng, and flite for the natural voice (SpeechEngines).
// Either way the samples come back as mono floats at one rate (espeak's 22,050 Hz; flite's
// 16,000 Hz are resampled).
class SpeechSynth {
public:
    // The engines of the speech library, loaded with the first SpeechSynth of the process (the
    // program does not load them at start), or those given (a program that links them in).
    // Throws SpeechError when the library, an engine or its data cannot be loaded.
    explicit SpeechSynth(const SpeechEngines* engines = nullptr);

    // Engine names and versions, part of every recording's cache key.
    QString engineVersion() const { return version_; }
    int sampleRate() const { return sampleRate_; }

    // Throws SpeechError when the voice is unknown or synthesis fails. When `cancel` turns true
    // the synthesis stops early and gives an empty buffer.
    PcmBuffer speak(const QString& text, const VoiceSettings& voice,
                    const std::atomic<bool>* cancel = nullptr);
    // The natural voice reading flite phone names ("pau hh ah l ow pau"); espeak-ng voices take
    // their phonemes inside [[ ]] through speak().
    PcmBuffer speakPhones(const QString& phones, const VoiceSettings& voice);
    // How the natural voice pronounces a text (its lexicon, else its letter-to-sound rules).
    Pronunciation pronounce(const QString& text) const;

    // The speech library's engines, loaded once for the process; throws SpeechError (in Chinese)
    // when it is missing or cannot be loaded.
    static const SpeechEngines& pluginEngines();

private:
    const SpeechEngines* engines_ = nullptr;
    int sampleRate_ = 0;
    QString version_;
};

}  // namespace qv::media
