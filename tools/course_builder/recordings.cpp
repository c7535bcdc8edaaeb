#include "recordings.h"

#include <QHash>

#include "media/american_ipa.h"

namespace qv::tools {

namespace {

const media::Mp3Settings kOutputFormat{128, 44100, 2};

}  // namespace

QString espeakPhoneme(const QString& ipa) {
    static const QHash<QString, QString> codes = {
        {"iː", "i:"}, {"ɜː", "3:"}, {"ɔː", "O:"}, {"uː", "u:"}, {"ɑː", "A:"}, {"ɪ", "I"},   {"ə", "@"},
        {"ɒ", "0"},   {"ʊ", "U"},   {"ʌ", "V"},   {"e", "E"},   {"æ", "a"},   {"eɪ", "eI"}, {"aɪ", "aI"},
        {"ɔɪ", "OI"}, {"əʊ", "@U"}, {"aʊ", "aU"}, {"ɪə", "i@"}, {"eə", "e@"}, {"ʊə", "U@"}, {"p", "p"},
        {"t", "t"},   {"k", "k"},   {"f", "f"},   {"s", "s"},   {"θ", "T"},   {"ʃ", "S"},   {"h", "h"},
        {"tʃ", "tS"}, {"tr", "tr"}, {"ts", "ts"}, {"b", "b"},   {"d", "d"},   {"g", "g"},   {"ɡ", "g"},
        {"v", "v"},   {"z", "z"},   {"ð", "D"},   {"ʒ", "Z"},   {"m", "m"},   {"n", "n"},   {"ŋ", "N"},
        {"l", "l"},   {"r", "r"},   {"w", "w"},   {"j", "j"},   {"dʒ", "dZ"}, {"dr", "dr"}, {"dz", "dz"},
    };
    return codes.value(ipa.trimmed());
}

QString espeakPhonemes(const QString& ipa) {
    struct Symbol {
        QString code;
        bool vowel = false;
    };
    static const QString vowelLetters = QStringLiteral("iIu3OA@0UVEaeo");
    QList<Symbol> symbols;
    const QString text = ipa.trimmed();
    for (int i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == ' ' || c == QChar(0x02C8) || c == QChar(0x02CC)) {
            symbols << Symbol{c == ' ' ? QStringLiteral(" ") : c == QChar(0x02C8) ? "'" : ","};
            ++i;
            continue;
        }
        const QString two = text.mid(i, 2);
        QString code = two.contains(' ') ? QString() : espeakPhoneme(two);
        int used = 2;
        if (code.isEmpty()) {
            used = 1;
            code = espeakPhoneme(text.mid(i, 1));
            // Vowels the symbol table holds only with their length mark, and the happY vowel.
            if (code.isEmpty()) {
                static const QHash<QString, QString> shortForms = {
                    {"i", "i"}, {"u", "u:"}, {"ɑ", "A:"}, {"ɔ", "O:"}, {"ɜ", "3:"}};
                code = shortForms.value(text.mid(i, 1));
            }
        }
        if (code.isEmpty()) return {};
        symbols << Symbol{code, vowelLetters.contains(code.at(0))};
        i += used;
    }
    QString out;
    for (int k = 0; k < symbols.size(); ++k) {
        const Symbol& s = symbols[k];
        const bool consonantBefore = k > 0 && !symbols[k - 1].vowel && symbols[k - 1].code.at(0).isLetter();
        const bool vowelAfter = k + 1 < symbols.size() && symbols[k + 1].vowel;
        if ((s.code == QLatin1String("l") || s.code == QLatin1String("n")) && consonantBefore && !vowelAfter)
            out += '@';
        out += s.code;
    }
    return out;
}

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
        const QString phonemes = espeakPhonemes(item.phonetic);
        ids.british = phonemes.isEmpty() ? clips.british(item.foreign, origin)
                                         : clips.britishPhonemes(phonemes, origin);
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
    const QString code = espeakPhoneme(symbol.ipa);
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
