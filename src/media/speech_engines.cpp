#include "media/speech_engines.h"

#include <espeak-ng/speak_lib.h>
#include <flite/flite.h>
#include <flite/flite_version.h>

#include <QMutex>
#include <QMutexLocker>
#include <cstdlib>
#include <vector>

#include "media/speech_error.h"

extern "C" {
cst_voice* register_cmu_us_rms(const char* voxdir);
}

namespace qv::media {

namespace {

// Each engine keeps global state: calls to the same engine are serialised, each by its own lock
// (the other engine can work meanwhile).
QMutex& espeakLock() {
    static QMutex lock;
    return lock;
}
QMutex& fliteLock() {
    static QMutex lock;
    return lock;
}

// Runs `work`, turning a SpeechError into the table's false and message.
template <typename Work>
bool guarded(QString* error, Work work) {
    try {
        work();
        return true;
    } catch (const SpeechError& e) {
        if (error) *error = e.message();
        return false;
    }
}

// ---- espeak-ng

struct Collected {
    std::vector<short> samples;
    const std::atomic<bool>* cancel = nullptr;
};

int collectSamples(short* wav, int count, espeak_EVENT* events) {
    auto* out = events ? static_cast<Collected*>(events->user_data) : nullptr;
    if (!out) return 0;
    if (out->cancel && out->cancel->load()) return 1;  // abandon the rest of the text
    if (wav && count > 0) out->samples.insert(out->samples.end(), wav, wav + count);
    return 0;  // go on
}

int espeakStart(QString* version, QString* error) {
    QMutexLocker lock(&espeakLock());
    static int rate = 0;
    if (rate <= 0) {
        rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        // The engine keeps a thread of its own; it is stopped before the process's own end runs
        // (static destructors, and the leak check of the sanitizer build).
        if (rate > 0)
            std::atexit([] {
                QMutexLocker exitLock(&espeakLock());
                espeak_Terminate();
            });
    }
    if (rate <= 0) {
        if (error) *error = QStringLiteral("espeak-ng cannot be initialised (is espeak-ng-data installed?)");
        return 0;
    }
    espeak_SetSynthCallback(collectSamples);
    const char* dataPath = nullptr;
    if (version) *version = QStringLiteral("espeak-ng %1").arg(QString::fromUtf8(espeak_Info(&dataPath)));
    return rate;
}

bool espeakSpeak(const QString& text, const QString& voice, int rate, int pitch,
                 const std::atomic<bool>* cancel, PcmBuffer* out, QString* error) {
    QMutexLocker lock(&espeakLock());
    // Another SpeechSynth may have changed the voice meanwhile: always set it again.
    if (espeak_SetVoiceByName(voice.toUtf8().constData()) != EE_OK) {
        *error = QStringLiteral("espeak-ng has no voice \"%1\"").arg(voice);
        return false;
    }
    espeak_SetParameter(espeakRATE, rate, 0);
    espeak_SetParameter(espeakPITCH, pitch, 0);

    Collected collected;
    collected.cancel = cancel;
    const QByteArray utf8 = text.toUtf8();
    const espeak_ERROR rc = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                         espeakCHARS_UTF8 | espeakPHONEMES, nullptr, &collected);
    const bool cancelled = cancel && cancel->load();
    if (!cancelled && (rc != EE_OK || espeak_Synchronize() != EE_OK)) {
        *error = QStringLiteral("espeak-ng cannot read \"%1\"").arg(text);
        return false;
    }
    out->channels = 1;
    out->samples.clear();
    if (cancelled) return true;
    out->samples.reserve(collected.samples.size());
    for (short s : collected.samples) out->samples.push_back(float(s) / 32768.0f);
    return true;
}

// ---- flite

constexpr int kFliteRate = 16000;

// Caller holds fliteLock(). The voice lives until the process ends.
cst_voice* fliteVoice() {
    static cst_voice* v = [] {
        flite_init();
        return register_cmu_us_rms(nullptr);
    }();
    if (!v)
        throw SpeechError(QStringLiteral("flite cannot load its voice cmu_us_rms (is libflite1 installed?)"));
    return v;
}

PcmBuffer toPcm(cst_wave* w) {
    PcmBuffer pcm;
    pcm.sampleRate = kFliteRate;
    pcm.channels = 1;
    if (!w) return pcm;
    pcm.samples.reserve(size_t(w->num_samples));
    for (int i = 0; i < w->num_samples; ++i) pcm.samples.push_back(float(w->samples[i]) / 32768.0f);
    return pcm;
}

// flite reads a text with nothing but digits and letters fine; text with no letter or digit at all
// gives an utterance without segments, which some of its modules do not expect.
bool sayable(const QString& text) {
    for (const QChar c : text)
        if (c.isLetterOrNumber()) return true;
    return false;
}

// The synthesis of one utterance; `synth` is flite_synth_text or flite_synth_phones.
template <typename Synth>
PcmBuffer fliteRun(const QString& text, double stretch, Synth synth) {
    QMutexLocker lock(&fliteLock());
    cst_voice* v = fliteVoice();
    flite_feat_set_float(v->features, "duration_stretch", float(stretch));
    // The voice's excitation noise comes from rand(): a fixed seed makes a text's recording the
    // same at every build.
    std::srand(1);
    const QByteArray utf8 = text.toUtf8();
    cst_utterance* u = synth(utf8.constData(), v);
    if (!u) throw SpeechError(QStringLiteral("flite cannot read \"%1\"").arg(text));
    PcmBuffer pcm = toPcm(utt_wave(u));
    delete_utterance(u);
    return pcm;
}

QString fliteVersion() {
    return QStringLiteral("flite %1 cmu_us_rms").arg(QLatin1String(FLITE_PROJECT_VERSION));
}

bool fliteSpeak(const QString& text, double stretch, const std::atomic<bool>* cancel, PcmBuffer* out,
                QString* error) {
    return guarded(error, [&] {
        if (!sayable(text) || (cancel && cancel->load())) {
            *out = toPcm(nullptr);
            return;
        }
        *out = fliteRun(text, stretch, flite_synth_text);
        if (cancel && cancel->load()) *out = toPcm(nullptr);
    });
}

bool fliteSpeakPhones(const QString& phones, double stretch, PcmBuffer* out, QString* error) {
    return guarded(error, [&] {
        *out = phones.simplified().isEmpty() ? toPcm(nullptr)
                                             : fliteRun(phones.simplified(), stretch, flite_synth_phones);
    });
}

Pronunciation pronounce(const QString& text) {
    Pronunciation out;
    if (!sayable(text)) return out;
    QMutexLocker lock(&fliteLock());
    // Only the steps up to the lexicon: the words, their syllables and stress, without the
    // sound, which would cost as much again.
    static const cst_synth_module kToLexicon[] = {
        {"tokenizer_func", default_tokenization},
        {"textanalysis_func", default_textanalysis},
        {"pos_tagger_func", default_pos_tagger},
        {"phrasing_func", default_phrasing},
        {"lexical_insertion_func", default_lexical_insertion},
        {nullptr, nullptr},
    };
    const QByteArray utf8 = text.toUtf8();
    cst_utterance* u = new_utterance();
    utt_set_input_text(u, utf8.constData());
    utt_init(u, fliteVoice());
    if (!apply_synth_method(u, kToLexicon)) {
        delete_utterance(u);
        throw SpeechError(QStringLiteral("flite cannot read \"%1\"").arg(text));
    }
    for (cst_item* w = relation_head(utt_relation(u, "SylStructure")); w; w = item_next(w)) {
        Pronunciation::Word word;
        word.text = QString::fromUtf8(item_feat_string(w, "name"));
        for (cst_item* s = item_daughter(w); s; s = item_next(s)) {
            Pronunciation::Syllable syl;
            syl.stress = item_feat_int(s, "stress");
            for (cst_item* p = item_daughter(s); p; p = item_next(p))
                syl.phones << QString::fromUtf8(item_feat_string(p, "name"));
            if (!syl.phones.isEmpty()) word.syllables << syl;
        }
        if (!word.syllables.isEmpty()) out.words << word;
    }
    delete_utterance(u);
    return out;
}

bool flitePronounce(const QString& text, Pronunciation* out, QString* error) {
    return guarded(error, [&] { *out = pronounce(text); });
}

}  // namespace

const SpeechEngines& LinkedSpeechEngines() {
    static const SpeechEngines engines{espeakStart, espeakSpeak,      fliteVersion,
                                       fliteSpeak,  fliteSpeakPhones, flitePronounce};
    return engines;
}

}  // namespace qv::media
