#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <string>

namespace qv::media {

// A piece of text for the speech synthesiser, in the voice that reads it.
struct SpeechPart {
    // British English reads the phonetic-symbol tables, whose transcriptions are British.
    enum class Voice { English, Chinese, British };
    Voice voice = Voice::Chinese;
    QString text;
    bool operator==(const SpeechPart& o) const { return voice == o.voice && text == o.text; }
};

// Turns Chinese text into tone-numbered pinyin ("银行" → "yin2 hang2"), which the synthesiser's
// pinyin voice reads correctly where its character reading goes wrong. Each character's usual
// reading comes from Unihan's kMandarin field; an override table and a few context rules fix the
// common polyphones. Digits are read as Chinese numbers, Latin words are left for the English voice
// and punctuation becomes pauses.
class PinyinConverter {
public:
    // Reads the Unihan readings file (plain text or .bz2); throws SpeechError when it cannot.
    explicit PinyinConverter(const QString& unihanReadingsPath = defaultUnihanPath());
    // Where Debian's unicode-data package installs Unihan_Readings.
    static QString defaultUnihanPath();

    // Pinyin as a dictionary writes it, without the tone changes of connected speech; Latin words
    // are kept as they are, pauses appear as "," and sentence ends as ".".
    QString pinyin(const QString& text) const;
    // What the synthesiser reads: Chinese parts carry the tone changes of 不, 一 and of a third tone
    // before another. A part-of-speech label ("n.", "adj.") in front of a meaning is not read.
    QList<SpeechPart> speech(const QString& text) const;

    // "háng" → "hang2", "lǜ" → "lv4", "ma" → "ma5".
    static QString numberedSyllable(const QString& marked);
    // Removes part-of-speech labels such as "n." or "adj.&adv." from a meaning.
    static QString withoutPartOfSpeech(const QString& meaning);

    int readingCount() const { return int(readings_.size()); }

private:
    struct Token {
        enum Kind { Syllable, Latin, Pause, Stop };
        Kind kind = Syllable;
        QString text;
        char32_t source = 0;  // the character a syllable was read from
        bool fromDigit = false;
    };

    QList<Token> tokens(const QString& text) const;
    void readHanRun(const std::u32string& run, QList<Token>& out) const;
    QString contextReading(const std::u32string& run, size_t pos) const;
    static void readNumber(const std::u32string& digits, bool digitByDigit, QList<Token>& out);
    static void applyToneSandhi(QList<Token>& tokens);

    QHash<char32_t, QString> readings_;
    QHash<char32_t, QString> solo_;
    QHash<QString, QStringList> phrases_;
    size_t longestPhrase_ = 0;
};

}  // namespace qv::media
