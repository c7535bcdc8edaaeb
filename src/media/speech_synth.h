#pragma once

#include <QMutex>
#include <QString>
#include <atomic>

#include "media/pcm_buffer.h"

namespace qv::media {

// A voice of the synthesiser with its speaking rate (words per minute) and pitch (0..100).
struct VoiceSettings {
    QString voice;
    int rate = 150;
    int pitch = 50;
    QString cacheText() const { return QStringLiteral("%1:%2:%3").arg(voice).arg(rate).arg(pitch); }
};

// The voices the program speaks with: American English, and Mandarin read from tone-numbered
// pinyin (the synthesiser's character reading of Chinese goes wrong too often).
inline VoiceSettings englishVoice() {
    return {QStringLiteral("en-us"), 145, 50};
}
inline VoiceSettings chineseVoice() {
    return {QStringLiteral("cmn-latn-pinyin"), 150, 50};
}

// espeak-ng through its synchronous C API: text in, 16-bit samples collected by the synthesis
// callback and returned as mono float samples at the engine's rate (22,050 Hz). Text within
// [[ ]] is read as espeak phoneme codes. The engine keeps global state, so calls are serialised.
class SpeechSynth {
public:
    SpeechSynth();  // throws SpeechError when the engine or its data cannot be loaded

    // Engine name and version, part of every recording's cache key.
    QString engineVersion() const { return version_; }
    int sampleRate() const { return sampleRate_; }

    // Throws SpeechError when the voice is unknown or synthesis fails. When `cancel` turns true
    // the synthesis stops early and gives an empty buffer.
    PcmBuffer speak(const QString& text, const VoiceSettings& voice,
                    const std::atomic<bool>* cancel = nullptr);

private:
    int sampleRate_ = 0;
    QString version_;
};

}  // namespace qv::media
