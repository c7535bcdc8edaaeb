#include "media/pinyin.h"

#include <QFile>
#include <QRegularExpression>

#include "media/codec_library.h"
#include "media/pinyin_overrides.h"
#include "media/speech_error.h"

namespace qv::media {

namespace {

bool isHan(char32_t c) {
    return c == U'〇' || (QChar::script(c) == QChar::Script_Han && QChar::isLetter(c));
}
bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool isLatin(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}
bool isNumeralChar(char32_t c) {
    return std::u32string_view(U"零〇一二两三四五六七八九十百千万亿").find(c) != std::u32string_view::npos;
}

// Punctuation that ends a sentence, and punctuation that makes a short pause; quotes and title
// marks are not heard.
bool isStop(char32_t c) {
    return std::u32string_view(U"。！？!?…").find(c) != std::u32string_view::npos;
}
bool isPause(char32_t c) {
    return std::u32string_view(U"，、；：,;:（）()—-~～/·[]【】「」『』.").find(c) !=
           std::u32string_view::npos;
}

int toneOf(const QString& syllable) {
    const QChar last = syllable.isEmpty() ? QChar() : syllable.back();
    return last.isDigit() ? last.digitValue() : 5;
}

QString withTone(const QString& syllable, int tone) {
    QString s = syllable;
    if (!s.isEmpty() && s.back().isDigit()) s.chop(1);
    return s + QString::number(tone);
}

// Reads the whole of a file, unpacking it when it is bzip2-compressed.
QByteArray readMaybeCompressed(const QString& path) {
    if (!path.endsWith(QLatin1String(".bz2"))) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) throw SpeechError(path + QStringLiteral(": cannot be read"));
        return f.readAll();
    }
    const CodecTable* codecs = Codecs();
    if (!codecs) throw SpeechError(path + QStringLiteral(": ") + CodecError());
    if (QFile probe(path); !probe.open(QIODevice::ReadOnly))
        throw SpeechError(path + QStringLiteral(": cannot be read"));
    QByteArray out;
    const bool ok = codecs->readBzip2File(path, &out);
    if (!ok) throw SpeechError(path + QStringLiteral(": is not a readable bzip2 file"));
    return out;
}

// Parses "<text> <syllable> <syllable>..." lines.
template <typename Fn>
void forEachOverride(const char* table, Fn fn) {
    const QStringList lines = QString::fromUtf8(table).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        if (parts.size() < 2) continue;
        const QString text = parts.takeFirst();
        fn(text, parts);
    }
}

const char* const kDigitReadings[] = {"ling2", "yi1",  "er4", "san1", "si4",
                                      "wu3",   "liu4", "qi1", "ba1",  "jiu3"};

}  // namespace

QString PinyinConverter::defaultUnihanPath() {
    for (const char* p :
         {"/usr/share/unicode/Unihan_Readings.txt.bz2", "/usr/share/unicode/Unihan_Readings.txt"})
        if (QFile::exists(QLatin1String(p))) return QLatin1String(p);
    return QStringLiteral("/usr/share/unicode/Unihan_Readings.txt.bz2");
}

PinyinConverter::PinyinConverter(const QString& unihanReadingsPath) {
    const QByteArray data = readMaybeCompressed(unihanReadingsPath);
    // Lines look like "U+884C<TAB>kMandarin<TAB>xíng"; a second reading, when given, is Taiwan's.
    for (const QByteArray& line : data.split('\n')) {
        if (!line.startsWith("U+")) continue;
        const QList<QByteArray> cells = line.split('\t');
        if (cells.size() < 3 || cells[1] != "kMandarin") continue;
        bool ok = false;
        const uint code = cells[0].mid(2).toUInt(&ok, 16);
        if (!ok) continue;
        const QString first = QString::fromUtf8(cells[2]).split(' ', Qt::SkipEmptyParts).value(0);
        if (!first.isEmpty()) readings_.insert(char32_t(code), numberedSyllable(first));
    }
    if (readings_.isEmpty())
        throw SpeechError(unihanReadingsPath + QStringLiteral(": holds no kMandarin readings"));

    forEachOverride(kCharReadings, [this](const QString& text, const QStringList& s) {
        readings_.insert(char32_t(text.toUcs4().value(0)), s.value(0));
    });
    forEachOverride(kSoloReadings, [this](const QString& text, const QStringList& s) {
        solo_.insert(char32_t(text.toUcs4().value(0)), s.value(0));
    });
    forEachOverride(kPhraseReadings, [this](const QString& text, const QStringList& s) {
        phrases_.insert(text, s);
        longestPhrase_ = std::max(longestPhrase_, size_t(text.toUcs4().size()));
    });
}

QString PinyinConverter::numberedSyllable(const QString& marked) {
    const QString decomposed = marked.normalized(QString::NormalizationForm_D).toLower();
    QString base;
    int tone = 5;
    for (const QChar c : decomposed) {
        switch (c.unicode()) {
            case 0x0304:
                tone = 1;
                break;
            case 0x0301:
                tone = 2;
                break;
            case 0x030C:
                tone = 3;
                break;
            case 0x0300:
                tone = 4;
                break;
            case 0x0308:  // ü, written "v" as the pinyin voice expects
                if (base.endsWith('u')) base.back() = 'v';
                break;
            default:
                if (c.isLetter() && c.unicode() < 0x80) base += c;
        }
    }
    // After j, q, x and y the vowel is always ü and is written u.
    if (!base.isEmpty() && QStringLiteral("jqxy").contains(base[0])) base.replace('v', 'u');
    return base.isEmpty() ? QString() : base + QString::number(tone);
}

QString PinyinConverter::withoutPartOfSpeech(const QString& meaning) {
    static const QRegularExpression label(QStringLiteral(
        "(^|[\\s；;，,、（(])(?:(?:n|v|vt|vi|adj|adv|prep|pron|conj|int|interj|num|art|aux|abbr|phr|det|"
        "modal|pl)\\.\\s*[&/,]?\\s*)+"));
    QString s = meaning;
    s.replace(label, QStringLiteral("\\1"));
    return s.trimmed();
}

QString PinyinConverter::contextReading(const std::u32string& run, size_t pos) const {
    const char32_t c = run[pos];
    const char32_t before = pos > 0 ? run[pos - 1] : 0;
    if (run.size() == 1 && solo_.contains(c)) return solo_.value(c);
    // A measure word after a numeral: 一只猫, 两只手.
    if (c == U'只' && (isNumeralChar(before) || before == U'几' || before == U'每' || before == U'半'))
        return "zhi1";
    // The adverb ending after a doubled word (慢慢地), at the end of an adverb's meaning (快地,
    // 准时地: nouns ending in 地 are phrases) and before a verb of speech or motion (高兴地说).
    if (c == U'地' && pos >= 2 && run[pos - 1] == run[pos - 2]) return "de5";
    if (c == U'地' && pos >= 1 && pos + 1 == run.size()) return "de5";
    static const std::u32string verbsAfterAdverb = U"说走跑看笑哭回问叫喊写读听想做吃喝告学工离";
    if (c == U'地' && pos >= 2 && pos + 1 < run.size() &&
        verbsAfterAdverb.find(run[pos + 1]) != std::u32string::npos)
        return "de5";
    // "must": 我得走了, 你得加班 (得 right after a person and before a verb).
    static const std::u32string persons = U"我你他她们";
    if (c == U'得' && pos > 0 && persons.find(before) != std::u32string::npos && pos + 1 < run.size() &&
        run[pos + 1] != U'到' && run[pos + 1] != U'了')
        return "dei3";
    // The complement particle: 跑得快, 记得.
    if (c == U'得' && pos > 0) return "de5";
    // "cannot manage": 受不了, 来得了.
    if (c == U'了' && (before == U'得' || (before == U'不' && pos + 1 == run.size()))) return "liao3";
    // The noun suffix: 桌子, 孩子.
    if (c == U'子' && pos > 0) return "zi5";
    return readings_.value(c);
}

void PinyinConverter::readHanRun(const std::u32string& run, QList<Token>& out) const {
    size_t pos = 0;
    while (pos < run.size()) {
        bool matched = false;
        for (size_t len = std::min(longestPhrase_, run.size() - pos); len >= 2 && !matched; --len) {
            const auto it = phrases_.constFind(QString::fromStdU32String(run.substr(pos, len)));
            if (it == phrases_.constEnd()) continue;
            for (size_t k = 0; k < len; ++k) {
                const QString s = it->value(qsizetype(k));
                if (s == QLatin1String("r") && !out.isEmpty() && out.back().kind == Token::Syllable) {
                    // Erhua joins the syllable before it: 哪儿 → nar3.
                    QString& prev = out.back().text;
                    prev.insert(prev.size() - 1, 'r');
                    continue;
                }
                out.append({Token::Syllable, s, run[pos + k], false});
            }
            pos += len;
            matched = true;
        }
        if (matched) continue;
        const QString reading = contextReading(run, pos);
        if (!reading.isEmpty()) out.append({Token::Syllable, reading, run[pos], false});
        ++pos;
    }
}

void PinyinConverter::readNumber(const std::u32string& digits, bool digitByDigit, QList<Token>& out) {
    auto say = [&out](const char* s) { out.append({Token::Syllable, QLatin1String(s), 0, true}); };
    const size_t point = digits.find(U'.');
    const std::u32string whole = digits.substr(0, point);
    // Years, phone numbers and long numbers are read digit by digit.
    if (digitByDigit || whole.size() > 8 || (whole.size() > 1 && whole[0] == U'0')) {
        for (char32_t d : whole) say(kDigitReadings[d - U'0']);
    } else {
        const long long value = std::stoll(std::string(whole.begin(), whole.end()));
        if (value == 0) say("ling2");
        // Groups of four digits: 万 (10^4) above the lower group.
        auto sayGroup = [&](int group, bool bareTen) {
            static const char* const units[] = {"", "shi2", "bai3", "qian1"};
            static const int powers[] = {1, 10, 100, 1000};
            bool started = false;
            bool zero = false;
            for (int place = 3; place >= 0; --place) {
                const int d = group / powers[place] % 10;
                if (d == 0) {
                    if (started) zero = true;
                    continue;
                }
                if (zero) say("ling2");
                zero = false;
                // 十 alone for 10..19 at the start: 十五, not 一十五.
                if (!(place == 1 && d == 1 && !started && bareTen)) say(kDigitReadings[d]);
                if (place > 0) say(units[place]);
                started = true;
            }
        };
        const int high = int(value / 10000);
        const int low = int(value % 10000);
        if (high > 0) {
            sayGroup(high, true);
            say("wan4");
            if (low > 0) {
                if (low < 1000) say("ling2");
                sayGroup(low, false);
            }
        } else if (low > 0) {
            sayGroup(low, true);
        }
    }
    if (point != std::u32string::npos) {
        say("dian3");
        for (char32_t d : digits.substr(point + 1)) say(kDigitReadings[d - U'0']);
    }
}

QList<PinyinConverter::Token> PinyinConverter::tokens(const QString& input) const {
    const QString normalized = input.normalized(QString::NormalizationForm_KC);
    std::u32string s;
    for (const uint c : normalized.toUcs4()) s += char32_t(c);

    QList<Token> out;
    auto punctuate = [&out](Token::Kind kind) {
        if (out.isEmpty()) return;
        if (out.back().kind == Token::Pause || out.back().kind == Token::Stop) {
            if (kind == Token::Stop) out.back().kind = Token::Stop;
            return;
        }
        out.append({kind, QString(), 0, false});
    };
    size_t i = 0;
    while (i < s.size()) {
        const char32_t c = s[i];
        if (isHan(c)) {
            size_t j = i;
            while (j < s.size() && isHan(s[j])) ++j;
            readHanRun(s.substr(i, j - i), out);
            i = j;
        } else if (isDigit(c)) {
            size_t j = i;
            while (j < s.size() && (isDigit(s[j]) || (s[j] == U'.' && j + 1 < s.size() && isDigit(s[j + 1]) &&
                                                      s.substr(i, j - i).find(U'.') == std::u32string::npos)))
                ++j;
            const std::u32string number = s.substr(i, j - i);
            const bool percent = j < s.size() && s[j] == U'%';
            if (percent) {
                for (const char* p : {"bai3", "fen1", "zhi1"})
                    out.append({Token::Syllable, QLatin1String(p), 0, true});
                ++j;
            }
            const bool year = number.size() == 4 && j < s.size() && s[j] == U'年';
            // A lone 2 counting something is 两: 2个 → liang3 ge4 (but 第2, 2月, 2号 keep er4).
            const bool counted =
                number == U"2" && !percent && j < s.size() && isHan(s[j]) &&
                std::u32string_view(U"月号日年楼层路").find(s[j]) == std::u32string_view::npos &&
                !(i > 0 && s[i - 1] == U'第');
            if (counted)
                out.append({Token::Syllable, QStringLiteral("liang3"), 0, true});
            else
                readNumber(number, year, out);
            i = j;
        } else if (isLatin(c)) {
            // A run of Latin words, with the blanks, apostrophes and hyphens inside it.
            size_t j = i;
            size_t end = i;
            while (j < s.size() &&
                   (isLatin(s[j]) || s[j] == U' ' || s[j] == U'\'' || s[j] == U'-' || s[j] == U'.')) {
                if (isLatin(s[j])) end = j + 1;
                ++j;
            }
            if (end < s.size() && s[end] == U'.' && end > i) ++end;  // "Mr."
            out.append(
                {Token::Latin, QString::fromStdU32String(s.substr(i, end - i)).simplified(), 0, false});
            i = end;
        } else if (isStop(c)) {
            punctuate(Token::Stop);
            ++i;
        } else if (isPause(c)) {
            punctuate(Token::Pause);
            ++i;
        } else {
            ++i;  // blanks, quotes and signs that are not read
        }
    }
    while (!out.isEmpty() && out.front().kind != Token::Syllable && out.front().kind != Token::Latin)
        out.removeFirst();
    return out;
}

QString PinyinConverter::pinyin(const QString& text) const {
    QString out;
    for (const Token& t : tokens(text)) {
        if (t.kind == Token::Pause) {
            out += ',';
        } else if (t.kind == Token::Stop) {
            out += '.';
        } else {
            if (!out.isEmpty()) out += ' ';
            out += t.text;
        }
    }
    return out;
}

void PinyinConverter::applyToneSandhi(QList<Token>& tokens) {
    auto syllableAt = [&tokens](qsizetype i) -> Token* {
        return i >= 0 && i < tokens.size() && tokens[i].kind == Token::Syllable ? &tokens[i] : nullptr;
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token& t = tokens[i];
        if (t.kind != Token::Syllable || t.fromDigit) continue;
        const Token* next = syllableAt(i + 1);
        const Token* prev = syllableAt(i - 1);
        if (t.source == U'不' && t.text == QLatin1String("bu4") && next && toneOf(next->text) == 4) {
            t.text = "bu2";
        } else if (t.source == U'一' && t.text == QLatin1String("yi1") && next) {
            // 一 keeps its tone in numbers, ordinals and dates.
            const bool inNumber =
                (prev && (prev->fromDigit || isNumeralChar(prev->source) || prev->source == U'第')) ||
                isNumeralChar(next->source) || next->fromDigit || next->source == U'月' ||
                next->source == U'号';
            if (inNumber) continue;
            if (prev && prev->source == next->source)
                t.text = "yi5";  // 看一看
            else
                t.text = toneOf(next->text) == 4 || toneOf(next->text) == 5 ? "yi2" : "yi4";
        }
    }
    // A third tone before another third tone rises: 你好 → ni2 hao3.
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        Token& t = tokens[i];
        const Token* next = syllableAt(i + 1);
        if (t.kind == Token::Syllable && next && toneOf(t.text) == 3 && toneOf(next->text) == 3)
            t.text = withTone(t.text, 2);
    }
}

QList<SpeechPart> PinyinConverter::speech(const QString& text) const {
    QList<Token> list = tokens(withoutPartOfSpeech(text));
    applyToneSandhi(list);
    QList<SpeechPart> parts;
    for (const Token& t : list) {
        if (t.kind == Token::Latin) {
            parts.append({SpeechPart::Voice::English, t.text});
            continue;
        }
        if (parts.isEmpty() || parts.back().voice != SpeechPart::Voice::Chinese) {
            if (t.kind != Token::Syllable) continue;  // a pause after English text is made by the gap
            parts.append({SpeechPart::Voice::Chinese, QString()});
        }
        QString& s = parts.back().text;
        if (t.kind == Token::Pause)
            s += ',';
        else if (t.kind == Token::Stop)
            s += '.';
        else
            s += (s.isEmpty() ? "" : " ") + t.text;
    }
    return parts;
}

}  // namespace qv::media
