// The module switcher without a window: small fake modules on a fake site record what the switcher
// asks of them, the dialogs are scripted and the clock is a fake one.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "app/module_protocol.h"
#include "app/module_switcher.h"
#include "app/shell_state.h"
#include "app/system_settings.h"
#include "data/db_error.h"
#include "data/session.h"
#include "mocks/fake_clock.h"
#include "mocks/scripted_dialogs.h"
#include "platform/ini_file.h"

using namespace qv;
using qv::test::FakeClock;
using qv::test::ScriptedDialogs;

namespace {

// Frames 4, 5 and 8; the mini window (6) has none.
constexpr ModuleInfo kModules[] = {
    {ModuleCode::WordFirst, "WordFrame01", "单词初记", 1, "BarButton1", WordMenus | UserWordMenus, false,
     nullptr},
    {ModuleCode::WordReview, "WordFrame02", "单词复习", 1, "BarButton2", WordMenus | UserWordMenus, false,
     nullptr},
    {ModuleCode::MiniWord, "", "迷你单词", 1, "BarButton3", NoMenus, false, nullptr},
    {ModuleCode::VoiceRepeat, "VoiceRepeatFrame", "语音复读", 2, "BarButton1", WordMenus | SentenceMenus,
     false, nullptr},
};

// FakeModule and FakeSite hold a reference to the fixture, while Fixture holds a FakeSite by
// value. The declaration breaks that circle, and the method bodies that use f_ stand after the
// full definition of Fixture.
struct Fixture;

// A module that writes each call into the fixture's log, with the module code the shell shows then.
class FakeModule : public ModuleProtocol {
public:
    FakeModule(Fixture& f, QString name) : f_(f), name_(std::move(name)) {}
    void StartModule() override;
    void LeaveModule() override;
    bool forwardedKey(int key) override;

    const QString& name() const { return name_; }
    // Optional hooks run inside StartModule and LeaveModule. A test sets them to look at the
    // shell, throw, ask a question or call the switcher back; an empty hook is skipped.
    std::function<void()> onStart;
    std::function<void()> onLeave;
    // The keys for which forwardedKey answers true. Any other key is answered false.
    QList<int> usedKeys;
    // Each key that reached the module, used or not, in order of arrival.
    QList<int> keys;

private:
    Fixture& f_;
    QString name_;
};

// The work area: it makes a fake module for every table entry with a frame name.
class FakeSite : public ModuleSite {
public:
    explicit FakeSite(Fixture& f) : f_(f) {}
    ModuleProtocol* createModule(const ModuleInfo& info) override;
    void showModule(ModuleProtocol& module) override;
    void destroyModule(ModuleProtocol& module) override;

    // Owns the modules: the raw pointers given out by createModule stay valid until destroyModule
    // erases the entry. Because the vector holds unique_ptr, its growth does not move a module.
    std::vector<std::unique_ptr<FakeModule>> alive;
    // Set before an opening: what the next module made does.
    std::function<void(FakeModule&)> prepare;

private:
    Fixture& f_;
};

// Members are built in the order of declaration, and that order counts: settings needs the path
// from dir, and switcher is built from table, site, shell, clock, settings, session and dialogs,
// which therefore stand before it. FakeSite gets *this while the fixture is still unfinished, so
// its constructor may only keep the reference.
struct Fixture {
    QTemporaryDir dir;
    IniFile settings{dir.filePath("Config.ini")};
    ScriptedDialogs dialogs;
    FakeClock clock;
    data::Session session;
    ShellState shell;
    FakeSite site{*this};
    const ModuleTable table{kModules};
    ModuleSwitcher switcher{table, site, shell, clock, settings, session, dialogs};
    QStringList log;

    // The number in brackets is the shell's module code at the moment of the call, so one log line
    // proves both the order of the calls and the state they saw. "leave WordFrame01 [0]" means
    // that the code was cleared before the module was told to leave.
    void note(const QString& what) { log << QStringLiteral("%1 [%2]").arg(what).arg(int(shell.moduleCode)); }
    // The cast holds because FakeSite makes nothing but FakeModule objects. With no module open
    // the result is null.
    FakeModule* active() const { return static_cast<FakeModule*>(switcher.active()); }
};

void FakeModule::StartModule() {
    // Logged before the hook runs, so the entry is there even when the hook throws.
    f_.note(QStringLiteral("start ") + name_);
    if (onStart) onStart();
}
void FakeModule::LeaveModule() {
    // As in StartModule, the entry is written first, so whatever the hook logs comes after
    // "leave".
    f_.note(QStringLiteral("leave ") + name_);
    if (onLeave) onLeave();
}
bool FakeModule::forwardedKey(int key) {
    // Recorded before the answer is worked out, so a test can tell a key that was ignored from one
    // that never arrived.
    keys << key;
    return usedKeys.contains(key);
}

ModuleProtocol* FakeSite::createModule(const ModuleInfo& info) {
    // The empty frame name of MiniWord ends here: no module is made, nothing is logged and alive
    // keeps its size.
    if (!*info.frameName) return nullptr;
    alive.push_back(std::make_unique<FakeModule>(f_, QString::fromLatin1(info.frameName)));
    FakeModule* m = alive.back().get();
    // The hooks must be in place before the switcher calls StartModule, so prepare runs while the
    // module is being made.
    if (prepare) prepare(*m);
    f_.note(QStringLiteral("create ") + m->name());
    return m;
}
void FakeSite::showModule(ModuleProtocol& module) {
    f_.note(QStringLiteral("show ") + static_cast<FakeModule&>(module).name());
}
void FakeSite::destroyModule(ModuleProtocol& module) {
    auto* m = static_cast<FakeModule*>(&module);
    f_.note(QStringLiteral("destroy ") + m->name());
    // The log entry above reads the module's name, so it has to come before the erase: from here
    // on the module is gone and the reference passed in must not be used.
    std::erase_if(alive, [m](const auto& p) { return p.get() == m; });
}

}  // namespace

class TestModuleSwitcher : public QObject {
    Q_OBJECT
private slots:
    void openingLeavesTheActiveModuleFirst() {
        Fixture f;
        // The spy is attached before the first opening, so it counts that one too: two openings
        // that start properly give two signals.
        QSignalSpy started(&f.switcher, &ModuleSwitcher::moduleStarted);
        QVERIFY(f.switcher.open(ModuleCode::WordFirst));
        QCOMPARE(f.shell.moduleCode, ModuleCode::WordFirst);
        QVERIFY(f.switcher.open(ModuleCode::VoiceRepeat));
        // The code is 0 for the whole switch and set once the new module has started.
        QCOMPARE(f.log, (QStringList{"create WordFrame01 [0]", "show WordFrame01 [0]",
                                     "start WordFrame01 [0]", "leave WordFrame01 [0]",
                                     "destroy WordFrame01 [0]", "create VoiceRepeatFrame [0]",
                                     "show VoiceRepeatFrame [0]", "start VoiceRepeatFrame [0]"}));
        QCOMPARE(f.shell.moduleCode, ModuleCode::VoiceRepeat);
        QCOMPARE(f.switcher.activeCode(), ModuleCode::VoiceRepeat);
        QCOMPARE(f.site.alive.size(), size_t(1));
        QCOMPARE(started.size(), 2);
        // The second emission, first argument: the signal carries the code of the module that has
        // started.
        QCOMPARE(started[1][0].value<ModuleCode>(), ModuleCode::VoiceRepeat);
    }

    void reopeningTheSameModuleMakesAFreshOne() {
        Fixture f;
        f.switcher.open(ModuleCode::WordReview);
        f.switcher.open(ModuleCode::WordReview);
        // Only the first instance has left; the second is still open. One "leave" against two
        // "create" entries shows that the old module was not simply kept and shown again.
        QCOMPARE(f.log.filter("leave").size(), 1);
        QCOMPARE(f.log.filter("create").size(), 2);
        QCOMPARE(f.site.alive.size(), size_t(1));
        QVERIFY(f.log.contains("destroy WordFrame02 [0]"));
        QCOMPARE(f.shell.moduleCode, ModuleCode::WordReview);
    }

    // Three ways to end up without a module: MiniWord is in kModules but has an empty frame name,
    // None stands for no module, and Grammar has no entry in kModules. The codes travel as int and
    // are cast back in the test.
    void aCodeWithoutAFrameOpensNothing_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("mini window") << int(ModuleCode::MiniWord);
        QTest::newRow("none") << int(ModuleCode::None);
        QTest::newRow("not in the table") << int(ModuleCode::Grammar);
    }
    void aCodeWithoutAFrameOpensNothing() {
        QFETCH(int, code);
        Fixture f;
        f.switcher.open(ModuleCode::WordFirst);
        QVERIFY(!f.switcher.open(ModuleCode(code)));
        // The module that was open has left all the same.
        QVERIFY(f.log.contains("leave WordFrame01 [0]"));
        QVERIFY(!f.switcher.active());
        QVERIFY(f.site.alive.empty());
        QCOMPARE(f.shell.moduleCode, ModuleCode::None);
    }

    void everyOpeningPlaysAtTheTempoOfTheSettings() {
        Fixture f;
        const SystemSettings system(f.settings);
        // A leftover rate that the opening has to overwrite. Nothing has been stored in the fresh
        // settings file yet, so the default tempo is expected instead of 33.
        f.shell.speechRate = 33;
        f.switcher.open(ModuleCode::WordFirst);
        QCOMPARE(f.shell.speechRate, system.tempo.defaultValue());
        system.tempo.set(-20);
        int seenAtStart = 0;
        // The rate is read inside StartModule, not after open() returns. A switcher that set the
        // tempo only after starting the module would pass a check made afterwards but fail this
        // one.
        f.site.prepare = [&](FakeModule& m) { m.onStart = [&] { seenAtStart = f.shell.speechRate; }; };
        f.switcher.open(ModuleCode::WordReview);
        QCOMPARE(seenAtStart, -20);  // the module starts its speed slider from it
    }

    void closingWithNoModuleOnlyClearsTheCode() {
        Fixture f;
        // Set by hand, so there is a code to clear although the switcher has no module. The empty
        // log then shows that no module call was made.
        f.shell.moduleCode = ModuleCode::MiniWord;
        f.switcher.close();
        QCOMPARE(f.shell.moduleCode, ModuleCode::None);
        QVERIFY(f.log.isEmpty());
    }

    void aModuleThatAsksOnLeavingIsDestroyedOnlyAfterTheAnswer() {
        Fixture f;
        f.dialogs.setStrict(true);
        f.site.prepare = [&](FakeModule& m) {
            m.onLeave = [&] {
                const MsgButton answer =
                    f.dialogs.messageBox(QStringLiteral("是否保存？"), QStringLiteral("提示"),
                                         MsgIcon::Question, MsgButton::Yes | MsgButton::No, nullptr);
                f.note(answer == MsgButton::No ? "answered no" : "answered yes");
            };
        };
        f.switcher.open(ModuleCode::WordFirst);
        // Only the first module asks on leaving. With the hook still in place the second one would
        // get the question as well.
        f.site.prepare = nullptr;
        // The answer is queued before open(), because the question comes up inside that call, when
        // the first module leaves.
        f.dialogs.answerMessage(MsgButton::No);
        f.switcher.open(ModuleCode::WordReview);
        // Whatever the learner answers, the module leaves: the answer is the module's business.
        QCOMPARE(f.log.mid(3, 4), (QStringList{"leave WordFrame01 [0]", "answered no [0]",
                                               "destroy WordFrame01 [0]", "create WordFrame02 [0]"}));
        QCOMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(f.dialogs.pendingAnswers(), 0);
        QCOMPARE(f.shell.moduleCode, ModuleCode::WordReview);
    }

    void aFailingLeaveStepIsReportedAndTheModuleStillGoes() {
        Fixture f;
        f.site.prepare = [](FakeModule& m) {
            // The exception leaves LeaveModule and has to be caught by the switcher: close() must
            // return normally, show one error box naming the file, and still destroy the module.
            m.onLeave = [] { throw data::DbError(data::DbError::Kind::Missing, "data/TempDB.dat", "gone"); };
        };
        f.switcher.open(ModuleCode::WordFirst);
        f.site.prepare = nullptr;
        f.switcher.close();
        QCOMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(f.dialogs.messages()[0].icon, MsgIcon::Error);
        QVERIFY(f.dialogs.messages()[0].text.contains("TempDB.dat"));
        QVERIFY(f.log.contains("destroy WordFrame01 [0]"));
        QVERIFY(!f.switcher.active());
        QCOMPARE(f.shell.moduleCode, ModuleCode::None);
    }

    void aModuleThatFailsToStartStaysOpenWithoutItsMenus() {
        Fixture f;
        QSignalSpy started(&f.switcher, &ModuleSwitcher::moduleStarted);
        f.site.prepare = [](FakeModule& m) { m.onStart = [] { throw data::DbError("no such table"); }; };
        // A failed start does not undo the opening: open() returns true, the module stays active
        // and the code becomes VoiceRepeat. Only the moduleStarted signal is held back.
        QVERIFY(f.switcher.open(ModuleCode::VoiceRepeat));
        QCOMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(started.size(), 0);  // no course menus for a module that did not start
        QVERIFY(f.switcher.active());
        QCOMPARE(f.shell.moduleCode, ModuleCode::VoiceRepeat);
        // The learner can leave it as any other.
        f.switcher.close();
        QVERIFY(f.site.alive.empty());
    }

    void aModuleThatLeavesWhileStartingGetsNoCode() {
        Fixture f;
        // The module closes the switcher from inside its own StartModule. When open() carries on,
        // there is no active module any more, so it must leave the code at None instead of setting
        // WordFirst.
        f.site.prepare = [&](FakeModule& m) { m.onStart = [&] { f.switcher.close(); }; };
        f.switcher.open(ModuleCode::WordFirst);
        QVERIFY(!f.switcher.active());
        QCOMPARE(f.shell.moduleCode, ModuleCode::None);
    }

    void f12AsksForTheFirstPageAndOtherKeysGoToTheModule_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("moduleOpen");
        // What keyPressed has to return: true for F12 with or without a module, otherwise the
        // module's own answer, and false when there is no module to ask.
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("firstPage");
        QTest::addColumn<bool>("forwarded");
        QTest::newRow("F12 with a module") << int(Qt::Key_F12) << true << true << true << false;
        QTest::newRow("F12 on the first page") << int(Qt::Key_F12) << false << true << true << false;
        QTest::newRow("a key the module uses") << int(Qt::Key_Left) << true << true << false << true;
        QTest::newRow("a key the module ignores") << int(Qt::Key_A) << true << false << false << true;
        QTest::newRow("a key on the first page") << int(Qt::Key_Left) << false << false << false << false;
    }
    void f12AsksForTheFirstPageAndOtherKeysGoToTheModule() {
        QFETCH(int, key);
        QFETCH(bool, moduleOpen);
        QFETCH(bool, used);
        QFETCH(bool, firstPage);
        QFETCH(bool, forwarded);
        Fixture f;
        QSignalSpy requested(&f.switcher, &ModuleSwitcher::firstPageRequested);
        // F12 is in the list on purpose: the module would use it if it got it, so an empty key
        // record proves that the switcher takes F12 first.
        f.site.prepare = [](FakeModule& m) { m.usedKeys = {Qt::Key_Left, Qt::Key_F12}; };
        if (moduleOpen) f.switcher.open(ModuleCode::WordFirst);
        QCOMPARE(f.switcher.keyPressed(key), used);
        QCOMPARE(requested.size(), firstPage ? 1 : 0);
        // active() may only be followed when a module is open, so the rows for the first page skip
        // this check.
        if (moduleOpen) QCOMPARE(f.active()->keys, forwarded ? QList<int>{key} : QList<int>{});
        // The key alone closes nothing: the window closes the module when its delay runs out.
        QCOMPARE(bool(f.switcher.active()), moduleOpen);
    }

    void learningTimeCountsFromTheLastRestart_data() {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<quint32>("elapsed");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing yet") << 5000u << 999u << "时间［00:00:00］";
        QTest::newRow("an hour and a bit") << 5000u << 3723000u << "时间［01:02:03］";
        QTest::newRow("past a hundred hours") << 0u << 360000000u << "时间［100:00:00］";
        // The tick count wraps after 49.7 days; the difference stays right.
        QTest::newRow("across the wrap") << 0xFFFFF000u << 65000u << "时间［00:01:05］";
    }
    void learningTimeCountsFromTheLastRestart() {
        QFETCH(quint32, start);
        QFETCH(quint32, elapsed);
        QFETCH(QString, text);
        Fixture f;
        // Seven seconds pass before the restart and must not show in the text: the first row would
        // otherwise read 7 seconds instead of 0. For small starts the unsigned subtraction wraps,
        // 5000 - 7000 giving 4294965296.
        f.clock.set(start - 7000);
        f.clock.advance(7000);
        f.switcher.restartLearningTime();
        f.clock.advance(elapsed);
        QCOMPARE(f.switcher.learningTimeText(), text);
        // Opening and leaving modules does not touch it; a restart does.
        f.switcher.open(ModuleCode::WordFirst);
        f.switcher.close();
        QCOMPARE(f.switcher.learningTimeText(), text);
        f.switcher.restartLearningTime();
        // The fake clock has not moved since the restart, so the value is exactly 0 and not merely
        // small.
        QCOMPARE(f.switcher.learningTimeMs(), qint64(0));
    }

    void theMiniWindowLendsTheCodeAndGivesItBack() {
        Fixture f;
        f.switcher.miniWindowShown();
        QCOMPARE(f.shell.moduleCode, ModuleCode::MiniWord);
        f.switcher.miniWindowClosed();
        QCOMPARE(f.shell.moduleCode, ModuleCode::None);

        // Now with a module behind the mini window: closing the window has to bring back that
        // module's code, where the first half of the test, with nothing open, went back to None.
        f.switcher.open(ModuleCode::WordReview);
        f.switcher.miniWindowShown();
        QCOMPARE(f.shell.moduleCode, ModuleCode::MiniWord);
        QVERIFY(f.switcher.active());  // the module behind stays open, unleft
        QVERIFY(f.log.filter("leave").isEmpty());
        f.switcher.miniWindowClosed();
        QCOMPARE(f.shell.moduleCode, ModuleCode::WordReview);
    }
};

// The guiless main makes a core application without a window system, which is enough here because
// the dialogs are scripted. The moc include below is needed since the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TestModuleSwitcher)
#include "tst_module_switcher.moc"
