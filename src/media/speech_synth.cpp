#include "media/speech_synth.h"

#include <algorithm>

#include "media/format_converter.h"
#include "media/speech_error.h"
#include "platform/plugin_library.h"

namespace qv::media {

namespace {

// The natural voice's rate at 1.0 duration stretch, in words per minute of short course texts.
constexpr int kNaturalRate = 150;

PcmBuffer toRate(const PcmBuffer& in, int rate) {
    if (in.sampleRate == rate || in.samples.empty()) {
        PcmBuffer out = in;
        out.sampleRate = rate;
        return out;
    }
    FormatConverter convert(in.sampleRate, 1, rate, 1);
    PcmBuffer out;
    out.sampleRate = rate;
    out.channels = 1;
    convert.process(in.samples.data(), qint64(in.samples.size()), out.samples);
    convert.flush(out.samples);
    return out;
}

double stretchOf(const VoiceSettings& voice) {
    return double(kNaturalRate) / double(std::max(voice.rate, 1));
}

void checkNatural(const VoiceSettings& voice) {
    if (voice.voice != QLatin1String("cmu_us_rms"))
        throw SpeechError(QStringLiteral("flite has no voice \"%1\"").arg(voice.voice));
}

// An engine call of the table: its failure comes back as the SpeechError it was.
template <typename Call>
void check(Call call) {
    QString error;
    if (!call(&error)) throw SpeechError(error);
}

}  // namespace

const SpeechEngines& SpeechSynth::pluginEngines() {
    static PluginLibrary library(QStringLiteral("quorvel_speech.so"));
    const SpeechEngines* engines = library.api<SpeechEngines>();
    if (!engines) throw SpeechError(QStringLiteral("语音合成无法使用：%1").arg(library.error()));
    return *engines;
}

SpeechSynth::SpeechSynth(const SpeechEngines* engines) : engines_(engines ? engines : &pluginEngines()) {
    QString espeakVersion, error;
    sampleRate_ = engines_->espeakStart(&espeakVersion, &error);
    if (sampleRate_ <= 0) throw SpeechError(error);
    version_ = QStringLiteral("%1, %2").arg(espeakVersion, engines_->fliteVersion());
}

PcmBuffer SpeechSynth::speakPhones(const QString& phones, const VoiceSettings& voice) {
    if (voice.engine != VoiceSettings::Engine::Natural)
        return speak(QStringLiteral("[[%1]]").arg(phones), voice);
    checkNatural(voice);
    PcmBuffer pcm;
    check([&](QString* e) { return engines_->fliteSpeakPhones(phones, stretchOf(voice), &pcm, e); });
    return toRate(pcm, sampleRate_);
}

Pronunciation SpeechSynth::pronounce(const QString& text) const {
    Pronunciation out;
    check([&](QString* e) { return engines_->flitePronounce(text, &out, e); });
    return out;
}

PcmBuffer SpeechSynth::speak(const QString& text, const VoiceSettings& voice,
                             const std::atomic<bool>* cancel) {
    PcmBuffer pcm;
    if (voice.engine == VoiceSettings::Engine::Natural) {
        checkNatural(voice);
        check([&](QString* e) { return engines_->fliteSpeak(text, stretchOf(voice), cancel, &pcm, e); });
        return toRate(pcm, sampleRate_);
    }
    check([&](QString* e) {
        return engines_->espeakSpeak(text, voice.voice, voice.rate, voice.pitch, cancel, &pcm, e);
    });
    pcm.sampleRate = sampleRate_;
    return pcm;
}

}  // namespace qv::media
