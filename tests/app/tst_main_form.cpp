/*
 * Drives the main window through its buttons, keys, slots and named timers, then checks what it
 * leaves in the settings, the shared shell state and the recorded desktop and dialog calls. Tests
 * that need a window build their own fixture, write the stored settings they depend on, and then
 * make and show the window, so no settings pass from one test to the next. A timer is checked for
 * being armed and for its interval, then its slot is called directly instead of waiting. Dialog
 * answers are queued before the action that asks, because the question comes up inside that call.
 * Two small helper types take the place of a real module and of a real full-screen item source.
 */
#include <QAccessible>
#include <QCloseEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "app/bar_frame.h"
#include "app/feedback_mail.h"
#include "app/full_screen_form.h"
#include "app/full_screen_source.h"
#include "app/glyph_icon.h"
#include "app/module_frame.h"
#include "app/navigation_bar.h"
#include "app/system_set_form.h"
#include "data/database_registry.h"
#include "media/sound_play.h"
#include "media/virtual_audio_device.h"
#include "platform/color_scheme.h"
#include "shell_fixture.h"
#include "sound_shell_fixture.h"
#include "user_library_file.h"

using namespace qv;
using qv::test::ShellFixture;

namespace {
// A module that records the keys the main window forwards to it, using those `used` lists.
class KeyTargetFrame : public ModuleFrame {
public:
    // The line edit is a child of the frame, so it goes away with it. It gives the key test an
    // inner widget that can hold the focus and show whether a key got through to it as text.
    explicit KeyTargetFrame(QWidget* parent) : ModuleFrame(parent) { edit = new QLineEdit(this); }
    // The key is recorded before the answer is looked up, so a declined key still shows in `keys`.
    // The return value decides whether the focused widget gets the key as well: true keeps it from
    // the line edit.
    bool forwardedKey(int key) override {
        keys << key;
        return used.contains(key);
    }
    QLineEdit* edit;
    QList<int> keys;
    // Empty until a test fills it, so a fresh frame declines each key it is offered.
    QList<int> used;
};

// The module table takes a plain function, which cannot capture anything, so the frame it makes is
// handed to the test through this variable. Each opening overwrites it, and it is valid only while
// that frame is open.
KeyTargetFrame* lastKeyTarget = nullptr;
ModuleFrame* makeKeyTarget(AppServices&, QWidget* parent) {
    return lastKeyTarget = new KeyTargetFrame(parent);
}
// A table with a single row that maps WordFirst to the recording frame. Tests that pass it to the
// main window can open a module without the real word module and its data. The table is looked up
// by code, so these tests must open WordFirst.
constexpr ModuleInfo kKeyTargetModules[] = {
    {ModuleCode::WordFirst, "WordFrame01", "单词初记", 1, "BarButton1", NoMenus, false, &makeKeyTarget}};
}  // namespace

namespace {

// A module's item for the full-screen window.
class OneItemSource : public FullScreenSource {
public:
    // Changed by the test while the full-screen window is showing, to see whether the window reads
    // the item again.
    QString word = QStringLiteral("apple");
    // Builds a new item from the current `word` at each call. A change to `word` therefore shows
    // only after the window asks again, which itemChanged() prompts it to do.
    Item fullScreenItem() const override {
        return {QStringLiteral("Lesson 1"), word, QStringLiteral("苹果"), 1, 1};
    }
    // Stepping, speaking and auto play do nothing and autoPlaying() stays false: the test that
    // uses this source looks only at the displayed word and at which window shows it.
    void stepBack() override {}
    void stepForward() override {}
    void speakItem() override {}
    bool autoPlaying() const override { return false; }
    void startAutoPlay() override {}
    void stopAutoPlay() override {}
};

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. flushDeletes() stands outside the slots so that it is not run as a test.
// It delivers pending deleteLater() requests at once, which would otherwise wait for an event
// loop, so a test can check that a closed frame is really gone.
class TestMainForm : public QObject {
    Q_OBJECT

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

private slots:
    void emptySettingsStartAsDocumented() {
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        QCOMPARE(w->windowTitle(), QString("Quorvel v8.0"));
        QVERIFY(!w->isMaximized());
        // With no FirstPageTS stored the hint is off. It takes a positive stored count to allow
        // it, as the counter rows below show.
        QCOMPARE(w->firstPageHintAllowed(), false);
        QCOMPARE(f.shell.hintCounter, 0);
        QCOMPARE(f.desktop.helpTopics, QStringList{"Main.htm"});
        // The default passed here is 1, so a result of 0 can only come from a value the window
        // wrote.
        QCOMPARE(f.settings.readInteger("SystemSet", "FirstRun", 1), 0);
        QCOMPARE(w->findChild<QLabel*>("TitleLab")->text(), QString("Q u o r v e l"));
        QCOMPARE(w->findChild<QLabel*>("StatusPanel0")->text(), QString("欢迎使用Quorvel学习软件"));
        // Showing again (after the mini window) does not open the help a second time.
        w->hide();
        w->show();
        QCOMPARE(f.desktop.helpTopics.size(), 1);
        QVERIFY(!f.settings.hasKey("SystemSet", "Hint_TS"));
        QVERIFY(!f.settings.hasKey("SystemSet", "FirstPageTS"));
    }

    void countersAreWrittenBackDecreased_data() {
        QTest::addColumn<int>("firstPageTs");
        QTest::addColumn<int>("hintTs");
        QTest::addColumn<bool>("hintAllowed");
        QTest::addColumn<int>("firstPageTsAfter");
        QTest::addColumn<int>("hintCounter");
        QTest::addColumn<int>("hintTsAfter");
        // In this row FirstPageTS is 2, so the hint is allowed and 1 is written back. Hint_TS is
        // 1, so the shell keeps 1 for this run and 0 is stored for the next. The shell gets the
        // value from before the decrease, the settings the one after it.
        QTest::newRow("2 and 1") << 2 << 1 << true << 1 << 1 << 0;
        QTest::newRow("1 and 3") << 1 << 3 << true << 0 << 3 << 2;
        // A count that has reached 0 stays there. It must not go on to -1, which is also the
        // default the test reads with to notice a missing key.
        QTest::newRow("0 stays 0") << 0 << 0 << false << 0 << 0 << 0;
    }
    void countersAreWrittenBackDecreased() {
        QFETCH(int, firstPageTs);
        QFETCH(int, hintTs);
        ShellFixture f;
        f.settings.writeInteger("SystemSet", "FirstPageTS", firstPageTs);
        f.settings.writeInteger("SystemSet", "Hint_TS", hintTs);
        // Marks the first run as over, so showing the window does not open the help page. The last
        // check of this test relies on it.
        f.settings.writeBool("SystemSet", "FirstRun", false);
        auto w = f.makeMainForm();
        w->show();
        QTEST(w->firstPageHintAllowed(), "hintAllowed");
        QTEST(f.settings.readInteger("SystemSet", "FirstPageTS", -1), "firstPageTsAfter");
        QTEST(f.shell.hintCounter, "hintCounter");
        QTEST(f.settings.readInteger("SystemSet", "Hint_TS", -1), "hintTsAfter");
        QVERIFY(f.desktop.helpTopics.isEmpty());
    }

    void firstPageHintShowsOnceASecondAfterTheFirstModule() {
        ShellFixture f;
        // A count of 2 leaves 1 stored after this start, so the hint is still due in a later run.
        // That makes the final check meaningful: within one window it shows once, whatever count
        // is left.
        f.settings.writeInteger("SystemSet", "FirstPageTS", 2);
        auto w = f.makeMainForm();
        w->show();
        // Modules whose opening asks nothing, so the balloon is the only call.
        w->OpenModule(ModuleCode::Letters);
        QTimer* t = w->timer("FirstPageTS_Timer");
        QVERIFY(t->isActive());
        QCOMPARE(t->interval(), 1000);
        // Calling the slot stands for the second running out. The slot also stops the timer, so
        // the balloon does not come back every second.
        w->FirstPageTS_TimerTimer();
        QVERIFY(!t->isActive());
        QCOMPARE(f.dialogs.calls().size(), 1);
        QCOMPARE(f.dialogs.calls()[0].text, QString("点击这里或按F12键，返回到首页（导航页面）！"));
        QCOMPARE(f.dialogs.calls()[0].caption, QString("提示："));
        w->OpenModule(ModuleCode::ReadTranslation);
        // The slot is run again after a second module has opened, and the call count must stay at
        // 1. The window therefore has to remember that the hint was shown, not just rely on the
        // timer being stopped.
        w->FirstPageTS_TimerTimer();
        QCOMPARE(f.dialogs.calls().size(), 1);
    }

    void everyModuleCodeOpensItsFrame_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("frameName");
        // The position in this list is the module code. Positions 0 and 6 are empty because those
        // codes have no frame name to check, and the loop below leaves both out. A new entry must
        // keep its place in line with its code.
        const char* names[] = {"",
                               "VoiceFrame1",
                               "VoiceFrame2",
                               "VoiceFrame3",
                               "WordFrame01",
                               "WordFrame02",
                               "",
                               "TextFrame01",
                               "VoiceRepeatFrame",
                               "VoiceOutFrame",
                               "ReadTranFrame",
                               "GrammarFrame",
                               "GameFrame1",
                               "GameFrame2",
                               "UserWordFrame",
                               "UserSentenceFrame"};
        for (int code = 1; code <= 15; ++code)
            if (code != 6) QTest::newRow(names[code]) << code << QString(names[code]);
    }
    void everyModuleCodeOpensItsFrame() {
        QFETCH(int, code);
        QFETCH(QString, frameName);
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        w->OpenModule(ModuleCode(code));
        QVERIFY(w->activeFrame());
        QCOMPARE(w->activeFrame()->frameName(), frameName);
        QCOMPARE(int(f.shell.moduleCode), code);
        QVERIFY(w->firstPage()->isHidden());
        QVERIFY(w->activeFrame()->isVisible());
        // A QPointer turns null when its object is destroyed. Together with flushDeletes() it
        // shows that closing a module deletes the frame and does not merely hide it.
        QPointer<ModuleFrame> frame = w->activeFrame();
        w->CloseModuleFrame();
        flushDeletes();
        QCOMPARE(f.shell.moduleCode, ModuleCode::None);
        QVERIFY(!frame);
    }

    // A module that plays or records gets the sound devices opening (on their worker) once its frame
    // has painted, so neither its first showing nor its first sound waits for them; the others leave
    // them closed.
    void soundModulesPrepareTheDevicesAsTheyOpen_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("sounds");
        // Only the silent modules are listed; the rows come from the standard module table. A
        // module added to that table is therefore expected to prepare the devices unless its code
        // is put in this list.
        const QList<int> silent = {int(ModuleCode::PronunciationBook), int(ModuleCode::Grammar),
                                   int(ModuleCode::UserWords), int(ModuleCode::UserSentences)};
        for (const ModuleInfo& m : StandardModules().all())
            QTest::newRow(m.caption) << int(m.code) << !silent.contains(int(m.code));
    }
    void soundModulesPrepareTheDevicesAsTheyOpen() {
        QFETCH(int, code);
        QFETCH(bool, sounds);
        test::SoundShellFixture f;
        auto w = f.makeMainForm();
        // The mini word module shows this widget instead of a frame in the work area, so the
        // window needs one before that row's button is clicked.
        QWidget mini;
        w->setMiniForm(&mini);
        w->show();
        QCOMPARE(f.device.preparations(), 0);
        const ModuleInfo* info = StandardModules().find(ModuleCode(code));
        // The module is opened through its navigation group and button, as a user would do it,
        // with both taken from the module's own table entry.
        w->navigationBar()->openGroup(info->navGroup);
        w->currentBarFrame()->button(info->navButton)->click();
        QCOMPARE(int(f.shell.moduleCode), code);
        // Still 0 right after the click: the devices must not be asked for while the module is
        // opening, only after it has painted.
        QCOMPARE(f.device.preparations(), 0);
        QWidget* shown = code == int(ModuleCode::MiniWord) ? &mini : w.get();
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // repaint() paints at once, and sendPostedEvents() then runs what the paint has queued.
        // The count is settled by the time it is compared, without waiting for the event loop to
        // come round.
        shown->repaint();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.device.preparations(), sounds ? 1 : 0);
        // Later paints ask nothing more.
        shown->repaint();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(f.device.preparations(), sounds ? 1 : 0);
    }

    void openingAnotherModuleClosesTheActiveOne() {
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        w->OpenModule(ModuleCode(12));
        QPointer<ModuleFrame> first = w->activeFrame();
        w->OpenModule(ModuleCode(13));
        // Without this, a closed frame still waiting for its deletion could be found among the
        // children of the work area and make the count 2.
        flushDeletes();
        QVERIFY(!first);
        QCOMPARE(w->workArea()->findChildren<ModuleFrame*>().size(), 1);
        QCOMPARE(w->activeFrame()->frameName(), QString("GameFrame2"));
    }

    void placementOfTheSoundModules_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QRect>("geometry");
        // A work area only 814 wide is too narrow for centring even at a height of 700, so the
        // frame fills it with a margin of 5 on each side: 814 - 10 = 804 and 700 - 10 = 690.
        QTest::newRow("letters 814x700 margins") << 2 << QSize(814, 700) << QRect(5, 5, 804, 690);
        // The smallest area of these rows that centres the fixed 804x626 frame. The free space is
        // 11 each way, and half of it, 5.5, is rounded up to 6.
        QTest::newRow("letters 815x637 centred") << 2 << QSize(815, 637) << QRect(6, 6, 804, 626);
        // One pixel lower than the row before, and the margins apply again: 815 - 10 = 805 wide
        // and 636 - 10 = 626 high. Both width and height must be large enough before the frame is
        // centred.
        QTest::newRow("symbols 815x636 margins") << 3 << QSize(815, 636) << QRect(5, 5, 805, 626);
        // Well above the limits the frame keeps its size and only moves: (900 - 804) / 2 = 48 and
        // (700 - 626) / 2 = 37.
        QTest::newRow("symbols 900x700 centred") << 3 << QSize(900, 700) << QRect(48, 37, 804, 626);
        QTest::newRow("other module margins") << 4 << QSize(900, 700) << QRect(5, 5, 890, 690);
    }
    void placementOfTheSoundModules() {
        QFETCH(int, code);
        QFETCH(QSize, area);
        QFETCH(QRect, geometry);
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        w->OpenModule(ModuleCode(code));
        w->workArea()->resize(area);  // the rule runs again on every resize of the work area
        QCOMPARE(w->activeFrame()->geometry(), geometry);
    }

    void f12WithNoModuleKeepsFirstPageAndReleasesBarButton() {
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        w->navigationBar()->openGroup(3);
        QToolButton* b = w->currentBarFrame()->button("BarButton1");
        b->setChecked(true);
        QTest::keyClick(w.get(), Qt::Key_F12);
        // F12 does not go back by itself. It arms this timer, and the return to the first page and
        // the release of the bar button are checked after its slot has run. The slot also stops
        // the timer, so one key press gives one return.
        QTimer* t1 = w->timer("Timer1");
        QVERIFY(t1->isActive());
        QCOMPARE(t1->interval(), 200);
        w->Timer1Timer();
        QVERIFY(!t1->isActive());
        QVERIFY(w->firstPage()->isVisible());
        QVERIFY(!b->isChecked());
        QVERIFY(!w->activeFrame());
    }

    void f12ClosesTheActiveModule_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("code");
        QTest::newRow("朗读句子") << 1 << "BarButton4" << int(ModuleCode::SentenceReading);
        // The settings button of this group stands outside its button group.
        QTest::newRow("用户单词") << 4 << "BarButton3" << int(ModuleCode::UserWords);
        QTest::newRow("用户句子") << 4 << "BarButton4" << int(ModuleCode::UserSentences);
    }
    void f12ClosesTheActiveModule() {
        QFETCH(int, group);
        QFETCH(QString, button);
        QFETCH(int, code);
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        w->navigationBar()->openGroup(group);
        w->currentBarFrame()->button(button)->click();
        QCOMPARE(f.shell.moduleCode, ModuleCode(code));
        QVERIFY(w->currentBarFrame()->button(button)->isChecked());
        // The key goes to the module's frame and not to the main window, so this also checks that
        // F12 is caught while the keyboard is inside a module.
        QTest::keyClick(w->activeFrame(), Qt::Key_F12);
        w->Timer1Timer();
        QVERIFY(!w->activeFrame());
        QCOMPARE(f.shell.moduleCode, ModuleCode::None);
        QVERIFY(w->firstPage()->isVisible());
        QVERIFY(!w->currentBarFrame()->button(button)->isChecked());
    }

    // A groupOpenBefore of -1 opens no group beforehand. The three review rows cover the starting
    // points that matter: no group opened by the test, the wanted group already open, and another
    // group open that has to give way.
    void firstPageButtonsOpenTheirGroupAndModule_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("groupOpenBefore");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("barButton");
        QTest::addColumn<int>("code");
        QTest::newRow("review, nothing open") << "Main_SpeedButton_01" << -1 << 1 << "BarButton2" << 5;
        QTest::newRow("review, group 1 open") << "Main_SpeedButton_01" << 1 << 1 << "BarButton2" << 5;
        QTest::newRow("review, group 2 open") << "Main_SpeedButton_01" << 2 << 1 << "BarButton2" << 5;
        QTest::newRow("first memorization") << "Main_SpeedButton_02" << -1 << 1 << "BarButton1" << 4;
        QTest::newRow("sentences") << "Main_SpeedButton_04" << 0 << 1 << "BarButton4" << 7;
        QTest::newRow("voice repeat") << "Main_SpeedButton_05" << 1 << 2 << "BarButton1" << 8;
    }
    void firstPageButtonsOpenTheirGroupAndModule() {
        QFETCH(QString, button);
        QFETCH(int, groupOpenBefore);
        QFETCH(int, group);
        QFETCH(QString, barButton);
        QFETCH(int, code);
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        if (groupOpenBefore >= 0) w->navigationBar()->openGroup(groupOpenBefore);
        // Remembers the bar shown before the click. If the open group were built again, the old
        // bar would be replaced and the comparison below would fail; a click for the group already
        // open must leave its bar alone.
        QPointer<BarFrame> before = w->currentBarFrame();
        w->findChild<QToolButton*>(button)->click();
        QCOMPARE(w->navigationBar()->openGroupIndex(), group);
        if (groupOpenBefore == group) QCOMPARE(w->currentBarFrame(), before.data());  // not reopened
        QVERIFY(w->timer("ButtonClickTimer")->isActive());
        QCOMPARE(w->timer("ButtonClickTimer")->interval(), 100);
        QCOMPARE(f.shell.moduleCode, ModuleCode::None);  // nothing happens before the timer fires
        // The click opens the group at once but leaves the module to this timer. Running the slot
        // opens the module that belongs to the stored choice and ticks its bar button.
        w->ButtonClickTimerTimer();
        QVERIFY(!w->timer("ButtonClickTimer")->isActive());
        QCOMPARE(int(f.shell.moduleCode), code);
        QVERIFY(w->currentBarFrame()->button(barButton)->isChecked());
    }

    void groupTitleClickClearsPendingChoice() {
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        w->findChild<QToolButton*>("Main_SpeedButton_02")->click();
        QCOMPARE(w->pendingChoice(), 1);
        w->navigationBar()->titleButton(3)->click();
        // 0 means that no choice is waiting. Clicking a group title drops the earlier choice, so a
        // timer tick that arrives afterwards opens nothing over the group the user has just
        // picked.
        QCOMPARE(w->pendingChoice(), 0);
        w->ButtonClickTimerTimer();
        QCOMPARE(f.shell.moduleCode, ModuleCode::None);
    }

    void openingGroup4ClosesTheActiveModule() {
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        w->OpenModule(ModuleCode(9));
        w->navigationBar()->titleButton(4)->click();
        QVERIFY(!w->activeFrame());
        QVERIFY(w->firstPage()->isVisible());
        QCOMPARE(w->openGroupIndex(), 4);
        // In group 4 this button opens the settings dialog and not a module. It must not be
        // checkable, or it would stay pressed as if a module were open.
        QVERIFY(!w->findChild<QToolButton*>("BarButton1")->isCheckable());
    }

    void hiddenButtonsStayHidden() {
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        // The grammar book has its button; the typing game, which is not built, has none.
        w->navigationBar()->openGroup(2);
        QVERIFY(!w->currentBarFrame()->button("BarButton4")->isHidden());
        QCOMPARE(w->currentBarFrame()->button("BarButton4")->text(), QString("语法学习"));
        w->navigationBar()->openGroup(3);
        // button() still finds the typing game's button, so code that asks for it by name does not
        // get null; the button is just hidden.
        QVERIFY(w->currentBarFrame()->button("BarButton3")->isHidden());
        QCOMPARE(w->navigationBar()->groupTitle(0), QString("英语发音"));
    }

    void learningTimeFollowsTheClock() {
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        QVERIFY(w->timer("Timer_JS")->isActive());
        // 3723000 ms are 3723 s, that is 3600 + 120 + 3, shown as 01:02:03. The clock belongs to
        // the fixture, so the test moves it forward without waiting.
        f.clock.advance(3723000);
        w->Timer_JSTimer();
        QCOMPARE(w->findChild<QLabel*>("StatusPanel2")->text(), QString("时间［01:02:03］"));
        // Showing the window again (back from the mini window) goes on counting.
        w->hide();
        // The minute passes while the window is hidden and must still count. Starting again at the
        // second showing would give 00:00:00 instead of 01:03:03.
        f.clock.advance(60000);
        w->show();
        w->Timer_JSTimer();
        QCOMPARE(w->findChild<QLabel*>("StatusPanel2")->text(), QString("时间［01:03:03］"));
    }

    void theSpeechRateIsReloadedAtEveryShowingAndOpening() {
        ShellFixture f;
        f.settings.writeInteger("SystemSet", "Tempo", 12);
        auto w = f.makeMainForm();
        w->show();
        QCOMPARE(f.shell.speechRate, 12);
        // A slider moved in a module, and the settings dialog's value changed meanwhile.
        f.shell.speechRate = -30;
        // The stored value wins over the one in the shared shell state: opening the module must
        // replace -30 with -8. A module therefore cannot count on a rate set in the shell before
        // it opened.
        f.settings.writeInteger("SystemSet", "Tempo", -8);
        w->OpenModule(ModuleCode::Letters);
        QCOMPARE(f.shell.speechRate, -8);
    }

    void schemeButtonsWriteSkinColor() {
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        w->findChild<QToolButton*>("SkinButton3")->click();
        QCOMPARE(f.settings.readInteger("SystemSet", "SkinColor", -1), 3);
        // The navigation buttons' sheet is the window's own: hidden windows are not restyled.
        QVERIFY(w->styleSheet().contains(ColorScheme::byIndex(3).borderColor().name()));
        QVERIFY(qApp->styleSheet().isEmpty());
        // Taken while scheme 3 is in force. Index 9 must leave this colour alone, and index 0 must
        // change it, which shows that the comparison can fail at all. The palette belongs to the
        // whole application, unlike the style sheet checked above.
        const QColor window = qApp->palette().color(QPalette::Window);
        w->ChangeSkinColor(9);  // out of range: nothing changes
        QCOMPARE(qApp->palette().color(QPalette::Window), window);
        w->ChangeSkinColor(0);
        QVERIFY(qApp->palette().color(QPalette::Window) != window);
    }

    void exitDeclinedKeepsEverythingRunning() {
        ShellFixture f;
        f.dialogs.setStrict(true);
        auto w = f.makeMainForm();
        w->show();
        w->OpenModule(ModuleCode(10));
        f.dialogs.answerMessage(MsgButton::No);
        // close() returns false when the window refuses its close event. The checks after it make
        // sure that nothing was shut down before the user answered: the module is open and the
        // learning clock runs.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(f.shell.moduleCode, ModuleCode::ReadTranslation);
        QVERIFY(w->timer("Timer_JS")->isActive());
        const auto msgs = f.dialogs.messages();
        QCOMPARE(msgs.size(), 1);
        QCOMPARE(msgs[0].text, QString("确认要退出『Quorvel』吗？"));
        QCOMPARE(msgs[0].caption, QString("提示"));
        QCOMPARE(msgs[0].icon, MsgIcon::Question);
        QCOMPARE(msgs[0].buttons, MsgButton::Yes | MsgButton::No);
        QVERIFY(f.desktop.urls.isEmpty());
        QCOMPARE(f.settings.readInteger("SystemSet", "MyFormState", -1), 0);  // written before asking
    }

    void exitAcceptedClosesModuleAndOpensNothing() {
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        w->OpenModule(ModuleCode(12));
        f.dialogs.answerMessage(MsgButton::Yes);
        // With Yes the module is closed and the learning clock stopped by the time close()
        // returns, so these checks need no event loop.
        QVERIFY(w->close());
        QCOMPARE(f.shell.moduleCode, ModuleCode::None);
        QVERIFY(!w->activeFrame());
        QVERIFY(!w->timer("Timer_JS")->isActive());
        // Leaving the program does not open the home page unasked.
        QVERIFY(f.desktop.urls.isEmpty());
    }

    void maximisedStateIsRestoredAndWritten() {
        ShellFixture f;
        f.settings.writeInteger("SystemSet", "MyFormState", 1);
        auto w = f.makeMainForm();
        w->show();
        QVERIFY(w->windowState() & Qt::WindowMaximized);
        // Hiding is enough to write the state. The mini window also hides the main window, so the
        // value cannot wait for the program to end.
        w->hide();
        QCOMPARE(f.settings.readInteger("SystemSet", "MyFormState", -1), 1);
    }

    void drawnIconsAreSharpOnHighDensityScreens() {
        // A 200 % screen asks for twice the pixels; a tile drawn once at 100 % would come back small
        // and be stretched on screen.
        const QIcon icon = GlyphIcon(QStringLiteral("记"), QColor(0x2E, 0x8B, 0x57), 40);
        for (const qreal scale : {1.0, 1.5, 2.0, 3.0}) {
            // At a scale of 1.5 the pixmap must be 60x60 pixels with a device pixel ratio of 1.5,
            // so it still covers 40x40 on screen. Checking only the pixel size would miss an icon
            // that shows too large.
            const QPixmap pm = icon.pixmap(QSize(40, 40), scale);
            QCOMPARE(pm.size(), QSize(qRound(40 * scale), qRound(40 * scale)));
            QCOMPARE(pm.devicePixelRatio(), scale);
        }
        // A disabled button shows the style's greyed tile, not the coloured one.
        QVERIFY(icon.pixmap(QSize(40, 40), 1.0, QIcon::Disabled).toImage() !=
                icon.pixmap(QSize(40, 40), 1.0).toImage());
    }

    void sizeAndPlaceAreRememberedAcrossRuns() {
        ShellFixture f;
        QRect left;
        {
            // The inner block destroys the first window before the second is made, as between two
            // runs of the program. Only the settings in the fixture link the two.
            auto w = f.makeMainForm();
            w->show();
            // The size is taken from the minimum plus some room, because a smaller one would be
            // enlarged by Qt. What is kept in `left` is read back from the window, not assumed.
            w->setGeometry(QRect(QPoint(37, 41), w->minimumSize() + QSize(90, 60)));
            left = w->geometry();
            f.dialogs.answerMessage(MsgButton::Yes);
            QVERIFY(w->close());
        }
        QVERIFY(!f.settings.readString("SystemSet", "MyFormGeometry", QString()).isEmpty());
        auto again = f.makeMainForm();
        again->show();
        QCOMPARE(again->geometry(), left);

        // A damaged value leaves the design size, centred, as on a first run.
        f.settings.writeString("SystemSet", "MyFormGeometry", QString());
        // This window and the one below are never shown, so a stored geometry has to be applied or
        // rejected while the window is being built, not at its first showing.
        const QRect design = f.makeMainForm()->geometry();
        QVERIFY(design != left);
        f.settings.writeString("SystemSet", "MyFormGeometry", "not a geometry");
        QCOMPARE(f.makeMainForm()->geometry(), design);
    }

    void miniWindowHidesAndRestoresTheMainWindow() {
        ShellFixture f;
        auto w = f.makeMainForm();
        // A plain QWidget knows nothing of the main window. Showing it, placing it at the top edge
        // and noticing that it was closed are therefore up to the main window.
        QWidget mini;
        w->setMiniForm(&mini);
        w->show();
        w->OpenModule(ModuleCode(4));
        w->navigationBar()->openGroup(1);
        w->currentBarFrame()->button("BarButton3")->click();
        QCOMPARE(f.shell.moduleCode, ModuleCode::MiniWord);
        QVERIFY(mini.isVisible());
        QVERIFY(!w->isVisible());
        QCOMPARE(mini.y(), 0);
        QVERIFY(w->activeFrame());  // the module behind stays open
        // Closing the mini window is what brings the main window back; nothing else is called
        // here. The shared module code has to return from MiniWord to the module that stayed open
        // behind it.
        mini.close();
        QVERIFY(w->isVisible());
        // The module behind is the active one again, clip ends included, and its button shows it.
        QCOMPARE(f.shell.moduleCode, ModuleCode::WordFirst);
        QVERIFY(w->currentBarFrame()->button("BarButton1")->isChecked());
        QVERIFY(!w->currentBarFrame()->button("BarButton3")->isChecked());
        QCOMPARE(w->workArea()->findChildren<ModuleFrame*>().size(), 1);
    }

    // `forwarded` is what the module must have recorded, `used` whether it claims the key, and
    // `typed` what ends up in its line edit. Enter leaves the edit empty even when declined,
    // because a line edit inserts no text for it. In the F12 row the module would claim the key,
    // yet nothing may reach it.
    void keysAreForwardedToTheActiveModule_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QList<int>>("forwarded");
        QTest::addColumn<bool>("used");
        QTest::addColumn<QString>("typed");
        QTest::newRow("enter") << int(Qt::Key_Return) << QList<int>{Qt::Key_Return} << false << "";
        QTest::newRow("space the module uses")
            << int(Qt::Key_Space) << QList<int>{Qt::Key_Space} << true << "";
        QTest::newRow("space it leaves") << int(Qt::Key_Space) << QList<int>{Qt::Key_Space} << false << " ";
        QTest::newRow("left") << int(Qt::Key_Left) << QList<int>{Qt::Key_Left} << true << "";
        QTest::newRow("a letter the module uses") << int(Qt::Key_A) << QList<int>{Qt::Key_A} << true << "";
        QTest::newRow("a letter it leaves") << int(Qt::Key_A) << QList<int>{Qt::Key_A} << false << "a";
        // F12 belongs to the main window: it arms the return to the first page.
        QTest::newRow("F12") << int(Qt::Key_F12) << QList<int>{} << true << "";
    }
    void keysAreForwardedToTheActiveModule() {
        QFETCH(int, key);
        QFETCH(QList<int>, forwarded);
        QFETCH(bool, used);
        QFETCH(QString, typed);
        ShellFixture f;
        // Declared before the window so that the table is destroyed after it.
        const ModuleTable modules{kKeyTargetModules};
        TMainForm w(f.services, modules);
        w.show();
        w.OpenModule(ModuleCode::WordFirst);
        KeyTargetFrame* frame = lastKeyTarget;
        QCOMPARE(w.activeFrame(), frame);
        // Can only be set now, since the frame does not exist until the module has been opened.
        if (used) frame->used = {key};
        // A widget becomes the application's focus widget only in the active window, so without
        // this the focus check below would fail.
        QApplication::setActiveWindow(&w);
        frame->edit->setFocus();
        QCOMPARE(QApplication::focusWidget(), frame->edit);
        // Each key reaches the module once, whichever of its widgets has the focus; a key the
        // module used does not reach the focused widget too.
        QTest::keyClick(frame->edit, Qt::Key(key));
        QCOMPARE(frame->keys, forwarded);
        QCOMPARE(frame->edit->text(), typed);
        QCOMPARE(w.timer("Timer1")->isActive(), key == Qt::Key_F12);
    }

    void navigationButtonsOpenTheirModuleHoweverTheyArePressed_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("space key") << "space";
        QTest::newRow("accessibility toggle") << "toggle";
    }
    // click() changes the checked state and also emits clicked(), while a toggle changes the
    // checked state without clicked(). Opening a module from clicked() alone would leave out users
    // of assistive technology, and reacting to both separately could open it twice.
    void navigationButtonsOpenTheirModuleHoweverTheyArePressed() {
        QFETCH(QString, how);
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        w->navigationBar()->openGroup(3);
        QToolButton* b = w->currentBarFrame()->button("BarButton2");
        QVERIFY(!b->accessibleName().isEmpty() || !b->text().isEmpty());
        if (how == "click") {
            b->click();
        } else if (how == "space") {
            QApplication::setActiveWindow(w.get());
            b->setFocus();
            QTest::keyClick(b, Qt::Key_Space);
        } else {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
            // The button may have no accessible interface or no actions, so both are checked
            // before they are used further down.
            QVERIFY(a && a->actionInterface());
            // What assistive technology offers for a checkable button is to toggle it.
            const QString action = QAccessibleActionInterface::toggleAction();
            QVERIFY(a->actionInterface()->actionNames().contains(action));
            a->actionInterface()->doAction(action);
        }
        QCOMPARE(f.shell.moduleCode, ModuleCode::WordMatching);
        QVERIFY(w->activeFrame());
        // Exactly one frame: a click is not taken for a second opening by its own tick.
        flushDeletes();
        QCOMPARE(w->workArea()->findChildren<ModuleFrame*>().size(), 1);
    }

    void helpGroupButtons() {
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        // The first showing on empty settings has already opened the help page. The list is
        // cleared so that the entry checked below can only come from the help button.
        f.desktop.helpTopics.clear();
        w->navigationBar()->openGroup(5);
        w->currentBarFrame()->button("BarButton1")->click();
        w->currentBarFrame()->button("BarButton3")->click();
        w->currentBarFrame()->button("BarButton4")->click();
        QCOMPARE(f.desktop.helpTopics, QStringList{"Main.htm"});
        QCOMPARE(f.desktop.urls, QStringList{TMainForm::homePage()});
        QCOMPARE(f.desktop.mails.size(), 1);
        const QString body = f.desktop.mailBodies[0];
        // The spaces and Chinese characters in the format are not date letters, so toString()
        // copies them as they are and the whole line of the mail is compared, label included.
        QVERIFY(body.contains(QDate::currentDate().toString("     日    期：yyyy年MM月dd日")));
        QVERIFY(body.contains("     软件名称：Quorvel 8.0 Build 2017.12.12"));
    }

    // On a machine without a browser or mail program each way out says where to go instead.
    void helpGroupButtonsSayWhereToGoWhenNothingOpensThem_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("软件帮助") << "BarButton1"
                                  << "没有找到可以打开帮助页面的浏览器。请在浏览器中打开：\n";
        QTest::newRow("软件主页") << "BarButton3"
                                  << "没有找到可以打开网页的浏览器。软件主页：\n";
        QTest::newRow("用户反馈") << "BarButton4"
                                  << "没有找到可以写邮件的程序。请把您的意见和建议发到：\n";
    }
    void helpGroupButtonsSayWhereToGoWhenNothingOpensThem() {
        QFETCH(QString, button);
        QFETCH(QString, text);
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        // Set only after the window is shown, because the first showing opens the help on its own
        // and should not meet a desktop on which nothing can be opened.
        f.desktop.available = false;
        f.dialogs.setStrict(true);
        f.dialogs.answerMessage(MsgButton::Ok);
        w->navigationBar()->openGroup(5);
        w->currentBarFrame()->button(button)->click();
        QCOMPARE(f.dialogs.messages().size(), 1);
        const auto box = f.dialogs.messages().first();
        // The rows hold only the fixed sentence, since the second part is known at run time: the
        // help path depends on the fixture's folder, and the mail address is asked for with
        // today's date.
        const QString where = button == "BarButton1"   ? QtDesktop::helpPagePath(f.home.folder(), "Main.htm")
                              : button == "BarButton3" ? TMainForm::homePage()
                                                       : FeedbackMail::forDay(QDate::currentDate()).address;
        QCOMPARE(box.text, text + where);
        QCOMPARE(box.caption, QString("提示"));
        QCOMPARE(box.icon, MsgIcon::Information);
        // An empty address would let the text comparison above pass with a message that tells the
        // user nothing.
        QVERIFY(!where.isEmpty());
    }

    // Without a full-screen window of its own the main window makes one at the first full-screen
    // view, shows the module's item in it, and uses the same one for later views.
    void theFullScreenWindowIsMadeAtTheFirstView() {
        ShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        QVERIFY(!w->fullScreenForm());
        OneItemSource source;
        w->showFullScreen(source);
        TFullScreenForm* full = w->fullScreenForm();
        QVERIFY(full);
        QVERIFY(full->isVisible());
        QVERIFY(w->fullScreenShowing());
        QCOMPARE(full->findChild<QLabel*>("LL_DispLabel")->text(), QString("apple"));
        source.word = QStringLiteral("pear");
        // The test emits the signal in place of a module that moves to another item. The window
        // must be connected to the source and fetch the item again, which turns "apple" into
        // "pear".
        emit source.itemChanged();
        QCOMPARE(full->findChild<QLabel*>("LL_DispLabel")->text(), QString("pear"));
        full->hide();
        w->showFullScreen(source);
        QCOMPARE(w->fullScreenForm(), full);
        QVERIFY(full->isVisible());
        full->hide();
    }

    // The settings dialog is made at its first opening, over the work area, and kept for later ones.
    void theSettingsDialogIsMadeAtItsFirstOpening() {
        ShellFixture f;
        media::VirtualAudioDevice device;
        media::SoundPlay sound(device);
        int made = 0;
        auto w = f.makeMainForm();
        // The factory uses the sound player, the fixture and the counter by reference. They are
        // declared before the window, so they outlive both it and the dialog, which is its child.
        // Counting the calls shows that the second opening reuses the first dialog.
        w->setSystemSetForm([&](QWidget* parent) {
            ++made;
            return new TSystemSetForm(sound, f.settings, f.dialogs, f.home.folder(), parent);
        });
        w->resize(1000, 760);
        w->show();
        QCOMPARE(made, 0);
        QVERIFY(!w->findChild<TSystemSetForm*>());
        w->navigationBar()->openGroup(4);
        QList<TSystemSetForm*> shown;
        for (int opening = 1; opening <= 2; ++opening) {
            // Runs inside the dialog's modal loop: note which dialog shows, then close it.
            QTimer::singleShot(0, w.get(), [&] {
                auto* dialog = qobject_cast<TSystemSetForm*>(QApplication::activeModalWidget());
                shown << dialog;
                if (dialog) dialog->reject();
            });
            // click() returns only after the modal dialog has closed. The closing call must be
            // queued before it, or the test would hang here.
            w->currentBarFrame()->button("BarButton1")->click();
            QCOMPARE(made, 1);
        }
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[0]);
        QCOMPARE(shown[1], shown[0]);
        QCOMPARE(shown[0]->parentWidget(), w.get());
        QCOMPARE(w->systemSetForm(), shown[0]);
        // The dialog is a window of its own, so its position is in screen coordinates and the work
        // area has to be mapped to them before the two are compared.
        const QWidget* area = w->workArea();
        QCOMPARE(shown[0]->pos(),
                 TSystemSetForm::centredPosition(QRect(area->mapToGlobal(QPoint(0, 0)), area->size()),
                                                 shown[0]->size()));
    }

    void aboutButtonShowsTheAboutBoxOverTheWorkArea() {
        ShellFixture f;
        auto w = f.makeMainForm();
        // Declared after the main window, so it is destroyed first. The window is only given a
        // pointer to it.
        TAboutForm about(f.services);
        w->setAboutForm(&about);
        w->resize(1000, 760);
        w->show();
        w->navigationBar()->openGroup(5);
        QPoint shownAt;
        bool shownModal = false;
        int interval = 0;
        // Runs inside the about box's modal loop: look at it, then fire its timer instead of waiting.
        QTimer::singleShot(0, &about, [&] {
            shownModal = about.isVisible() && about.isModal();
            shownAt = about.pos();
            // -1 stands for a timer that is not running, so the check for 4000 also fails if the
            // box never started it. The values are taken here because the box is closed again once
            // click() returns.
            interval = about.timer1()->isActive() ? about.timer1()->interval() : -1;
            about.Timer1Timer();
        });
        w->currentBarFrame()->button("BarButton2")->click();
        QVERIFY(shownModal);
        QCOMPARE(interval, 4000);
        QVERIFY(!about.isVisible());
        const QWidget* area = w->workArea();
        const QPoint origin = area->mapToGlobal(QPoint(0, 0));
        // The halves are rounded and not cut off: with 401 pixels to spare the offset is 200.5,
        // which gives 201, where integer division would give 200.
        QCOMPARE(shownAt, QPoint(origin.x() + qRound((area->width() - about.width()) / 2.0),
                                 origin.y() + qRound((area->height() - about.height()) / 2.0)));
    }

    void statusBarBackupAndRestoreCloseTheModuleAndSwapTheLibrary() {
        ShellFixture f;
        // Both library files are made with the fixture's own password, so the session can open
        // whichever of them is in place.
        const QByteArray pw = f.keys.databasePassword();
        const QString library = f.home.path("data/u_Data.dat");
        test::MakeUserLibraryFile(library, pw, "当前单元");
        QDir().mkpath(f.home.path("Backup"));
        const QString other = f.home.path("Backup/other.dat");
        // The two files differ in their unit name, which tells at the end whose data the library
        // holds.
        test::MakeUserLibraryFile(other, pw, "备份单元");
        const ModuleTable modules{kKeyTargetModules};
        TMainForm w(f.services, modules);
        w.show();
        auto* backup = w.findChild<QToolButton*>("Backup_SpeedButton");
        auto* restore = w.findChild<QToolButton*>("Restore_SpeedButton");
        QVERIFY(backup->isEnabled() && restore->isEnabled());
        QCOMPARE(backup->toolTip(), QString("备份用户单词与句子"));
        QCOMPARE(restore->toolTip(), QString("恢复用户单词与句子"));

        // A module is open and the library's connection holds the file.
        w.OpenModule(ModuleCode::WordFirst);
        data::Database& user = f.session.database(data::kUserData);
        // An open connection holds the library file, so backup and restore have to close it before
        // the file is copied or replaced.
        user.open();
        const QString saved = f.home.path("Backup/saved.dat");
        f.dialogs.answerSaveFile(saved);
        backup->click();
        QVERIFY(!w.activeFrame());
        QVERIFY(!user.connected());
        // The copy runs on a worker behind a progress box with a stop button; the box goes
        // before the last message shows.
        auto* progress = w.findChild<QProgressDialog*>("LibraryCopyProgress");
        QVERIFY(progress);
        QCOMPARE(progress->labelText(), QString("正在备份用户单词、句子资料..."));
        // The copy ends on another thread, so the check is repeated while events are processed
        // until the closing message has arrived. A plain comparison here could run before the copy
        // is finished.
        QTRY_COMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(f.dialogs.messages()[0].text, QString("用户单词、句子资料已经备份完"));
        QVERIFY(!progress->isVisible());
        // The backup must match the library byte for byte. It is a copy of the file, not an export
        // of its contents.
        QCOMPARE(test::FileBytes(saved), test::FileBytes(library));

        w.OpenModule(ModuleCode::WordFirst);
        // The module and the connection are opened again so that restoring starts from the same
        // busy state as the backup did.
        user.open();
        // Drops the backup's message, so that the wait for one message below is not met before the
        // restore has finished.
        f.dialogs.clear();
        f.dialogs.answerOpenFile(other);
        restore->click();
        QVERIFY(!w.activeFrame());
        // `progress` was found during the backup, so this check also shows that the same box is
        // used again with a new label.
        QCOMPARE(progress->labelText(), QString("正在恢复用户单词、句子资料..."));
        QTRY_COMPARE(f.dialogs.messages().size(), 1);
        QVERIFY(!progress->isVisible());
        QVERIFY(f.dialogs.messages()[0].text.startsWith("用户单词、句子资料已经恢复完"));
        // The library opened afterwards is the restored one.
        data::Query q(f.session);
        q.setDatabaseName(data::kUserData);
        q.setSqlText("select Unit from TB_cUnit");
        q.open();
        // Only the unit of the chosen file is left and 当前单元 is gone: restoring replaces the
        // library and does not merge the two.
        QCOMPARE(test::column(q, "Unit"), QStringList{"备份单元"});
    }
};

// Makes the application object that widgets need and runs the test class. The moc include below
// has to stay, because the Q_OBJECT class is defined in a source file and its generated code is
// compiled in here.
QTEST_MAIN(TestMainForm)
#include "tst_main_form.moc"
