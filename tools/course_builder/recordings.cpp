#include "recordings.h"

#include <QHash>

#include "media/american_ipa.h"
#include "media/espeak_phonemes.h"

namespace qv::tools {

namespace {

const media::Mp3Settings kOutputFormat{128, 44100, 2};

}  // namespace

QString americanIpaOf(SpeechSynth& synth, const CourseItem& item) {
    if (!item.foreignAudio.isEmpty() || item.phonetic.isEmpty()) return {};
    if (!item.phones.isEmpty()) return media::AmericanIpaOfPhones(item.phones);
    return media::AmericanIpa(synth.pronounce(item.foreign.simplified()));
}

ItemClips itemClips(ClipSet& clips, const CourseItem& item) {
    const QString origin = item.place.text();
    ItemClips ids;
    if (!item.foreignAudio.isEmpty())
        ids.foreign = clips.recorded(item.foreignAudio, origin);
    else if (!item.phones.isEmpty())
        ids.foreign = clips.englishPhones(item.phones, origin);
    else
        ids.foreign = clips.english(item.foreign, origin);
    ids.chinese = item.chineseAudio.isEmpty() ? clips.chinese(item.chinese, origin)
                                              : clips.recorded(item.chineseAudio, origin);
    if (!item.example.isEmpty()) ids.example = clips.english(item.example, origin);
    if (item.foreignAudio.isEmpty() && !item.phonetic.isEmpty()) {
        ids.british = clips.britishWord(item.phonetic, item.foreign, origin);
    }
    return ids;
}

ClipSet::Id letterClip(ClipSet& clips, const Letter& letter) {
    const QString origin = letter.place.text();
    return letter.audio.isEmpty() ? clips.english(letter.speak, origin)
                                  : clips.recorded(letter.audio, origin);
}

ClipSet::Id symbolClip(ClipSet& clips, const PhoneticSymbol& symbol) {
    const QString origin = symbol.place.text();
    if (!symbol.audio.isEmpty()) return clips.recorded(symbol.audio, origin);
    QList<SpeechPart> parts;
    const QString code = media::espeakPhoneme(symbol.ipa);
    if (!code.isEmpty()) {
        const QString sound = QStringLiteral("[[%1]]").arg(code);
        parts << SpeechPart{SpeechPart::Voice::British, sound}
              << SpeechPart{SpeechPart::Voice::British, sound};
    }
    if (!symbol.speakHint.isEmpty()) parts << SpeechPart{SpeechPart::Voice::British, symbol.speakHint};
    return clips.parts(parts, clips.style().format, origin);
}

ClipSet::Id sampleClip(ClipSet& clips, const WordSample& sample) {
    const QString origin = sample.place.text();
    return sample.audio.isEmpty() ? clips.british(sample.word, origin) : clips.recorded(sample.audio, origin);
}

ClipSet::Id sampleTextClip(ClipSet& clips, const SampleText& sample) {
    const QList<SpeechPart> parts = sample.chinese
                                        ? clips.chineseSpeech(sample.text)
                                        : QList<SpeechPart>{{SpeechPart::Voice::English, sample.text}};
    return clips.parts(parts, kOutputFormat, sample.place.text());
}

int requestAllClips(ClipSet& clips, const CourseSource& source) {
    int records = 0;
    for (const QList<CourseBook>* books : {&source.wordBooks, &source.sentenceBooks})
        for (const CourseBook& b : *books)
            for (const CourseUnit& u : b.units)
                for (const CourseLesson& l : u.lessons)
                    for (const CourseItem& item : l.items) {
                        itemClips(clips, item);
                        ++records;
                    }
    for (const Letter& l : source.letters) letterClip(clips, l), ++records;
    for (const PhoneticSymbol& s : source.symbols) symbolClip(clips, s), ++records;
    for (const WordSample& w : source.samples) sampleClip(clips, w), ++records;
    sampleTextClip(clips, source.englishSample);
    sampleTextClip(clips, source.chineseSample);
    return records;
}

}  // namespace qv::tools
