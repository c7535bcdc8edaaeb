// The shipped word books looked up by a word's text: as written and in other letter cases,
// phrases, words not there, books that disagree or cannot be read, and the learner's library
// after the books for reading translation.
#include <QTemporaryDir>
#include <QTest>

#include "../app/user_library_file.h"
#include "lesson/word_book_index.h"
#include "word_books_fixture.h"

using namespace qv;
using namespace qv::lesson;

class TstWordBookIndex : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    WordBookSources sources_;

private slots:
    void initTestCase() { sources_ = test::MakeWordBooks(dir_.filePath("data"), test::DisagreeingBooks()); }

    void lookUp_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("phonetic");
        QTest::addColumn<QStringList>("meanings");
        QTest::newRow("in both books, the same meaning once") << "apple"
                                                              << "ˈæpl" << QStringList{"[n.] 苹果"};
        QTest::newRow("another letter case") << "APPLE"
                                             << "ˈæpl" << QStringList{"[n.] 苹果"};
        // The row written as typed comes first, whatever book holds it.
        QTest::newRow("lower case first") << "china"
                                          << "ˈtʃaɪnə" << QStringList{"[n.] 瓷器", "[n.] 中国"};
        QTest::newRow("capital first") << "China"
                                       << "ˈtʃaɪnə" << QStringList{"[n.] 中国", "[n.] 瓷器"};
        // The first book gives no phonetic; the second one's is taken.
        QTest::newRow("books disagree") << "read"
                                        << "riːd" << QStringList{"[v.] 读", "[n.] 阅读"};
        QTest::newRow("phrase") << "look after"
                                << "lʊk ˈɑːftə" << QStringList{"[v.] 照顾"};
        QTest::newRow("phrase with blanks") << "  look   after "
                                            << "lʊk ˈɑːftə" << QStringList{"[v.] 照顾"};
        QTest::newRow("not found") << "zebra"
                                   << "" << QStringList{};
        QTest::newRow("part of a phrase") << "look"
                                          << "" << QStringList{};
        QTest::newRow("Chinese") << "苹果"
                                 << "" << QStringList{};
        QTest::newRow("two lines") << "apple\nchina"
                                   << "" << QStringList{};
        QTest::newRow("longer than a phrase") << QString("apple ").repeated(11) << "" << QStringList{};
    }
    void lookUp() {
        QFETCH(QString, text);
        QFETCH(QString, phonetic);
        QFETCH(QStringList, meanings);
        const WordBookIndex books(sources_);
        QCOMPARE(books.phonetic(text), phonetic);
        QCOMPARE(books.meanings(text), meanings);
    }

    // A damaged book and a catalogue row outside the data folder are passed over; the rest is read.
    // The catalogue's row for the learner's own library is no shipped book.
    void unreadableBooksArePassedOver() {
        QTemporaryDir dir;
        QList<test::FixtureWordBook> books = test::DisagreeingBooks();
        books.prepend({QStringLiteral("w_bad.dat"), {}, true});
        books.append({QStringLiteral("../w_a.dat"), {}});
        books.append(
            {QStringLiteral("u_Data.dat"), {{"China", "ˈtʃaɪnɑː", "n.", "我的词"}}, false, "用户词库"});
        const WordBookIndex index(test::MakeWordBooks(dir.filePath("data"), books));
        QCOMPARE(index.wordCount(), 8);
        QCOMPARE(index.meanings("China"), (QStringList{"[n.] 中国", "[n.] 瓷器"}));

        // Without a catalogue there is nothing to find, and nothing fails.
        const WordBookIndex none(
            WordBookSources{{dir.filePath("missing.dat"), "x"}, {}, dir.path(), "x", "x"});
        QCOMPARE(none.wordCount(), 0);
        QVERIFY(none.lookUp("apple").isEmpty());
    }

    // Reading translation's offline answer: the books' meanings, then the library's own.
    void translationAddsTheLearnersLibrary() {
        QTemporaryDir dir;
        WordBookSources sources = test::MakeWordBooks(dir.filePath("data"), test::DisagreeingBooks());
        const QString user = dir.filePath("data/u_Data.dat");
        test::makeDatabase(user, "user password", test::kUserTables);
        data::Session s;
        data::Database& db = s.database("U");
        db.setFileName(user);
        db.setPassword("user password");
        for (const auto& [word, meaning] :
             {std::pair{"apple", "苹果公司"}, {"apple", "苹果"}, {"pear", "梨"}}) {
            data::Query q(s);
            q.setDatabaseName("U");
            q.setSqlText("insert into TB_Word (DanCi, CiXing, CiYi) values (:d, 'n.', :c)");
            q.setParam("d", data::EncipherForeign(QString::fromUtf8(word), sources.wordKey));
            q.setParam("c", data::EncipherChinese(QString::fromUtf8(meaning), sources.wordKey));
            q.execSql();
        }
        db.close();
        sources.userData = {user, "user password"};
        const WordBookIndex books(sources);
        QCOMPARE(LookUpInWordBooks(books, "apple"), (QStringList{"[n.] 苹果", "[n.] 苹果公司"}));
        QCOMPARE(LookUpInWordBooks(books, "pear"), QStringList{"[n.] 梨"});
        QVERIFY(LookUpInWordBooks(books, "苹果").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstWordBookIndex)
#include "tst_word_book_index.moc"
