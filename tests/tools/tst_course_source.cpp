#include <QTemporaryDir>
#include <QtTest>

#include "course_source.h"
#include "source_error.h"
#include "tools_fixture.h"

using qv::tools::BuildError;
using qv::tools::CourseSource;

// Reading the course sources: what a good source gives, and bad sources stopping the build with a
// message that names the file and line.
class TestCourseSource : public QObject {
    Q_OBJECT

private slots:
    void readsTheFixtureCourse() {
        const CourseSource src = CourseSource::load(qv::test::fixtureCourse());
        QCOMPARE(src.wordBooks.size(), 2);
        QCOMPARE(src.wordBooks[0].name, QString("少儿英语"));
        QCOMPARE(src.wordBooks[0].units.size(), 1);
        QCOMPARE(src.wordBooks[0].units[0].lessons.size(), 2);
        QCOMPARE(src.wordBooks[0].units[0].lessons[0].items.size(), 16);
        const auto& first = src.wordBooks[0].units[0].lessons[0].items[0];
        QCOMPARE(first.place.text(), QString("words/kids.tsv:2"));
        QVERIFY(first.foreignAudio.endsWith("words/audio/hello.wav"));
        // The typographic apostrophe of the source becomes the one a keyboard types.
        QCOMPARE(src.sentenceBooks[0].units[0].lessons[0].items[3].foreign, QString("I'm fine, thank you."));
        QCOMPARE(src.letters.size(), 26);
        QCOMPARE(src.symbols.size(), 48);
        QVERIFY(src.symbols[0].rulesHtml.contains("<h2>"));
        QVERIFY(src.chineseSample.chinese);
        QVERIFY(!src.englishSample.chinese);
        QCOMPARE(src.grammar.size(), 5);
        QCOMPARE(src.grammar[2].level, 2);
        QVERIFY(!src.grammar[2].html.isEmpty());
        QVERIFY(src.grammar[0].html.isEmpty());
        QCOMPARE(src.help.size(), 2);
    }

    // Forms go to their word's rows under its part of speech, in the order books list them,
    // whatever order the source gives.
    void formsAttachToTheirWordsRows() {
        const CourseSource src = CourseSource::load(qv::test::fixtureCourse());
        QHash<QString, QStringList> forms;
        for (const qv::tools::CourseBook& b : src.wordBooks)
            for (const qv::tools::CourseUnit& u : b.units)
                for (const qv::tools::CourseLesson& l : u.lessons)
                    for (const qv::tools::CourseItem& item : l.items)
                        for (const qv::tools::WordForm& f : item.forms)
                            forms[item.foreign + ' ' + item.partOfSpeech] << f.caption + ' ' + f.form;
        QCOMPARE(forms.value("grow v."), (QStringList{"过去式 grew", "过去分词 grown"}));
        QCOMPARE(forms.value("sleep v."), (QStringList{"过去式 slept", "过去分词 slept"}));
        QCOMPARE(forms.value("happy adj."), (QStringList{"比较级 happier", "最高级 happiest"}));
        QCOMPARE(forms.value("fish n."), (QStringList{"复数 fish/fishes"}));
        QCOMPARE(forms.size(), 4);
    }

    void fixtureLimitKeepsTheDefaultsSmall() {
        CourseSource src = CourseSource::load(qv::test::fixtureCourse());
        src.limitForFixture();
        QCOMPARE(src.wordBooks.size(), 2);
        QCOMPARE(src.sentenceBooks.size(), 1);
        QVERIFY(src.sentenceBooks[0].units[0].lessons[0].items.size() <= 6);
        QCOMPARE(src.samples.size(), 48);  // one per symbol
        QCOMPARE(src.wordBooks[0].units[0].lessons[0].name, QString("《灵通少儿英语》(第1册)第1组"));
    }

    // Each case changes one line of a copy of the fixture course (an empty replacement deletes the
    // line; line 0 replaces the whole file) and expects the load to fail with the given message.
    void badSourceStopsWithItsPlace_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("message");
        const QString unit = "《灵通少儿英语》(第1册)";
        QTest::newRow("missing meaning")
            << "words/kids.tsv" << 3 << unit + "\t" + unit + "第1组\tcat\tkæt\tn.\t\t"
            << "words/kids.tsv:3:"
            << "the meaning is empty";
        QTest::newRow("duplicate lesson name")
            << "words/kids.tsv" << 32 << unit + "\t" + unit + "第1组\ttwenty\tˈtwenti\tnum.\t二十\t"
            << "words/kids.tsv:32:"
            << "duplicate lesson name";
        QTest::newRow("duplicate unit in the catalogue")
            << "words/words_900.tsv" << 2 << unit + "\t问候语\thello\thəˈləʊ\tint.\t你好\t\t"
            << "words/words_900.tsv:2:"
            << "duplicate unit name";
        QTest::newRow("unreadable recording") << "words/audio/hello.wav" << 0 << "this is not a sound file"
                                              << "words/kids.tsv:2:"
                                              << "cannot be read";
        QTest::newRow("missing recording")
            << "words/kids.tsv" << 2
            << unit + "\t" + unit + "第1组\thello\thəˈləʊ\tint.\t你好\taudio/missing.wav"
            << "words/kids.tsv:2:"
            << "cannot be read";
        QTest::newRow("lesson too short for the games") << "words/kids.tsv" << 32 << ""
                                                        << "words/kids.tsv:18:"
                                                        << "has 14 words";
        QTest::newRow("word twice in a lesson")
            << "words/kids.tsv" << 4 << unit + "\t" + unit + "第1组\tcat\tdɒg\tn.\t狗\t"
            << "words/kids.tsv:4:"
            << "the word \"cat\" is already in this lesson";
        QTest::newRow("wrong field count") << "words/words_900.tsv" << 5 << "英语900句一\t问候语\tevening"
                                           << "words/words_900.tsv:5:"
                                           << "the row has 3 fields";
        QTest::newRow("legacy phonetic code")
            << "words/words_900.tsv" << 4 << "英语900句一\t问候语\tmorning\tmR:niN\tn.\t早上\t\t"
            << "words/words_900.tsv:4:"
            << "must be Unicode IPA";
        QTest::newRow("sentence not plain ASCII")
            << "sentences/sentences_900.tsv" << 2 << "英语900句一\t问候语\tCafé, please.\t请来杯咖啡。"
            << "sentences/sentences_900.tsv:2:"
            << "not plain ASCII";
        QTest::newRow("reserved database file")
            << "words/books.tsv" << 2 << "少儿英语\tu_Data.dat\tkids\t小学"
            << "words/books.tsv:2:"
            << "is reserved";
        QTest::newRow("user library name")
            << "sentences/books.tsv" << 2 << "用户句子\ts_900.dat\tsentences_900"
            << "sentences/books.tsv:2:"
            << "reserved for the user library";
        QTest::newRow("symbol missing") << "voice/phonetic.tsv" << 49 << ""
                                        << "voice/phonetic.tsv:"
                                        << "the symbol \"dz\" is missing";
        QTest::newRow("unknown symbol key") << "voice/word_samples.tsv" << 2 << "xx\tsee\t看见"
                                            << "voice/word_samples.tsv:2:"
                                            << "not one of the 48 symbol keys";
        QTest::newRow("letter twice") << "voice/letters.tsv" << 3 << "A\tei\tA"
                                      << "voice/letters.tsv:3:"
                                      << "listed twice";
        QTest::newRow("duplicate caption") << "docs/grammar/tree.tsv" << 6 << "5\t4\t名词"
                                           << "docs/grammar/tree.tsv:6:"
                                           << "duplicate caption";
        QTest::newRow("caption with a quote") << "docs/pronunciation/tree.tsv" << 3 << "2\t1\tit's"
                                              << "docs/pronunciation/tree.tsv:3:"
                                              << "single quote";
        QTest::newRow("parent not yet defined") << "docs/grammar/tree.tsv" << 3 << "2\t9\t名词"
                                                << "docs/grammar/tree.tsv:3:"
                                                << "the parent 9";
        QTest::newRow("form of a word no book has") << "words/inflections.tsv" << 2 << "grown\tv.\tpast\tgrew"
                                                    << "words/inflections.tsv:2:"
                                                    << "no word book has the word \"grown\" as v.";
        QTest::newRow("form under a part of speech the word is not")
            << "words/inflections.tsv" << 4 << "fish\tadj.\tcomparative\tfisher"
            << "words/inflections.tsv:4:"
            << "no word book has the word \"fish\" as adj.";
        QTest::newRow("kind that does not fit the part of speech")
            << "words/inflections.tsv" << 5 << "happy\tadj.\tpast\thappied"
            << "words/inflections.tsv:5:"
            << "does not belong to a word of part of speech adj.";
        QTest::newRow("unknown kind of form") << "words/inflections.tsv" << 2 << "grow\tv.\tfuture\twill grow"
                                              << "words/inflections.tsv:2:"
                                              << "\"future\" is not a kind of form";
        QTest::newRow("form given twice") << "words/inflections.tsv" << 3 << "grow\tv.\tpast\tgrowed"
                                          << "words/inflections.tsv:3:"
                                          << "grow (v.) has its past twice";
        QTest::newRow("form that is no plain word") << "words/inflections.tsv" << 2 << "grow\tv.\tpast\tgrew!"
                                                    << "words/inflections.tsv:2:"
                                                    << "is not a plain word";
        QTest::newRow("form left empty") << "words/inflections.tsv" << 2 << "grow\tv.\tpast\t"
                                         << "words/inflections.tsv:2:"
                                         << "every column needs a value";
        QTest::newRow("missing help start page") << "help/Main.htm" << -1 << ""
                                                 << "help/Main.htm:"
                                                 << "is missing";
    }
    void badSourceStopsWithItsPlace() {
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QString, replacement);
        QFETCH(QString, place);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(qv::test::copyTree(qv::test::fixtureCourse(), dir.path()));
        const QString path = dir.filePath(file);
        if (line < 0) {
            QVERIFY(QFile::remove(path));
        } else if (line == 0) {
            QVERIFY(qv::test::writeLines(path, {replacement}));
        } else {
            QStringList lines = qv::test::fileLines(path);
            QVERIFY(line <= lines.size());
            if (replacement.isEmpty())
                lines.removeAt(line - 1);
            else
                lines[line - 1] = replacement;
            QVERIFY(qv::test::writeLines(path, lines));
        }
        try {
            CourseSource::load(dir.path());
            QFAIL("the bad source was accepted");
        } catch (const BuildError& e) {
            QVERIFY2(e.message().startsWith(place), qPrintable(e.message()));
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void missingFolderIsAnError() {
        QVERIFY_THROWS_EXCEPTION(BuildError, CourseSource::load("/nonexistent/coursedata"));
    }
};

QTEST_GUILESS_MAIN(TestCourseSource)
#include "tst_course_source.moc"
