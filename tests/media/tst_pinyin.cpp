/*
 * Checks how Chinese text becomes tone-numbered pinyin and how it is split into parts for a
 * Chinese and an English voice. Qt Test runs a test once per row of the function named after it
 * plus _data, and QFETCH picks up the row's columns by name. The pinyin() rows expect tones as the
 * words have them in isolation, the speech() rows expect them changed by their neighbours: 你好 is
 * ni3 hao3 in the first and ni2 hao3 in the second. Both share one converter made before the first
 * test; the syllable and label tests call static functions instead.
 */
#include <QtTest>

#include "media/pinyin.h"
#include "media/speech_error.h"

using qv::media::PinyinConverter;
using qv::media::SpeechPart;

// Tone-numbered pinyin for the Chinese recordings: Unihan readings, polyphones by context,
// numbers, Latin words and punctuation, and the tone changes of connected speech.
class TestPinyin : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before the other tests. The converter is reused for each row, so a call to
    // pinyin() or speech() must not leave state behind that changes a later result.
    void initTestCase() { converter_ = std::make_unique<PinyinConverter>(); }

    // The rows give plain string literals for QString columns; Qt Test decodes them as UTF-8, so
    // this source has to stay saved in that encoding.
    void numberedSyllable_data() {
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("first tone") << "zhuāng"
                                    << "zhuang1";
        QTest::newRow("second tone") << "háng"
                                     << "hang2";
        QTest::newRow("third tone") << "hǎo"
                                    << "hao3";
        QTest::newRow("fourth tone") << "xiè"
                                     << "xie4";
        // A syllable without a tone mark still gets a digit: 5 stands for the neutral tone.
        QTest::newRow("neutral") << "ma"
                                 << "ma5";
        // ü is written as v, also when it carries a tone mark itself: ǜ yields both the v and the
        // 4.
        QTest::newRow("u umlaut after l") << "lǜ"
                                          << "lv4";
        QTest::newRow("u umlaut after n") << "nǚ"
                                          << "nv3";
        // Here the mark sits on e while the ü has only its dots, so the two have to be found
        // independently of each other.
        QTest::newRow("u umlaut with e") << "lüè"
                                         << "lve4";
        // The sound after j is ü, but the spelling has a plain u, and the result follows the
        // spelling: ju2, not jv2.
        QTest::newRow("u after j stays u") << "jú"
                                           << "ju2";
        QTest::newRow("capitals") << "Běi"
                                  << "bei3";
    }
    void numberedSyllable() {
        QFETCH(QString, marked);
        QFETCH(QString, numbered);
        QCOMPARE(PinyinConverter::numberedSyllable(marked), numbered);
    }

    // Expected tones are those before any tone change: 一 stays yi1 and 不 stays bu4 whatever
    // follows. Changed tones belong in speech_data().
    void pinyin_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pinyin");
        // Characters straight from Unihan.
        QTest::newRow("plain word") << "苹果"
                                    << "ping2 guo3";
        QTest::newRow("umlaut") << "女孩"
                                << "nv3 hai2";
        // Polyphones: phrase table, character defaults and context rules.
        QTest::newRow("行 in 银行") << "银行"
                                    << "yin2 hang2";
        QTest::newRow("行 alone in a word") << "行走"
                                            << "xing2 zou3";
        QTest::newRow("长 grow") << "长大"
                                 << "zhang3 da4";
        QTest::newRow("长 long") << "很长"
                                 << "hen3 chang2";
        QTest::newRow("还 return") << "还书"
                                   << "huan2 shu1";
        QTest::newRow("还 still") << "还有"
                                  << "hai2 you3";
        QTest::newRow("乐 music") << "音乐"
                                  << "yin1 yue4";
        QTest::newRow("乐 happy") << "快乐"
                                  << "kuai4 le4";
        QTest::newRow("觉 sleep") << "睡觉"
                                  << "shui4 jiao4";
        QTest::newRow("觉 feel, 得 neutral") << "觉得"
                                             << "jue2 de5";
        QTest::newRow("得 obtain") << "得到"
                                   << "de2 dao4";
        QTest::newRow("得 complement") << "跑得快"
                                       << "pao3 de5 kuai4";
        QTest::newRow("的 particle") << "我的"
                                     << "wo3 de5";
        // The counterpart of 我的 above: 的 is de5 as a particle but di4 inside this word, so the
        // whole word has to win over the character's default.
        QTest::newRow("的 in 目的") << "目的"
                                    << "mu4 di4";
        QTest::newRow("地 ground") << "土地"
                                   << "tu3 di4";
        QTest::newRow("地 after doubled word") << "慢慢地"
                                               << "man4 man4 de5";
        // Polyphones in context: an adverb's 地, 得 "must", and words a single-character table misreads.
        QTest::newRow("地 ends an adverb") << "准时地"
                                           << "zhun3 shi2 de5";
        // 地 is de5 between 高兴 and the verb 说. With the row before, this covers the particle both
        // inside a text and at its end.
        QTest::newRow("地 before a verb") << "高兴地说"
                                          << "gao1 xing4 de5 shuo1";
        // Being last does not make 地 a particle: 准时地 ends in de5, 目的地 in di4. A rule that looks at
        // position alone would break one of the two.
        QTest::newRow("地 in a noun at the end") << "目的地"
                                                 << "mu4 di4 di4";
        QTest::newRow("地 at the start") << "地点"
                                         << "di4 dian3";
        // 得 after 我 and before the verb 走 is dei3. The next row also has 我 in front but continues
        // with 到 and gives de2, so the character before 得 cannot decide it.
        QTest::newRow("得 must") << "我得走了"
                                 << "wo3 dei3 zou3 le5";
        QTest::newRow("得 gets") << "我得到了"
                                 << "wo3 de2 dao4 le5";
        // Three characters give two syllables: 儿 adds an r to hui ahead of the tone digit, hence
        // huir4 and not hui4 er2.
        QTest::newRow("待 stay") << "待会儿"
                                 << "dai1 huir4";
        // 觉 is jiao4 although two characters part it from 睡; the next row has one character
        // between them. Matching the word 睡觉 alone would miss both.
        QTest::newRow("觉 sleep") << "睡个好觉"
                                  << "shui4 ge4 hao3 jiao4";
        QTest::newRow("觉 sleep in") << "星期日我睡懒觉"
                                     << "xing1 qi1 ri4 wo3 shui4 lan3 jiao4";
        QTest::newRow("钻 jewel") << "真钻石"
                                  << "zhen1 zuan4 shi2";
        QTest::newRow("系 tie") << "系好安全带"
                                << "ji4 hao3 an1 quan2 dai4";
        QTest::newRow("干 dry") << "衣服干了"
                                << "yi1 fu5 gan1 le5";
        QTest::newRow("量 measure") << "量一下"
                                    << "liang2 yi1 xia4";
        QTest::newRow("弹 play") << "弹钢琴"
                                 << "tan2 gang1 qin2";
        QTest::newRow("脏 heart") << "心脏"
                                  << "xin1 zang4";
        QTest::newRow("咳嗽") << "咳嗽"
                              << "ke2 sou4";
        QTest::newRow("番茄") << "番茄"
                              << "fan1 qie2";
        QTest::newRow("牛仔裤") << "牛仔裤"
                                << "niu2 zai3 ku4";
        QTest::newRow("著名") << "著名"
                              << "zhu4 ming2";
        QTest::newRow("了 particle") << "为了"
                                     << "wei4 le5";
        QTest::newRow("了 understand") << "了解"
                                       << "liao3 jie3";
        QTest::newRow("了 cannot manage") << "受不了"
                                          << "shou4 bu4 liao3";
        QTest::newRow("为 as in 认为") << "认为"
                                       << "ren4 wei2";
        QTest::newRow("好 like") << "爱好"
                                 << "ai4 hao4";
        QTest::newRow("好 good") << "好人"
                                 << "hao3 ren2";
        QTest::newRow("重 again") << "重新"
                                  << "chong2 xin1";
        QTest::newRow("重 heavy") << "重要"
                                  << "zhong4 yao4";
        QTest::newRow("传 biography") << "传记"
                                      << "zhuan4 ji4";
        QTest::newRow("着 anxious") << "着急"
                                    << "zhao2 ji2";
        QTest::newRow("着 progressive") << "看着"
                                        << "kan4 zhe5";
        // The number in front makes 只 a measure word with zhi1; in the next row, with no number,
        // it is zhi3.
        QTest::newRow("只 measure word") << "一只猫"
                                         << "yi1 zhi1 mao1";
        QTest::newRow("只 only") << "只有"
                                 << "zhi3 you3";
        QTest::newRow("子 suffix") << "桌子"
                                   << "zhuo1 zi5";
        QTest::newRow("子 in 电子") << "电子"
                                    << "dian4 zi3";
        QTest::newRow("教 alone") << "教"
                                  << "jiao1";
        QTest::newRow("教 in a word") << "教室"
                                      << "jiao4 shi4";
        // 儿 merges into the syllable before it, and the tone of 哪 moves behind the r: na3 becomes
        // nar3. In 女儿 below it remains a syllable of its own, er2.
        QTest::newRow("erhua") << "哪儿"
                               << "nar3";
        QTest::newRow("儿 not erhua") << "女儿"
                                      << "nv3 er2";
        QTest::newRow("outdated Unihan reading") << "成绩"
                                                 << "cheng2 ji4";
        // Not Han characters.
        QTest::newRow("Latin letters kept") << "T恤衫"
                                            << "T xu4 shan1";
        // Before 年 the digits are read singly, 2-0-1-0, with both zeros spoken. The next row shows
        // the other way: 25 is read by value as two tens five.
        QTest::newRow("year read digit by digit") << "2010年"
                                                  << "er4 ling2 yi1 ling2 nian2";
        QTest::newRow("number") << "25岁"
                                << "er4 shi2 wu3 sui4";
        // The empty tens place is spoken as ling2: one hundred, zero, five.
        QTest::newRow("inner zero") << "105"
                                    << "yi1 bai3 ling2 wu3";
        // A bare 10 is shi2 without a leading yi1, whereas 105 above does say yi1 before the
        // hundred.
        QTest::newRow("ten alone") << "10"
                                   << "shi2";
        // Counted as 1 ten-thousand, no thousands, 5 hundreds: the gap gives one ling2, and the
        // two zeros at the end are silent.
        QTest::newRow("ten thousands") << "10500"
                                       << "yi1 wan4 ling2 wu3 bai3";
        QTest::newRow("decimal") << "3.5"
                                 << "san1 dian3 wu3";
        // 2 before a measure word is liang3. In the next row 第 in front makes it an ordinal, and
        // it goes back to er4.
        QTest::newRow("2 counting is liang") << "2个"
                                             << "liang3 ge4";
        QTest::newRow("ordinal 2 is er") << "第2"
                                         << "di4 er4";
        // The sign comes last in the text but is spoken first, so bai3 fen1 zhi1 has to be placed
        // ahead of the number.
        QTest::newRow("percent") << "50%"
                                 << "bai3 fen1 zhi1 wu3 shi2";
        QTest::newRow("full-width digits") << "３点"
                                           << "san1 dian3";
        QTest::newRow("sentence end") << "你好！"
                                      << "ni3 hao3.";
        // Both the full-width comma and the semicolon turn into an ASCII comma attached to the
        // syllable before it, followed by a space.
        QTest::newRow("pauses") << "苹果，香蕉；梨"
                                << "ping2 guo3, xiang1 jiao1, li2";
        QTest::newRow("quotes are not read") << "“你好”"
                                             << "ni3 hao3";
        // The ellipsis is two characters long yet makes a single pause, not two commas in a row.
        QTest::newRow("ellipsis") << "在……上面"
                                  << "zai4, shang4 mian4";
        // A pause needs a syllable before it, so punctuation at the start leaves nothing behind.
        QTest::newRow("leading punctuation") << "，好"
                                             << "hao3";
        QTest::newRow("signs dropped") << "★好"
                                       << "hao3";
    }
    // Whole strings are compared, so a change in spacing or punctuation fails a row just as a
    // wrong tone does.
    void pinyin() {
        QFETCH(QString, text);
        QFETCH(QString, pinyin);
        QCOMPARE(converter_->pinyin(text), pinyin);
    }

    // A list of parts is written as one string: each part has the prefix zh: or en: for its voice,
    // and | separates the parts in speaking order.
    void speech_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parts");
        QTest::newRow("third tone before third tone") << "你好"
                                                      << "zh:ni2 hao3";
        // In a run of third tones each one but the last rises to the second: 3 3 3 becomes 2 2 3.
        QTest::newRow("three third tones") << "我很好"
                                           << "zh:wo2 hen2 hao3";
        QTest::newRow("不 before fourth tone") << "不是"
                                               << "zh:bu2 shi4";
        QTest::newRow("不 before third tone") << "不好"
                                              << "zh:bu4 hao3";
        QTest::newRow("一 before fourth tone") << "一样"
                                               << "zh:yi2 yang4";
        QTest::newRow("一 before third tone") << "一起"
                                              << "zh:yi4 qi3";
        // 月 is yue4, and before a fourth tone 一 would become yi2 as in 一样; in a month name it
        // keeps yi1.
        QTest::newRow("一 in a date") << "一月"
                                      << "zh:yi1 yue4";
        QTest::newRow("一 as ordinal") << "第一"
                                       << "zh:di4 yi1";
        QTest::newRow("一 in a number") << "十一"
                                        << "zh:shi2 yi1";
        QTest::newRow("一 between doubled verbs") << "看一看"
                                                  << "zh:kan4 yi5 kan4";
        // ge4 is a fourth tone too, but a 1 written as a digit stays yi1. The tone change
        // therefore depends on how the number was written, which is lost once it is pinyin.
        QTest::newRow("digit one keeps its tone") << "1个"
                                                  << "zh:yi1 ge4";
        QTest::newRow("part of speech not read") << "adj. 红色的"
                                                 << "zh:hong2 se4 de5";
        // Labels are dropped at the start and again after the semicolon, and the semicolon itself
        // remains as a pause.
        QTest::newRow("two parts of speech") << "n.&v. 工作；v. 做"
                                             << "zh:gong1 zuo4, zuo4";
        QTest::newRow("Latin word for the English voice") << "T恤衫"
                                                          << "en:T|zh:xu4 shan1";
        // The closing 。 adds neither text to the English part nor a part of its own. The first two
        // syllables also change: wo3 xi3 becomes wo2 xi3.
        QTest::newRow("English at the end") << "我喜欢CD。"
                                            << "zh:wo2 xi3 huan5|en:CD";
        // Punctuation alone must give an empty list; a part with empty text would still show up
        // here as a bare prefix.
        QTest::newRow("nothing to read") << "……"
                                         << "";
    }
    void speech() {
        QFETCH(QString, text);
        QFETCH(QString, parts);
        QStringList got;
        // Flattens the parts into the form used by the rows, so a wrong voice, split or order
        // shows in one readable comparison.
        for (const SpeechPart& p : converter_->speech(text))
            got << (p.voice == SpeechPart::Voice::English ? "en:" : "zh:") + p.text;
        QCOMPARE(got.join('|'), parts);
    }

    void withoutPartOfSpeech() {
        // The space after each label goes with it, while the full-width semicolon is kept as it
        // was.
        QCOMPARE(PinyinConverter::withoutPartOfSpeech("v. 跑；n. 跑步"), QString("跑；跑步"));
        // A Latin word that only looks like a label inside a text is kept.
        QCOMPARE(PinyinConverter::withoutPartOfSpeech("穿T恤衫"), QString("穿T恤衫"));
    }

    void missingUnihanFileIsAnError() {
        // The constructor itself has to throw, and with this type: any other exception fails the
        // check as well.
        QVERIFY_THROWS_EXCEPTION(qv::media::SpeechError,
                                 PinyinConverter("/nonexistent/Unihan_Readings.txt.bz2"));
    }

private:
    std::unique_ptr<PinyinConverter> converter_;
};

// Needs no GUI, just a core application. The .moc include below is required because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPinyin)
#include "tst_pinyin.moc"
