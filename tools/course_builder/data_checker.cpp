#include "data_checker.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <functional>

#include "clip_duration.h"
#include "course_source.h"
#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "data/session.h"
#include "media/audio_reader.h"
#include "media/clip_recipe.h"
#include "pcm_tools.h"
#include "platform/dialogs.h"
#include "platform/program_folder.h"
#include "recording_limits.h"
#include "shipped_databases.h"

namespace qv::tools {

namespace {

// Answers every dialog of the data layer silently and keeps the message texts.
class CollectingDialogs : public Dialogs {
public:
    QStringList messages;
    MsgButton messageBox(const QString& text, const QString&, MsgIcon, MsgButtons, QWidget*) override {
        messages << text;
        return MsgButton::Ok;
    }
    std::optional<QString> inputBox(const QString&, const QString&, const QString&, QWidget*) override {
        return {};
    }
    std::optional<QString> chooseText(const QString&, const QString&, const QStringList&, QWidget*) override {
        return std::nullopt;
    }
    QString openFile(const QString&, const QString&, const QString&, QWidget*) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, QWidget*) override { return {}; }
    QString selectFolder(const QString&, const QString&, QWidget*) override { return {}; }
    void showBalloon(const QString&, const QString&, const QRect&, int, QWidget*) override {}
    void hideBalloon() override {}
};

using Schema = QList<QPair<QString, QStringList>>;

const QStringList kWordColumns = {"ID",       "DanCi",     "YinBiao", "CiXing", "CiYi",
                                  "Sound_Qv", "Sound_Chi", "Lesson",  "Unit",   "Book"};
const QStringList kSentenceColumns = {"ID", "JuZi", "JuYi", "Sound_Qv", "Sound_Chi", "Lesson"};

bool looksEnciphered(const QString& stored) {
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-F]{16})+$"));
    return hex.match(stored).hasMatch();
}

class Checker {
public:
    Checker(const QString& folder, const data::CipherKeys& keys, const CheckExpectations& expect,
            CheckReport& report)
        : folder_(folder), keys_(keys), expect_(expect), report_(report) {
        data::configureMainConnections(session_, folder_, keys_);
        data::configureConfigConnection(session_, folder_, keys_);
    }

    void run() {
        section("data\\m_Data.dat", [this] { catalogue(); });
        section("data\\VoiceDB.dat", [this] { voice(); });
        section("data\\GData.dat", [this] { grammar(); });
        section("data\\Resource.dat", [this] { resources(); });
        section("data\\u_Data.dat", [this] { userLibrary(); });
        section("data\\TempDB.dat",
                [this] { query(data::kUnFinishedDB, "select count(*) as N from sqlite_master"); });
        section("data\\QvCuVar.Dat", [this] {
            columns(data::kCuTable, {{"CuTable", {"APPID"}}});
            if (query(data::kCuTable, "select APPID from CuTable")->recordCount() != 1)
                problem("data\\QvCuVar.Dat: CuTable must have one row");
        });
        section("sound files", [this] { soundFiles(); });
        report_.problems << durations_.errors();
        report_.warnings << durations_.warnings();
        report_.durations = durations_.summary();
    }

private:
    void problem(const QString& text) { report_.problems << text; }

    void section(const QString& name, const std::function<void()>& fn) {
        try {
            fn();
        } catch (const data::DbError& e) {
            problem(name + ": " + e.detail());
        }
    }

    std::unique_ptr<data::Query> query(const QString& db, const QString& sql,
                                       const QVariantMap& params = {}) {
        auto q = std::make_unique<data::Query>(session_);
        q->setDatabaseName(db);
        q->setSqlText(sql);
        for (auto it = params.begin(); it != params.end(); ++it) q->setParam(it.key(), it.value());
        q->open();
        return q;
    }

    void columns(const QString& db, const Schema& schema) {
        for (const auto& [table, fields] : schema) {
            auto q = query(db, QStringLiteral("PRAGMA table_info(%1)").arg(table));
            QStringList present;
            for (q->first(); !q->eof(); q->next()) present << q->fieldByName("name").asString();
            if (present.isEmpty()) problem(QStringLiteral("%1: table %2 is missing").arg(db, table));
            for (const QString& f : fields)
                if (!present.isEmpty() && !present.contains(f))
                    problem(QStringLiteral("%1: table %2 has no field %3").arg(db, table, f));
        }
    }

    void recording(const QString& where, const QByteArray& bytes) {
        ++report_.recordings;
        const QString why = recordingProblem(bytes);
        if (!why.isEmpty()) problem(where + ": " + why);
    }

    QString deciphered(const QString& where, const QString& stored, bool chinese, const QByteArray& key) {
        if (!looksEnciphered(stored)) {
            problem(where + QStringLiteral(": the text is not enciphered"));
            return {};
        }
        const QString plain =
            chinese ? data::DecipherChinese(stored, key) : data::DecipherForeign(stored, key);
        if (plain.trimmed().isEmpty()) problem(where + QStringLiteral(": the text deciphers to nothing"));
        return plain;
    }

    void catalogue() {
        columns(data::kMenuData, {{"TB_cBook", {"ID", "Book", "DBFileName"}},
                                  {"TB_cUnit", {"ID", "Book", "Unit"}},
                                  {"TB_cLesson", {"ID", "Unit", "Lesson"}},
                                  {"TB_jBook", {"ID", "Book", "DBFileName"}},
                                  {"TB_jUnit", {"ID", "Book", "Unit"}},
                                  {"TB_jLesson", {"ID", "Unit", "Lesson"}}});
        catalogueOf(true);
        catalogueOf(false);
        defaults();
    }

    // Books → units → lessons of one catalogue, and each book's database against it.
    void catalogueOf(bool words) {
        const QString c = words ? "c" : "j";
        const QString userBook = QString::fromUtf8(words ? kUserWordBook : kUserSentenceBook);
        auto books = query(data::kMenuData, "select * from TB_" + c + "Book order by ID");
        QSet<QString> units;
        bool userRow = false;
        for (books->first(); !books->eof(); books->next()) {
            const QString book = books->fieldByName("Book").asString();
            const QString file = books->fieldByName("DBFileName").asString();
            dialogs_.messages.clear();
            data::OpenBookDatabase(session_, folder_, keys_, dialogs_, words ? "Word" : "Sentence", book);
            if (!dialogs_.messages.isEmpty())
                problem(QStringLiteral("book %1: %2").arg(book, dialogs_.messages.join("; ")));
            if (book == userBook) {
                userRow = true;
                if (file != QLatin1String(kUserDataFile))
                    problem(QStringLiteral("book %1 must point at %2").arg(book, kUserDataFile));
                continue;
            }
            words ? ++report_.wordBooks : ++report_.sentenceBooks;
            QSet<QString> lessons;
            auto u = query(data::kMenuData, "select Unit from TB_" + c + "Unit where Book=:b order by ID",
                           {{"b", book}});
            for (u->first(); !u->eof(); u->next()) {
                const QString unit = u->fieldByName("Unit").asString();
                if (units.contains(unit))
                    problem(QStringLiteral("the unit name %1 repeats in a catalogue").arg(unit));
                units.insert(unit);
                auto l =
                    query(data::kMenuData, "select Lesson from TB_" + c + "Lesson where Unit=:u order by ID",
                          {{"u", unit}});
                for (l->first(); !l->eof(); l->next()) {
                    const QString lesson = l->fieldByName("Lesson").asString();
                    if (lessons.contains(lesson))
                        problem(QStringLiteral("the lesson name %1 repeats in book %2").arg(lesson, book));
                    lessons.insert(lesson);
                }
            }
            if (!dialogs_.messages.isEmpty()) continue;
            words ? wordBook(book, lessons) : sentenceBook(book, lessons);
        }
        if (!userRow) problem(QStringLiteral("the catalogue has no row %1").arg(userBook));
        if (words && report_.wordBooks < expect_.minWordBooks)
            problem(QStringLiteral("%1 word books; at least %2 expected")
                        .arg(report_.wordBooks)
                        .arg(expect_.minWordBooks));
    }

    void wordBook(const QString& book, const QSet<QString>& lessons) {
        columns(data::kWordData, {{"TB_Word", kWordColumns}});
        const QByteArray key = keys_.wordFieldKey();
        auto q = query(data::kWordData, "select * from TB_Word order by ID");
        QHash<QString, int> perLesson;
        QSet<QString> lessonWords;  // lesson and enciphered word, as an example row points at them
        QSet<QString> spoken;       // the same for the words whose recording was synthesised
        for (q->first(); !q->eof(); q->next()) {
            const QString where = QStringLiteral("%1 word %2").arg(book, q->fieldByName("ID").asString());
            lessonWords.insert(q->fieldByName("Lesson").asString() + '\n' +
                               q->fieldByName("DanCi").asString());
            const QString word = deciphered(where + " DanCi", q->fieldByName("DanCi").asString(), false, key);
            deciphered(where + " CiYi", q->fieldByName("CiYi").asString(), true, key);
            if (q->fieldByName("CiXing").asString().size() > 10)
                problem(where + ": the part of speech is too long");
            recording(where + " Sound_Qv", q->fieldByName("Sound_Qv").asBytes());
            if (!q->fieldByName("Sound_Qv").asBytes().startsWith("RIFF"))
                spoken.insert(q->fieldByName("Lesson").asString() + '\n' +
                              q->fieldByName("DanCi").asString());
            if (const QString ipa = q->fieldByName("YinBiao").asString(); !ipa.isEmpty())
                durations_.add(QStringLiteral("%1 \"%2\"").arg(where, word), ipa,
                               media::decodeMemory(q->fieldByName("Sound_Qv").asBytes()));
            recording(where + " Sound_Chi", q->fieldByName("Sound_Chi").asBytes());
            const QString lesson = q->fieldByName("Lesson").asString();
            if (!lessons.contains(lesson))
                problem(where + QStringLiteral(": lesson %1 is not in the catalogue").arg(lesson));
            ++perLesson[lesson];
            ++report_.words;
        }
        for (const QString& lesson : lessons)
            if (perLesson.value(lesson) < 15)
                problem(QStringLiteral("book %1 lesson %2 has %3 words; at least 15 expected")
                            .arg(book, lesson)
                            .arg(perLesson.value(lesson)));
        wordExamples(book, lessonWords, key);
        wordAccents(book, lessonWords, spoken, key);
        session_.database(data::kWordData).close();
    }

    // A book's second accent: every synthesised word has its row, each row belongs to a word of
    // its lesson, its American transcription deciphers to IPA and its British clip is a recording
    // within the limits.
    void wordAccents(const QString& book, const QSet<QString>& lessonWords, QSet<QString> spoken,
                     const QByteArray& key) {
        if (query(data::kWordData,
                  "select name from sqlite_master where type='table' and name='TB_WordAccent'")
                ->eof()) {
            if (!spoken.isEmpty()) problem(book + QStringLiteral(": the words have no second accent"));
            return;
        }
        columns(data::kWordData, {{"TB_WordAccent", {"ID", "Lesson", "DanCi", "MeiYin", "Sound_Ying"}}});
        auto q = query(data::kWordData, "select * from TB_WordAccent order by ID");
        for (q->first(); !q->eof(); q->next()) {
            const QString where = QStringLiteral("%1 accent %2").arg(book, q->fieldByName("ID").asString());
            const QString lesson = q->fieldByName("Lesson").asString();
            const QString word = lesson + '\n' + q->fieldByName("DanCi").asString();
            if (!lessonWords.contains(word))
                problem(where + QStringLiteral(": no word of lesson %1 has it").arg(lesson));
            spoken.remove(word);
            const QString stored = q->fieldByName("MeiYin").asString();
            const QString american = QString::fromUtf8(data::DecipherText(stored, key));
            if (!looksEnciphered(stored) || american.trimmed().isEmpty() || american.contains('?'))
                problem(where + QStringLiteral(": the American transcription does not decipher"));
            recording(where + " Sound_Ying", q->fieldByName("Sound_Ying").asBytes());
        }
        if (!spoken.isEmpty())
            problem(QStringLiteral("%1: %2 words have no second accent").arg(book).arg(spoken.size()));
    }

    // A book's example sentences (a table only books with examples have): texts that decipher, a
    // recording within the limits, and a word of the same lesson that each belongs to.
    void wordExamples(const QString& book, const QSet<QString>& lessonWords, const QByteArray& key) {
        if (query(data::kWordData,
                  "select name from sqlite_master where type='table' and name='TB_WordExample'")
                ->eof())
            return;
        columns(data::kWordData,
                {{"TB_WordExample", {"ID", "Lesson", "DanCi", "LiJu", "LiJuYi", "Sound_LiJu"}}});
        auto q = query(data::kWordData, "select * from TB_WordExample order by ID");
        for (q->first(); !q->eof(); q->next()) {
            const QString where = QStringLiteral("%1 example %2").arg(book, q->fieldByName("ID").asString());
            const QString lesson = q->fieldByName("Lesson").asString();
            if (!lessonWords.contains(lesson + '\n' + q->fieldByName("DanCi").asString()))
                problem(where + QStringLiteral(": no word of lesson %1 has it").arg(lesson));
            deciphered(where + " LiJu", q->fieldByName("LiJu").asString(), false, key);
            deciphered(where + " LiJuYi", q->fieldByName("LiJuYi").asString(), true, key);
            recording(where + " Sound_LiJu", q->fieldByName("Sound_LiJu").asBytes());
            ++report_.examples;
        }
    }

    void sentenceBook(const QString& book, const QSet<QString>& lessons) {
        columns(data::kSentenceData, {{"TB_Sentence", kSentenceColumns}});
        const QByteArray key = keys_.sentenceFieldKey();
        auto q = query(data::kSentenceData, "select * from TB_Sentence order by ID");
        QHash<QString, int> perLesson;
        for (q->first(); !q->eof(); q->next()) {
            const QString where = QStringLiteral("%1 sentence %2").arg(book, q->fieldByName("ID").asString());
            deciphered(where + " JuZi", q->fieldByName("JuZi").asString(), false, key);
            deciphered(where + " JuYi", q->fieldByName("JuYi").asString(), true, key);
            recording(where + " Sound_Qv", q->fieldByName("Sound_Qv").asBytes());
            recording(where + " Sound_Chi", q->fieldByName("Sound_Chi").asBytes());
            const QString lesson = q->fieldByName("Lesson").asString();
            if (!lessons.contains(lesson))
                problem(where + QStringLiteral(": lesson %1 is not in the catalogue").arg(lesson));
            ++perLesson[lesson];
            ++report_.sentences;
        }
        for (const QString& lesson : lessons) {
            if (perLesson.value(lesson) == 0)
                problem(QStringLiteral("book %1 lesson %2 has no sentences").arg(book, lesson));
            else
                ++report_.sentenceLessons;
        }
        session_.database(data::kSentenceData).close();
    }

    void defaults() {
        struct Default {
            bool words;
            const char* book;
            const char* unit;
            const char* lesson;
        };
        const Default all[] = {{true, "少儿英语", "《灵通少儿英语》(第1册)", "《灵通少儿英语》(第1册)第1组"},
                               {false, "英语900句", "英语900句一", "问候语"},
                               {true, "英语900句", "英语900句一", "问候语"}};
        for (const Default& d : all) {
            const QString c = d.words ? "c" : "j";
            const QString what =
                QStringLiteral("default %1 %2/%3/%4")
                    .arg(d.words ? "word lesson" : "sentence lesson", QString::fromUtf8(d.book),
                         QString::fromUtf8(d.unit), QString::fromUtf8(d.lesson));
            if (query(data::kMenuData, "select * from TB_" + c + "Unit where Book=:b and Unit=:u",
                      {{"b", QString::fromUtf8(d.book)}, {"u", QString::fromUtf8(d.unit)}})
                    ->isEmpty() ||
                query(data::kMenuData, "select * from TB_" + c + "Lesson where Unit=:u and Lesson=:l",
                      {{"u", QString::fromUtf8(d.unit)}, {"l", QString::fromUtf8(d.lesson)}})
                    ->isEmpty()) {
                problem(what + ": not in the catalogue");
                continue;
            }
            dialogs_.messages.clear();
            data::OpenBookDatabase(session_, folder_, keys_, dialogs_, d.words ? "Word" : "Sentence",
                                   QString::fromUtf8(d.book));
            if (!dialogs_.messages.isEmpty()) {
                problem(what + ": " + dialogs_.messages.join("; "));
                continue;
            }
            const int rows = query(d.words ? data::kWordData : data::kSentenceData,
                                   d.words ? "select ID from TB_Word where Lesson=:l"
                                           : "select ID from TB_Sentence where Lesson=:l",
                                   {{"l", QString::fromUtf8(d.lesson)}})
                                 ->recordCount();
            if (rows < (d.words ? 15 : 1)) problem(what + QStringLiteral(": only %1 rows").arg(rows));
        }
    }

    void voice() {
        columns(data::kForeignVoice, {{"EnglishLetter", {"Letter", "Sound"}},
                                      {"Phonetic", {"YinBiao", "FaYinGuiZhe", "Sound"}},
                                      {"WordSample", {"YinBiao", "DanCi", "CiYi", "Sound"}}});
        auto letters = query(data::kForeignVoice, "select * from EnglishLetter order by ID");
        QStringList seen;
        for (letters->first(); !letters->eof(); letters->next()) {
            const QString l = letters->fieldByName("Letter").asString();
            seen << l;
            recording("letter " + l, letters->fieldByName("Sound").asBytes());
        }
        QStringList alphabet;
        for (char ch = 'A'; ch <= 'Z'; ++ch) alphabet << QString(QChar(ch));
        if (seen != alphabet) problem(QStringLiteral("EnglishLetter must hold A..Z once each, in order"));

        auto symbols = query(data::kForeignVoice, "select * from Phonetic order by ID");
        QSet<QString> keys;
        for (symbols->first(); !symbols->eof(); symbols->next()) {
            const QString k = symbols->fieldByName("YinBiao").asString();
            keys.insert(k);
            if (symbols->fieldByName("FaYinGuiZhe").asString().trimmed().isEmpty())
                problem("symbol " + k + ": no rules document");
            recording("symbol " + k, symbols->fieldByName("Sound").asBytes());
        }
        if (keys != QSet<QString>(phoneticSymbolKeys().begin(), phoneticSymbolKeys().end()) ||
            symbols->recordCount() != 48)
            problem(QStringLiteral("Phonetic must hold the 48 symbol keys once each"));

        auto samples = query(data::kForeignVoice, "select * from WordSample order by ID");
        QHash<QString, int> perKey;
        for (samples->first(); !samples->eof(); samples->next()) {
            const QString k = samples->fieldByName("YinBiao").asString();
            const QString word = samples->fieldByName("DanCi").asString();
            const QString where = QStringLiteral("sample %1 of %2").arg(word, k);
            if (word.isEmpty() || samples->fieldByName("CiYi").asString().isEmpty())
                problem(where + ": empty text");
            if (looksEnciphered(word)) problem(where + ": the word must be plain text");
            recording(where, samples->fieldByName("Sound").asBytes());
            ++perKey[k];
        }
        for (const QString& k : phoneticSymbolKeys())
            if (perKey.value(k) < expect_.minSamplesPerSymbol)
                problem(QStringLiteral("symbol %1 has %2 sample words").arg(k).arg(perKey.value(k)));
    }

    void grammar() {
        columns(data::kGrammar, {{"Introduction_TV", {"Key", "Parent", "List"}},
                                 {"Introduction_Data", {"Title", "Data"}},
                                 {"QvSpanish_TV", {"Key", "Parent", "List"}},
                                 {"NewJapaneseCJ_Data", {"Title", "Data"}}});
        docBook("Introduction_TV", "Introduction_Data", 1, expect_.minPronunciationPages);
        docBook("QvSpanish_TV", "NewJapaneseCJ_Data", 2, expect_.minGrammarPages);
    }

    void docBook(const QString& tree, const QString& pages, int pageLevel, int minPages) {
        auto t = query(data::kGrammar, "select * from " + tree + " order by ID");
        QHash<int, int> level;
        QHash<QString, int> levelOfCaption;
        for (t->first(); !t->eof(); t->next()) {
            const int key = t->fieldByName("Key").asInteger();
            const int parent = t->fieldByName("Parent").asInteger();
            if (parent != 0 && !level.contains(parent))
                problem(QStringLiteral("%1: node %2 has no parent %3").arg(tree).arg(key).arg(parent));
            level.insert(key, parent == 0 ? 0 : level.value(parent) + 1);
            levelOfCaption.insert(t->fieldByName("List").asString(), level.value(key));
        }
        auto d = query(data::kGrammar, "select * from " + pages + " order by ID");
        int shown = 0;
        for (d->first(); !d->eof(); d->next()) {
            const QString title = d->fieldByName("Title").asString();
            if (!levelOfCaption.contains(title))
                problem(QStringLiteral("%1: page %2 has no node").arg(pages, title));
            else if (levelOfCaption.value(title) >= pageLevel)
                ++shown;
            if (d->fieldByName("Data").asString().trimmed().isEmpty())
                problem(QStringLiteral("%1: page %2 is empty").arg(pages, title));
        }
        if (shown < minPages)
            problem(QStringLiteral("%1: %2 pages at level %3 or deeper; at least %4 expected")
                        .arg(pages)
                        .arg(shown)
                        .arg(pageLevel)
                        .arg(minPages));
    }

    void resources() {
        columns(data::kResourceData, {{"ICO", {"ICO"}}, {"PIC", {"PIC"}}});
        auto check = [this](const QString& table, const char* format, int minimum) {
            auto q = query(data::kResourceData, "select * from " + table + " order by ID");
            QSet<QByteArray> distinct;
            for (q->first(); !q->eof(); q->next()) {
                const QByteArray bytes = q->fieldByName(table).asBytes();
                distinct.insert(bytes);
                if (QImage::fromData(bytes, format).isNull())
                    problem(QStringLiteral("%1 %2 does not load as an image").arg(table).arg(q->recNo()));
            }
            if (distinct.size() < minimum)
                problem(QStringLiteral("%1 has %2 distinct images; at least %3 expected")
                            .arg(table)
                            .arg(distinct.size())
                            .arg(minimum));
        };
        check("ICO", "ICO", 15);
        check("PIC", "JPG", 25);
    }

    void userLibrary() {
        columns(data::kUserData, {{"TB_cUnit", {"ID", "Book", "Unit"}},
                                  {"TB_cLesson", {"ID", "Book", "Unit", "Lesson"}},
                                  {"TB_Word", kWordColumns},
                                  {"TB_jUnit", {"ID", "Book", "Unit"}},
                                  {"TB_jLesson", {"ID", "Book", "Unit", "Lesson"}},
                                  {"TB_Sentence", kSentenceColumns + QStringList{"Unit", "Book"}}});
        for (const QString& c : {QStringLiteral("c"), QStringLiteral("j")}) {
            auto u = query(data::kUserData, "select * from TB_" + c + "Unit order by ID");
            if (u->isEmpty()) {
                problem("the user library has no unit in TB_" + c + "Unit");
                continue;
            }
            u->first();
            if (query(data::kUserData, "select * from TB_" + c + "Lesson where Unit=:u",
                      {{"u", u->fieldByName("Unit").asString()}})
                    ->isEmpty())
                problem("the user library's first unit has no group in TB_" + c + "Lesson");
        }
    }

    void soundFiles() {
        for (const char* name : {"ok.wav", "no.wav", "fail.wav", "click.wav", "WRONG.wav", "pass.wav",
                                 "Win.wav", "OK.wav", "Fail.wav"}) {
            const media::PcmBuffer pcm = media::decodeFile(folder_.path(QString::fromLatin1(name)));
            if (pcm.isEmpty() || pcm::peak(pcm) < 0.05f)
                problem(QStringLiteral("%1 is missing or silent").arg(name));
        }
        for (int n = 1; n <= 5; ++n) {
            const QString name = QStringLiteral("MuteData\\%1.MP3").arg(n);
            media::AudioReader r;
            if (!r.open(folder_.path(name))) {
                problem(name + " does not decode");
                continue;
            }
            if (r.sampleRate() != 44100 || r.channels() != 2 || std::abs(r.durationMs() - n * 1000) > 50)
                problem(QStringLiteral("%1 is %2 ms at %3 Hz, %4 channels")
                            .arg(name)
                            .arg(r.durationMs())
                            .arg(r.sampleRate())
                            .arg(r.channels()));
        }
        for (const char* name : {"Data\\Eng.mp3", "Data\\Chi.mp3"}) {
            QFile f(folder_.path(QString::fromLatin1(name)));
            recording(QString::fromLatin1(name), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        }
        if (!folder_.exists(QStringLiteral("Help\\Main.htm")))
            problem(QStringLiteral("Help\\Main.htm is missing"));
        if (!QFileInfo(folder_.path(QStringLiteral("Temp"))).isDir())
            problem(QStringLiteral("the Temp folder is missing"));
    }

    ProgramFolder folder_;
    const data::CipherKeys& keys_;
    const CheckExpectations& expect_;
    CheckReport& report_;
    ClipDurationCheck durations_;
    data::Session session_;
    CollectingDialogs dialogs_;
};

}  // namespace

CheckExpectations CheckExpectations::fullCourse() {
    CheckExpectations e;
    e.minWordBooks = 3;
    e.minWords = 800;
    e.minSentences = 300;
    e.minSentenceLessons = 15;
    e.minSamplesPerSymbol = 3;
    e.minPronunciationPages = 10;
    e.minGrammarPages = 20;
    return e;
}

QString CheckReport::summary() const {
    return QStringLiteral(
               "%1 word books, %2 words (%3 with an example), %4 sentence books, %5 sentences in %6 lessons, "
               "%7 recordings checked; %8")
               .arg(wordBooks)
               .arg(words)
               .arg(examples)
               .arg(sentenceBooks)
               .arg(sentences)
               .arg(sentenceLessons)
               .arg(recordings)
               .arg(problems.isEmpty() ? QStringLiteral("no problems")
                                       : QStringLiteral("%1 problems").arg(problems.size())) +
           (durations.isEmpty()
                ? QString()
                : QStringLiteral("; word recordings: %1, %2 outside the usual length to review")
                      .arg(durations)
                      .arg(warnings.size()));
}

DataChecker::DataChecker(const QString& programFolder, const data::CipherKeys& keys)
    : folder_(programFolder), keys_(keys) {}

CheckReport DataChecker::run(const CheckExpectations& expect) {
    CheckReport report;
    Checker(folder_, keys_, expect, report).run();
    if (report.words < expect.minWords)
        report.problems
            << QStringLiteral("%1 words; at least %2 expected").arg(report.words).arg(expect.minWords);
    if (report.sentences < expect.minSentences)
        report.problems << QStringLiteral("%1 sentences; at least %2 expected")
                               .arg(report.sentences)
                               .arg(expect.minSentences);
    if (report.sentenceLessons < expect.minSentenceLessons)
        report.problems << QStringLiteral("%1 sentence lessons; at least %2 expected")
                               .arg(report.sentenceLessons)
                               .arg(expect.minSentenceLessons);
    return report;
}

}  // namespace qv::tools
