#include "speech_synth.h"

#include <espeak-ng/speak_lib.h>

#include <QMutexLocker>
#include <vector>

#include "source_error.h"

namespace qv::tools {

namespace {

// The engine is one per process; this lock covers initialisation and every synthesis.
QMutex& engineLock() {
    static QMutex lock;
    return lock;
}

int collectSamples(short* wav, int count, espeak_EVENT* events) {
    if (wav && count > 0 && events) {
        auto* out = static_cast<std::vector<short>*>(events->user_data);
        if (out) out->insert(out->end(), wav, wav + count);
    }
    return 0;  // go on
}

}  // namespace

SpeechSynth::SpeechSynth() {
    QMutexLocker lock(&engineLock());
    static int rate = 0;
    if (rate <= 0) rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0)
        throw BuildError(QStringLiteral("espeak-ng cannot be initialised (is espeak-ng-data installed?)"));
    espeak_SetSynthCallback(collectSamples);
    sampleRate_ = rate;
    const char* dataPath = nullptr;
    version_ = QStringLiteral("espeak-ng %1").arg(QString::fromUtf8(espeak_Info(&dataPath)));
}

media::PcmBuffer SpeechSynth::speak(const QString& text, const VoiceSettings& voice) {
    QMutexLocker lock(&engineLock());
    // Another SpeechSynth may have changed the voice meanwhile: always set it again.
    if (espeak_SetVoiceByName(voice.voice.toUtf8().constData()) != EE_OK)
        throw BuildError(QStringLiteral("espeak-ng has no voice \"%1\"").arg(voice.voice));
    espeak_SetParameter(espeakRATE, voice.rate, 0);
    espeak_SetParameter(espeakPITCH, voice.pitch, 0);

    std::vector<short> samples;
    const QByteArray utf8 = text.toUtf8();
    const espeak_ERROR rc = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                         espeakCHARS_UTF8 | espeakPHONEMES, nullptr, &samples);
    if (rc != EE_OK || espeak_Synchronize() != EE_OK)
        throw BuildError(QStringLiteral("espeak-ng cannot read \"%1\"").arg(text));

    media::PcmBuffer pcm;
    pcm.sampleRate = sampleRate_;
    pcm.channels = 1;
    pcm.samples.reserve(samples.size());
    for (short s : samples) pcm.samples.push_back(float(s) / 32768.0f);
    return pcm;
}

}  // namespace qv::tools
