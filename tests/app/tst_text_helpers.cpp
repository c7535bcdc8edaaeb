/*
 * Checks small text and layout functions against tables of inputs and expected results. Each _data
 * function fills the rows for the test of the same name, which Qt Test runs once per row, reading
 * the columns by name with QFETCH. The functions are called directly, and the rows share no state.
 */
#include <QTest>

#include "app/text_helpers.h"

class TestTextHelpers : public QObject {
    Q_OBJECT
private slots:
    void maskSentence_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("letters masked, punctuation kept") << "How are you?"
                                                          << "*** *** ***?";
        QTest::newRow("digits and dash kept") << "It's 9-5!"
                                              << "**** 9-5!";
        QTest::newRow("typographic apostrophe kept")
            << QString::fromUtf8("It’s fine.") << QString::fromUtf8("**’* ****.");
        // Four characters give four stars: masking counts characters, not the bytes of their UTF-8
        // form.
        QTest::newRow("chinese and ascii quote masked") << QString::fromUtf8("\"你好\"") << "****";
        QTest::newRow("empty") << ""
                               << "";
    }
    void maskSentence() {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(qv::MaskSentence(text), masked);
    }

    void stripParenthesized_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("ascii") << "apple(n.)"
                               << "apple";
        QTest::newRow("full width") << QString::fromUtf8("苹果（水果）") << QString::fromUtf8("苹果");
        // Either closing bracket ends a stretch opened by the other kind: "(b）" and "（d)" both go,
        // leaving "ace".
        QTest::newRow("mixed brackets") << QString::fromUtf8("a(b）c（d)e") << "ace";
        QTest::newRow("two stretches") << "x(1)y(2)z"
                                       << "xyz";
        // Without a closing bracket nothing is cut, not even the bracket itself.
        QTest::newRow("unclosed stays") << "left (open"
                                        << "left (open";
        QTest::newRow("no brackets") << "plain"
                                     << "plain";
    }
    void stripParenthesized() {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(qv::StripParenthesized(text), stripped);
    }

    void learningTime_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << QString::fromUtf8("时间［00:00:00］");
        // Part seconds are dropped, not rounded: 999 ms still shows 00:00:00.
        QTest::newRow("just under a second") << qint64(999) << QString::fromUtf8("时间［00:00:00］");
        QTest::newRow("1h 2m 3s") << qint64(3723000) << QString::fromUtf8("时间［01:02:03］");
        QTest::newRow("100 hours") << qint64(360000000) << QString::fromUtf8("时间［100:00:00］");
    }
    void learningTime() {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(qv::LearningTimeText(ms), text);
    }

    // Plain integer division would give 5 for 11, and rounding halves up would give 5 for 9. Only
    // rounding to the even neighbour gives 6 and 4.
    void centringRoundsHalvesToEven_data() {
        QTest::addColumn<int>("free");
        QTest::addColumn<int>("offset");
        QTest::newRow("even") << 10 << 5;
        QTest::newRow("11 -> 5.5 -> 6") << 11 << 6;
        QTest::newRow("9 -> 4.5 -> 4") << 9 << 4;
        QTest::newRow("negative -5 -> -2.5 -> -2") << -5 << -2;
    }
    void centringRoundsHalvesToEven() {
        QFETCH(int, free);
        QFETCH(int, offset);
        QCOMPARE(qv::CentreOffset(free), offset);
    }

    // Spaces go between the letters only, none at either end.
    void spacedName() { QCOMPARE(qv::SpacedName("Quorvel"), QString("Q u o r v e l")); }
};

QTEST_GUILESS_MAIN(TestTextHelpers)
#include "tst_text_helpers.moc"
