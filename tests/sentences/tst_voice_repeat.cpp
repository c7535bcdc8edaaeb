// The voice repeat module: stepping through a lesson's words or sentences, hearing each once,
// and recording the learner, on a fixture course and the virtual sound device.
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "app/system_settings.h"
#include "data/database.h"
#include "data/query.h"
#include "data/session.h"
#include "media/audio_reader.h"
#include "platform/phonetic.h"
#include "sentences/voice_repeat_frame.h"
#include "test_sounds.h"
#include "userlib/entry_voicer.h"
#include "userlib/library_voicings.h"
#include "userlib/user_library_store.h"
#include "word_fixture.h"

using namespace qv;
using qv::sentences::RepeatSteps;
using qv::sentences::RepeatStepsAt;
using qv::test::FixtureLesson;
using qv::test::MakeSentences;
using qv::test::MakeWords;
using qv::test::WordFixture;

namespace {

// The user library of the fixture's program folder with the words yellow and window in `group`,
// named in the catalogue as the book it stands for, as the shipped one is.
userlib::LibraryFile ownLesson(WordFixture& r, const QString& unit, const QString& group) {
    const userlib::LibraryFile file{r.home.path("data/u_Data.dat"), r.keys.databasePassword()};
    data::Session s;
    data::Database& db = s.database("Own");
    db.setFileName(file.path);
    db.setPassword(file.password);
    userlib::UserLibraryStore store(s, userlib::LibraryKind::Words(), r.keys.wordFieldKey(), "Own");
    if (store.addUnit(unit) != userlib::NameResult::Done) return {};
    data::Database& menu = s.database("Menu");
    menu.setFileName(r.home.path("data/m_Data.dat"));
    menu.setPassword(file.password);
    menu.execute(QStringLiteral("insert into TB_cBook (Book, DBFileName) values ('用户词库', 'u_Data.dat')"));
    store.appendBatch(unit, {{group, {0, "yellow", "adj.", "黄色的"}}, {group, {0, "window", "n.", "窗户"}}});
    return file;
}

struct Repeat : WordFixture {
    TVoiceRepeatFrame* frame = nullptr;
    explicit Repeat(const QList<FixtureLesson>& lessons, bool randomOrder = false) : WordFixture(lessons) {
        test::BuildSentenceBook(home, keys, {{"问候", MakeSentences(2, 120)}});
        settings.writeString("VoiceRepeat", "cBookName", test::kFixtureBook);
        settings.writeString("VoiceRepeat", "cUnitName", test::kFixtureUnit);
        settings.writeString("VoiceRepeat", "cLessonName", lessons.first().name);
        settings.writeString("VoiceRepeat", "jBookName", test::kFixtureSentenceBook);
        settings.writeString("VoiceRepeat", "jUnitName", test::kFixtureUnit);
        settings.writeString("VoiceRepeat", "jLessonName", "问候");
        settings.writeBool("VoiceRepeat", "RandomOrder", randomOrder);
    }
    void open() {
        openWindow();
        w->OpenModule(ModuleCode::VoiceRepeat);
        frame = qobject_cast<TVoiceRepeatFrame*>(w->activeFrame());
        w->courseMenus()->waitForLoaders();
        load();
    }
    // Runs the lesson load the load timer armed.
    bool load() {
        if (!frame->flow().Timer1.isActive()) return false;
        frame->flow().Timer1Timer();
        return true;
    }
    template <class T>
    T* get(const QString& name) const {
        return frame->findChild<T*>(name);
    }
    QString label(const QString& name) const { return get<QLabel>(name)->text(); }
    bool enabled(const QString& name) const { return get<QWidget>(name)->isEnabled(); }
    // "prior next item" as the buttons show them, e.g. "010".
    QString steps() const {
        return QStringLiteral("%1%2%3")
            .arg(int(enabled("sSpeedButton3")))
            .arg(int(enabled("sSpeedButton4")))
            .arg(int(enabled("sSpeedButton11")));
    }
    // Clips started on the word player so far.
    int played() const { return device.voicesStarted(media::SoundPlay::kWordPlayer); }
    // The pitch of the last clip of the word player, once it has sounded for a while.
    double lastPitch() {
        device.setKeepSamples(true);
        device.advance(150);
        QCoreApplication::processEvents();
        return test::zeroCrossingHz(device.record(media::SoundPlay::kWordPlayer).samples, 2, 44100);
    }
};

}  // namespace

class TestVoiceRepeat : public QObject {
    Q_OBJECT
private slots:
    void stepRules_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");  // prior, next, item
        QTest::newRow("no rows") << 0 << 0 << "000";
        QTest::newRow("one row") << 1 << 1 << "011";
        QTest::newRow("first of three") << 1 << 3 << "011";
        QTest::newRow("middle") << 2 << 3 << "111";
        QTest::newRow("last") << 3 << 3 << "101";
    }
    void stepRules() {
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(QString, expected);
        const RepeatSteps s = RepeatStepsAt(row, count);
        QCOMPARE(QStringLiteral("%1%2%3").arg(int(s.prior)).arg(int(s.next)).arg(int(s.item)), expected);
    }

    void loadShowsTheFirstItemAndPlaysItOnce() {
        Repeat r({{"第1组", MakeWords(3, "word", 200)}});
        r.device.setKeepSamples(true);
        r.open();
        QCOMPARE(r.label("FD_DispLabel"), QString("word01"));
        QCOMPARE(r.label("FD_RomanLabel"), phoneticToIpa(QStringLiteral("ˈwɜːd")));
        QCOMPARE(r.label("FD_ChineseLabel"), QString("[n.] 意思01"));
        QCOMPARE(r.label("FD_JSPanel"), QString("1/3"));
        QCOMPARE(r.steps(), QString("011"));
        QCOMPARE(r.played(), 1);
        QVERIFY(qAbs(r.lastPitch() - test::ForeignHz(0)) < 15);

        r.get<QToolButton>("sSpeedButton4")->click();
        QCOMPARE(r.label("FD_JSPanel"), QString("2/3"));
        QCOMPARE(r.steps(), QString("111"));
        QCOMPARE(r.played(), 2);
        QVERIFY(qAbs(r.lastPitch() - test::ForeignHz(1)) < 15);
        r.get<QToolButton>("sSpeedButton4")->click();
        // Every third word has no part of speech: the meaning stands alone.
        QCOMPARE(r.label("FD_ChineseLabel"), QString("意思03"));
        QCOMPARE(r.steps(), QString("101"));
        r.get<QToolButton>("sSpeedButton3")->click();
        QCOMPARE(r.label("FD_DispLabel"), QString("word02"));
        // 发 音 plays the current item again.
        r.get<QToolButton>("sSpeedButton11")->click();
        QCOMPARE(r.played(), 5);
        QVERIFY(qAbs(r.lastPitch() - test::ForeignHz(1)) < 15);
    }

    // A word whose book gives both accents shows both transcriptions beside its American model; in
    // 英式 the learner repeats after its British recording under the British transcription.
    void theModelFollowsTheAccent_data() {
        QTest::addColumn<bool>("british");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("hz");
        QTest::newRow("美式") << false << "英 /ɑːsk/  美 /æsk/" << test::ForeignHz(0);
        QTest::newRow("英式") << true << "英 /ɑːsk/" << 880.0;
    }
    void theModelFollowsTheAccent() {
        QFETCH(bool, british);
        QFETCH(QString, shown);
        QFETCH(double, hz);
        QList<test::FixtureWord> words = MakeWords(2, "word", 200);
        words[0].yinBiao = QStringLiteral("ɑːsk");
        words[0].american = QStringLiteral("æsk");
        words[0].britishSound = test::mp3Bytes(test::sineTone(44100, 1, 200, 880));
        Repeat r({{"第1组", words}});
        if (british) SystemSettings(r.settings).setAccent(Accent::British);
        r.device.setKeepSamples(true);
        r.open();
        QCOMPARE(r.label("FD_RomanLabel"), shown);
        QVERIFY(qAbs(r.lastPitch() - hz) < 20);
        r.get<QToolButton>("sSpeedButton4")->click();
        QCOMPARE(r.label("FD_RomanLabel"), QString("ˈwɜːd"));
        QVERIFY(qAbs(r.lastPitch() - test::ForeignHz(1)) < 15);
    }

    // Without random order the rows keep the lesson's order; ticking 随机顺序 reloads the lesson,
    // plays its first item again, and then every row still comes exactly once.
    void theOrderRuleAndItsReload() {
        Repeat r({{"第1组", MakeWords(9, "word", 60)}});
        r.open();
        const auto visit = [&r] {
            QStringList seen{r.label("FD_DispLabel")};
            for (int i = 1; i < 9; ++i) {
                r.get<QToolButton>("sSpeedButton4")->click();
                seen << r.label("FD_DispLabel");
            }
            return seen;
        };
        QStringList inOrder;
        for (int i = 1; i <= 9; ++i) inOrder << QStringLiteral("word%1").arg(i, 2, 10, QChar('0'));
        QCOMPARE(visit(), inOrder);
        QCOMPARE(r.played(), 9);

        r.get<QCheckBox>("sCheckBox2")->click();
        QVERIFY(r.settings.readBool("VoiceRepeat", "RandomOrder", false));
        QVERIFY(r.load());
        QCOMPARE(r.label("FD_JSPanel"), QString("1/9"));
        QCOMPARE(r.played(), 10);
        const QStringList shuffled = visit();
        QVERIFY(shuffled != inOrder);
        QStringList sorted = shuffled;
        sorted.sort();
        QCOMPARE(sorted, inOrder);
    }

    void aOneRowLessonSwapsItsButtonsWithoutMoving() {
        Repeat r({{"第1组", MakeWords(1, "solo", 100)}});
        r.open();
        QCOMPARE(r.steps(), QString("011"));
        r.get<QToolButton>("sSpeedButton4")->click();
        QCOMPARE(r.steps(), QString("101"));
        QCOMPARE(r.label("FD_JSPanel"), QString("1/1"));
        QCOMPARE(r.played(), 1);
        r.get<QToolButton>("sSpeedButton3")->click();
        QCOMPARE(r.steps(), QString("011"));
        QCOMPARE(r.played(), 1);
    }

    void aLessonWithoutRowsOffersNothing() {
        Repeat r({{"空课", {}}, {"第1组", MakeWords(2, "word", 100)}});
        r.open();
        QCOMPARE(r.label("FD_DispLabel"), QString());
        QCOMPARE(r.label("FD_ChineseLabel"), QString());
        QCOMPARE(r.label("FD_JSPanel"), QString("0/0"));
        QCOMPARE(r.steps(), QString("000"));
        QVERIFY(!r.enabled("sSpeedButton1"));
        QCOMPARE(r.played(), 0);
        // A lesson with rows brings everything back.
        r.frame->CourseChosen(CatalogueKind::Word,
                              {0, test::kFixtureBook, 0, test::kFixtureUnit, 1, "第1组"});
        QVERIFY(r.load());
        QCOMPARE(r.label("FD_JSPanel"), QString("1/2"));
        QVERIFY(r.enabled("sSpeedButton1"));
        QCOMPARE(r.settings.readString("VoiceRepeat", "cLessonName", ""), QString("第1组"));
        QCOMPARE(r.settings.readInteger("VoiceRepeat", "cLessonIdx", -1), 1);
    }

    void sentencesAreTheOtherContent() {
        Repeat r({{"第1组", MakeWords(2, "word", 100)}});
        r.open();
        r.get<QRadioButton>("sRadioButton2")->click();
        QCOMPARE(r.settings.readInteger("VoiceRepeat", "DefLearn", 0), 1);
        QCOMPARE(r.get<QLabel>("SelLessonLabel")->text(), QString("问候"));
        QVERIFY(r.load());
        QCOMPARE(r.label("FD_DispLabel"), QString("Sentence 01."));
        QCOMPARE(r.label("FD_RomanLabel"), QString());
        QCOMPARE(r.label("FD_ChineseLabel"), QString("句子01"));
        QCOMPARE(r.label("FD_JSPanel"), QString("1/2"));
        QCOMPARE(r.frame->currentCourse(CatalogueKind::Sentence)->lessonName, QString("问候"));

        // A word lesson picked while sentences are shown switches back to words: the label and the
        // display always show the same lesson.
        r.frame->CourseChosen(CatalogueKind::Word,
                              {0, test::kFixtureBook, 0, test::kFixtureUnit, 0, "第1组"});
        QVERIFY(r.get<QRadioButton>("sRadioButton1")->isChecked());
        QCOMPARE(r.settings.readInteger("VoiceRepeat", "DefLearn", 1), 0);
        QVERIFY(r.load());
        QCOMPARE(r.label("FD_DispLabel"), QString("word01"));
    }

    void movingToAnotherRowEndsTheRecordingsPlayback() {
        Repeat r({{"第1组", MakeWords(3, "word", 100)}});
        r.open();
        r.device.setTestSignal(440, 0.5f);
        r.get<QToolButton>("sSpeedButton1")->click();
        QCOMPARE(r.get<QToolButton>("sSpeedButton1")->text(), QString("停 止"));
        r.device.advance(400);
        QCoreApplication::processEvents();
        r.get<QToolButton>("sSpeedButton2")->click();  // 试 听 ends the recording and plays it back
        for (int i = 0; i < 50 && r.recorder.status() != media::SoundRecorder::PlayingBack; ++i) {
            r.device.advance(10);
            QCoreApplication::processEvents();
        }
        QCOMPARE(r.recorder.status(), int(media::SoundRecorder::PlayingBack));
        QCOMPARE(r.get<QToolButton>("sSpeedButton1")->text(), QString("录 音"));
        r.get<QToolButton>("sSpeedButton4")->click();
        QVERIFY(r.recorder.status() != media::SoundRecorder::PlayingBack);
    }

    // A lesson of the learner's own words, whose recordings the entries' voicing made: each word
    // shows with the phonetic filled for it and sounds at the device for as long as its recording
    // lasts, and the learner's recording is played back beside it.
    void aUserLessonVoicedInTheBackground() {
        Repeat r({{"第1组", MakeWords(2, "word", 100)}});
        const QString unit = QStringLiteral("我的单词");
        const QString group = unit + QStringLiteral("第1组");
        const userlib::LibraryFile file = ownLesson(r, unit, group);
        QCOMPARE(userlib::EntryVoicer::RunOnFile(file, userlib::LibraryKind::Words(), r.keys.wordFieldKey()),
                 (userlib::VoicingCounts{2, 0, 0}));
        QList<int> clipMs;
        {
            data::Session s;
            data::Database& db = s.database("Own");
            db.setFileName(file.path);
            db.setPassword(file.password);
            data::Query q(s);
            q.setDatabaseName("Own");
            q.setSqlText("select Sound_Qv from TB_Word order by ID");
            q.open();
            for (q.first(); !q.eof(); q.next())
                clipMs << int(media::decodeMemory(q.field(0).asBytes()).durationMs());
        }
        r.settings.writeString("VoiceRepeat", "cBookName", QStringLiteral("用户词库"));
        r.settings.writeString("VoiceRepeat", "cUnitName", unit);
        r.settings.writeString("VoiceRepeat", "cLessonName", group);
        r.device.setKeepSamples(true);
        r.open();
        for (int i = 0; i < 2; ++i) {
            if (i > 0) r.get<QToolButton>("sSpeedButton4")->click();
            QCOMPARE(r.label("FD_DispLabel"), i == 0 ? QString("yellow") : QString("window"));
            QVERIFY(!r.label("FD_RomanLabel").isEmpty());
            QCOMPARE(r.played(), i + 1);
            r.device.advance(clipMs[i] + 100);
            QCoreApplication::processEvents();
            const std::vector<float>& heard = r.device.record(media::SoundPlay::kWordPlayer).samples;
            double energy = 0;
            for (float v : heard) energy += double(v) * v;
            const double heardMs = heard.size() / 2 / 44.1;
            QVERIFY2(clipMs[i] > 250 && qAbs(heardMs - clipMs[i]) < 60,
                     qPrintable(QStringLiteral("%1 ms heard of %2").arg(heardMs).arg(clipMs[i])));
            QVERIFY(std::sqrt(energy / std::max<size_t>(heard.size(), 1)) > 0.01);
        }
        r.device.setTestSignal(440, 0.5f);
        r.get<QToolButton>("sSpeedButton1")->click();
        r.device.advance(400);
        QCoreApplication::processEvents();
        r.get<QToolButton>("sSpeedButton2")->click();
        for (int i = 0; i < 50 && r.recorder.status() != media::SoundRecorder::PlayingBack; ++i) {
            r.device.advance(10);
            QCoreApplication::processEvents();
        }
        QCOMPARE(r.recorder.status(), int(media::SoundRecorder::PlayingBack));
    }

    // The same lesson open while the pass voices it: the items take their recordings and phonetics
    // as they are made, the learner stays on the item they were at and hears its new recording.
    void aLessonOpenWhileItsWordsAreVoiced() {
        Repeat r({{"第1组", MakeWords(2, "word", 100)}});
        const QString unit = QStringLiteral("我的单词");
        const QString group = unit + QStringLiteral("第1组");
        QVERIFY(!ownLesson(r, unit, group).path.isEmpty());
        r.settings.writeString("VoiceRepeat", "cBookName", QStringLiteral("用户词库"));
        r.settings.writeString("VoiceRepeat", "cUnitName", unit);
        r.settings.writeString("VoiceRepeat", "cLessonName", group);
        userlib::LibraryVoicings voicings(r.services);
        r.services.voicings = &voicings;
        r.services.ownRecordings = &voicings.recordings();
        r.device.setKeepSamples(true);
        r.open();
        r.get<QToolButton>("sSpeedButton4")->click();
        QCOMPARE(r.label("FD_DispLabel"), QString("window"));
        QVERIFY(r.label("FD_RomanLabel").isEmpty());
        const lesson::ItemLesson& lesson = r.frame->flow().lesson();
        QVERIFY(lesson.items().value(1).soundForeign.isEmpty());

        userlib::LibraryVoicing& pass = voicings.of(userlib::LibraryKind::Words());
        QSignalSpy finished(&pass, &userlib::LibraryVoicing::finished);
        pass.start();
        QVERIFY(finished.wait(60000));
        QCOMPARE(r.label("FD_DispLabel"), QString("window"));
        for (const lesson::LessonItem& item : lesson.items()) {
            QVERIFY2(media::decodeMemory(item.soundForeign).durationMs() > 250, qPrintable(item.text));
            QVERIFY2(media::decodeMemory(item.soundChinese).durationMs() > 250, qPrintable(item.text));
            QVERIFY2(!item.phonetic.isEmpty() && item.shownPhonetic.contains(QStringLiteral("/")),
                     qPrintable(item.shownPhonetic));
        }
        // The item the learner is on plays its new recording.
        const int clipMs = int(media::decodeMemory(lesson.items()[1].soundForeign).durationMs());
        r.device.advance(2000);
        QCoreApplication::processEvents();
        const int before = r.played();
        r.get<QToolButton>("sSpeedButton11")->click();
        QCOMPARE(r.played(), before + 1);
        r.device.advance(clipMs + 100);
        QCoreApplication::processEvents();
        const double heardMs = r.device.record(media::SoundPlay::kWordPlayer).samples.size() / 2 / 44.1;
        QVERIFY2(qAbs(heardMs - clipMs) < 60,
                 qPrintable(QStringLiteral("%1 ms heard of %2").arg(heardMs).arg(clipMs)));
    }

    void leavingStopsTheClip() {
        Repeat r({{"第1组", MakeWords(2, "word", 2000)}});
        r.open();
        r.device.advance(50);
        QCOMPARE(r.play.status(media::SoundPlay::kWordPlayer), int(media::SoundPlay::Playing));
        r.closeModule();
        QVERIFY(r.play.status(media::SoundPlay::kWordPlayer) != media::SoundPlay::Playing);
    }
};

QTEST_MAIN(TestVoiceRepeat)
#include "tst_voice_repeat.moc"
