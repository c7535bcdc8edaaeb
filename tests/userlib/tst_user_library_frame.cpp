#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <atomic>
#include <thread>

#include "app/library_guard.h"
#include "data/database_registry.h"
#include "lesson/word_books_fixture.h"
#include "platform/background_job.h"
#include "user_library_fixture.h"
#include "userlib/library_voicings.h"
#include "userlib/user_sentence_frame.h"
#include "userlib/user_word_frame.h"
#include "userlib_fixture.h"

using namespace qv;
using namespace qv::userlib;
using qv::test::ScriptedDialogs;
using qv::test::UserLibFixture;
using Fx = UserLibFixture;

namespace {

// Runs the loading chain as its timers would: each step must have armed the next.
void RunChain(UserLibraryFrame& f) {
    for (const char* name : {"Timer1", "Timer2", "Timer3"}) {
        QTimer* t = Fx::child<QTimer>(&f, name);
        if (!t->isActive()) return;
        QCOMPARE(t->interval(), 1);
        QVERIFY(t->isSingleShot());
        if (QByteArray(name) == "Timer1")
            f.Timer1Timer();
        else if (QByteArray(name) == "Timer2")
            f.Timer2Timer();
        else
            f.Timer3Timer();
    }
}

QStringList Items(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

QStringList GridColumn(UserLibraryFrame& f, int column) {
    auto* grid = Fx::child<QTableView>(&f, "DBGridEh1");
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

QStringList MessageTexts(const ScriptedDialogs& d) {
    QStringList out;
    for (const auto& c : d.calls())
        if (c.kind == ScriptedDialogs::Kind::Message) out << c.text;
    return out;
}

// The fixture's program folder with the two disagreeing word books listed in its catalogue, on
// the catalogue connection, under the program's password and word key.
void AddWordBooks(Fx& fx) {
    const lesson::WordBookSources books = test::MakeWordBooks(
        fx.home.path("data"), test::DisagreeingBooks(), fx.keys.databasePassword(), fx.keys.wordFieldKey());
    data::Database& menu = fx.session.database(QString::fromLatin1(data::kMenuData));
    menu.setFileName(books.menuData.fileName);
    menu.setPassword(books.menuData.password);
}

QList<ScriptedDialogs::Call> Choices(const ScriptedDialogs& d) {
    QList<ScriptedDialogs::Call> out;
    for (const auto& c : d.calls())
        if (c.kind == ScriptedDialogs::Kind::Choice) out << c;
    return out;
}

// The word frame with its import dialog answered in place: records what it was asked for.
class ImportingWordFrame : public TUserWordFrame {
public:
    using TUserWordFrame::TUserWordFrame;
    bool completes = true;
    QList<bool> asked;  // wholeUnit of each import

protected:
    bool runImport(bool wholeUnit) override {
        asked << wholeUnit;
        return completes;
    }
};

// Holds a pass after its first batch written, until released or asked to stop.
struct PassGate {
    QSemaphore wrote, goOn;
    std::atomic<bool> first{true};

    explicit PassGate(LibraryVoicing& voicing) {
        voicing.batchWritten = [this](const JobControl& control) {
            if (!first.exchange(false)) return;
            wrote.release();
            while (!control.stopRequested() && !goOn.tryAcquire()) std::this_thread::yield();
        };
    }
};

// A library of more words than one batch, none of them voiced yet.
void AddWords(Fx& fx, int count) {
    fx.store().ensureFirstGroup();
    for (int i = 1; i <= count; ++i)
        fx.store().addEntry("我的单词", "我的单词第1组", {0, QStringLiteral("word%1").arg(i), "n.", "词"});
}

int Voiced(Fx& fx) {
    return test::Column(fx.session, QString::fromLatin1(data::kUserData),
                        "select count(*) from TB_Word where length(Sound_Qv) > 0 and length(Sound_Chi) > 0")
        .value(0)
        .toInt();
}

}  // namespace

class TstUserLibraryFrame : public QObject {
    Q_OBJECT
private slots:
    void loadingChainShowsLibrary();
    void emptyLibraryFilesFirstWord();
    void entriesGetRecordingsInTheBackground();
    void emptyLibraryClaimsNoRecordings();
    void recordingsGoOnAfterTheWindowCloses();
    void closingTheProgramLeavesThePassResumable();
    void unitNamesAskAgain();
    void unitRenameAndDelete();
    void groupDeleteKeepsOnlyGroup();
    void wordEntryRules();
    void enterMovesFocus();
    void meaningsOfferedFromTheBooks();
    void typedPhoneticIsKept();
    void sentenceFrame();
    void importReloadsGroups();
    void damagedLibraryTold();
};

void TstUserLibraryFrame::loadingChainShowsLibrary() {
    Fx fx;
    auto store = fx.store();
    store.addUnit("U");
    store.addGroup("U", "二");
    store.addEntry("U", "U第1组", {0, "apple", "n.", "苹果"});
    store.addEntry("U", "U第1组", {0, "run", "v.", "跑"});
    TUserWordFrame f(fx.services);
    f.StartModule();
    RunChain(f);
    QCOMPARE(Items(Fx::child<QListWidget>(&f, "sListBox1")), QStringList{"U"});
    QCOMPARE(Items(Fx::child<QListWidget>(&f, "sListBox2")), QStringList({"U第1组", "U二"}));
    QCOMPARE(GridColumn(f, 0), QStringList({"apple", "run"}));
    QCOMPARE(GridColumn(f, 2), QStringList({"苹果", "跑"}));
    QCOMPARE(Fx::child<QLineEdit>(&f, "sEdit1")->text(), QStringLiteral("apple"));
    QVERIFY(Fx::child<QLineEdit>(&f, "sEdit1")->isReadOnly());
    QVERIFY(!Fx::child<QAbstractButton>(&f, "sSpeedButton3")->isEnabled());  // the only unit stays
    QVERIFY(!Fx::child<QAbstractButton>(&f, "sBitBtn4")->isEnabled());
    QVERIFY(Fx::child<QAbstractButton>(&f, "sBitBtn2")->isEnabled());
    QVERIFY(Fx::child<QAbstractButton>(&f, "sBitBtn3")->isEnabled());
    // Choosing the other group shows its (no) words and empties the fields; with nothing to edit
    // or delete, 修改 and 删除 are off, and 增加 stays.
    Fx::child<QListWidget>(&f, "sListBox2")->setCurrentRow(1);
    QVERIFY(GridColumn(f, 0).isEmpty());
    QCOMPARE(Fx::child<QLineEdit>(&f, "sEdit1")->text(), QString());
    QVERIFY(!Fx::child<QAbstractButton>(&f, "sBitBtn2")->isEnabled());
    QVERIFY(!Fx::child<QAbstractButton>(&f, "sBitBtn3")->isEnabled());
    QVERIFY(Fx::child<QAbstractButton>(&f, "sBitBtn1")->isEnabled());
    // A word added there turns them on; while adding they are off.
    Fx::click(&f, "sBitBtn1");
    QVERIFY(!Fx::child<QAbstractButton>(&f, "sBitBtn2")->isEnabled());
    Fx::child<QLineEdit>(&f, "sEdit1")->setText("pear");
    Fx::child<QPlainTextEdit>(&f, "sMemo1")->setPlainText("梨");
    Fx::click(&f, "sBitBtn4");
    QCOMPARE(GridColumn(f, 0), QStringList{"pear"});
    QVERIFY(Fx::child<QAbstractButton>(&f, "sBitBtn2")->isEnabled());
    QVERIFY(Fx::child<QAbstractButton>(&f, "sBitBtn3")->isEnabled());
    // The grid's current row fills the fields.
    Fx::child<QListWidget>(&f, "sListBox2")->setCurrentRow(0);
    auto* grid = Fx::child<QTableView>(&f, "DBGridEh1");
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QCOMPARE(Fx::child<QLineEdit>(&f, "sEdit2")->text(), QStringLiteral("v."));
    QCOMPARE(Fx::child<QPlainTextEdit>(&f, "sMemo1")->toPlainText(), QStringLiteral("跑"));
}

void TstUserLibraryFrame::emptyLibraryFilesFirstWord() {
    Fx fx;
    TUserWordFrame f(fx.services);
    f.StartModule();
    RunChain(f);
    QCOMPARE(Fx::child<QListWidget>(&f, "sListBox1")->count(), 0);
    Fx::click(&f, "sBitBtn1");
    QCOMPARE(f.editMode(), UserLibraryFrame::EditMode::Adding);
    QCOMPARE(f.selectedGroup(), QStringLiteral("我的单词第1组"));
    Fx::child<QLineEdit>(&f, "sEdit1")->setText("  hello ");
    Fx::child<QPlainTextEdit>(&f, "sMemo1")->setPlainText(" 你好 ");
    Fx::click(&f, "sBitBtn4");
    QCOMPARE(f.editMode(), UserLibraryFrame::EditMode::None);
    QCOMPARE(GridColumn(f, 0), QStringList{"hello"});
    const QList<LibraryEntry> e = fx.store().entries("我的单词第1组");
    QCOMPARE(e.size(), 1);
    QCOMPARE(e[0].meaning, QStringLiteral("你好"));
}

// Opening the library voices what has no recording (an older library), a saved entry gets its
// own, and the window tells how far it got.
void TstUserLibraryFrame::entriesGetRecordingsInTheBackground() {
    Fx fx;
    fx.store().ensureFirstGroup();
    fx.store().addEntry("我的单词", "我的单词第1组", {0, "apple", "n.", "苹果"});
    fx.store().addEntry("我的单词", "我的单词第1组", {0, QString::fromUtf8("🙂"), "", "笑"});
    TUserWordFrame f(fx.services);
    auto& voicing = f.voicing();
    QSignalSpy finished(&voicing, &LibraryVoicing::finished);
    QSignalSpy progress(&voicing, &LibraryVoicing::progress);
    f.StartModule();
    RunChain(f);
    QVERIFY(voicing.isRunning());
    QVERIFY(finished.wait(20000));
    QCOMPARE(progress.last().at(0).toInt(), 2);
    QCOMPARE(progress.last().at(1).toInt(), 2);
    QCOMPARE(Fx::child<QLabel>(&f, "VoiceStatusLabel")->text(),
             QStringLiteral("已为 1 个单词生成发音；1 个单词无法朗读，没有发音"));
    // The phonetic filled for the current word shows once the pass is done.
    QCOMPARE(Fx::child<QLineEdit>(&f, "sEdit1")->text(), QStringLiteral("apple"));
    QVERIFY(!Fx::child<QLineEdit>(&f, "PhoneticEdit")->text().isEmpty());
    // apple has both recordings; the emoji entry only its Chinese one.
    const QStringList lengths = test::Column(
        fx.session, QString::fromLatin1(data::kUserData),
        "select ifnull(length(Sound_Qv), 0) || ',' || ifnull(length(Sound_Chi), 0) from TB_Word order by ID");
    QCOMPARE(lengths.size(), 2);
    QVERIFY2(lengths[0].section(',', 0, 0).toInt() > 1000 && lengths[0].section(',', 1, 1).toInt() > 1000,
             qPrintable(lengths[0]));
    QVERIFY2(lengths[1].section(',', 0, 0).toInt() == 0 && lengths[1].section(',', 1, 1).toInt() > 1000,
             qPrintable(lengths[1]));

    // A word added on screen is voiced after it is saved.
    Fx::click(&f, "sBitBtn1");
    Fx::child<QLineEdit>(&f, "sEdit1")->setText("banana");
    Fx::child<QPlainTextEdit>(&f, "sMemo1")->setPlainText("香蕉");
    Fx::click(&f, "sBitBtn4");
    QVERIFY(voicing.isRunning());
    QVERIFY(finished.wait(20000));
    QCOMPARE(Fx::child<QLabel>(&f, "VoiceStatusLabel")->text(), QStringLiteral("已为 1 个单词生成发音"));
    // 生成发音 with nothing left to do says so.
    Fx::click(&f, "VoiceButton");
    QVERIFY(finished.wait(20000));
    QCOMPARE(Fx::child<QLabel>(&f, "VoiceStatusLabel")->text(), QStringLiteral("发音已齐全"));
    f.LeaveModule();
    QVERIFY(!voicing.isRunning());
}

// A library without words has no recordings to be complete: the status line stays blank, at
// the opening pass and on 生成发音, until a word is there.
void TstUserLibraryFrame::emptyLibraryClaimsNoRecordings() {
    Fx fx;
    fx.store().ensureFirstGroup();
    TUserWordFrame f(fx.services);
    auto& voicing = f.voicing();
    QSignalSpy finished(&voicing, &LibraryVoicing::finished);
    f.StartModule();
    RunChain(f);
    if (voicing.isRunning()) QVERIFY(finished.wait(20000));
    QCOMPARE(Fx::child<QLabel>(&f, "VoiceStatusLabel")->text(), QString());
    Fx::click(&f, "VoiceButton");
    QVERIFY(finished.wait(20000));
    QCOMPARE(Fx::child<QLabel>(&f, "VoiceStatusLabel")->text(), QString());
    f.LeaveModule();
}

// Words imported and left at once are voiced while the learner studies elsewhere: the run's pass
// outlives the window, tells nothing to the window gone, and a backup still holds it.
void TstUserLibraryFrame::recordingsGoOnAfterTheWindowCloses() {
    const int words = EntryVoicer::kBatchEntries + 4;
    // The held pass is let go by the test, or stopped and taken up again by a backup.
    for (const bool backupMeanwhile : {false, true}) {
        Fx fx;
        AddWords(fx, words);
        LibraryGuard guard;
        fx.services.libraryGuard = &guard;
        LibraryVoicings voicings(fx.services);
        fx.services.voicings = &voicings;
        LibraryVoicing& voicing = voicings.of(LibraryKind::Words());
        PassGate gate(voicing);
        QSignalSpy finished(&voicing, &LibraryVoicing::finished);
        QSignalSpy progress(&voicing, &LibraryVoicing::progress);
        {
            auto f = std::make_unique<TUserWordFrame>(fx.services);
            QCOMPARE(&f->voicing(), &voicing);
            f->StartModule();
            RunChain(*f);
            QVERIFY(gate.wrote.tryAcquire(1, 20000));
            // The window shows the pass's progress while it is there.
            QTRY_COMPARE(Fx::child<QLabel>(f.get(), "VoiceStatusLabel")->text(),
                         LibraryVoicing::ProgressText(EntryVoicer::kBatchEntries, words));
            f->LeaveModule();
        }
        QVERIFY(voicing.isRunning());
        if (backupMeanwhile) {
            LibraryGuard::Hold hold(&guard);
            QVERIFY(!voicing.isRunning());
            QCOMPARE(Voiced(fx), EntryVoicer::kBatchEntries);
        } else {
            gate.goOn.release();
        }
        // Later reports go to no one; a window left half taken apart would fail under the sanitizer.
        QTRY_VERIFY_WITH_TIMEOUT(
            !voicing.isRunning() && !finished.isEmpty() && !finished.last().at(1).toBool(), 20000);
        QCOMPARE(progress.last().at(0).toInt(), progress.last().at(1).toInt());
        QCOMPARE(Voiced(fx), words);

        // A window opened again takes up the same pass and finds nothing left.
        TUserWordFrame again(fx.services);
        again.StartModule();
        RunChain(again);
        QTRY_COMPARE_WITH_TIMEOUT(Fx::child<QLabel>(&again, "VoiceStatusLabel")->text(),
                                  QStringLiteral("发音已齐全"), 20000);
    }
}

// The end of the run stops the pass after the entry being recorded; the next run's pass makes
// only what is left.
void TstUserLibraryFrame::closingTheProgramLeavesThePassResumable() {
    const int words = EntryVoicer::kBatchEntries + 4;
    Fx fx;
    AddWords(fx, words);
    {
        LibraryVoicings voicings(fx.services);
        fx.services.voicings = &voicings;
        PassGate gate(voicings.of(LibraryKind::Words()));
        TUserWordFrame f(fx.services);
        f.StartModule();
        RunChain(f);
        QVERIFY(gate.wrote.tryAcquire(1, 20000));
        f.LeaveModule();
        QVERIFY(voicings.of(LibraryKind::Words()).isRunning());
    }
    fx.services.voicings = nullptr;
    QCOMPARE(Voiced(fx), EntryVoicer::kBatchEntries);

    LibraryVoicings nextRun(fx.services);
    LibraryVoicing& voicing = nextRun.of(LibraryKind::Words());
    QSignalSpy finished(&voicing, &LibraryVoicing::finished);
    voicing.start();
    QVERIFY(finished.wait(20000));
    const auto counts = finished.last().at(0).value<VoicingCounts>();
    QCOMPARE(counts.made, words - EntryVoicer::kBatchEntries);
    QCOMPARE(counts.pending, 0);
    QCOMPARE(Voiced(fx), words);
}

void TstUserLibraryFrame::unitNamesAskAgain() {
    Fx fx;
    fx.store().addUnit("U");
    TUserWordFrame f(fx.services);
    f.StartModule();
    RunChain(f);
    fx.dialogs.answerInput(QString("U"));      // taken: told, and asked again
    fx.dialogs.answerInput(QString("  V  "));  // stored trimmed
    Fx::click(&f, "sSpeedButton1");
    QCOMPARE(MessageTexts(fx.dialogs), QStringList{"『 U 』已经存在，请重新输入！"});
    QCOMPARE(Items(Fx::child<QListWidget>(&f, "sListBox1")), QStringList({"U", "V"}));
    QCOMPARE(f.selectedUnit(), QStringLiteral("V"));
    QVERIFY(Fx::child<QAbstractButton>(&f, "sSpeedButton3")->isEnabled());
    RunChain(f);
    f.Timer2Timer();
    QCOMPARE(Items(Fx::child<QListWidget>(&f, "sListBox2")), QStringList{"V第1组"});
    fx.dialogs.clear();
    fx.dialogs.answerInput(QString("   "));
    Fx::click(&f, "sSpeedButton1");
    QCOMPARE(MessageTexts(fx.dialogs), QStringList{"单元名称不能为空！"});
    fx.dialogs.clear();
    fx.dialogs.answerInput(std::nullopt);
    Fx::click(&f, "sSpeedButton4");  // a cancelled group name changes nothing
    QCOMPARE(fx.store().groups("V"), QStringList{"V第1组"});
    fx.dialogs.answerInput(QString("第1组"));
    fx.dialogs.answerInput(QString("复习"));
    Fx::click(&f, "sSpeedButton4");
    QCOMPARE(MessageTexts(fx.dialogs), QStringList{"『 第1组 』已经存在，请重新输入！"});
    QCOMPARE(Items(Fx::child<QListWidget>(&f, "sListBox2")), QStringList({"V第1组", "V复习"}));
    QCOMPARE(f.selectedGroup(), QStringLiteral("V复习"));
    QCOMPARE(fx.dialogs.pendingAnswers(), 0);
}

void TstUserLibraryFrame::unitRenameAndDelete() {
    Fx fx;
    auto store = fx.store();
    store.addUnit("U1");
    store.addUnit("K");
    store.addEntry("U1", "U1第1组", {0, "a", "", "甲"});
    TUserWordFrame f(fx.services);
    f.StartModule();
    RunChain(f);
    fx.dialogs.answerInput(QString("U2"));
    Fx::click(&f, "sSpeedButton2");
    QCOMPARE(Items(Fx::child<QListWidget>(&f, "sListBox1")), QStringList({"U2", "K"}));
    f.Timer2Timer();
    QCOMPARE(Items(Fx::child<QListWidget>(&f, "sListBox2")), QStringList{"U2第1组"});
    f.Timer3Timer();
    QCOMPARE(GridColumn(f, 0), QStringList{"a"});
    // Deleting asks first; No keeps everything.
    fx.dialogs.answerMessage(MsgButton::No);
    Fx::click(&f, "sSpeedButton3");
    QCOMPARE(fx.store().units(), QStringList({"U2", "K"}));
    fx.dialogs.answerMessage(MsgButton::Yes);
    Fx::click(&f, "sSpeedButton3");
    QCOMPARE(MessageTexts(fx.dialogs).last(), QStringLiteral("确认要删除『 U2 』的所有数据吗？"));
    QCOMPARE(Items(Fx::child<QListWidget>(&f, "sListBox1")), QStringList{"K"});
    QVERIFY(!Fx::child<QAbstractButton>(&f, "sSpeedButton3")->isEnabled());
    f.Timer2Timer();
    QCOMPARE(Items(Fx::child<QListWidget>(&f, "sListBox2")), QStringList{"K第1组"});
    QCOMPARE(fx.store().entryCount("U2第1组"), 0);
}

void TstUserLibraryFrame::groupDeleteKeepsOnlyGroup() {
    Fx fx;
    auto store = fx.store();
    store.addUnit("U");
    store.addEntry("U", "U第1组", {0, "a", "", "甲"});
    TUserWordFrame f(fx.services);
    f.StartModule();
    RunChain(f);
    fx.dialogs.answerMessage(MsgButton::Yes);
    Fx::click(&f, "sSpeedButton6");
    QCOMPARE(Items(Fx::child<QListWidget>(&f, "sListBox2")), QStringList{"U第1组"});
    QVERIFY(GridColumn(f, 0).isEmpty());
    QCOMPARE(fx.store().groups("U"), QStringList{"U第1组"});
}

void TstUserLibraryFrame::wordEntryRules() {
    Fx fx;
    auto store = fx.store();
    store.addUnit("U");
    store.addEntry("U", "U第1组", {0, "apple", "n.", "苹果"});
    store.addEntry("U", "U第1组", {0, "pear", "n.", "梨"});
    TUserWordFrame f(fx.services);
    f.StartModule();
    RunChain(f);
    auto* word = Fx::child<QLineEdit>(&f, "sEdit1");
    auto* meaning = Fx::child<QPlainTextEdit>(&f, "sMemo1");
    // Empty fields keep the mode and take the focus.
    Fx::click(&f, "sBitBtn1");
    QVERIFY(!Fx::child<QTableView>(&f, "DBGridEh1")->isEnabled());
    QVERIFY(!Fx::child<QWidget>(&f, "UnitPanel")->isEnabled());
    Fx::click(&f, "sBitBtn4");
    QCOMPARE(f.focusWidget(), word);
    word->setText("apple");
    Fx::click(&f, "sBitBtn4");
    QCOMPARE(f.focusWidget(), meaning);
    QCOMPARE(f.editMode(), UserLibraryFrame::EditMode::Adding);
    // A word already in the group: asked, No keeps adding, Yes stores it again.
    meaning->setPlainText("苹果2");
    fx.dialogs.answerMessage(MsgButton::No);
    Fx::click(&f, "sBitBtn4");
    QCOMPARE(MessageTexts(fx.dialogs).last(),
             QStringLiteral("单词『apple』已经存在，是否还要增加到单词库中？"));
    QCOMPARE(f.editMode(), UserLibraryFrame::EditMode::Adding);
    fx.dialogs.answerMessage(MsgButton::Yes);
    Fx::click(&f, "sBitBtn4");
    QCOMPARE(GridColumn(f, 0), QStringList({"apple", "pear", "apple"}));
    QCOMPARE(f.focusWidget(), Fx::child<QWidget>(&f, "sBitBtn1"));
    // Editing the meaning alone asks nothing.
    auto* grid = Fx::child<QTableView>(&f, "DBGridEh1");
    grid->setCurrentIndex(grid->model()->index(1, 0));
    fx.dialogs.clear();
    Fx::click(&f, "sBitBtn2");
    QCOMPARE(word->text(), QStringLiteral("pear"));
    meaning->setPlainText("梨子");
    Fx::click(&f, "sBitBtn4");
    QVERIFY(MessageTexts(fx.dialogs).isEmpty());
    QCOMPARE(GridColumn(f, 2), QStringList({"苹果", "梨子", "苹果2"}));
    // Changing the word to one in the group asks.
    Fx::click(&f, "sBitBtn2");
    word->setText("apple");
    fx.dialogs.answerMessage(MsgButton::No);
    Fx::click(&f, "sBitBtn4");
    QCOMPARE(MessageTexts(fx.dialogs).last(),
             QStringLiteral("单词『apple』已经存在，是否将修改后的单词保存？"));
    QCOMPARE(f.editMode(), UserLibraryFrame::EditMode::Editing);
    // Cancelling writes nothing.
    Fx::click(&f, "sBitBtn5");
    QCOMPARE(f.editMode(), UserLibraryFrame::EditMode::None);
    QCOMPARE(GridColumn(f, 0), QStringList({"apple", "pear", "apple"}));
    // Deleting asks first.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    fx.dialogs.answerMessage(MsgButton::Yes);
    Fx::click(&f, "sBitBtn3");
    QCOMPARE(MessageTexts(fx.dialogs).last(), QStringLiteral("确认要删除当前这条记录吗？"));
    QCOMPARE(GridColumn(f, 0), QStringList({"pear", "apple"}));
}

void TstUserLibraryFrame::enterMovesFocus() {
    Fx fx;
    fx.store().addUnit("U");
    TUserWordFrame f(fx.services);
    f.StartModule();
    RunChain(f);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    Fx::click(&f, "sBitBtn1");
    auto* meaning = Fx::child<QPlainTextEdit>(&f, "sMemo1");
    QTest::keyClick(Fx::child<QLineEdit>(&f, "sEdit1"), Qt::Key_Return);
    QCOMPARE(f.focusWidget(), Fx::child<QWidget>(&f, "sEdit2"));
    QTest::keyClick(Fx::child<QLineEdit>(&f, "sEdit2"), Qt::Key_Return);
    QCOMPARE(f.focusWidget(), meaning);
    meaning->insertPlainText("意思");
    QTest::keyClick(meaning, Qt::Key_Return);
    QCOMPARE(f.focusWidget(), Fx::child<QWidget>(&f, "sBitBtn4"));
    QCOMPARE(meaning->toPlainText(), QStringLiteral("意思"));
}

// A word saved without a meaning is offered the books' meanings: cancelled, nothing is saved;
// picked, the meaning (and an empty part of speech) comes from the book; typed, the learner's own
// text is saved. A meaning typed, or a word the books lack, asks nothing.
void TstUserLibraryFrame::meaningsOfferedFromTheBooks() {
    Fx fx;
    AddWordBooks(fx);
    fx.store().addUnit("U");
    TUserWordFrame f(fx.services);
    f.StartModule();
    RunChain(f);
    auto* word = Fx::child<QLineEdit>(&f, "sEdit1");
    auto* part = Fx::child<QLineEdit>(&f, "sEdit2");
    auto* meaning = Fx::child<QPlainTextEdit>(&f, "sMemo1");
    auto save = [&](const QString& w, const QString& p, const QString& m) {
        Fx::click(&f, "sBitBtn1");
        word->setText(w);
        part->setText(p);
        meaning->setPlainText(m);
        Fx::click(&f, "sBitBtn4");
    };
    fx.dialogs.answerChoice(std::nullopt);
    save("China", "", "");
    QCOMPARE(Choices(fx.dialogs).size(), 1);
    QCOMPARE(Choices(fx.dialogs)[0].caption, QStringLiteral("选择词意"));
    QCOMPARE(Choices(fx.dialogs)[0].items, (QStringList{"[n.] 中国", "[n.] 瓷器"}));
    QCOMPARE(f.editMode(), UserLibraryFrame::EditMode::Adding);
    QCOMPARE(f.focusWidget(), meaning);
    QVERIFY(fx.store().entries("U第1组").isEmpty());
    fx.dialogs.answerChoice(QStringLiteral("[n.] 中国"));
    Fx::click(&f, "sBitBtn4");
    QCOMPARE(f.editMode(), UserLibraryFrame::EditMode::None);

    fx.dialogs.answerChoice(QStringLiteral("[n.] 阅读"));
    save("read", "v.", "");
    fx.dialogs.answerChoice(QStringLiteral(" 苹果手机 "));
    save("apple", "", "");
    save("pear", "n.", "梨");  // typed: no choice is scripted, so one would fail the test
    const int before = int(Choices(fx.dialogs).size());
    save("zebra", "", "");
    QCOMPARE(Choices(fx.dialogs).size(), before);
    QCOMPARE(MessageTexts(fx.dialogs).last(), QStringLiteral("词意不能为空，请输入词意后再保存！"));
    Fx::click(&f, "sBitBtn5");

    QStringList saved;
    for (const LibraryEntry& e : fx.store().entries("U第1组"))
        saved << e.text + '|' + e.partOfSpeech + '|' + e.meaning;
    QCOMPARE(saved, (QStringList{"China|n.|中国", "read|v.|阅读", "apple||苹果手机", "pear|n.|梨"}));
}

// The phonetic field: what the learner types is stored as theirs and stays when the word changes;
// one filled for them shows, and goes with the word it was filled for; emptied, it is filled again.
void TstUserLibraryFrame::typedPhoneticIsKept() {
    Fx fx;
    auto store = fx.store();
    store.addUnit("U");
    const qint64 filled = store.addEntry("U", "U第1组", {0, "apple", "n.", "苹果"});
    fx.session.database(QString::fromLatin1(data::kUserData))
        .execute(QStringLiteral("update TB_Word set YinBiao='ˈæpl' where ID=%1").arg(filled));
    TUserWordFrame f(fx.services);
    f.StartModule();
    RunChain(f);
    f.LeaveModule();  // the recordings are not what is looked at here
    auto* word = Fx::child<QLineEdit>(&f, "sEdit1");
    auto* phonetic = Fx::child<QLineEdit>(&f, "PhoneticEdit");
    auto* meaning = Fx::child<QPlainTextEdit>(&f, "sMemo1");
    QCOMPARE(phonetic->text(), QStringLiteral("ˈæpl"));
    QVERIFY(phonetic->isReadOnly());

    Fx::click(&f, "sBitBtn1");
    QVERIFY(!phonetic->isReadOnly() && phonetic->text().isEmpty());
    word->setText("tomato");
    phonetic->setText(" təˈmeɪtoʊ ");
    meaning->setPlainText("西红柿");
    Fx::click(&f, "sBitBtn4");
    auto stored = [&] {
        QStringList out;
        for (const LibraryEntry& e : fx.store().entries("U第1组"))
            out << e.text + '|' + e.phonetic + (e.ownPhonetic ? "|own" : "");
        return out;
    };
    QCOMPARE(stored(), (QStringList{"apple|ˈæpl", "tomato|təˈmeɪtoʊ|own"}));

    auto* grid = Fx::child<QTableView>(&f, "DBGridEh1");
    for (const auto& [row, newWord] : {std::pair{0, "apples"}, {1, "tomatoes"}}) {
        grid->setCurrentIndex(grid->model()->index(row, 0));
        Fx::click(&f, "sBitBtn2");
        word->setText(QString::fromLatin1(newWord));
        Fx::click(&f, "sBitBtn4");
    }
    // Each save starts a voicing pass, which may fill the new word's phonetic meanwhile, but
    // never with the old word's.
    QList<LibraryEntry> now = fx.store().entries("U第1组");
    QCOMPARE(now[0].text, QStringLiteral("apples"));
    QVERIFY(now[0].phonetic != QStringLiteral("ˈæpl") && !now[0].ownPhonetic);
    QCOMPARE(stored()[1], QStringLiteral("tomatoes|təˈmeɪtoʊ|own"));
    // Emptied by the learner: no longer theirs, to be filled again.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    Fx::click(&f, "sBitBtn2");
    phonetic->clear();
    Fx::click(&f, "sBitBtn4");
    f.LeaveModule();
    now = fx.store().entries("U第1组");
    QVERIFY(now[1].phonetic != QStringLiteral("təˈmeɪtoʊ") && !now[1].ownPhonetic);
}

void TstUserLibraryFrame::sentenceFrame() {
    Fx fx;
    auto store = fx.store(false);
    store.addUnit("S");
    TUserSentenceFrame f(fx.services);
    f.StartModule();
    RunChain(f);
    QCOMPARE(f.selectedGroup(), QStringLiteral("S第1组"));
    Fx::click(&f, "sBitBtn1");
    Fx::child<QPlainTextEdit>(&f, "sMemo1")->setPlainText("  How are you?  ");
    Fx::child<QPlainTextEdit>(&f, "sMemo2")->setPlainText("你好吗？");
    Fx::click(&f, "sBitBtn4");
    Fx::click(&f, "sBitBtn1");
    Fx::child<QPlainTextEdit>(&f, "sMemo1")->setPlainText("How are you?");
    Fx::child<QPlainTextEdit>(&f, "sMemo2")->setPlainText("你好？");
    fx.dialogs.answerMessage(MsgButton::No);
    Fx::click(&f, "sBitBtn4");
    QCOMPARE(MessageTexts(fx.dialogs).last(),
             QStringLiteral("句子『How are you?』已经存在，是否还要增加到句子库中？"));
    Fx::click(&f, "sBitBtn5");
    QCOMPARE(GridColumn(f, 0), QStringList{"How are you?"});
    QCOMPARE(GridColumn(f, 1), QStringList{"你好吗？"});
    QCOMPARE(fx.store(true).units(), QStringList());  // the word library is untouched
}

void TstUserLibraryFrame::importReloadsGroups() {
    Fx fx;
    fx.store().addUnit("U");
    ImportingWordFrame f(fx.services);
    f.StartModule();
    RunChain(f);
    auto* timer2 = Fx::child<QTimer>(&f, "Timer2");
    Fx::click(&f, "sSpeedButton12");
    Fx::click(&f, "sSpeedButton13");
    QCOMPARE(f.asked, QList<bool>({true, false}));
    QVERIFY(timer2->isActive());
    // The import made new groups: the reload shows them.
    fx.store().addGroup("U", "第2组");
    f.Timer2Timer();
    QCOMPARE(Items(Fx::child<QListWidget>(&f, "sListBox2")), QStringList({"U第1组", "U第2组"}));
    // After an import into a group the list stays on that group, with its new words shown.
    auto* groups = Fx::child<QListWidget>(&f, "sListBox2");
    groups->setCurrentRow(1);
    Fx::click(&f, "sSpeedButton13");
    fx.store().addEntry("U", "U第2组", {0, "imported", "", "导入的"});
    f.Timer2Timer();
    QVERIFY(Fx::child<QTimer>(&f, "Timer3")->isActive());
    f.Timer3Timer();
    QCOMPARE(groups->currentRow(), 1);
    QCOMPARE(GridColumn(f, 0), QStringList{"imported"});
    // A dialog closed without an import reloads nothing.
    f.completes = false;
    Fx::click(&f, "sSpeedButton12");
    QVERIFY(!timer2->isActive());
}

void TstUserLibraryFrame::damagedLibraryTold() {
    Fx fx;
    fx.session.database(QString::fromLatin1(data::kUserData)).close();
    QFile file(fx.home.path("data/u_Data.dat"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    TUserWordFrame f(fx.services);
    f.StartModule();
    f.Timer1Timer();
    // Told once, in Chinese, naming the file; the frame stays usable and empty.
    const QList<ScriptedDialogs::Call> messages = fx.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, MsgIcon::Error);
    QVERIFY(messages[0].text.contains(QStringLiteral("u_Data.dat")));
    QCOMPARE(Fx::child<QListWidget>(&f, "sListBox1")->count(), 0);
    QVERIFY(!Fx::child<QTimer>(&f, "Timer2")->isActive());
    // Adding a word finds no library to file it in: told again, nothing changes mode.
    Fx::click(&f, "sBitBtn1");
    QCOMPARE(f.editMode(), UserLibraryFrame::EditMode::None);
}

QTEST_MAIN(TstUserLibraryFrame)
#include "tst_user_library_frame.moc"
