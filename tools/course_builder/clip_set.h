#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "media/clip_recipe.h"
#include "media/mp3_writer.h"
#include "media/pinyin.h"
#include "media/speech_synth.h"
#include "pcm_tools.h"

namespace qv::tools {

// The speech units live in the program's media library; the builder reads with the same ones.
using media::PinyinConverter;
using media::RecordingStyle;
using media::SpeechPart;
using media::SpeechSynth;
using media::VoiceSettings;

// Every recording a build needs. Requests are collected first (equal requests share one clip),
// then produce() makes the missing ones on all cores and keeps them in the cache folder, keyed by
// a hash of the spoken parts, voices, format and engine version, so an unchanged rebuild only reads
// files. A request may also name a recorded file, which is used as it is.
class ClipSet {
public:
    using Id = int;
    struct Stats {
        int clips = 0;
        int fromCache = 0;
        int synthesised = 0;
        int recorded = 0;
    };

    // cacheDir may be empty: then nothing is kept between builds.
    ClipSet(SpeechSynth& synth, const PinyinConverter& pinyin, const QString& cacheDir,
            const RecordingStyle& style = RecordingStyle());

    // origin names the source row for messages ("words/kids.tsv:12").
    Id english(const QString& text, const QString& origin);
    Id british(const QString& text, const QString& origin);
    // The British voice reading a word's British transcription (its spelling when it has none).
    Id britishWord(const QString& britishIpa, const QString& spelling, const QString& origin);
    // The English voice reading phone names ("l ih1 v"; stress digits are left out of the speech).
    Id englishPhones(const QString& phones, const QString& origin);
    // Chinese text is read through pinyin; a part-of-speech label in front is left out.
    Id chinese(const QString& text, const QString& origin);
    Id parts(const QList<SpeechPart>& parts, const media::Mp3Settings& format, const QString& origin);
    Id recorded(const QString& path, const QString& origin);
    // The parts the synthesiser reads for a Chinese text.
    QList<SpeechPart> chineseSpeech(const QString& text) const { return recipe_.chineseParts(text); }

    // Throws BuildError naming the origin of the first clip that could not be made.
    void produce(const std::function<void(int done, int total)>& progress = {});
    QByteArray bytes(Id id) const;
    Stats stats() const { return stats_; }
    const RecordingStyle& style() const { return recipe_.style(); }
    SpeechSynth& synth() const { return recipe_.synth(); }
    const VoiceSettings& voiceOf(SpeechPart::Voice voice) const { return style().voiceOf(voice); }

private:
    struct Clip {
        QString key;
        QList<SpeechPart> parts;
        media::Mp3Settings format;
        QString file;
        QString origin;
        QByteArray bytes;
        bool done = false;
    };
    Id add(Clip clip);
    QString cachePath(const QString& key) const;

    media::ClipRecipe recipe_;
    QString cacheDir_;
    std::vector<Clip> clips_;
    QHash<QString, Id> byKey_;
    Stats stats_;
};

}  // namespace qv::tools
