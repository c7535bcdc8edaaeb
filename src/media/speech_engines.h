#pragma once

#include <QString>
#include <atomic>

#include "media/flite_engine.h"
#include "media/pcm_buffer.h"

namespace qv::media {

// The two synthesisers' entry points, as the speech library (quorvel_speech.so, loaded the first
// time the program speaks) or a program that links them in (the course builder) hands them to
// SpeechSynth. Each returns false with `error` set on failure, so that no exception crosses the
// library's edge. The table's layout is its ABI: change kAbi with it.
struct SpeechEngines {
    static constexpr int kAbi = 1;

    // espeak-ng through its synchronous C API, 16-bit samples at its own rate. Text within [[ ]]
    // is read as espeak phoneme codes. start() is called before the first speak() and gives the
    // rate (0 on failure) and the engine's version.
    int (*espeakStart)(QString* version, QString* error);
    bool (*espeakSpeak)(const QString& text, const QString& voice, int rate, int pitch,
                        const std::atomic<bool>* cancel, PcmBuffer* out, QString* error);

    // flite's US English clustergen voice "rms" (16,000 Hz), loaded the first time it speaks.
    // `stretch` > 1 speaks slower. An empty buffer when the text holds nothing to say or
    // `cancel` turned true.
    QString (*fliteVersion)();
    bool (*fliteSpeak)(const QString& text, double stretch, const std::atomic<bool>* cancel, PcmBuffer* out,
                       QString* error);
    // Phone names separated by spaces ("pau hh ah l ow pau").
    bool (*fliteSpeakPhones)(const QString& phones, double stretch, PcmBuffer* out, QString* error);
    // How the voice pronounces a text (its lexicon, else its letter-to-sound rules).
    bool (*flitePronounce)(const QString& text, Pronunciation* out, QString* error);
};

// The engines compiled into this program (qv_speech_engines); only programs that link that library
// have it.
const SpeechEngines& LinkedSpeechEngines();

}  // namespace qv::media
