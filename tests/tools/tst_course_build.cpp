#include <QCryptographicHash>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "course_builder.h"
#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "data/database_registry.h"
#include "data/query.h"
#include "data/session.h"
#include "data_checker.h"
#include "media/audio_reader.h"
#include "media/espeak_phonemes.h"
#include "mocks/scripted_dialogs.h"
#include "platform/program_folder.h"
#include "recordings.h"
#include "source_error.h"
#include "tools_fixture.h"

using namespace qv;

namespace {

// Rows of a query as text (BLOBs as a hash), for comparing two builds.
QStringList rowsOf(data::Session& session, const QString& db, const QString& sql) {
    data::Query q(session);
    q.setDatabaseName(db);
    q.setSqlText(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QVariant v = q.field(i).value();
            cells << (v.typeId() == QMetaType::QByteArray
                          ? QString::fromLatin1(
                                QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Sha1).toHex())
                          : v.toString());
        }
        out << cells.join('|');
    }
    return out;
}

QStringList columnOf(data::Session& session, const QString& db, const QString& sql, const QString& field) {
    data::Query q(session);
    q.setDatabaseName(db);
    q.setSqlText(sql);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) out << q.fieldByName(field).asString();
    return out;
}

QList<QByteArray> blobsOf(data::Session& session, const QString& db, const QString& sql,
                          const QString& field) {
    data::Query q(session);
    q.setDatabaseName(db);
    q.setSqlText(sql);
    q.open();
    QList<QByteArray> out;
    for (q.first(); !q.eof(); q.next()) out << q.fieldByName(field).asBytes();
    return out;
}

void connectBook(data::Session& session, const ProgramFolder& folder, const QString& name,
                 const QString& file) {
    data::Database& db = session.database(name);
    db.setFileName(folder.path("data\\" + file));
    db.setPassword(data::CipherKeys().databasePassword());
}

}  // namespace

// A fixture program folder built by the builder's own code, checked through the program's data
// layer and media decoders; rebuilds keep the learner's files, fail without damage and repeat
// themselves exactly.
class TestCourseBuild : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(out_.isValid() && cache_.isValid());
        tools::BuildOptions o;
        o.sourceDir = test::fixtureCourse();
        o.outputDir = out_.path();
        o.cacheDir = cache_.path();
        o.fixture = true;
        report_ = tools::CourseBuilder(o).run();
        folder_ = std::make_unique<ProgramFolder>(out_.path());
        data::configureMainConnections(session_, *folder_, keys_);
        data::configureConfigConnection(session_, *folder_, keys_);
        connectBook(session_, *folder_, "Kids", "w_Kids.dat");
        connectBook(session_, *folder_, "Words900", "w_900.dat");
        connectBook(session_, *folder_, "Sentences900", "s_900.dat");
    }

    void reportCountsTheSources() {
        const QString src = test::fixtureCourse();
        QCOMPARE(report_.words, int(test::tsvColumn(src + "/words/kids.tsv", "word").size() +
                                    test::tsvColumn(src + "/words/words_900.tsv", "word").size()));
        QCOMPARE(report_.sentences,
                 int(test::tsvColumn(src + "/sentences/sentences_900.tsv", "sentence").size()));
        QCOMPARE(report_.clips.recorded, 1);
        QCOMPARE(report_.formRows, 7);
        QCOMPARE(report_.wordsWithForms, 4);
        QVERIFY(report_.clips.synthesised > 0);
    }

    void checkerFindsNoProblem() {
        const tools::CheckReport check =
            tools::DataChecker(out_.path(), keys_).run(tools::CheckExpectations::fixture());
        QVERIFY2(check.ok(), qPrintable(check.problems.join('\n')));
        QCOMPARE(check.words, report_.words);
        QCOMPARE(check.examples,
                 int(test::tsvColumn(test::fixtureCourse() + "/words/words_900.tsv", "example")
                         .filter(QRegularExpression("."))
                         .size()));
        QCOMPARE(check.sentences, report_.sentences);
    }

    // The same checker guards the full build, so it must notice a damaged folder.
    void checkerReportsDamage() {
        QTemporaryDir copy;
        QVERIFY(test::copyTree(out_.path(), copy.path()));
        QVERIFY(QDir().mkpath(copy.filePath("Temp")));  // empty, so not copied
        {
            data::Session s;
            connectBook(s, ProgramFolder(copy.path()), "Copy", "w_Kids.dat");
            connectBook(s, ProgramFolder(copy.path()), "Voice", "VoiceDB.dat");
            connectBook(s, ProgramFolder(copy.path()), "Examples", "w_900.dat");
            data::Query e(s);
            e.setDatabaseName("Examples");
            e.setSqlText(
                "update TB_WordExample set Sound_LiJu=:b where ID=1;"
                "update TB_WordExample set Lesson='介绍' where ID=2");
            e.setParam("b", QByteArray("not a sound"));
            e.execSql();
            data::Query q(s);
            q.setDatabaseName("Copy");
            q.setSqlText(
                "update TB_Word set Sound_Chi=:b where ID=3; update TB_Word set DanCi='dog' where ID=4");
            q.setParam("b", QByteArray("not a sound"));
            q.execSql();
            data::Query a(s);
            a.setDatabaseName("Copy");
            a.setSqlText(
                "update TB_WordAccent set Sound_Ying=:b where ID=1; update TB_WordAccent set MeiYin='' where "
                "ID=2; delete from TB_WordAccent where ID=3");
            a.setParam("b", QByteArray("not a sound"));
            a.execSql();
            data::Query v(s);
            v.setDatabaseName("Voice");
            v.setSqlText("delete from Phonetic where YinBiao='dz'");
            v.execSql();
        }
        QVERIFY(QFile::remove(copy.filePath("MuteData/3.MP3")));
        const tools::CheckReport check =
            tools::DataChecker(copy.path(), keys_).run(tools::CheckExpectations::fixture());
        const QString problems = check.problems.join('\n');
        QVERIFY2(problems.contains("少儿英语 word 3 Sound_Chi: the recording does not decode"),
                 qPrintable(problems));
        QVERIFY2(problems.contains("少儿英语 word 4 DanCi: the text is not enciphered"),
                 qPrintable(problems));
        QVERIFY2(problems.contains("Phonetic must hold the 48 symbol keys"), qPrintable(problems));
        QVERIFY2(problems.contains("MuteData\\3.MP3 does not decode"), qPrintable(problems));
        QVERIFY2(problems.contains("英语900句 example 1 Sound_LiJu: the recording does not decode"),
                 qPrintable(problems));
        QVERIFY2(problems.contains("英语900句 example 2: no word of lesson 介绍 has it"),
                 qPrintable(problems));
        QVERIFY2(problems.contains("少儿英语 accent 1 Sound_Ying: the recording does not decode"),
                 qPrintable(problems));
        QVERIFY2(problems.contains("少儿英语 accent 2: the American transcription does not decipher"),
                 qPrintable(problems));
        QVERIFY2(problems.contains("少儿英语: 1 words have no second accent"), qPrintable(problems));
        QVERIFY2(check.problems.size() == 9, qPrintable(problems));
    }

    void everyWordLessonHasFifteenWords() {
        test::ScriptedDialogs dialogs;
        const QStringList books =
            columnOf(session_, data::kMenuData, "select Book from TB_cBook where Book<>'用户词库'", "Book");
        QCOMPARE(books.size(), 2);
        for (const QString& book : books) {
            data::OpenBookDatabase(session_, *folder_, keys_, dialogs, "Word", book);
            const QStringList lessons = columnOf(
                session_, data::kMenuData,
                "select Lesson from TB_cLesson where Unit in (select Unit from TB_cUnit where Book='" + book +
                    "')",
                "Lesson");
            QVERIFY(!lessons.isEmpty());
            for (const QString& lesson : lessons) {
                const int n = int(columnOf(session_, data::kWordData,
                                           "select ID from TB_Word where Lesson='" + lesson + "'", "ID")
                                      .size());
                QVERIFY2(n >= 15, qPrintable(lesson));
            }
        }
        QVERIFY(dialogs.calls().isEmpty());
    }

    void everyTableHasItsFields_data() {
        QTest::addColumn<QString>("db");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fields");
        const QStringList word = {"ID",       "DanCi",     "YinBiao", "CiXing", "CiYi",
                                  "Sound_Qv", "Sound_Chi", "Lesson",  "Unit",   "Book"};
        const QStringList sentence = {"ID",        "JuZi",   "JuYi", "Sound_Qv",
                                      "Sound_Chi", "Lesson", "Unit", "Book"};
        QTest::newRow("EnglishLetter")
            << data::kForeignVoice << "EnglishLetter" << QStringList{"Letter", "Sound"};
        QTest::newRow("Phonetic") << data::kForeignVoice << "Phonetic"
                                  << QStringList{"YinBiao", "FaYinGuiZhe", "Sound"};
        QTest::newRow("WordSample") << data::kForeignVoice << "WordSample"
                                    << QStringList{"YinBiao", "DanCi", "CiYi", "Sound"};
        for (const char* c : {"c", "j"}) {
            const QString x = QString::fromLatin1(c);
            QTest::addRow("menu TB_%sBook", c)
                << data::kMenuData << "TB_" + x + "Book" << QStringList{"ID", "Book", "DBFileName"};
            QTest::addRow("menu TB_%sUnit", c)
                << data::kMenuData << "TB_" + x + "Unit" << QStringList{"ID", "Book", "Unit"};
            QTest::addRow("menu TB_%sLesson", c)
                << data::kMenuData << "TB_" + x + "Lesson" << QStringList{"ID", "Unit", "Lesson"};
            QTest::addRow("user TB_%sUnit", c)
                << data::kUserData << "TB_" + x + "Unit" << QStringList{"ID", "Book", "Unit"};
            QTest::addRow("user TB_%sLesson", c)
                << data::kUserData << "TB_" + x + "Lesson" << QStringList{"ID", "Book", "Unit", "Lesson"};
        }
        QTest::newRow("user TB_Word") << data::kUserData << "TB_Word" << word;
        QTest::newRow("user TB_Sentence") << data::kUserData << "TB_Sentence" << sentence;
        QTest::newRow("book TB_Word") << "Kids"
                                      << "TB_Word" << word;
        QTest::newRow("book TB_Sentence") << "Sentences900"
                                          << "TB_Sentence" << sentence;
        QTest::newRow("Introduction_TV")
            << data::kGrammar << "Introduction_TV" << QStringList{"Key", "Parent", "List"};
        QTest::newRow("Introduction_Data")
            << data::kGrammar << "Introduction_Data" << QStringList{"Title", "Data"};
        QTest::newRow("QvSpanish_TV")
            << data::kGrammar << "QvSpanish_TV" << QStringList{"Key", "Parent", "List"};
        QTest::newRow("NewJapaneseCJ_Data")
            << data::kGrammar << "NewJapaneseCJ_Data" << QStringList{"Title", "Data"};
        QTest::newRow("ICO") << data::kResourceData << "ICO" << QStringList{"ICO"};
        QTest::newRow("PIC") << data::kResourceData << "PIC" << QStringList{"PIC"};
        QTest::newRow("CuTable") << data::kCuTable << "CuTable" << QStringList{"APPID"};
    }
    void everyTableHasItsFields() {
        QFETCH(QString, db);
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        const QStringList present = columnOf(session_, db, "PRAGMA table_info(" + table + ")", "name");
        for (const QString& f : fields) QVERIFY2(present.contains(f), qPrintable(table + "." + f));
    }

    // The enciphered fields hold cipher text (never the plain text) that deciphers, under its own
    // key, to the source text; the other key gives something else.
    void encipheredFieldsDecipherToTheSource_data() {
        QTest::addColumn<QString>("db");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<bool>("sentenceKey");
        QTest::addColumn<QStringList>("expected");
        const QString src = test::fixtureCourse();
        QTest::newRow("DanCi") << "Kids"
                               << "select DanCi from TB_Word order by ID"
                               << "DanCi" << false << false
                               << test::tsvColumn(src + "/words/kids.tsv", "word");
        QTest::newRow("CiYi") << "Kids"
                              << "select CiYi from TB_Word order by ID"
                              << "CiYi" << true << false
                              << test::tsvColumn(src + "/words/kids.tsv", "meaning");
        // Only the rows that have an example get a row of TB_WordExample.
        const QRegularExpression some(".");
        QTest::newRow("LiJu") << "Words900"
                              << "select LiJu from TB_WordExample order by ID"
                              << "LiJu" << false << false
                              << test::tsvColumn(src + "/words/words_900.tsv", "example").filter(some);
        QTest::newRow("LiJuYi")
            << "Words900"
            << "select LiJuYi from TB_WordExample order by ID"
            << "LiJuYi" << true << false
            << test::tsvColumn(src + "/words/words_900.tsv", "example_translation").filter(some);
        QStringList sentences = test::tsvColumn(src + "/sentences/sentences_900.tsv", "sentence");
        sentences.replaceInStrings(QString(QChar(0x2019)), "'");
        QTest::newRow("JuZi") << "Sentences900"
                              << "select JuZi from TB_Sentence order by ID"
                              << "JuZi" << false << true << sentences;
        QTest::newRow("JuYi") << "Sentences900"
                              << "select JuYi from TB_Sentence order by ID"
                              << "JuYi" << true << true
                              << test::tsvColumn(src + "/sentences/sentences_900.tsv", "translation");
    }
    void encipheredFieldsDecipherToTheSource() {
        QFETCH(QString, db);
        QFETCH(QString, sql);
        QFETCH(QString, field);
        QFETCH(bool, chinese);
        QFETCH(bool, sentenceKey);
        QFETCH(QStringList, expected);
        const QByteArray key = sentenceKey ? keys_.sentenceFieldKey() : keys_.wordFieldKey();
        const QByteArray otherKey = sentenceKey ? keys_.wordFieldKey() : keys_.sentenceFieldKey();
        const QStringList stored = columnOf(session_, db, sql, field);
        QCOMPARE(stored.size(), expected.size());
        const QRegularExpression hex("^(?:[0-9A-F]{16})+$");
        for (int i = 0; i < stored.size(); ++i) {
            QVERIFY2(hex.match(stored[i]).hasMatch(), qPrintable(stored[i]));
            const QString plain =
                chinese ? data::DecipherChinese(stored[i], key) : data::DecipherForeign(stored[i], key);
            QCOMPARE(plain, expected[i]);
            const QString wrong = chinese ? data::DecipherChinese(stored[i], otherKey)
                                          : data::DecipherForeign(stored[i], otherKey);
            QVERIFY(wrong != expected[i]);
        }
    }

    // A book's forms live in TB_WordForm by lesson, word and part of speech, the word and the
    // form enciphered like TB_Word's; a book without forms has no such table.
    void formsGoToTheirBooksSideTable() {
        const QByteArray key = keys_.wordFieldKey();
        data::Query q(session_);
        q.setDatabaseName("Kids");
        q.setSqlText("select Lesson, DanCi, CiXing, Kind, Form from TB_WordForm order by ID");
        q.open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows << QStringList{q.fieldByName("Lesson").asString().right(3),
                                data::DecipherForeign(q.fieldByName("DanCi").asString(), key),
                                q.fieldByName("CiXing").asString(), q.fieldByName("Kind").asString(),
                                data::DecipherForeign(q.fieldByName("Form").asString(), key)}
                        .join('|');
        QCOMPARE(rows, (QStringList{"第1组|fish|n.|复数|fish/fishes", "第1组|grow|v.|过去式|grew",
                                    "第1组|grow|v.|过去分词|grown", "第2组|sleep|v.|过去式|slept",
                                    "第2组|sleep|v.|过去分词|slept", "第2组|happy|adj.|比较级|happier",
                                    "第2组|happy|adj.|最高级|happiest"}));
        QVERIFY(
            columnOf(session_, "Words900", "select name from sqlite_master where name='TB_WordForm'", "name")
                .isEmpty());
    }

    // Levels go beside the catalogue's books, for the books that have one.
    void bookLevelsGoBesideTheCatalogue() {
        QCOMPARE(rowsOf(session_, data::kMenuData, "select Book, Level from TB_cBookLevel order by ID"),
                 QStringList{"少儿英语|小学"});
        QCOMPARE(
            columnOf(session_, data::kMenuData, "select Book from TB_cBook order by ID", "Book").value(0),
            QString("少儿英语"));
    }

    void plainFieldsArePlain() {
        QCOMPARE(columnOf(session_, "Kids", "select YinBiao from TB_Word order by ID", "YinBiao"),
                 test::tsvColumn(test::fixtureCourse() + "/words/kids.tsv", "ipa"));
        QCOMPARE(columnOf(session_, "Kids", "select CiXing from TB_Word order by ID", "CiXing"),
                 test::tsvColumn(test::fixtureCourse() + "/words/kids.tsv", "pos"));
        QCOMPARE(columnOf(session_, data::kForeignVoice, "select DanCi from WordSample order by ID", "DanCi")
                     .value(0),
                 QString("see"));
    }

    void everyRecordingDecodes_data() {
        QTest::addColumn<QString>("db");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("minimumRows");
        QTest::newRow("word Sound_Qv") << "Kids"
                                       << "select Sound_Qv from TB_Word"
                                       << "Sound_Qv" << 31;
        QTest::newRow("word Sound_Chi") << "Kids"
                                        << "select Sound_Chi from TB_Word"
                                        << "Sound_Chi" << 31;
        QTest::newRow("900 Sound_Chi") << "Words900"
                                       << "select Sound_Chi from TB_Word"
                                       << "Sound_Chi" << 15;
        QTest::newRow("example Sound_LiJu") << "Words900"
                                            << "select Sound_LiJu from TB_WordExample"
                                            << "Sound_LiJu" << 4;
        QTest::newRow("sentence Sound_Qv") << "Sentences900"
                                           << "select Sound_Qv from TB_Sentence"
                                           << "Sound_Qv" << 7;
        QTest::newRow("sentence Sound_Chi") << "Sentences900"
                                            << "select Sound_Chi from TB_Sentence"
                                            << "Sound_Chi" << 7;
        QTest::newRow("word British Sound_Ying") << "Kids"
                                                 << "select Sound_Ying from TB_WordAccent"
                                                 << "Sound_Ying" << 30;
        QTest::newRow("letters") << data::kForeignVoice << "select Sound from EnglishLetter"
                                 << "Sound" << 26;
        QTest::newRow("symbols") << data::kForeignVoice << "select Sound from Phonetic"
                                 << "Sound" << 48;
        QTest::newRow("sample words") << data::kForeignVoice << "select Sound from WordSample"
                                      << "Sound" << 48;
    }
    void everyRecordingDecodes() {
        QFETCH(QString, db);
        QFETCH(QString, sql);
        QFETCH(QString, field);
        QFETCH(int, minimumRows);
        const QList<QByteArray> blobs = blobsOf(session_, db, sql, field);
        QVERIFY(blobs.size() >= minimumRows);
        for (const QByteArray& b : blobs) {
            const media::PcmBuffer pcm = media::decodeMemory(b);
            QVERIFY(!pcm.isEmpty());
            QVERIFY2(pcm.durationMs() >= 150 && pcm.durationMs() <= 15000,
                     qPrintable(QString::number(pcm.durationMs())));
            float peak = 0;
            for (float s : pcm.samples) peak = std::max(peak, std::fabs(s));
            QVERIFY(peak > 0.1f);
            // A synthesised clip (the recorded fixture file is a WAV, kept as it is) sounds within
            // 20 ms of its start and ends within 20 ms of its last sound.
            if (b.startsWith("RIFF")) continue;
            qint64 first = -1, last = -1;
            for (qint64 i = 0; i < qint64(pcm.samples.size()); ++i) {
                if (std::fabs(pcm.samples[size_t(i)]) < peak * 0.01f) continue;
                if (first < 0) first = i;
                last = i;
            }
            const qint64 perMs = qint64(pcm.sampleRate) * pcm.channels / 1000;
            QVERIFY2(first / perMs <= 20, qPrintable(QString("lead-in %1 ms").arg(first / perMs)));
            QVERIFY2((qint64(pcm.samples.size()) - 1 - last) / perMs <= 20,
                     qPrintable(QString("tail %1 ms").arg((qint64(pcm.samples.size()) - 1 - last) / perMs)));
        }
    }

    // Each word's side row: the American transcription of what its clip says (the voice's own
    // vowels and r, not the book's British ones) and a British clip of the book's IPA.
    void eachWordHasBothAccents_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("american");
        QTest::newRow("the American vowel before r") << "pear"
                                                     << "per";
        QTest::newRow("r after a vowel") << "bird"
                                         << "bɜːrd";
        QTest::newRow("r and the voice's t") << "water"
                                             << "ˈwɔːtər";
        QTest::newRow("same in both") << "red"
                                      << "red";
    }
    void eachWordHasBothAccents() {
        QFETCH(QString, word);
        QFETCH(QString, american);
        const QByteArray key = keys_.wordFieldKey();
        data::Query q(session_);
        q.setDatabaseName("Kids");
        q.setSqlText(
            "select a.DanCi, a.MeiYin, a.Sound_Ying, w.Sound_Qv from TB_WordAccent a, TB_Word w"
            " where a.DanCi=w.DanCi and a.Lesson=w.Lesson");
        q.open();
        bool found = false;
        for (q.first(); !q.eof(); q.next()) {
            if (data::DecipherForeign(q.fieldByName("DanCi").asString(), key) != word) continue;
            found = true;
            QCOMPARE(QString::fromUtf8(data::DecipherText(q.fieldByName("MeiYin").asString(), key)),
                     american);
            const QByteArray british = q.fieldByName("Sound_Ying").asBytes();
            QVERIFY(british != q.fieldByName("Sound_Qv").asBytes());
            const media::PcmBuffer pcm = media::decodeMemory(british);
            QVERIFY2(pcm.durationMs() >= 150 && pcm.durationMs() <= 2000,
                     qPrintable(QString::number(pcm.durationMs())));
        }
        QVERIFY(found);
    }

    void britishIpaBecomesEspeakPhonemes_data() {
        QTest::addColumn<QString>("ipa");
        QTest::addColumn<QString>("phonemes");
        QTest::newRow("stress before the syllable") << "əˈgriː"
                                                    << "@'gri:";
        QTest::newRow("diphthong and long vowel") << "həˈləʊ"
                                                  << "h@'l@U";
        QTest::newRow("affricate, secondary stress") << "ˌtʃaɪˈniːz"
                                                     << ",tSaI'ni:z";
        QTest::newRow("syllabic l after a consonant") << "ˈæpl"
                                                      << "'ap@l";
        QTest::newRow("syllabic n before a consonant") << "ɪmˈpɔːtnt"
                                                       << "Im'pO:t@nt";
        QTest::newRow("l opening a syllable stays plain") << "bluː"
                                                          << "blu:";
        QTest::newRow("happY vowel") << "ˈhæpi"
                                     << "'hapi";
        QTest::newRow("two words") << "aɪs kriːm"
                                   << "aIs kri:m";
        QTest::newRow("British vowels") << "hɒt ɑːsk"
                                        << "h0t A:sk";
        QTest::newRow("unknown symbol") << "kʏt"
                                        << "";
    }
    void britishIpaBecomesEspeakPhonemes() {
        QFETCH(QString, ipa);
        QFETCH(QString, phonemes);
        QCOMPARE(media::espeakPhonemes(ipa), phonemes);
    }

    void recordedFileIsStoredAsItIs() {
        const QByteArray stored =
            blobsOf(session_, "Kids", "select Sound_Qv from TB_Word order by ID", "Sound_Qv").value(0);
        QCOMPARE(stored, test::fileBytes(test::fixtureCourse() + "/words/audio/hello.wav"));
    }

    void muteFilesAreExactSilence_data() {
        QTest::addColumn<int>("seconds");
        for (int n = 1; n <= 5; ++n) QTest::addRow("%d.MP3", n) << n;
    }
    void muteFilesAreExactSilence() {
        QFETCH(int, seconds);
        media::AudioReader r;
        QVERIFY(r.open(folder_->path(QString("MuteData\\%1.MP3").arg(seconds))));
        QCOMPARE(r.sampleRate(), 44100);
        QCOMPARE(r.channels(), 2);
        QVERIFY2(std::abs(r.durationMs() - seconds * 1000) <= 50,
                 qPrintable(QString::number(r.durationMs())));
        const media::PcmBuffer pcm = r.readAll();
        float peak = 0;
        for (float s : pcm.samples) peak = std::max(peak, std::fabs(s));
        QVERIFY(peak < 1e-3f);
    }

    void feedbackSoundsAreDistinctWavs() {
        QSet<QByteArray> distinct;
        for (const char* name :
             {"ok.wav", "no.wav", "fail.wav", "click.wav", "WRONG.wav", "pass.wav", "Win.wav"}) {
            const QByteArray bytes = test::fileBytes(out_.filePath(name));
            QVERIFY2(bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WAVE", name);
            const media::PcmBuffer pcm = media::decodeMemory(bytes);
            QVERIFY2(pcm.durationMs() >= 30 && pcm.durationMs() <= 2000, name);
            distinct.insert(bytes);
        }
        QCOMPARE(distinct.size(), 7);
        // The games also ask for "OK.wav" and "Fail.wav": the same files, found regardless of case.
        QVERIFY(folder_->exists("OK.wav"));
        QVERIFY(folder_->exists("Fail.wav"));
        QVERIFY(!media::decodeFile(folder_->path("Data\\Eng.mp3")).isEmpty());
        QVERIFY(!media::decodeFile(folder_->path("Data\\Chi.mp3")).isEmpty());
        QVERIFY(folder_->exists("Help\\Main.htm"));
        QVERIFY(QFileInfo(folder_->path("Temp")).isDir());
    }

    void iconsAndPicturesLoad() {
        const QList<QByteArray> icons =
            blobsOf(session_, data::kResourceData, "select ICO from ICO order by ID", "ICO");
        QVERIFY(icons.size() >= 15);
        QCOMPARE(QSet<QByteArray>(icons.begin(), icons.end()).size(), icons.size());
        for (const QByteArray& b : icons) {
            QVERIFY(b.startsWith(QByteArray("\0\0\1\0", 4)));  // an icon directory
            const QImage img = QImage::fromData(b, "ICO");
            QCOMPARE(img.size(), QSize(32, 32));
            QVERIFY(img.hasAlphaChannel());
        }
        const QList<QByteArray> pictures =
            blobsOf(session_, data::kResourceData, "select PIC from PIC order by ID", "PIC");
        QVERIFY(pictures.size() >= 25);
        QCOMPARE(QSet<QByteArray>(pictures.begin(), pictures.end()).size(), pictures.size());
        for (const QByteArray& b : pictures) {
            QVERIFY(b.startsWith("\xFF\xD8"));
            QCOMPARE(QImage::fromData(b, "JPG").size(), QSize(640, 480));
        }
    }

    void defaultsResolveThroughOpenBookDatabase_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("file");
        QTest::newRow("word book") << "Word"
                                   << "少儿英语"
                                   << "w_Kids.dat";
        QTest::newRow("games' word book") << "Word"
                                          << "英语900句"
                                          << "w_900.dat";
        QTest::newRow("sentence book") << "Sentence"
                                       << "英语900句"
                                       << "s_900.dat";
        QTest::newRow("user words") << "Word"
                                    << "用户词库"
                                    << "u_Data.dat";
        QTest::newRow("user sentences") << "Sentence"
                                        << "用户句子"
                                        << "u_Data.dat";
    }
    void defaultsResolveThroughOpenBookDatabase() {
        QFETCH(QString, kind);
        QFETCH(QString, book);
        QFETCH(QString, file);
        test::ScriptedDialogs dialogs;
        data::OpenBookDatabase(session_, *folder_, keys_, dialogs, kind, book);
        QVERIFY(dialogs.calls().isEmpty());
        QCOMPARE(
            QFileInfo(session_.database(kind == "Word" ? data::kWordData : data::kSentenceData).fileName())
                .fileName(),
            file);
    }

    void userLibraryTakesAWordOnAFreshInstall() {
        // The first unit and its first group, as the user word module lists them.
        const QString unit = columnOf(session_, data::kUserData,
                                      "select Unit from TB_cUnit where Book='用户词库' order by ID", "Unit")
                                 .value(0);
        QVERIFY(!unit.isEmpty());
        const QString group =
            columnOf(session_, data::kUserData,
                     "select Lesson from TB_cLesson where Unit='" + unit + "' order by ID", "Lesson")
                .value(0);
        QCOMPARE(group, unit + "第1组");
        const QString sentenceUnit =
            columnOf(session_, data::kUserData, "select Unit from TB_jUnit order by ID", "Unit").value(0);
        QCOMPARE(columnOf(session_, data::kUserData,
                          "select Lesson from TB_jLesson where Unit='" + sentenceUnit + "'", "Lesson")
                     .value(0),
                 sentenceUnit + "第1组");
        // The catalogue mirrors them under the user library's row.
        QCOMPARE(
            columnOf(session_, data::kMenuData, "select Unit from TB_cUnit where Book='用户词库'", "Unit"),
            QStringList{unit});
        QCOMPARE(columnOf(session_, data::kMenuData, "select Book from TB_cBook order by ID", "Book").last(),
                 QString("用户词库"));
    }

    void learnerFilesSurviveARebuild() {
        QTemporaryDir out;
        tools::BuildOptions o = options(test::fixtureCourse(), out.path());
        tools::CourseBuilder(o).run();
        data::Session session;
        data::configureMainConnections(session, ProgramFolder(out.path()), keys_);
        data::Query add(session);
        add.setDatabaseName(data::kUserData);
        add.setSqlText(
            "insert into TB_Word(DanCi, Lesson, Unit, Book) values (:w, '我的单词第1组', '我的单词', "
            "'用户词库')");
        add.setParam("w", data::EncipherForeign("mine", keys_.wordFieldKey()));
        add.execSql();
        data::Query unfinished(session);
        unfinished.setDatabaseName(data::kUnFinishedDB);
        unfinished.setSqlText("create table UnFinishedWord1(ID AUTOINC, DanCi WideString(200))");
        unfinished.execSql();
        session.database(data::kUserData).close();
        session.database(data::kUnFinishedDB).close();
        QVERIFY(test::writeLines(out.filePath("Config.ini"), {"[WordSteno]", "BookName=少儿英语"}));
        const QByteArray user = test::fileBytes(out.filePath("data/u_Data.dat"));
        const QByteArray temp = test::fileBytes(out.filePath("data/TempDB.dat"));
        const QByteArray config = test::fileBytes(out.filePath("Config.ini"));

        const tools::BuildReport again = tools::CourseBuilder(o).run();
        QCOMPARE(test::fileBytes(out.filePath("data/u_Data.dat")), user);
        QCOMPARE(test::fileBytes(out.filePath("data/TempDB.dat")), temp);
        QCOMPARE(test::fileBytes(out.filePath("Config.ini")), config);
        QCOMPARE(again.keptLearnerFiles, (QStringList{"data/u_Data.dat", "data/TempDB.dat", "Config.ini"}));
        QCOMPARE(again.clips.synthesised, 0);  // every recording came from the cache
    }

    void twoBuildsGiveTheSameData() {
        QTemporaryDir out;
        tools::CourseBuilder(options(test::fixtureCourse(), out.path())).run();
        data::Session other;
        data::configureMainConnections(other, ProgramFolder(out.path()), keys_);
        connectBook(other, ProgramFolder(out.path()), "Kids", "w_Kids.dat");
        const QList<QPair<QString, QString>> queries = {
            {data::kMenuData, "select * from TB_cBook order by ID"},
            {data::kMenuData, "select * from TB_cUnit order by ID"},
            {data::kMenuData, "select * from TB_cLesson order by ID"},
            {data::kMenuData, "select * from TB_jBook order by ID"},
            {data::kMenuData, "select * from TB_jUnit order by ID"},
            {data::kMenuData, "select * from TB_jLesson order by ID"},
            {"Kids", "select * from TB_Word order by ID"},
            {data::kForeignVoice, "select * from Phonetic order by ID"},
            {data::kResourceData, "select * from PIC order by ID"},
            {data::kGrammar, "select * from QvSpanish_TV order by ID"}};
        for (const auto& [db, sql] : queries) {
            const QStringList mine = rowsOf(session_, db, sql);
            QVERIFY2(!mine.isEmpty(), qPrintable(sql));
            QCOMPARE(rowsOf(other, db, sql), mine);
        }
    }

    void failedBuildLeavesTheFolderAlone() {
        QTemporaryDir source;
        QVERIFY(test::copyTree(test::fixtureCourse(), source.path()));
        QTemporaryDir out;
        tools::CourseBuilder(options(source.path(), out.path())).run();
        const QByteArray menu = test::fileBytes(out.filePath("data/m_Data.dat"));
        const QByteArray stamp = test::fileBytes(out.filePath("data/.build-stamp"));
        // A sentence the synthesiser could read, but whose translation is missing.
        const QString path = source.filePath("sentences/sentences_900.tsv");
        QStringList lines = test::fileLines(path);
        lines << "英语900句一\t介绍\tSee you later.\t";
        QVERIFY(test::writeLines(path, lines));
        try {
            tools::CourseBuilder(options(source.path(), out.path())).run();
            QFAIL("the bad source was built");
        } catch (const tools::BuildError& e) {
            QVERIFY2(e.message().startsWith(QString("sentences/sentences_900.tsv:%1:").arg(lines.size())),
                     qPrintable(e.message()));
        }
        QCOMPARE(test::fileBytes(out.filePath("data/m_Data.dat")), menu);
        QCOMPARE(test::fileBytes(out.filePath("data/.build-stamp")), stamp);
        QVERIFY(!QFileInfo::exists(out.filePath(".build-staging")));
    }

    void stampTellsWhenToRebuild() {
        QTemporaryDir source;
        QVERIFY(test::copyTree(test::fixtureCourse(), source.path()));
        QTemporaryDir out;
        tools::BuildOptions o = options(source.path(), out.path());
        QVERIFY(!tools::CourseBuilder(o).upToDate());
        tools::CourseBuilder(o).run();
        QVERIFY(tools::CourseBuilder(o).upToDate());
        o.ifChanged = true;
        QVERIFY(tools::CourseBuilder(o).run().upToDate);

        // A built file that went missing is built again.
        QVERIFY(QFile::remove(out.filePath("data/VoiceDB.dat")));
        QVERIFY(!tools::CourseBuilder(o).upToDate());

        // A changed source is built again; a book dropped from the sources leaves no file behind.
        QVERIFY(test::writeLines(source.filePath("words/books.tsv"),
                                 {"book\tdbfile\tsource", "少儿英语\tw_Kids.dat\tkids"}));
        QVERIFY(!tools::CourseBuilder(o).upToDate());
        QVERIFY(!tools::CourseBuilder(o).run().upToDate);
        QVERIFY(!QFileInfo::exists(out.filePath("data/w_900.dat")));
        QVERIFY(QFileInfo::exists(out.filePath("data/w_Kids.dat")));
        QVERIFY(QFileInfo::exists(out.filePath("data/VoiceDB.dat")));
    }

private:
    tools::BuildOptions options(const QString& source, const QString& out) const {
        tools::BuildOptions o;
        o.sourceDir = source;
        o.outputDir = out;
        o.cacheDir = cache_.path();
        o.fixture = true;
        return o;
    }

    QTemporaryDir out_;
    QTemporaryDir cache_;
    tools::BuildReport report_;
    data::CipherKeys keys_;
    data::Session session_;
    std::unique_ptr<ProgramFolder> folder_;
};

QTEST_MAIN(TestCourseBuild)
#include "tst_course_build.moc"
