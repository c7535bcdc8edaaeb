// The full-screen window over the word first-memorization module.
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "word_fixture.h"

using namespace qv;
using qv::test::MakeWords;
using qv::test::WordFixture;

namespace {

QString fullText(WordFixture& f, const char* name) {
    return f.full->findChild<QLabel*>(name)->text();
}

QToolButton* fullButton(WordFixture& f, const char* name) {
    return f.full->findChild<QToolButton*>(name);
}

void openInBrowse(WordFixture& f) {
    f.settings.writeBool("WordSteno", "RandomOrder", false);
    f.openModule();
}

}  // namespace

class TestFullScreenForm : public QObject {
    Q_OBJECT
private slots:
    void nextOnTheLastRecordWrapsAround() {
        WordFixture f({{"L56", MakeWords(56)}});
        openInBrowse(f);
        f.table().last();
        QCOMPARE(f.text("LL_JSPanel"), QString("56/56"));
        f.click("sSpeedButton5");
        QVERIFY(f.full->isVisible());
        QCOMPARE(f.full->geometry(), f.full->screen()->geometry());
        QCOMPARE(fullText(f, "LessonLabel"), QString("L56"));
        QCOMPARE(fullText(f, "LL_DispLabel"), QString("word56"));
        QCOMPARE(fullText(f, "LL_ChineseLabel"), QString("[n.] 意思56"));
        QCOMPARE(fullText(f, "LL_JLabel"), QString("56/56"));
        fullButton(f, "sSpeedButton3")->click();
        QCOMPARE(fullText(f, "LL_JLabel"), QString("1/56"));
        QCOMPARE(fullText(f, "LL_DispLabel"), QString("word01"));
        QCOMPARE(f.text("LL_JSPanel"), QString("1/56"));
        fullButton(f, "sSpeedButton3")->click();
        QCOMPARE(fullText(f, "LL_JLabel"), QString("2/56"));
        fullButton(f, "sSpeedButton2")->click();
        fullButton(f, "sSpeedButton2")->click();  // nothing before the first record
        QCOMPARE(fullText(f, "LL_JLabel"), QString("1/56"));
    }

    // A word's taught forms stand under the meaning as on the module's page, from the same
    // formatter; a word without forms leaves no line there.
    void formsShowUnderTheMeaning() {
        QList<test::FixtureWord> words = MakeWords(3);
        words[0].forms = {{QStringLiteral("过去式"), QStringLiteral("went")},
                          {QStringLiteral("过去分词"), QStringLiteral("gone")}};
        words[2].forms = {{QStringLiteral("复数"), QStringLiteral("children")}};
        WordFixture f({{"L1", words}});
        openInBrowse(f);
        f.click("sSpeedButton5");
        QVERIFY(f.full->isVisible());
        auto* forms = f.full->findChild<QLabel*>("LL_FormsLabel");
        QVERIFY(forms);
        QCOMPARE(forms->text(), QString("过去式 went · 过去分词 gone"));
        QCOMPARE(forms->text(), f.text("LL_FormsLabel"));
        QVERIFY(forms->isVisible());
        QCOMPARE(forms->parentWidget(), f.full->findChild<QWidget*>("ChinesePanel"));
        QVERIFY(forms->geometry().top() >=
                f.full->findChild<QLabel*>("LL_ChineseLabel")->geometry().bottom());
        QVERIFY(forms->geometry().top() - f.full->findChild<QLabel*>("LL_ChineseLabel")->geometry().bottom() <
                20);
        QCOMPARE(forms->palette().color(QPalette::WindowText), QColor(Qt::white));
        const QRect meaning = f.full->findChild<QLabel*>("LL_ChineseLabel")->geometry();
        fullButton(f, "sSpeedButton3")->click();
        QCOMPARE(fullText(f, "LL_DispLabel"), QString("word02"));
        QVERIFY(forms->text().isEmpty());
        QVERIFY(!forms->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(f.full->findChild<QLabel*>("LL_ChineseLabel")->geometry(),
                 meaning);  // the meaning stays put
        fullButton(f, "sSpeedButton3")->click();
        QCOMPARE(forms->text(), QString("复数 children"));
        QVERIFY(forms->isVisible());
    }

    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("autoPlay");
        QTest::addColumn<QString>("position");
        QTest::addColumn<int>("clips");
        QTest::addColumn<bool>("visible");
        QTest::newRow("Right") << int(Qt::Key_Right) << false << "3/5" << 0 << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << false << "3/5" << 0 << true;
        QTest::newRow("Left") << int(Qt::Key_Left) << false << "1/5" << 0 << true;
        QTest::newRow("Space speaks") << int(Qt::Key_Space) << false << "2/5" << 1 << true;
        QTest::newRow("Space while playing") << int(Qt::Key_Space) << true << "2/5" << 0 << true;
        QTest::newRow("Right while playing stops first") << int(Qt::Key_Right) << true << "3/5" << 0 << true;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false << "2/5" << 0 << false;
    }
    void keys() {
        QFETCH(int, key);
        QFETCH(bool, autoPlay);
        WordFixture f({{"L1", MakeWords(5, "word", 80, 0)}});
        openInBrowse(f);
        f.click("sBitBtn5");
        f.frame->flow().Speak_TimerTimer();
        f.click("sSpeedButton5");
        if (autoPlay) f.full->FullScreen_Menu_AutoPlay->trigger();
        QCOMPARE(f.frame->flow().browse().autoPlaying(), autoPlay);
        const int before = f.device.voicesStarted(3);
        QTest::keyClick(f.full.get(), Qt::Key(key));
        QTEST(fullText(f, "LL_JLabel"), "position");
        QTEST(f.device.voicesStarted(3) - before, "clips");
        QTEST(f.full->isVisible(), "visible");
        if (key != Qt::Key_Space) QVERIFY(!f.frame->flow().browse().autoPlaying());
    }

    void doubleClickCloses() {
        WordFixture f({{"L1", MakeWords(2)}});
        openInBrowse(f);
        f.click("sSpeedButton5");
        // A double click is a press and release, then the double-click event (the second press
        // is not delivered on its own).
        QTest::mouseClick(f.full->findChild<QLabel*>("LL_DispLabel"), Qt::LeftButton);
        QTest::mouseDClick(f.full->findChild<QLabel*>("LL_DispLabel"), Qt::LeftButton);
        QVERIFY(!f.full->isVisible());
        // Shown again it mirrors what the module shows now.
        f.click("sBitBtn5");
        f.click("sSpeedButton5");
        QCOMPARE(fullText(f, "LL_JLabel"), QString("2/2"));
    }

    void menuPlaysStopsAndOffersTheCourses() {
        WordFixture f({{"L1", MakeWords(3)}, {"L2", MakeWords(2, "other")}});
        openInBrowse(f);
        QMenu* menu = f.full->PopupMenu_FullScreen;
        auto captions = [menu] {
            QStringList out;
            for (QAction* a : menu->actions()) out << (a->isSeparator() ? "-" : a->text());
            return out;
        };
        QCOMPARE(captions(), (QStringList{"自动播放", "停止播放", "-", "选择课程", "-", "返回(ESC)"}));
        QCOMPARE(menu->actions()[3]->menu(), f.w->courseMenus()->WordLibSelect_Menu);
        // A rebuild replaces the entry rather than adding another.
        f.w->courseMenus()->startLoader(CatalogueKind::Word);
        f.w->courseMenus()->waitForLoaders();
        QCOMPARE(captions(), (QStringList{"自动播放", "停止播放", "-", "选择课程", "-", "返回(ESC)"}));

        f.click("sSpeedButton5");
        QVERIFY(f.full->FullScreen_Menu_AutoPlay->isEnabled());
        QVERIFY(!f.full->FullScreen_Menu_Stop->isEnabled());
        f.full->FullScreen_Menu_AutoPlay->trigger();
        QVERIFY(f.frame->flow().browse().autoPlaying());
        QVERIFY(!f.child<QPushButton>("sBitBtn1")->isEnabled());
        QVERIFY(f.full->FullScreen_Menu_Stop->isEnabled());
        f.full->FullScreen_Menu_Stop->trigger();
        QVERIFY(!f.frame->flow().browse().autoPlaying());
        QVERIFY(f.child<QPushButton>("sBitBtn1")->isEnabled());
        f.full->FullScreen_Menu_ESC->trigger();
        QVERIFY(!f.full->isVisible());

        // Once the module is closed the entries do nothing, and the labels stay as they were.
        f.click("sSpeedButton5");
        const QString shown = fullText(f, "LL_DispLabel");
        f.closeModule();
        f.full->FullScreen_Menu_AutoPlay->trigger();
        QVERIFY(!f.full->FullScreen_Menu_Stop->isEnabled());
        f.full->FullScreen_Menu_ESC->trigger();
        QVERIFY(f.full->isVisible());
        QCOMPARE(fullText(f, "LL_DispLabel"), shown);
    }

    void theSecondClickOfADoubleClickOnFullScreenDoesNotCloseIt() {
        WordFixture f({{"L1", MakeWords(2)}});
        openInBrowse(f);
        f.click("sSpeedButton5");
        // The double click's second press arrives at the new window without its first press.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(10, 10), f.full->mapToGlobal(QPointF(10, 10)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.full.get(), &dbl);
        QVERIFY(f.full->isVisible());
        QTest::mouseClick(f.full.get(), Qt::LeftButton);
        QTest::mouseDClick(f.full.get(), Qt::LeftButton);
        QVERIFY(!f.full->isVisible());
    }

    void theWindowDrivesAnyModuleThroughItsSource() {
        // A small module of its own: the window knows nothing else of it.
        struct Source : FullScreenSource {
            Item item{"第1课", "  apple ", " 苹果 ", 1, 3};
            bool playing = false;
            QStringList calls;
            Item fullScreenItem() const override { return item; }
            void stepBack() override { calls << "back"; }
            void stepForward() override { calls << "forward"; }
            void speakItem() override { calls << "speak"; }
            bool autoPlaying() const override { return playing; }
            void startAutoPlay() override {
                playing = true;
                emit autoPlayChanged(true);
            }
            void stopAutoPlay() override {
                playing = false;
                emit autoPlayChanged(false);
            }
        } source;
        TFullScreenForm form;
        form.showFor(&source);
        const auto text = [&form](const char* name) { return form.findChild<QLabel*>(name)->text(); };
        QCOMPARE(text("LessonLabel"), QString("第1课"));
        QCOMPARE(text("LL_DispLabel"), QString("apple"));
        QCOMPARE(text("LL_ChineseLabel"), QString("苹果"));
        QCOMPARE(text("LL_JLabel"), QString("1/3"));
        source.item = {"第1课", "pear", "梨", 2, 3};
        emit source.itemChanged();
        QCOMPARE(text("LL_JLabel"), QString("2/3"));
        QCOMPARE(text("LL_DispLabel"), QString("pear"));
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Return, Qt::Key_Left, Qt::Key_Space})
            QTest::keyClick(&form, key);
        form.FullScreen_Menu_AutoPlay->trigger();
        QVERIFY(source.playing);
        QVERIFY(form.FullScreen_Menu_Stop->isEnabled());
        QTest::keyClick(&form, Qt::Key_Space);  // no speaking while the list plays
        source.stopAutoPlay();                  // the module stopped by itself
        QVERIFY(form.FullScreen_Menu_AutoPlay->isEnabled());
        QCOMPARE(source.calls, (QStringList{"forward", "forward", "back", "speak"}));
        for (const char* name : {"sSpeedButton1", "sSpeedButton2", "sSpeedButton3"})
            QVERIFY(!form.findChild<QToolButton*>(name)->accessibleName().isEmpty());
    }

    void learnPanelTakesHalfOfWhatTheTopStripLeaves_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("learn");
        QTest::newRow("even rest") << 636 << 300;
        QTest::newRow("odd rest rounds half to even, down") << 637 << 300;
        QTest::newRow("odd rest rounds half to even, up") << 639 << 302;
    }
    void learnPanelTakesHalfOfWhatTheTopStripLeaves() {
        QFETCH(int, height);
        test::ShellFixture s;
        TFullScreenForm form;
        form.show();  // showing covers the screen; then any size keeps the proportions
        form.resize(900, height);
        const auto geometry = [&form](const char* name) {
            return form.findChild<QWidget*>(name)->geometry();
        };
        QCOMPARE(geometry("LessonPanel"), QRect(0, 0, 900, 36));
        QTEST(geometry("LearnPanel").height(), "learn");
        QCOMPARE(geometry("CtrlPanel"), QRect(0, height - 85, 900, 85));
        QCOMPARE(geometry("ChinesePanel").top(), geometry("LearnPanel").bottom() + 1);
        QCOMPARE(geometry("ChinesePanel").bottom() + 1, height - 85);
        const QRect group = form.findChild<QWidget*>("CtrlGroup")->geometry();
        QVERIFY(qAbs(group.left() - (900 - group.right() - 1)) <= 1);
    }
};

QTEST_MAIN(TestFullScreenForm)
#include "tst_full_screen_form.moc"
