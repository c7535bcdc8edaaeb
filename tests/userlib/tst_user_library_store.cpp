#include <QTemporaryDir>
#include <QtTest>

#include "data/cipher.h"
#include "data/database.h"
#include "data/db_error.h"
#include "data/sqlite_statement.h"
#include "data/word_accent_table.h"
#include "data/write_ahead.h"
#include "user_library_fixture.h"
#include "userlib/library_importer.h"
#include "userlib/user_library_store.h"

using namespace qv;
using namespace qv::userlib;
using qv::test::Column;

namespace {
const QString kConn = QStringLiteral("User_Data");
}

class TstUserLibraryStore : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void kinds_data();
    void addUnitMakesFirstGroup();
    void addUnitMakesFirstGroup_data() { kinds_data(); }
    void renameUnitRenamesGroupsAndEntries();
    void renameUnitRenamesGroupsAndEntries_data() { kinds_data(); }
    void namesRefused_data();
    void namesRefused();
    void clearGroupKeepsOnlyGroup();
    void removeUnitTakesEverything();
    void sideRowsFollowTheirGroup_data();
    void sideRowsFollowTheirGroup();
    void hostileTextsStoredAsTyped();
    void entriesEncipheredAndDuplicates();
    void ensureFirstGroupOnEmptyLibrary();
    void failedRenameLeavesLibrary();
    void appendBatchMakesGroupsInOrder();
    void groupsAreFoundThroughAnIndex();
    void groupsAreFoundThroughAnIndex_data() { kinds_data(); }
    void longBatchesKeepEveryRowInOrder();
    void longBatchesKeepEveryRowInOrder_data() { kinds_data(); }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<data::Session> session_;
    std::unique_ptr<UserLibraryStore> store_;
};

void TstUserLibraryStore::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    session_ = std::make_unique<data::Session>();
    test::MakeUserLibrary(*session_, dir_->filePath("u_Data.dat"), kConn);
    store_ = std::make_unique<UserLibraryStore>(*session_, LibraryKind::Words(), test::kTestFieldKey, kConn);
}

void TstUserLibraryStore::cleanup() {
    store_.reset();
    session_.reset();
    dir_.reset();
}

void TstUserLibraryStore::kinds_data() {
    QTest::addColumn<bool>("words");
    QTest::newRow("words") << true;
    QTest::newRow("sentences") << false;
}

void TstUserLibraryStore::addUnitMakesFirstGroup() {
    QFETCH(bool, words);
    const LibraryKind k = words ? LibraryKind::Words() : LibraryKind::Sentences();
    UserLibraryStore store(*session_, k, test::kTestFieldKey, kConn);
    QCOMPARE(store.addUnit("  U1  "), NameResult::Done);
    QCOMPARE(store.units(), QStringList{"U1"});
    QCOMPARE(store.groups("U1"), QStringList{"U1第1组"});
    QCOMPARE(Column(*session_, kConn, "select Book from " + k.lessonTable), QStringList{k.book});
    QCOMPARE(Column(*session_, kConn, "select Book from " + k.unitTable), QStringList{k.book});
    // The other library is untouched.
    const LibraryKind other = words ? LibraryKind::Sentences() : LibraryKind::Words();
    QVERIFY(Column(*session_, kConn, "select Unit from " + other.unitTable).isEmpty());
}

void TstUserLibraryStore::renameUnitRenamesGroupsAndEntries() {
    QFETCH(bool, words);
    const LibraryKind k = words ? LibraryKind::Words() : LibraryKind::Sentences();
    UserLibraryStore store(*session_, k, test::kTestFieldKey, kConn);
    QCOMPARE(store.addUnit("U1"), NameResult::Done);
    QCOMPARE(store.addGroup("U1", "复习"), NameResult::Done);
    QCOMPARE(store.addUnit("V"), NameResult::Done);
    store.addEntry("U1", "U1第1组", {0, "one", "n.", "一"});
    store.addEntry("U1", "U1复习", {0, "two", "n.", "二"});
    store.addEntry("V", "V第1组", {0, "other", "", "别的"});
    QCOMPARE(store.renameUnit("U1", " U2 "), NameResult::Done);
    QCOMPARE(store.units(), QStringList({"U2", "V"}));
    QCOMPARE(store.groups("U2"), QStringList({"U2第1组", "U2复习"}));
    QVERIFY(store.groups("U1").isEmpty());
    QCOMPARE(store.entries("U2第1组").value(0).text, QStringLiteral("one"));
    QCOMPARE(store.entries("U2复习").value(0).meaning, QStringLiteral("二"));
    QCOMPARE(Column(*session_, kConn, "select Unit from " + k.itemTable + " order by ID"),
             QStringList({"U2", "U2", "V"}));
    QCOMPARE(Column(*session_, kConn, "select Lesson from " + k.itemTable + " order by ID"),
             QStringList({"U2第1组", "U2复习", "V第1组"}));
    // Only the leading unit name is replaced, not every occurrence inside the group's own name.
    QCOMPARE(store.addGroup("V", "V的V"), NameResult::Done);
    QCOMPARE(store.renameUnit("V", "W"), NameResult::Done);
    QCOMPARE(store.groups("W"), QStringList({"W第1组", "WV的V"}));
}

void TstUserLibraryStore::namesRefused_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");
    QTest::newRow("empty unit") << "addUnit"
                                << "   " << int(NameResult::Empty);
    QTest::newRow("existing unit") << "addUnit"
                                   << " A " << int(NameResult::Exists);
    // "A" + "B第1组" is the first group of a unit "AB": the names would merge two groups.
    QTest::newRow("unit whose first group exists") << "addUnit"
                                                   << "AB" << int(NameResult::Exists);
    QTest::newRow("unit renamed to itself") << "renameUnit"
                                            << "A" << int(NameResult::Unchanged);
    QTest::newRow("unit renamed to sibling") << "renameUnit"
                                             << "C" << int(NameResult::Exists);
    QTest::newRow("unit renamed empty") << "renameUnit"
                                        << "" << int(NameResult::Empty);
    QTest::newRow("empty group") << "addGroup"
                                 << " " << int(NameResult::Empty);
    QTest::newRow("sibling group") << "addGroup"
                                   << "B第1组" << int(NameResult::Exists);
    QTest::newRow("group renamed to sibling") << "renameGroup"
                                              << "B第1组" << int(NameResult::Exists);
    QTest::newRow("group renamed to itself") << "renameGroup"
                                             << " 第1组 " << int(NameResult::Unchanged);
    QTest::newRow("group renamed empty") << "renameGroup"
                                         << "" << int(NameResult::Empty);
}

void TstUserLibraryStore::namesRefused() {
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(int, result);
    QCOMPARE(store_->addUnit("A"), NameResult::Done);
    QCOMPARE(store_->addGroup("A", "B第1组"), NameResult::Done);
    QCOMPARE(store_->addUnit("C"), NameResult::Done);
    NameResult got = NameResult::Done;
    if (action == "addUnit")
        got = store_->addUnit(name);
    else if (action == "renameUnit")
        got = store_->renameUnit("A", name);
    else if (action == "addGroup")
        got = store_->addGroup("A", name);
    else
        got = store_->renameGroup("A", "A第1组", name);
    QCOMPARE(int(got), result);
    QCOMPARE(store_->units(), QStringList({"A", "C"}));
    QCOMPARE(store_->groups("A"), QStringList({"A第1组", "AB第1组"}));
}

void TstUserLibraryStore::clearGroupKeepsOnlyGroup() {
    store_->addUnit("U");
    store_->addEntry("U", "U第1组", {0, "a", "", "甲"});
    QVERIFY(!store_->clearGroup("U", "U第1组"));
    QCOMPARE(store_->groups("U"), QStringList{"U第1组"});
    QCOMPARE(store_->entryCount("U第1组"), 0);
    store_->addGroup("U", "二");
    store_->addEntry("U", "U二", {0, "b", "", "乙"});
    store_->addEntry("U", "U第1组", {0, "c", "", "丙"});
    QVERIFY(store_->clearGroup("U", "U二"));
    QCOMPARE(store_->groups("U"), QStringList{"U第1组"});
    QCOMPARE(store_->entryCount("U第1组"), 1);
    QCOMPARE(Column(*session_, kConn, "select count(*) from TB_Word"), QStringList{"1"});
}

void TstUserLibraryStore::removeUnitTakesEverything() {
    store_->addUnit("U");
    store_->addUnit("K");
    store_->addEntry("U", "U第1组", {0, "a", "", "甲"});
    store_->addEntry("K", "K第1组", {0, "k", "", "乙"});
    store_->removeUnit("U");
    QCOMPARE(store_->units(), QStringList{"K"});
    QCOMPARE(Column(*session_, kConn, "select Lesson from TB_cLesson"), QStringList{"K第1组"});
    QCOMPARE(Column(*session_, kConn, "select Unit from TB_Word"), QStringList{"K"});
}

// A word's accent row is found by its group's name and its word, its typed phonetic by its ID: a
// rename of the group or of its unit carries the accent rows along, a removal takes both kinds,
// and rows of other names stay. Rows are "lesson|American reading"; "stale" ones were left under a
// name by a group deleted earlier.
void TstUserLibraryStore::sideRowsFollowTheirGroup_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("accents");
    QTest::addColumn<int>("ownPhonetics");
    QTest::newRow("group renamed") << "renameGroup"
                                   << QStringList({"K第1组|koʊld", "U新|hɑːt", "W第1组|stale"}) << 2;
    QTest::newRow("unit renamed, its groups moved")
        << "renameUnit" << QStringList({"K第1组|koʊld", "U新|stale", "W第1组|hɑːt"}) << 2;
    QTest::newRow("group cleared") << "clearGroup"
                                   << QStringList({"K第1组|koʊld", "U新|stale", "W第1组|stale"}) << 1;
    QTest::newRow("unit removed") << "removeUnit"
                                  << QStringList({"K第1组|koʊld", "U新|stale", "W第1组|stale"}) << 1;
}

void TstUserLibraryStore::sideRowsFollowTheirGroup() {
    QFETCH(QString, action);
    QFETCH(QStringList, accents);
    QFETCH(int, ownPhonetics);
    store_->addUnit("U");
    store_->addGroup("U", "二");  // so that clearing the first group removes it
    store_->addUnit("K");
    store_->addEntry("U", "U第1组", {0, "hot", "adj.", "热的", "hɒt"});
    store_->addEntry("K", "K第1组", {0, "cold", "adj.", "冷的", "kəʊld"});
    const auto accent = [&](const char* lesson, const char* word, const char* american) {
        data::AddWordAccent(*session_, kConn, lesson, word, american, "ID3", test::kTestFieldKey);
    };
    accent("U第1组", "hot", "hɑːt");
    accent("K第1组", "cold", "koʊld");
    accent("U新", "hot", "stale");
    accent("W第1组", "hot", "stale");

    if (action == "renameGroup")
        QCOMPARE(store_->renameGroup("U", "U第1组", "新"), NameResult::Done);
    else if (action == "renameUnit")
        QCOMPARE(store_->renameUnit("U", "W"), NameResult::Done);
    else if (action == "clearGroup")
        QVERIFY(store_->clearGroup("U", "U第1组"));
    else
        store_->removeUnit("U");

    QStringList got;
    for (const QString& row : Column(*session_, kConn, "select Lesson || '|' || MeiYin from TB_WordAccent")) {
        const qsizetype bar = row.indexOf('|');
        got << row.left(bar + 1) +
                   QString::fromUtf8(data::DecipherText(row.mid(bar + 1), test::kTestFieldKey));
    }
    got.sort();
    QCOMPARE(got, accents);
    QCOMPARE(Column(*session_, kConn, "select count(*) from TB_OwnPhonetic"),
             QStringList{QString::number(ownPhonetics)});
    // A moved word's typed phonetic is still its own.
    const QString movedTo = action == "renameGroup" ? "U新" : action == "renameUnit" ? "W第1组" : "";
    if (!movedTo.isEmpty()) {
        const LibraryEntry hot = store_->entries(movedTo).value(0);
        QCOMPARE(hot.text, QStringLiteral("hot"));
        QVERIFY(hot.ownPhonetic);
    }
}

void TstUserLibraryStore::hostileTextsStoredAsTyped() {
    const QString unit = QStringLiteral("O'Brien\"s'; drop table TB_Word; --");
    QCOMPARE(store_->addUnit(unit), NameResult::Done);
    const QString group = unit + QStringLiteral("第1组");
    store_->addEntry(unit, group, {0, "it's", "n'", "'; drop table TB_cUnit; --"});
    QCOMPARE(store_->renameGroup(unit, group, "' or '1'='1"), NameResult::Done);
    QCOMPARE(store_->units(), QStringList{unit});
    const QList<LibraryEntry> got = store_->entries(unit + "' or '1'='1");
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0].text, QStringLiteral("it's"));
    QCOMPARE(got[0].partOfSpeech, QStringLiteral("n'"));
    QCOMPARE(got[0].meaning, QStringLiteral("'; drop table TB_cUnit; --"));
    QVERIFY(store_->hasDuplicate(unit + "' or '1'='1", "it's"));
}

void TstUserLibraryStore::entriesEncipheredAndDuplicates() {
    store_->addUnit("U");
    store_->addGroup("U", "二");
    const qint64 id = store_->addEntry("U", "U第1组", {0, "apple", "n.", "苹果"});
    store_->addEntry("U", "U二", {0, "pear", "n.", "梨"});
    // Stored enciphered under the field key, the part of speech plain.
    QCOMPARE(Column(*session_, kConn, "select DanCi from TB_Word where ID=:p", QString::number(id)),
             QStringList{data::EncipherForeign("apple", test::kTestFieldKey)});
    QCOMPARE(Column(*session_, kConn, "select CiYi from TB_Word where ID=:p", QString::number(id)),
             QStringList{data::EncipherChinese("苹果", test::kTestFieldKey)});
    QCOMPARE(Column(*session_, kConn, "select CiXing from TB_Word where ID=:p", QString::number(id)),
             QStringList{"n."});
    QVERIFY(store_->hasDuplicate("U第1组", "apple"));
    QVERIFY(!store_->hasDuplicate("U二", "apple"));  // the same word may stand in two groups
    QVERIFY(!store_->hasDuplicate("U第1组", "Apple"));
    store_->updateEntry({id, "apples", "n.pl", "苹果们"});
    const QList<LibraryEntry> e = store_->entries("U第1组");
    QCOMPARE(e.size(), 1);
    QCOMPARE(e[0].text, QStringLiteral("apples"));
    QCOMPARE(e[0].partOfSpeech, QStringLiteral("n.pl"));
    QCOMPARE(e[0].meaning, QStringLiteral("苹果们"));
    store_->removeEntry(id);
    QCOMPARE(store_->entryCount("U第1组"), 0);
    QCOMPARE(store_->entryCount("U二"), 1);
}

void TstUserLibraryStore::ensureFirstGroupOnEmptyLibrary() {
    store_->ensureFirstGroup();
    QCOMPARE(store_->units(), QStringList{"我的单词"});
    QCOMPARE(store_->groups("我的单词"), QStringList{"我的单词第1组"});
    store_->ensureFirstGroup();  // nothing more once there is one
    QCOMPARE(store_->units().size(), 1);
    UserLibraryStore sentences(*session_, LibraryKind::Sentences(), test::kTestFieldKey, kConn);
    sentences.ensureFirstGroup();
    QCOMPARE(sentences.groups("我的句子"), QStringList{"我的句子第1组"});
}

void TstUserLibraryStore::failedRenameLeavesLibrary() {
    store_->addUnit("U");
    store_->addEntry("U", "U第1组", {0, "a", "", "甲"});
    // The unit table turned into a view reads as before but refuses the rename's last update: the
    // earlier updates of groups and words roll back.
    data::Query q(*session_);
    q.setDatabaseName(kConn);
    q.setSqlText(
        "alter table TB_cUnit rename to TB_cUnitRows; create view TB_cUnit as select * from TB_cUnitRows");
    q.execSql();
    QVERIFY_THROWS_EXCEPTION(data::DbError, store_->renameUnit("U", "V"));
    QCOMPARE(store_->units(), QStringList{"U"});
    QCOMPARE(store_->groups("U"), QStringList{"U第1组"});
    QCOMPARE(store_->entryCount("U第1组"), 1);
}

void TstUserLibraryStore::appendBatchMakesGroupsInOrder() {
    store_->addUnit("U");
    store_->addGroup("U", "乙");
    // Texts as given; groups the library lacks are made where first used, existing ones reused.
    store_->appendBatch("U", {{"U甲", {0, " a ", "n.", "一"}},
                              {"U乙", {0, "b", "", "二"}},
                              {"U甲", {0, "c", "v.", "三"}},
                              {"U丙", {0, "d", "", "四"}}});
    QCOMPARE(store_->groups("U"), QStringList({"U第1组", "U乙", "U甲", "U丙"}));
    const QList<LibraryEntry> a = store_->entries("U甲");
    QCOMPARE(a.size(), 2);
    QCOMPARE(a[0].text, QStringLiteral(" a "));
    QCOMPARE(a[0].partOfSpeech, QStringLiteral("n."));
    QCOMPARE(a[1].meaning, QStringLiteral("三"));
    QCOMPARE(store_->entries("U丙").first().text, QStringLiteral("d"));
    QCOMPARE(Column(*session_, kConn, "select count(*) from TB_Word where DanCi='d'"), QStringList{"0"});
    QCOMPARE(Column(*session_, kConn, "select distinct Unit from TB_Word"), QStringList{"U"});

    // A batch refused part way leaves neither its entries nor its new groups.
    session_->database(kConn).execute(
        "create trigger NoE before insert on TB_Word when (select count(*) from TB_Word) >= 5 "
        "begin select raise(abort, 'full'); end");
    QVERIFY_THROWS_EXCEPTION(
        data::DbError, store_->appendBatch("U", {{"U丁", {0, "e", "", "五"}}, {"U丁", {0, "f", "", "六"}}}));
    QCOMPARE(store_->groups("U").size(), 4);
    QCOMPARE(Column(*session_, kConn, "select count(*) from TB_Word"), QStringList{"4"});
}

// An import looks up every new group by name: through an index, so the import stays linear in the
// number of groups instead of reading the whole lesson table each time.
void TstUserLibraryStore::groupsAreFoundThroughAnIndex() {
    QFETCH(bool, words);
    UserLibraryStore store(*session_, words ? LibraryKind::Words() : LibraryKind::Sentences(),
                           test::kTestFieldKey, kConn);
    const QString table = words ? "TB_cLesson" : "TB_jLesson";
    store.addUnit("U");
    const auto bulk = store.bulkWrites();
    store.appendBatch("U", {{"U甲", {0, "a", "", "一"}}, {"U乙", {0, "b", "", "二"}}});
    data::Database& db = session_->database(kConn);
    QString plan;  // "SEARCH TB_cLesson USING COVERING INDEX ..." rather than "SCAN TB_cLesson"
    {
        QMutexLocker lock(&db.mutex());
        data::SqliteStatement q(db.handle(),
                                "explain query plan select ID From " + table + " Where Lesson='U甲'");
        while (q.step()) plan += q.value(3).toString();
    }
    QVERIFY2(plan.contains("INDEX"), qPrintable(plan));
    QCOMPARE(store.groups("U"), QStringList({"U第1组", "U甲", "U乙"}));
}

QTEST_GUILESS_MAIN(TstUserLibraryStore)
#include "tst_user_library_store.moc"

// Batches of many rows, several statements each, with groups changing inside a statement's rows and
// between them, in a bulk scope and outside one: every row lands once, in order, with its fields.
void TstUserLibraryStore::longBatchesKeepEveryRowInOrder() {
    QFETCH(bool, words);
    const LibraryKind kind = words ? LibraryKind::Words() : LibraryKind::Sentences();
    UserLibraryStore store(*session_, kind, test::kTestFieldKey, kConn);
    store.addUnit("U");
    QList<LibraryEntry> expected;
    QStringList expectedGroups;
    auto batch = [&](int from, int count, const std::function<QString(int)>& group) {
        QList<FiledEntry> rows;
        for (int i = from; i < from + count; ++i) {
            // ASCII and non-ASCII texts, empty and filled parts of speech, side by side.
            const LibraryEntry e{0, i % 2 ? QStringLiteral("café %1").arg(i) : QStringLiteral("w%1").arg(i),
                                 words && i % 3 ? QStringLiteral("n.") : QString(),
                                 QStringLiteral("意思%1").arg(i)};
            rows.append({group(i), e});
            expected.append(e);
            expectedGroups.append(group(i));
        }
        store.appendBatch("U", rows);
    };
    {
        const auto bulk = store.bulkWrites();
        batch(0, 250, [](int i) { return i < 150 ? QStringLiteral("U甲") : QStringLiteral("U乙"); });
        batch(250, 130, [](int i) { return i < 270 ? QStringLiteral("U乙") : QStringLiteral("U丙"); });
    }
    batch(380, 101, [](int) { return QStringLiteral("U丁"); });

    QCOMPARE(store.groups("U"), QStringList({"U第1组", "U甲", "U乙", "U丙", "U丁"}));
    QCOMPARE(Column(*session_, kConn, "select count(*) from " + kind.itemTable),
             QStringList{QString::number(expected.size())});
    QList<LibraryEntry> stored;
    QStringList storedGroups;
    for (const QString g : {"U甲", "U乙", "U丙", "U丁"}) {
        const QList<LibraryEntry> in = store.entries(g);
        stored += in;
        for (qsizetype i = 0; i < in.size(); ++i) storedGroups << g;
        // Entries come back in the order of their IDs, so the IDs follow the rows.
        for (qsizetype i = 1; i < in.size(); ++i) QVERIFY(in[i].id > in[i - 1].id);
    }
    QCOMPARE(storedGroups, expectedGroups);
    QCOMPARE(stored.size(), expected.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        QCOMPARE(stored[i].text, expected[i].text);
        QCOMPARE(stored[i].partOfSpeech, expected[i].partOfSpeech);
        QCOMPARE(stored[i].meaning, expected[i].meaning);
    }
    QCOMPARE(Column(*session_, kConn, "select distinct Book || '/' || Unit from " + kind.itemTable),
             QStringList{kind.book + "/U"});
}
