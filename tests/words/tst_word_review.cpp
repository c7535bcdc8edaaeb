// The word review frame: recall, hear and choose, dictation and their unfinished passes, on the
// fixture course through the seams (scripted dialogs, seeded random, virtual sound device).
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "lesson/answer_check.h"
#include "lesson/drill_queue.h"
#include "media/test_sounds.h"
#include "word_fixture.h"
#include "words/unfinished_store.h"
#include "words/word_frame02.h"

using namespace qv;
using qv::test::FixtureLesson;
using qv::test::MakeWords;
using qv::test::WordFixture;

namespace {

struct Review {
    WordFixture& f;
    TWordFrame02* frame = nullptr;
    explicit Review(WordFixture& fixture) : f(fixture) {
        f.settings.writeString("WordReview", "BookName", test::kFixtureBook);
        f.settings.writeString("WordReview", "UnitName", test::kFixtureUnit);
        f.settings.writeString("WordReview", "LessonName",
                               f.settings.readString("WordSteno", "LessonName", QString()));
    }
    void open(int mode = 0) {
        if (!f.w) {
            f.w = f.makeMainForm();
            f.w->show();
        }
        f.w->OpenModule(ModuleCode::WordReview);
        frame = qobject_cast<TWordFrame02*>(f.w->activeFrame());
        f.w->courseMenus()->waitForLoaders();
        if (mode) child<QToolButton>(QStringLiteral("sSpeedButton%1").arg(mode))->click();
        load();
    }
    void load() {
        if (frame->findChild<QTimer*>("Timer1")->isActive()) frame->flow().Timer1Timer();
    }
    void close() {
        f.w->FirstPage_SpeedButtonClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frame = nullptr;
    }
    template <class T>
    T* child(const QString& name) const {
        return frame->findChild<T*>(name);
    }
    QString text(const QString& name) const { return child<QLabel>(name)->text(); }
    words::HearChooseDrill& drill() { return frame->flow().choose(); }
    void question() { drill().Timer_ABCDTimer(); }
    int subPage() const { return child<QStackedWidget>("sPageControl2")->currentIndex(); }
};

}  // namespace

class TestWordReview : public QObject {
    Q_OBJECT
private slots:
    void recallCountsTheWordAndTheMeaningOnce() {
        WordFixture f({{"L1", MakeWords(4)}});
        Review r(f);
        r.open(1);
        QCOMPARE(r.frame->currentPage(), 0);
        QCOMPARE(r.text("HX_RecCount_Label"), QString("总共:4"));
        QCOMPARE(r.text("sLabel7"), QString(" 提示:听发音回想单词，点击单词位置查看。"));
        // The phonetic transcription alone, or the word twice, never brings up the judgement.
        QTest::mouseClick(r.child<QLabel>("HX_RomanLabel"), Qt::LeftButton);
        QTest::mouseClick(r.child<QLabel>("HX_DispLabel"), Qt::LeftButton);
        QTest::mouseClick(r.child<QLabel>("HX_DispLabel"), Qt::LeftButton);
        QCOMPARE(r.frame->flow().revealCount(), 1);
        QCOMPARE(r.subPage(), 0);
        QVERIFY(!r.text("HX_DispLabel").isEmpty());
        QTest::mouseClick(r.child<QLabel>("HX_ChineseLabel"), Qt::LeftButton);
        QCOMPARE(r.subPage(), 1);
        QCOMPARE(r.text("sLabel7"), QString(" 听到的与所想的是否正确吗？"));
        // Right: the word leaves, the next is presented blank and counted.
        r.child<QToolButton>("sSpeedButton8")->click();
        QCOMPARE(r.text("HX_JSLabel"), QString("完成:1"));
        QCOMPARE(r.subPage(), 0);
        QVERIFY(r.text("HX_DispLabel").isEmpty());
        QCOMPARE(r.frame->flow().revealCount(), 0);
    }

    // Recall on the keyboard: Space uncovers the answer, 1 and 2 judge it, Space goes on; a click
    // anywhere on the word box uncovers the word, not only on its labels.
    void recallRunsOnTheKeyboardAndTheWholeBox() {
        WordFixture f({{"L1", MakeWords(3)}});
        f.settings.writeBool("WordReview", "RandomOrder", false);
        Review r(f);
        r.open(1);
        QApplication::setActiveWindow(f.w.get());
        QCOMPARE(r.child<QToolButton>("HX_ShowButton")->text(), QString("查看答案[空格]"));
        QTest::keyClick(f.w.get(), Qt::Key_Space);
        QCOMPARE(r.subPage(), 1);
        QCOMPARE(r.text("HX_DispLabel"), QString("word01"));
        QCOMPARE(r.text("HX_ChineseLabel"), QString("[n.] 意思01"));
        QTest::keyClick(f.w.get(), Qt::Key_2);
        QCOMPARE(r.subPage(), 2);
        QTest::keyClick(f.w.get(), Qt::Key_Space);
        QCOMPARE(r.frame->flow().lesson().words(), (QStringList{"word02", "word03", "word01"}));
        QCOMPARE(r.subPage(), 0);
        // The gap of the word box, away from its labels.
        QTest::mouseClick(r.child<QFrame>("HX_WordPanel"), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(r.frame->flow().revealCount(), 1);
        QCOMPARE(r.text("HX_DispLabel"), QString("word02"));
        QTest::mouseClick(r.child<QFrame>("HX_MeaningPanel"), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(r.subPage(), 1);
        QTest::keyClick(f.w.get(), Qt::Key_1);
        QCOMPARE(r.frame->flow().lesson().words(), (QStringList{"word03", "word01"}));
    }

    // Hear and choose on the keyboard (A..D or 1..4) and by a click anywhere on an answer row.
    void answersAreChosenByKeyOrByTheirWholeRow_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("letter") << "letter";
        QTest::newRow("number") << "number";
        QTest::newRow("the answer's text") << "text";
        QTest::newRow("the row beside its text") << "row";
    }
    void answersAreChosenByKeyOrByTheirWholeRow() {
        QFETCH(QString, how);
        WordFixture f({{"L1", MakeWords(5)}});
        Review r(f);
        r.open(2);
        QApplication::setActiveWindow(f.w.get());
        r.question();
        const int slot = r.drill().question().correctSlot;
        const QChar x('A' + slot);
        if (how == "letter")
            QTest::keyClick(f.w.get(), Qt::Key(Qt::Key_A + slot));
        else if (how == "number")
            QTest::keyClick(f.w.get(), Qt::Key(Qt::Key_1 + slot));
        else if (how == "text")
            QTest::mouseClick(r.child<QLabel>(QStringLiteral("sLabel_%1").arg(x)), Qt::LeftButton);
        else
            QTest::mouseClick(r.child<QFrame>(QStringLiteral("sPanel_%1").arg(x)), Qt::LeftButton, {},
                              QPoint(r.child<QFrame>(QStringLiteral("sPanel_%1").arg(x))->width() - 3, 3));
        QCOMPARE(r.text("sLabel_JS_ZQ"), QString("1"));
        QCOMPARE(r.text("sLabel_JS_CW"), QString("0"));
        QCOMPARE(r.text("TXuan_JSLabel"), QString("完成:1"));
    }

    // The example sentence appears once the meaning is shown, and goes with the word.
    void recallShowsTheExampleAfterTheMeaning() {
        QList<test::FixtureWord> words = MakeWords(3);
        for (test::FixtureWord& w : words) {
            w.example = QStringLiteral("Say ") + w.danCi + '.';
            w.exampleTranslation = QStringLiteral("说这个词。");
        }
        WordFixture f({{"L1", words}});
        f.settings.writeBool("WordReview", "RandomOrder", false);
        Review r(f);
        r.open(1);
        QVERIFY(r.child<QFrame>("ExamplePanel")->isHidden());
        QTest::mouseClick(r.child<QLabel>("HX_DispLabel"), Qt::LeftButton);
        QVERIFY(r.child<QFrame>("ExamplePanel")->isHidden());
        QTest::mouseClick(r.child<QLabel>("HX_ChineseLabel"), Qt::LeftButton);
        QVERIFY(!r.child<QFrame>("ExamplePanel")->isHidden());
        QVERIFY(r.text("ExampleLabel").startsWith(QStringLiteral("例句：Say word")));
        r.child<QToolButton>("sSpeedButton8")->click();
        QVERIFY(r.child<QFrame>("ExamplePanel")->isHidden());
    }

    // Hear and choose: the asked word's forms and example appear once an answer is chosen, right
    // or wrong, 听例句 speaks it, and the next question hides them.
    void hearAndChooseShowsTheNotesAfterTheAnswer_data() {
        QTest::addColumn<bool>("right");
        QTest::newRow("right answer") << true;
        QTest::newRow("wrong answer") << false;
    }
    void hearAndChooseShowsTheNotesAfterTheAnswer() {
        QFETCH(bool, right);
        QList<test::FixtureWord> words = MakeWords(5);
        for (int i = 0; i < words.size(); ++i) {
            test::FixtureWord& w = words[i];
            w.example = QStringLiteral("Say ") + w.danCi + '.';
            w.exampleTranslation = QStringLiteral("说这个词。");
            w.exampleSound = test::mp3Bytes(test::sineTone(44100, 1, 300, 700 + 40 * i));
            w.forms = {{QStringLiteral("复数"), w.danCi + 's'}};
        }
        WordFixture f({{"L1", words}});
        Review r(f);
        r.open(2);
        r.question();
        // No empty frame under the rows, but the panel keeps its room, so they do not move when it fills.
        QVERIFY(r.child<QFrame>("ExamplePanel")->isHidden());
        QVERIFY(r.child<QLabel>("ExampleLabel")->isHidden());
        QVERIFY(r.child<QLabel>("FormsLabel")->isHidden());
        const int rowHeight = r.child<QFrame>("sPanel_A")->height();
        const QRect room = r.child<QFrame>("ExamplePanel")->geometry();
        const int asked = r.drill().question().row;
        const int slot = r.drill().question().correctSlot;
        r.child<QToolButton>(
             QStringLiteral("sSpeedButton_%1").arg(QChar('A' + (right ? slot : (slot + 1) % 4))))
            ->click();
        QVERIFY(!r.child<QLabel>("ExampleLabel")->isHidden());
        QVERIFY(!r.child<QFrame>("ExamplePanel")->isHidden());
        QCOMPARE(r.child<QFrame>("sPanel_A")->height(), rowHeight);
        QCOMPARE(r.child<QFrame>("ExamplePanel")->geometry(), room);
        const QString word = QStringLiteral("word%1").arg(asked, 2, 10, QChar('0'));
        QCOMPARE(r.text("ExampleLabel"), QStringLiteral("例句：Say %1.\n说这个词。").arg(word));
        QCOMPARE(r.text("FormsLabel"), QStringLiteral("复数 %1s").arg(word));
        r.child<QPushButton>("ExampleButton")->click();
        for (int ms = 0; ms < 500; ++ms) {
            f.device.advance(1);
            QCoreApplication::processEvents();
        }
        QVERIFY(f.device.hasRecord(3));
        const double hz = 700 + 40 * (asked - 1);
        QVERIFY(qAbs(test::zeroCrossingHz(f.device.record(3).samples, 2, 44100) - hz) < 15);
        r.question();
        QVERIFY(r.child<QLabel>("ExampleLabel")->isHidden());
        QVERIFY(r.child<QLabel>("FormsLabel")->text().isEmpty());
        // Recall has no rows to keep in place: there the panel goes with its notes.
        r.child<QToolButton>("sSpeedButton1")->click();
        QVERIFY(r.child<QFrame>("ExamplePanel")->isHidden());
    }

    void aWrongChoiceComesBackAfterTheOthers() {
        WordFixture f({{"L1", MakeWords(5)}});
        Review r(f);
        r.open(2);
        QCOMPARE(r.frame->currentPage(), 1);
        r.question();
        const QList<int> before = r.drill().pass().queue();
        const int asked = r.drill().question().row;
        const int right = r.drill().question().correctSlot;
        const int wrong = (right + 1) % 4;
        for (int i = 0; i < 4; ++i)
            QVERIFY(!r.child<QLabel>(QStringLiteral("sLabel_%1").arg(QChar('A' + i)))->text().isEmpty());
        QTest::mouseClick(r.child<QToolButton>(QStringLiteral("sSpeedButton_%1").arg(QChar('A' + wrong))),
                          Qt::LeftButton);
        const auto marked = [&r](int slot) {
            const QLabel* m = r.child<QLabel>(QStringLiteral("Image_%1").arg(QChar('A' + slot)));
            return m->isVisible() && !m->pixmap().isNull();
        };
        // The right row is marked beside the wrong one at once, and stays for the pause.
        QVERIFY(marked(wrong));
        QVERIFY(marked(right));
        QCOMPARE(r.text("sLabel_JS_CW"), QString("1"));
        QCOMPARE(r.text("TXuan_JSLabel"), QString("完成:0"));
        // A second answer to the same question counts for nothing.
        QTest::mouseClick(r.child<QToolButton>(QStringLiteral("sSpeedButton_%1").arg(QChar('A' + right))),
                          Qt::LeftButton);
        QCOMPARE(r.text("sLabel_JS_ZQ"), QString("0"));
        QTimer* t2 = r.frame->findChild<QTimer*>("Timer2");
        QVERIFY(t2->isActive());
        QCOMPARE(t2->interval(), lesson::AnswerPause::kWrongMs);
        const QList<int> after = r.drill().pass().queue();
        QCOMPARE(after, before.mid(1) + QList<int>{asked});
        // Space ends the pause: the marks go and the next question is due.
        QApplication::setActiveWindow(f.w.get());
        QTest::keyClick(f.w.get(), Qt::Key_Space);
        QVERIFY(!t2->isActive());
        QVERIFY(!marked(wrong));
        QVERIFY(!marked(right));
        r.question();
        // While a question waits for its answer Enter skips nothing.
        const int shown = r.drill().question().row;
        QTest::keyClick(f.w.get(), Qt::Key_Return);
        QVERIFY(r.drill().accepting());
        QCOMPARE(r.drill().question().row, shown);
        // Right answers to all the others, then the one missed comes last.
        for (int i = 0; i < 4; ++i) {
            if (i > 0) r.question();
            r.drill().answer(r.drill().question().correctSlot);
            QCOMPARE(t2->interval(), lesson::AnswerPause::kRightMs);
            r.drill().Timer2Timer();
        }
        r.question();
        QCOMPARE(r.drill().question().row, asked);
        QCOMPARE(r.text("TXuan_JSLabel"), QString("完成:4"));
        f.dialogs.answerMessage(MsgButton::Ok);
        r.drill().answer(r.drill().question().correctSlot);
        r.drill().Timer4Timer();
        QVERIFY(f.dialogs.calls().last().text.contains("在听选练习中已学习完"));
        QVERIFY(r.frame->findChild<QTimer*>("Timer1")->isActive());
    }

    // Each drill's end message names that drill, and 取消 starts that same drill again.
    void endMessagesNameTheirDrill_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("chooseWord");
        QTest::addColumn<QString>("text");
        QTest::newRow("recall") << 1 << false
                                << "L1\r\n在回想记忆中已经学习完，点击“确定”进入听选记忆功能学习，点击“取消”"
                                   "则重新开始回想记忆学习。";
        QTest::newRow("hear and choose the meaning")
            << 2 << false << "「L1」 在听选练习中已学习完，可以继续选择新的内容进行听选练习。";
        QTest::newRow("hear and choose the word")
            << 2 << true << "「L1」 在听选练习中已学习完，可以继续选择新的内容进行听选练习。";
        QTest::newRow("dictation")
            << 3 << false
            << "L1\r\n在听写记忆中已经学习完，点击“确定”选择新的课程进行学习，点击“取消”"
               "则重新开始听写记忆。";
    }
    void endMessagesNameTheirDrill() {
        QFETCH(int, mode);
        QFETCH(bool, chooseWord);
        WordFixture f({{"L1", MakeWords(1)}});
        Review r(f);
        r.open(mode);
        if (chooseWord) {
            r.child<QRadioButton>("sRadioButton2")->click();
            r.load();
        }
        f.dialogs.setStrict(true);
        f.dialogs.answerMessage(MsgButton::Cancel);
        if (mode == 1) {
            r.frame->flow().clickWord();
            r.frame->flow().clickMeaning();
            r.frame->flow().recallRight();
        } else if (mode == 2) {
            r.question();
            r.drill().answer(r.drill().question().correctSlot);
            r.drill().Timer4Timer();
        } else {
            r.frame->flow().dictationAnswer("word01");
        }
        QCOMPARE(f.dialogs.messages().size(), 1);
        QTEST(f.dialogs.messages().first().text, "text");
        QVERIFY(r.frame->findChild<QTimer*>("Timer1")->isActive());
        r.load();
        QCOMPARE(r.frame->currentPage(), mode - 1);
    }

    void switchingTheOptionStartsANewPass() {
        WordFixture f({{"L1", MakeWords(5)}});
        Review r(f);
        r.open(2);
        r.question();
        r.drill().answer(r.drill().question().correctSlot);
        QCOMPARE(r.text("TXuan_JSLabel"), QString("完成:1"));
        r.child<QRadioButton>("sRadioButton2")->click();
        QCOMPARE(r.text("TXuan_JSLabel"), QString("完成:"));
        QCOMPARE(r.text("sPanel_DispTS"), QString("词意:"));
        r.load();
        QCOMPARE(r.text("TXuan_JSLabel"), QString("完成:0"));
        QCOMPARE(r.text("sLabel_JS_ZQ"), QString("0"));
        r.question();
        // The prompt is now the meaning and the answers are words.
        QVERIFY(r.text("sLabel_TS").contains("意思"));
        QVERIFY(r.text(QStringLiteral("sLabel_%1").arg(QChar('A' + r.drill().question().correctSlot)))
                    .startsWith("word"));
    }

    void aTinyLessonBorrowsDistractorsOrHidesRows_data() {
        QTest::addColumn<int>("lessonWords");
        QTest::addColumn<int>("otherWords");
        QTest::addColumn<int>("rowsShown");
        QTest::newRow("three words in a book of three") << 3 << 0 << 3;
        QTest::newRow("three words, the book has more") << 3 << 5 << 4;
        QTest::newRow("two words in a book of two") << 2 << 0 << 2;
        QTest::newRow("one word alone") << 1 << 0 << 1;
    }
    void aTinyLessonBorrowsDistractorsOrHidesRows() {
        QFETCH(int, lessonWords);
        QFETCH(int, otherWords);
        QFETCH(int, rowsShown);
        QList<FixtureLesson> lessons{{"L1", MakeWords(lessonWords)}};
        if (otherWords) lessons << FixtureLesson{"L2", MakeWords(otherWords, "other")};
        WordFixture f(lessons);
        Review r(f);
        r.open(2);
        f.dialogs.answerMessage(MsgButton::Ok);
        for (int q = 0; q < lessonWords; ++q) {
            r.question();
            // The answers fill the rows from A on; the rows left empty are not offered.
            for (int i = 0; i < 4; ++i)
                QCOMPARE(
                    r.child<QFrame>(QStringLiteral("sPanel_%1").arg(QChar('A' + i)))->isVisibleTo(r.frame),
                    i < rowsShown);
            QVERIFY(r.drill().question().correctSlot < rowsShown);
            r.drill().answer(r.drill().question().correctSlot);
            if (q < lessonWords - 1) r.drill().Timer2Timer();
        }
        QVERIFY(r.drill().pass().passFinished());
    }

    void dictationTakesAnEmptyAnswerAsWrong() {
        WordFixture f({{"L1", MakeWords(3)}});
        f.settings.writeInteger("WordReview", "TXie_Learn_Mode", 2);
        Review r(f);
        r.open(3);
        QCOMPARE(r.frame->currentPage(), 2);
        QVERIFY(r.child<QRadioButton>("TXie_sRadioButton2")->isChecked());
        QVERIFY(!r.child<QRadioButton>("TXie_sRadioButton1")->isEnabled());
        QVERIFY(!r.child<QLabel>("TXie_DispLabel")->isVisibleTo(r.frame));
        QVERIFY(r.child<QLabel>("TXie_ChineseLabel")->isVisibleTo(r.frame));
        QTest::keyClick(r.child<QLineEdit>("sEdit1"), Qt::Key_Return);
        QTimer* t = r.frame->findChild<QTimer*>("TXie_Timer");
        QVERIFY(t->isActive());
        QCOMPARE(t->interval(), 3500);
        QVERIFY(r.child<QLabel>("TXie_DispLabel")->isVisibleTo(r.frame));
        const QString word = r.text("TXie_DispLabel");
        // An empty answer lacks every letter of the word.
        QVERIFY(r.child<QLabel>("TXie_MarkLabel")->isVisibleTo(r.frame));
        QCOMPARE(r.text("TXie_MarkLabel"), lesson::CorrectionHtml(lesson::MarkDifferences("", word, false)));
        r.frame->flow().TXie_TimerTimer();
        // The missed word went to the back; the right one leaves the queue.
        QCOMPARE(r.frame->flow().lesson().count(), 3);
        QTest::keyClicks(r.child<QLineEdit>("sEdit1"), r.text("TXie_DispLabel"));
        QTest::keyClick(r.child<QLineEdit>("sEdit1"), Qt::Key_Return);
        QCOMPARE(t->interval(), 1500);
        r.frame->flow().TXie_TimerTimer();
        QCOMPARE(r.frame->flow().lesson().count(), 2);
        // The word missed first is still to come.
        QVERIFY(r.frame->flow().lesson().words().contains(word));
    }

    void dictationTakesAPaddedWordWithoutItsBlanks() {
        WordFixture f(
            {{"L1", {{"apple ", "ˈæpl", "n.", "苹果", {}, {}}, {"pear", "peə", "n.", "梨", {}, {}}}}});
        f.settings.writeBool("WordReview", "RandomOrder", false);
        Review r(f);
        r.open(3);
        auto* edit = r.child<QLineEdit>("sEdit1");
        QTest::keyClicks(edit, "apple");
        QTest::keyClick(edit, Qt::Key_Return);
        QTimer* t = r.frame->findChild<QTimer*>("TXie_Timer");
        QCOMPARE(t->interval(), 1500);
        r.frame->flow().TXie_TimerTimer();
        QCOMPARE(r.frame->flow().lesson().words(), QStringList{"pear"});
    }

    void aResumedDictationCountsTheWholeLesson() {
        WordFixture f({{"L1", MakeWords(5)}});
        Review r(f);
        r.open(3);
        for (int i = 0; i < 2; ++i) {
            r.frame->flow().dictationAnswer(r.frame->flow().lesson().row().danCi.value_or(QString()));
            r.frame->flow().TXie_TimerTimer();
        }
        r.close();
        QCOMPARE(f.settings.readInteger("WordReview", "ResidualRecordCount", -1), 3);
        f.dialogs.answerMessage(MsgButton::Yes);
        r.open();
        QCOMPARE(r.frame->currentPage(), 2);
        QCOMPARE(r.frame->flow().lesson().count(), 3);
        QCOMPARE(r.text("TXie_JSLabel"), QString("完成:2"));
        QCOMPARE(r.text("TXie_RecCount_Label"), QString("总共:5"));
    }

    void aHearAndChoosePassResumesOnlyWithFiveQuestionsLeft_data() {
        QTest::addColumn<int>("answered");
        QTest::addColumn<bool>("asked");
        QTest::newRow("5 left: asked") << 1 << true;
        QTest::newRow("4 left: not asked") << 2 << false;
    }
    void aHearAndChoosePassResumesOnlyWithFiveQuestionsLeft() {
        QFETCH(int, answered);
        QFETCH(bool, asked);
        WordFixture f({{"L1", MakeWords(6)}});
        Review r(f);
        r.open(2);
        for (int i = 0; i < answered; ++i) {
            r.question();
            r.drill().answer(r.drill().question().correctSlot);
            r.drill().Timer2Timer();
        }
        const QList<int> left = r.drill().pass().queue();
        r.close();
        QCOMPARE(f.settings.readInteger("WordReview", "FinishProgress", -1), 1);
        QCOMPARE(f.settings.readInteger("WordReview", "UnfinishedWZ", -1), 2);
        QCOMPARE(f.settings.readInteger("WordReview", "ResidualRecordCount", -1), int(left.size()));
        QCOMPARE(words::LoadQuestionQueue(f.home.path("data/WZStrList.dat")), std::optional(left));
        // The first-memorization store is not touched.
        QCOMPARE(f.settings.readInteger("WordSteno", "FinishProgress", 0), 0);
        if (asked) f.dialogs.answerMessage(MsgButton::Yes);
        r.open();
        QCOMPARE(r.frame->currentPage(), 1);
        QCOMPARE(f.dialogs.calls().size(), asked ? 1 : 0);
        if (asked) {
            QVERIFY(f.dialogs.calls().last().text.contains("上次有 5 个单词未学完"));
            QCOMPARE(r.drill().pass().queue(), left);
            // The resumed pass counts the whole lesson, and draws distractors from all of it.
            QCOMPARE(r.text("TXuan_JSLabel"), QString("完成:1"));
            QCOMPARE(r.text("TXuan_RecCount_Label"), QString("总共:6"));
            QCOMPARE(r.drill().pass().passSize(), 6);
        } else {
            QCOMPARE(r.drill().pass().passSize(), 6);
        }
        QCOMPARE(f.settings.readInteger("WordReview", "FinishProgress", -1), 0);
    }
};

QTEST_MAIN(TestWordReview)
#include "tst_word_review.moc"
