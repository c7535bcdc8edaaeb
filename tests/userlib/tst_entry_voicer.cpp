// The learner's own entries get recordings made by the course recipe: added, edited and imported
// entries, an older library without any, a pass stopped in the middle and one cut off, and texts
// that give no sound.
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <thread>

#include "data/database.h"
#include "data/query.h"
#include "data/session.h"
#include "lesson/word_accents.h"
#include "lesson/word_books_fixture.h"
#include "media/american_ipa.h"
#include "media/audio_reader.h"
#include "media/clip_recipe.h"
#include "media/espeak_phonemes.h"
#include "media/pinyin.h"
#include "media/speech_synth.h"
#include "user_library_fixture.h"
#include "userlib/entry_voicer.h"
#include "userlib/library_importer.h"
#include "userlib/user_library_store.h"

using namespace qv;
using namespace qv::userlib;

namespace {

const QString kConn = QStringLiteral("User_Data");

struct Sounds {
    QByteArray foreign, chinese;
};

}  // namespace

class TstEntryVoicer : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<data::Session> session_;
    std::unique_ptr<UserLibraryStore> store_;
    std::unique_ptr<media::SpeechSynth> synth_;
    std::unique_ptr<media::PinyinConverter> pinyin_;
    std::unique_ptr<media::ClipRecipe> recipe_;

    EntryVoicer voicer() {
        return EntryVoicer(*session_, kConn, LibraryKind::Words(), test::kTestFieldKey, recipe_.get());
    }
    Sounds soundsOf(qint64 id) {
        data::Query q(*session_);
        q.setDatabaseName(kConn);
        q.setSqlText(QStringLiteral("select Sound_Qv, Sound_Chi from TB_Word where ID=:id"));
        q.setParam(QStringLiteral("id"), id);
        q.open();
        return {q.field(0).asBytes(), q.field(1).asBytes()};
    }
    QString phoneticOf(qint64 id) {
        return test::Column(*session_, kConn, "select YinBiao from TB_Word where ID=" + QString::number(id))
            .value(0);
    }
    qint64 add(const QString& text, const QString& meaning) {
        return store_->addEntry(QStringLiteral("我的单词"), QStringLiteral("我的单词第1组"),
                                {0, text, "n.", meaning});
    }
    // Decodes to sound lasting between min and max ms.
    static bool plausible(const QByteArray& clip, int minMs, int maxMs) {
        const media::PcmBuffer pcm = media::decodeMemory(clip);
        return !pcm.isEmpty() && pcm.durationMs() >= minMs && pcm.durationMs() <= maxMs;
    }

private slots:
    void initTestCase() {
        synth_ = std::make_unique<media::SpeechSynth>();
        pinyin_ = std::make_unique<media::PinyinConverter>();
        recipe_ = std::make_unique<media::ClipRecipe>(*synth_, *pinyin_);
    }
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        session_ = std::make_unique<data::Session>();
        test::MakeUserLibrary(*session_, dir_->filePath("u_Data.dat"), kConn);
        store_ =
            std::make_unique<UserLibraryStore>(*session_, LibraryKind::Words(), test::kTestFieldKey, kConn);
        store_->ensureFirstGroup();
    }

    void addedAndEditedEntriesGetRecordings() {
        const qint64 apple = add("apple", "苹果");
        const qint64 sentence = add("How are you today?", "你今天好吗？");
        QCOMPARE(voicer().pendingCount(), 2);
        QCOMPARE(voicer().run(), (VoicingCounts{2, 0, 0}));
        const Sounds a = soundsOf(apple);
        QVERIFY(plausible(a.foreign, 250, 1500));
        QVERIFY(plausible(a.chinese, 250, 1500));
        QVERIFY(plausible(soundsOf(sentence).foreign, 800, 4000));
        QCOMPARE(voicer().pendingCount(), 0);
        // The phonetic left empty is the voice's own, in the books' notation.
        QCOMPARE(phoneticOf(apple), QString::fromUtf8("ˈæpəl"));

        // A new text remakes the English recording and keeps the Chinese one; the other way round too.
        store_->updateEntry({apple, "pineapple", "n.", "苹果"});
        QVERIFY(soundsOf(apple).foreign.isEmpty());
        QCOMPARE(soundsOf(apple).chinese, a.chinese);
        QCOMPARE(voicer().run(), (VoicingCounts{1, 0, 0}));
        const Sounds b = soundsOf(apple);
        QVERIFY(plausible(b.foreign, 300, 2000));
        QVERIFY(b.foreign != a.foreign);
        QCOMPARE(phoneticOf(apple),
                 QString::fromUtf8("ˈpaɪˈnæpəl"));  // the lexicon marks no secondary stress
        store_->updateEntry({apple, "pineapple", "n.", "菠萝"});
        QCOMPARE(soundsOf(apple).foreign, b.foreign);
        QVERIFY(soundsOf(apple).chinese.isEmpty());
        // Editing only the part of speech keeps both.
        QCOMPARE(voicer().run(), (VoicingCounts{1, 0, 0}));
        const Sounds c = soundsOf(apple);
        store_->updateEntry({apple, "pineapple", "adj.", "菠萝"});
        QCOMPARE(soundsOf(apple).foreign, c.foreign);
        QCOMPARE(soundsOf(apple).chinese, c.chinese);
    }

    // A phonetic already there (a saved course word's, or typed) is never replaced.
    void aPhoneticGivenIsKept() {
        const qint64 id = add("tomato", "西红柿");
        session_->database(kConn).execute(
            QStringLiteral("update TB_Word set YinBiao='tə\u02c8mɑːtəʊ' where ID=%1").arg(id));
        voicer().run();
        QCOMPARE(phoneticOf(id), QStringLiteral("tə\u02c8mɑːtəʊ"));
        QVERIFY(!soundsOf(id).foreign.isEmpty());
    }

    // A word left without a phonetic gets the shipped books' (British) one where they have the
    // word, in any letter case, else the voice's; a phonetic the learner typed stays through every
    // pass and every change of the word, while a filled one is filled again for the new word.
    void phoneticsFromTheBooksFirst() {
        const lesson::WordBookIndex books(
            test::MakeWordBooks(dir_->filePath("data"), test::DisagreeingBooks()));
        auto voicing = [&] {
            EntryVoicer v = voicer();
            v.setBookPhonetic([&](const QString& word) { return books.phonetic(word); });
            return v.run();
        };
        const qint64 colour = add("Colour", "颜色");
        const qint64 phrase = add("look after", "照顾");
        const qint64 apple = add("apple", "苹果");
        const qint64 own = store_->addEntry(QStringLiteral("我的单词"), QStringLiteral("我的单词第1组"),
                                            {0, "tomato", "n.", "西红柿", QString::fromUtf8("təˈmeɪtoʊ")});
        voicing();
        QCOMPARE(phoneticOf(colour), QString::fromUtf8("ˈkʌlə"));
        QCOMPARE(phoneticOf(phrase), QString::fromUtf8("lʊk ˈɑːftə"));
        QCOMPARE(phoneticOf(own), QString::fromUtf8("təˈmeɪtoʊ"));

        // The word changes: the books' phonetic goes with the old word; the typed one stays.
        store_->updateEntry({colour, "pear", "n.", "梨"});
        store_->updateEntry({own, "tomatoes", "n.", "西红柿"});
        QVERIFY(phoneticOf(colour).isEmpty());
        voicing();
        // Not in the books: the voice's own reading.
        QCOMPARE(phoneticOf(colour), media::AmericanIpa(recipe_->synth().pronounce("pear")));
        QVERIFY(!phoneticOf(colour).isEmpty());
        QCOMPARE(phoneticOf(own), QString::fromUtf8("təˈmeɪtoʊ"));
        const QList<LibraryEntry> shown = store_->entries("我的单词第1组");
        QCOMPARE(shown.size(), 4);
        QVERIFY(shown[3].ownPhonetic && !shown[0].ownPhonetic && !shown[2].ownPhonetic);

        // The learner types over a filled phonetic: it is theirs from then on; emptied, it is filled.
        store_->updateEntry({apple, "apple", "n.", "苹果", "ˈapəl"}, true);
        store_->updateEntry({apple, "apples", "n.", "苹果", "ˈapəl"});
        QCOMPARE(phoneticOf(apple), QString::fromUtf8("ˈapəl"));
        store_->updateEntry({apple, "apple", "n.", "苹果", ""}, true);
        QVERIFY(!store_->entries("我的单词第1组")[2].ownPhonetic);
        voicing();
        QCOMPARE(phoneticOf(apple), QString::fromUtf8("ˈæpl"));
    }

    // A voiced own word gets its accent row where the user lesson's loader finds it: what its
    // American recording says, and the British voice reading its British phonetic (typed or from
    // the books); a word with only the voice's own American reading gets no British recording and
    // shows as American alone in either accent. A new text remakes the row for the new word.
    void ownWordsCarryTheirSecondAccent() {
        const lesson::WordBookIndex books(
            test::MakeWordBooks(dir_->filePath("data"), test::DisagreeingBooks()));
        auto voicing = [&] {
            EntryVoicer v = voicer();
            v.setBookPhonetic([&](const QString& word) { return books.phonetic(word); });
            return v.run();
        };
        const QString group = QStringLiteral("我的单词第1组");
        const qint64 hot =
            store_->addEntry(QStringLiteral("我的单词"), group, {0, "hot", "adj.", "热的", "hɒt"});
        // A phonetic far longer than the spelling's sound, so reading one is heard apart from the other.
        const qint64 wed = store_->addEntry(QStringLiteral("我的单词"), group,
                                            {0, "wed", "n.", "星期三", QString::fromUtf8("ˈwenzdeɪ")});
        const qint64 colour = add("Colour", "颜色");
        const qint64 pear = add("pear", "梨");
        voicing();
        const auto accents = [&] {
            lesson::WordAccents a;
            a.add(*session_, kConn, group, test::kTestFieldKey);
            return a;
        };
        const auto british = [&](const QString& ipa, const QString& word) {
            return recipe_->make({media::BritishSpeech(ipa, word)}, recipe_->style().format);
        };
        struct Case {
            qint64 id;
            QString word, britishIpa;  // empty: no British recording
        };
        lesson::WordAccents rows = accents();
        for (const Case& c : {Case{hot, "hot", "hɒt"}, Case{colour, "Colour", QString::fromUtf8("ˈkʌlə")},
                              Case{wed, "wed", QString::fromUtf8("ˈwenzdeɪ")}, Case{pear, "pear", {}}}) {
            const lesson::WordAccent* a = rows.find(c.word);
            QVERIFY2(a, qPrintable(c.word));
            QCOMPARE(a->american, media::AmericanIpa(recipe_->synth().pronounce(c.word)));
            QVERIFY(!a->american.isEmpty());
            if (c.britishIpa.isEmpty()) {
                QVERIFY2(a->britishClip.isEmpty(), qPrintable(c.word));
                QVERIFY(rows.clipOf(c.word, Accent::British).isEmpty());
                continue;
            }
            QVERIFY2(plausible(a->britishClip, 200, 1500), qPrintable(c.word));
            QVERIFY(a->britishClip != soundsOf(c.id).foreign);
            // What the British voice read shows in how long it lasts (its MP3 bytes vary).
            const auto ms = [](const QByteArray& clip) { return media::decodeMemory(clip).durationMs(); };
            QVERIFY2(qAbs(ms(a->britishClip) - ms(british(c.britishIpa, c.word))) < 40, qPrintable(c.word));
        }
        QVERIFY(media::decodeMemory(rows.find("wed")->britishClip).durationMs() >
                media::decodeMemory(british({}, "wed")).durationMs() + 150);
        const QString hotUs = rows.find("hot")->american, pearUs = rows.find("pear")->american;
        QCOMPARE(rows.phoneticOf("hot", phoneticOf(hot), Accent::American),
                 QString("英 /hɒt/  美 /%1/").arg(hotUs));
        QCOMPARE(rows.phoneticOf("hot", phoneticOf(hot), Accent::British), QString("英 /hɒt/"));
        QCOMPARE(phoneticOf(pear), pearUs);
        for (Accent accent : {Accent::American, Accent::British})
            QCOMPARE(rows.phoneticOf("pear", phoneticOf(pear), accent), QString("美 /%1/").arg(pearUs));

        // A new text: the books know it, and its row is made for it.
        store_->updateEntry({pear, "apple", "n.", "苹果"});
        voicing();
        rows = accents();
        const lesson::WordAccent* a = rows.find("apple");
        QVERIFY(a);
        QCOMPARE(a->american, media::AmericanIpa(recipe_->synth().pronounce("apple")));
        QVERIFY(plausible(a->britishClip, 200, 1500));
        QCOMPARE(rows.phoneticOf("apple", phoneticOf(pear), Accent::American),
                 QString("英 /ˈæpl/  美 /%1/").arg(a->american));
        // The old word's row went with its text; voiced again (its recording lost), a word keeps
        // one row; a deleted entry takes its row along, unless another entry says the same word.
        QVERIFY(!rows.find("pear"));
        session_->database(kConn).execute(
            QStringLiteral("update TB_Word set Sound_Qv=null where ID=%1").arg(pear));
        voicing();
        const auto words = [&] {
            QStringList out;
            for (const QString& d :
                 test::Column(*session_, kConn, "select DanCi from TB_WordAccent where Lesson=:p", group))
                out << data::DecipherForeign(d, test::kTestFieldKey);
            out.sort();
            return out;
        };
        QCOMPARE(words(), (QStringList{"Colour", "apple", "hot", "wed"}));
        const qint64 twin = add("hot", "辣的");
        voicing();
        store_->removeEntry(hot);
        QCOMPARE(words(), (QStringList{"Colour", "apple", "hot", "wed"}));
        store_->removeEntry(twin);
        store_->removeEntry(colour);
        QCOMPARE(words(), (QStringList{"apple", "wed"}));
    }

    // A new typed phonetic on the same word remakes its British recording from what was typed and
    // keeps its American one; a recorded word without its accent row (an older library) gets one.
    void aNewTypedPhoneticRemakesTheBritishClip() {
        const QString group = QStringLiteral("我的单词第1组");
        const qint64 hot =
            store_->addEntry(QStringLiteral("我的单词"), group, {0, "hot", "adj.", "热的", "hɒt"});
        QCOMPARE(voicer().run(), (VoicingCounts{1, 0, 0}));
        const QByteArray american = soundsOf(hot).foreign;
        const auto britishMs = [&] {
            lesson::WordAccents a;
            a.add(*session_, kConn, group, test::kTestFieldKey);
            return a.find("hot") ? media::decodeMemory(a.find("hot")->britishClip).durationMs() : -1;
        };
        const auto read = [&](const QString& ipa) {
            return media::decodeMemory(
                       recipe_->make({media::BritishSpeech(ipa, "hot")}, recipe_->style().format))
                .durationMs();
        };
        const QString longer = QString::fromUtf8("ˈwenzdeɪ");
        QVERIFY(qAbs(britishMs() - read("hɒt")) < 40);
        QVERIFY(read(longer) > read("hɒt") + 150);

        LibraryEntry typed = store_->entries(group).value(0);
        typed.phonetic = longer;
        store_->updateEntry(typed, true);
        QCOMPARE(voicer().pendingCount(), 1);
        QCOMPARE(voicer().run(), (VoicingCounts{1, 0, 0}));
        QVERIFY2(qAbs(britishMs() - read(longer)) < 40, qPrintable(QString::number(britishMs())));
        QCOMPARE(soundsOf(hot).foreign, american);
        QCOMPARE(voicer().pendingCount(), 0);
        // The same phonetic saved again changes nothing.
        store_->updateEntry(store_->entries(group).value(0), false);
        QCOMPARE(voicer().pendingCount(), 0);

        session_->database(kConn).execute(QStringLiteral("delete from TB_WordAccent"));
        QCOMPARE(voicer().pendingCount(), 1);
        QCOMPARE(voicer().run(), (VoicingCounts{1, 0, 0}));
        QVERIFY(qAbs(britishMs() - read(longer)) < 40);
        QCOMPARE(soundsOf(hot).foreign, american);
    }

    void unreadableTextsAreMarkedAndSkipped() {
        const qint64 emoji = add(QString::fromUtf8("😀🎉"), "笑脸");
        const qint64 longText = add(QString("apple banana cherry ").repeated(15), "很长的句子");
        const qint64 fine = add("pear", "梨");
        QCOMPARE(voicer().run(), (VoicingCounts{2, 1, 0}));
        // The entry stays, with its Chinese recording, and is not tried again...
        QVERIFY(soundsOf(emoji).foreign.isEmpty());
        QVERIFY(plausible(soundsOf(emoji).chinese, 250, 2000));
        QVERIFY(plausible(soundsOf(longText).foreign, 5000, 60000));
        QVERIFY(plausible(soundsOf(fine).foreign, 200, 1500));
        QCOMPARE(store_->entries("我的单词第1组").size(), 3);
        QCOMPARE(voicer().pendingCount(), 0);
        QCOMPARE(voicer().run(), (VoicingCounts{0, 0, 0}));
        // ...until its text changes.
        store_->updateEntry({emoji, "smile", "n.", "笑脸"});
        QCOMPARE(voicer().pendingCount(), 1);
        QCOMPARE(voicer().run(), (VoicingCounts{1, 0, 0}));
        QVERIFY(plausible(soundsOf(emoji).foreign, 200, 1500));
    }

    // An older library: imported rows have no recordings; a pass stopped after its first entries
    // keeps that batch, and the next pass (a restart) does only the rest.
    void importedLibraryIsVoicedAndResumes() {
        SheetData sheet;
        sheet.columnCount = 2;
        for (int i = 0; i < 40; ++i)
            sheet.rows.push_back({QStringLiteral("word%1").arg(i), QStringLiteral("意思%1").arg(i)});
        sheet.rowCount = int(sheet.rows.size());
        LibraryImporter(*store_).run(sheet, false, {0, -1, 1}, {"导入", {}, 20});
        QCOMPARE(voicer().pendingCount(), 40);

        QList<QPair<int, int>> steps;
        const VoicingCounts first = voicer().run(
            [&](int done, int total) { steps << qMakePair(done, total); }, [&] { return !steps.isEmpty(); });
        QCOMPARE(first, (VoicingCounts{EntryVoicer::kBatchEntries, 0, 40 - EntryVoicer::kBatchEntries}));
        QCOMPARE(steps, (QList<QPair<int, int>>{{EntryVoicer::kBatchEntries, 40}}));
        QCOMPARE(voicer().pendingCount(), 40 - EntryVoicer::kBatchEntries);

        // The rest on a worker with a connection of its own, as the library window runs it.
        const data::Database& db = session_->database(kConn);
        const LibraryFile file{db.fileName(), db.password()};
        VoicingCounts rest;
        std::thread worker(
            [&] { rest = EntryVoicer::RunOnFile(file, LibraryKind::Words(), test::kTestFieldKey); });
        worker.join();
        QCOMPARE(rest, (VoicingCounts{40 - EntryVoicer::kBatchEntries, 0, 0}));
        QCOMPARE(voicer().pendingCount(), 0);
        for (const LibraryEntry& e : store_->entries("导入第2组")) {
            QVERIFY(plausible(soundsOf(e.id).foreign, 250, 2000));
            QVERIFY(plausible(soundsOf(e.id).chinese, 250, 2500));
        }
    }

    // A stop in the middle of a batch: entries with one recording made keep it, and the next pass
    // gives every entry what it still lacks.
    void aStopInsideABatchIsMadeGoodLater() {
        for (int i = 0; i < 20; ++i) add(QStringLiteral("word%1").arg(i), QStringLiteral("词%1").arg(i));
        int asked = 0;
        // 16 asks gather the batch; the stop comes after four of its Chinese recordings.
        const VoicingCounts first =
            voicer().run({}, [&] { return ++asked > EntryVoicer::kBatchEntries + 4; });
        QVERIFY(first.made <= 4);
        QCOMPARE(first.made + first.pending, 20);
        const VoicingCounts second = voicer().run();
        QCOMPARE(second.made, 20 - first.made);
        QCOMPARE(voicer().pendingCount(), 0);
    }

    // An edit while the recording is being made: the old text's sound is not written over the
    // new text, which gets its own at the next pass.
    void anEditMeanwhileWins() {
        const qint64 id = add("cat", "猫");
        bool edited = false;
        voicer().run({}, [&] {
            // The pass has read the entry; the learner edits it before the batch is written.
            if (!edited) store_->updateEntry({id, "dog", "n.", "猫"});
            edited = true;
            return false;
        });
        QVERIFY(soundsOf(id).foreign.isEmpty());
        QVERIFY(!soundsOf(id).chinese.isEmpty());
        QCOMPARE(voicer().pendingCount(), 1);
        voicer().run();
        QVERIFY(plausible(soundsOf(id).foreign, 200, 1500));
        QCOMPARE(soundsOf(id).foreign, recipe_->english("dog"));
        QVERIFY(soundsOf(id).foreign != recipe_->english("cat"));
    }
};

QTEST_GUILESS_MAIN(TstEntryVoicer)
#include "tst_entry_voicer.moc"
