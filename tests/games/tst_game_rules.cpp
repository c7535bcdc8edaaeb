/*
 * Tests the rules of two pair-matching boards, a round countdown and a line-position function,
 * with no window involved. A board test follows one path: give the board a lesson, deal a round,
 * click cards or rows, then compare the returned click result and the board's state with what is
 * expected. Dealing mixes positions, so the free helper functions find cards and rows by text or
 * tag instead of assuming where they lie. Every test builds its own objects, so the tests share no
 * state and can run in any order.
 */
#include <QSet>
#include <QtTest>

#include "games/game_countdown.h"
#include "games/matching_board.h"
#include "games/puzzle_board.h"
#include "platform/random.h"

using namespace qv;
using namespace qv::games;
using Outcome = PuzzleBoard::Outcome;

namespace {

// Numbers start at 1, so numbered("w", 3) gives w1, w2, w3. Tests build words and meanings with
// the same numbers, and that shared number is how they recognise a pair.
QStringList numbered(const QString& prefix, int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i) out << prefix + QString::number(i);
    return out;
}

// The card showing `text`, 0 when none does.
int cardOf(const PuzzleBoard& b, const QString& text, PuzzleBoard::Kind kind) {
    // Cards are numbered from 1, which leaves 0 free to mean "not found". Hidden cards are
    // skipped, so a card must be looked up before the click that matches it; when two cards show
    // the same text, the lowest-numbered visible one is returned.
    for (int k = 1; k <= PuzzleBoard::kCards; ++k)
        if (b.card(k).text == text && b.card(k).kind == kind && !b.card(k).hidden) return k;
    return 0;
}

// The lesson has to be set before the deal. The generator is passed by reference, so the shuffle
// and the deal draw from one sequence and the caller can deal again from where it stopped.
PuzzleBoard dealt(const QStringList& words, const QStringList& meanings, Random& random) {
    PuzzleBoard b;
    b.shuffleLesson(words, meanings, random);
    b.deal(random);
    return b;
}

// Searches by tag, which holds the pair number only while the row is in play. A matched row's tag
// becomes -1, so callers fetch the row before matching it, or pass -1 to find a matched one.
int meaningRowOf(const MatchingBoard& b, int pair) {
    for (int r = 1; r <= MatchingBoard::kRows; ++r)
        if (b.row(MatchingBoard::Side::Meaning, r).tag == pair) return r;
    return 0;
}

// Entry i is a word and a meaning that both end in i, counted from 1, so the number in the text
// equals the pair's tag in a first round.
QList<MatchingBoard::Entry> entries(int n) {
    QList<MatchingBoard::Entry> out;
    for (int i = 1; i <= n; ++i) out.append({QStringLiteral("w%1").arg(i), QStringLiteral("意%1").arg(i)});
    return out;
}

// A matching board with its first round of `words` dealt.
MatchingBoard firstRound(const QList<MatchingBoard::Entry>& words, Random& random) {
    MatchingBoard b;
    b.setLesson(words);
    b.deal(random);
    return b;
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row.
class TestGameRules : public QObject {
    Q_OBJECT
private slots:
    // A 15-word lesson: every word is dealt with its meaning and icon, each round in a new arrangement.
    void fullLessonEveryRound() {
        Random random(11u);
        PuzzleBoard b;
        b.shuffleLesson(numbered("w", 15), numbered("意", 15), random);
        QVERIFY(b.canDeal());
        // Keeps the word cells of each earlier round, to show that a new deal of the same lesson
        // moves the words.
        QList<QList<int>> layouts;
        for (int round = 0; round < 3; ++round) {
            b.deal(random);
            QSet<QString> words;
            QSet<int> icons;
            for (int i = 0; i < 15; ++i) {
                // wordCells and meaningCells are parallel: index i in both belongs to one pair,
                // and the value is a card number for card().
                const PuzzleBoard::Card& w = b.card(b.wordCells[i]);
                const PuzzleBoard::Card& m = b.card(b.meaningCells[i]);
                QCOMPARE(w.kind, PuzzleBoard::Kind::Word);
                QCOMPARE(m.kind, PuzzleBoard::Kind::Meaning);
                // A word and its meaning share the number after the prefix, and their icon.
                QCOMPARE(w.text.mid(1), m.text.mid(1));
                QCOMPARE(w.icon, m.icon);
                words << w.text;
                icons << w.icon;
            }
            // Sets drop duplicates, so a size of 15 proves that no word and no icon was dealt
            // twice in the round.
            QCOMPARE(words.size(), 15);
            QCOMPARE(icons.size(), 15);
            // 15 word cells and 15 meaning cells unite to 30 only if no card number is repeated
            // within a list or shared between the two.
            QSet<int> cells(b.wordCells.begin(), b.wordCells.end());
            cells.unite(QSet<int>(b.meaningCells.begin(), b.meaningCells.end()));
            QCOMPARE(cells.size(), 30);
            // The check must come before the append below, or the round would find its own layout
            // in the list.
            QVERIFY(!layouts.contains(b.wordCells));
            layouts << b.wordCells;
        }
    }

    void fewerThanFifteenDealsNothing() {
        Random random(3u);
        PuzzleBoard b;
        b.shuffleLesson(numbered("w", 14), numbered("意", 14), random);
        QVERIFY(!b.canDeal());
        // Deals although canDeal() said no: deal() itself has to leave the board empty, whether or
        // not the caller asked first.
        b.deal(random);
        for (int k = 1; k <= 30; ++k) QVERIFY(b.card(k).text.isEmpty());
        QVERIFY(b.wordCells.isEmpty());
    }

    // Before any deal no card is a word card: a click selects, the next cancels.
    void beforeAnyDeal() {
        PuzzleBoard b;
        // The board has neither a lesson nor a deal here. `started` is true for the click that
        // begins the round and false for the next one, so it reports an event and not a lasting
        // state.
        PuzzleBoard::Click c = b.click(4);
        QCOMPARE(c.outcome, Outcome::Selected);
        QVERIFY(c.started);
        QVERIFY(c.speak.isEmpty());
        c = b.click(9);
        QCOMPARE(c.outcome, Outcome::Cancelled);
        QVERIFY(!c.started);
        QVERIFY(!b.selecting());
    }

    // Outcomes travel as int because a test table column needs a type known to Qt's meta-type
    // system. "spoken" is what the second click should speak; the first click's speech is worked
    // out in the test.
    void selectionRules_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("word then its meaning") << "w3"
                                               << "意3" << int(Outcome::Matched) << "w3";
        QTest::newRow("meaning then its word") << "意3"
                                               << "w3" << int(Outcome::Matched) << "w3";
        QTest::newRow("wrong pair") << "w3"
                                    << "意4" << int(Outcome::Cancelled) << "";
        QTest::newRow("two words") << "w3"
                                   << "w4" << int(Outcome::Cancelled) << "";
        QTest::newRow("two meanings") << "意3"
                                      << "意4" << int(Outcome::Cancelled) << "";
        // Both lookups happen before any click, so they give the same card number and the second
        // click lands on the selected card.
        QTest::newRow("same card again") << "w3"
                                         << "w3" << int(Outcome::Cancelled) << "";
    }
    void selectionRules() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, outcome);
        QFETCH(QString, spoken);
        Random random(5u);
        PuzzleBoard b = dealt(numbered("w", 15), numbered("意", 15), random);
        // The first letter decides the kind: texts starting with 'w' are word cards, the others
        // meaning cards.
        auto cardFor = [&](const QString& t) {
            return cardOf(b, t, t.startsWith('w') ? PuzzleBoard::Kind::Word : PuzzleBoard::Kind::Meaning);
        };
        // Both numbers are fetched up front, since a matched card is hidden and cardOf would no
        // longer find it.
        const int k1 = cardFor(first), k2 = cardFor(second);
        const PuzzleBoard::Click c1 = b.click(k1);
        QCOMPARE(c1.outcome, Outcome::Selected);
        // Selecting a word speaks it; selecting a meaning speaks nothing.
        QCOMPARE(c1.speak, first.startsWith('w') ? first : QString());
        QVERIFY(b.card(k1).bold);
        const PuzzleBoard::Click c2 = b.click(k2);
        QCOMPARE(int(c2.outcome), outcome);
        QCOMPARE(c2.speak, spoken);
        // Nothing stays selected after a second click, whatever it did.
        QVERIFY(!b.selecting());
        QVERIFY(!b.card(k1).bold);
        QCOMPARE(b.card(k1).hidden, outcome == int(Outcome::Matched));
        QCOMPARE(b.card(k2).hidden, outcome == int(Outcome::Matched));
        QCOMPARE(b.pairsFound(), outcome == int(Outcome::Matched) ? 1 : 0);
        // A hidden card takes no clicks.
        if (b.card(k1).hidden) QCOMPARE(b.click(k1).outcome, Outcome::Ignored);
    }

    // Two words with the same meaning: either meaning card matches either word, and the round ends.
    void equalMeanings() {
        Random random(9u);
        QStringList meanings = numbered("意", 15);
        // w1 and w2 now both mean 意1, and no card shows 意2.
        meanings[1] = meanings[0];
        PuzzleBoard b = dealt(numbered("w", 15), meanings, random);
        const int w2 = cardOf(b, "w2", PuzzleBoard::Kind::Word);
        // The meaning card dealt with w1 (first in card order) goes to w2.
        const int shared = b.meaningCells[b.dealWords.indexOf("w1")];
        QCOMPARE(b.click(w2).outcome, Outcome::Selected);
        QCOMPARE(b.click(shared).outcome, Outcome::Matched);
        const int w1 = cardOf(b, "w1", PuzzleBoard::Kind::Word);
        // The card matched above is hidden, so this lookup finds the second 意1 card, the one dealt
        // with w2. It would give 0 if no such card were left in play.
        const int other = cardOf(b, "意1", PuzzleBoard::Kind::Meaning);
        QVERIFY(other != 0);
        QCOMPARE(b.click(other).outcome, Outcome::Selected);
        QCOMPARE(b.click(w1).outcome, Outcome::Matched);
        PuzzleBoard::Click last;
        // Two pairs are already found, so these 13 bring the count to 15. `last` outlives the loop
        // because the win is read from the final click.
        for (int i = 3; i <= 15; ++i) {
            b.click(cardOf(b, QStringLiteral("w%1").arg(i), PuzzleBoard::Kind::Word));
            last = b.click(cardOf(b, QStringLiteral("意%1").arg(i), PuzzleBoard::Kind::Meaning));
            QCOMPARE(last.outcome, Outcome::Matched);
        }
        QVERIFY(last.won);
        QCOMPARE(b.pairsFound(), 15);
    }

    // A timed-out round keeps its cards but takes no clicks until the next deal.
    void timedOutRoundTakesNoClicks() {
        Random random(2u);
        PuzzleBoard b = dealt(numbered("w", 15), numbered("意", 15), random);
        // Leaves w1 selected when time runs out, so the click on its meaning would be a match if
        // the round were still open.
        b.click(cardOf(b, "w1", PuzzleBoard::Kind::Word));
        b.timeOut();
        QCOMPARE(b.click(cardOf(b, "意1", PuzzleBoard::Kind::Meaning)).outcome, Outcome::Ignored);
        QCOMPARE(b.pairsFound(), 0);
        // A new deal is enough to reopen the board; the lesson is not shuffled again.
        b.deal(random);
        QVERIFY(!b.over());
        QVERIFY(!b.started());
        QCOMPARE(b.click(1).outcome, Outcome::Selected);
    }

    // A lesson of more than 15 words deals 15 of them, a different choice each shuffle.
    void largerLessonDealsFifteen() {
        Random random(4u);
        PuzzleBoard b;
        b.shuffleLesson(numbered("w", 40), numbered("意", 40), random);
        // dealWords holds the whole shuffled lesson, not just the dealt part. The round takes its
        // first 15 entries, in the order of wordCells.
        QCOMPARE(b.dealWords.size(), 40);
        b.deal(random);
        // A copy, because the next shuffle changes dealWords.
        const QStringList first = b.dealWords.mid(0, 15);
        for (int i = 0; i < 15; ++i) QCOMPARE(b.card(b.wordCells[i]).text, first[i]);
        b.shuffleLesson(numbered("w", 40), numbered("意", 40), random);
        QVERIFY(b.dealWords.mid(0, 15) != first);
    }

    // A 60-second round: the first 60 ticks count down, the 61st times out; ticks before the start,
    // with no time limit and after a stop change nothing.
    void countdown() {
        GameCountdown c;
        c.reset(60);
        QCOMPARE(c.tick(false), GameCountdown::Tick::Ignored);
        c.start();
        // The argument true stands for a round without a time limit: the tick is ignored even
        // though the countdown has started, and the time left stays at 60.
        QCOMPARE(c.tick(true), GameCountdown::Tick::Ignored);
        QCOMPARE(c.left(), 60);
        // After tick i, 60 - i seconds are left. Tick 60 reaches 0 and still reports Counted; the
        // time-out needs one more tick.
        for (int i = 1; i <= 60; ++i) {
            QCOMPARE(c.tick(false), GameCountdown::Tick::Counted);
            QCOMPARE(c.left(), 60 - i);
        }
        QCOMPARE(c.tick(false), GameCountdown::Tick::TimedOut);
        // Timing out also stops the countdown, so TimedOut is reported once and later ticks are
        // ignored.
        QVERIFY(!c.running());
        QCOMPARE(c.tick(false), GameCountdown::Tick::Ignored);
        c.reset(60);
        c.start();
        c.stop();
        QCOMPARE(c.tick(false), GameCountdown::Tick::Ignored);
    }

    // 10 words: a round of 7 pairs, then one of 3 with rows 4..7 empty on both sides, then none left.
    void matchingRounds() {
        Random random(6u);
        MatchingBoard b = firstRound(entries(10), random);
        // Of 10 words, 7 fill the round and wordsLeft() counts the 3 not dealt yet.
        QCOMPARE(b.roundPairs(), 7);
        QCOMPARE(b.wordsLeft(), 3);
        QSet<int> rows;
        // Words keep lesson order, so row p shows word p with tag p. Only the meaning side is
        // mixed and needs a lookup.
        for (int p = 1; p <= 7; ++p) {
            const MatchingBoard::Row& w = b.row(MatchingBoard::Side::Word, p);
            QCOMPARE(w.text, QStringLiteral("w%1").arg(p));
            QCOMPARE(w.tag, p);
            const int r = meaningRowOf(b, p);
            QCOMPARE(b.row(MatchingBoard::Side::Meaning, r).text, QStringLiteral("意%1").arg(p));
            QCOMPARE(b.row(MatchingBoard::Side::Meaning, r).icon, w.icon);
            rows << r;
        }
        QCOMPARE(rows.size(), 7);
        completeRound(b, 7, false);
        // Dealing again without setLesson continues with the remaining words, and tags start again
        // at 1, which lets completeRound work unchanged on pairs 1 to 3.
        b.deal(random);
        QCOMPARE(b.roundPairs(), 3);
        QCOMPARE(b.wordsLeft(), 0);
        for (int r = 4; r <= 7; ++r) {
            QVERIFY(b.row(MatchingBoard::Side::Word, r).text.isEmpty());
            QCOMPARE(b.row(MatchingBoard::Side::Word, r).tag, 0);
        }
        // The meanings are mixed among the first three rows only, not spread over all seven.
        for (int p = 1; p <= 3; ++p) QVERIFY(meaningRowOf(b, p) <= 3);
        for (int r = 1; r <= 7; ++r) QCOMPARE(b.row(MatchingBoard::Side::Meaning, r).text.isEmpty(), r > 3);
        completeRound(b, 3, true);
    }

    // The lesson fills one round exactly, so its last match must also finish the lesson, with no
    // empty round to follow.
    void exactlySevenWords() {
        Random random(8u);
        MatchingBoard b = firstRound(entries(7), random);
        completeRound(b, 7, true);
    }

    // Matched labels and empty rows take no clicks and do not start the round.
    void deadRowsIgnored() {
        Random random(1u);
        MatchingBoard b = firstRound(entries(3), random);
        // With three words dealt, rows 4 to 7 are empty, so row 6 has nothing to select.
        const MatchingBoard::Click empty = b.click(MatchingBoard::Side::Meaning, 6);
        QCOMPARE(empty.outcome, MatchingBoard::Outcome::Ignored);
        QVERIFY(!b.started());
        // Kept in a variable because the match below replaces the row's tag, after which a lookup
        // by pair number 1 would fail.
        const int row1 = meaningRowOf(b, 1);
        QVERIFY(b.click(MatchingBoard::Side::Meaning, row1).started);
        QCOMPARE(b.click(MatchingBoard::Side::Word, 1).outcome, MatchingBoard::Outcome::Matched);
        QCOMPARE(b.click(MatchingBoard::Side::Word, 1).outcome, MatchingBoard::Outcome::Ignored);
        QCOMPARE(b.click(MatchingBoard::Side::Meaning, row1).outcome, MatchingBoard::Outcome::Ignored);
        QCOMPARE(b.pairList().size(), 1);
        // The pair records row numbers by side, not by click order: the meaning was clicked first
        // here, yet wordRow is 1.
        QCOMPARE(b.pairList()[0].wordRow, 1);
        QCOMPARE(b.pairList()[0].meaningRow, row1);
        QVERIFY(b.row(MatchingBoard::Side::Word, 1).marked);
        // A matched row has tag -1, which sets it apart from an empty word row, whose tag is 0.
        QCOMPARE(b.row(MatchingBoard::Side::Word, 1).tag, -1);
    }

    // The first click goes to pair 2 in every row; the columns choose the side of each click and
    // the pair of the second.
    void matchingSelection_data() {
        QTest::addColumn<bool>("firstWord");
        QTest::addColumn<bool>("secondWord");
        QTest::addColumn<int>("secondPair");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("spoken");
        using O = MatchingBoard::Outcome;
        // Unlike the puzzle board, this board does not repeat the word when a meaning completes
        // the match. The word is spoken when it is itself clicked, as the next row shows.
        QTest::newRow("word then its meaning") << true << false << 2 << int(O::Matched) << "";
        QTest::newRow("meaning then its word") << false << true << 2 << int(O::Matched) << "w2";
        QTest::newRow("wrong meaning") << true << false << 3 << int(O::Cancelled) << "";
        QTest::newRow("two words") << true << true << 3 << int(O::Cancelled) << "";
        QTest::newRow("two meanings") << false << false << 3 << int(O::Cancelled) << "";
        QTest::newRow("selected label again") << true << true << 2 << int(O::Cancelled) << "";
    }
    void matchingSelection() {
        QFETCH(bool, firstWord);
        QFETCH(bool, secondWord);
        QFETCH(int, secondPair);
        QFETCH(int, outcome);
        QFETCH(QString, spoken);
        Random random(12u);
        MatchingBoard b = firstRound(entries(5), random);
        using S = MatchingBoard::Side;
        // A word's row equals its pair number, while a meaning's row has to be searched for.
        auto rowOf = [&](bool word, int pair) { return word ? pair : meaningRowOf(b, pair); };
        const MatchingBoard::Click c1 = b.click(firstWord ? S::Word : S::Meaning, rowOf(firstWord, 2));
        QCOMPARE(c1.outcome, MatchingBoard::Outcome::Selected);
        QCOMPARE(c1.speak, firstWord ? QStringLiteral("w2") : QString());
        const MatchingBoard::Click c2 =
            b.click(secondWord ? S::Word : S::Meaning, rowOf(secondWord, secondPair));
        QCOMPARE(int(c2.outcome), outcome);
        QCOMPARE(c2.speak, spoken);
        QVERIFY(!b.selecting());
        // A cancel unmarks every row still in play.
        const bool matched = outcome == int(MatchingBoard::Outcome::Matched);
        QCOMPARE(b.row(S::Word, 2).marked, matched);
        // After a match the pair's tag is -1, so the search uses -1 to reach the one matched row;
        // after a cancel the tag is still 2.
        QCOMPARE(b.row(S::Meaning, meaningRowOf(b, matched ? -1 : 2)).marked, matched);
    }

    // Two words of a round with the same meaning match either meaning row.
    void matchingEqualMeanings() {
        Random random(13u);
        MatchingBoard b;
        QList<MatchingBoard::Entry> words = entries(3);
        // Entries 1 and 2 now share a meaning text, but their rows keep the separate tags 1 and 2,
        // so the rows can still be told apart.
        words[1].meaning = words[0].meaning;
        b.setLesson(words);
        b.deal(random);
        const int row1 = meaningRowOf(b, 1), row2 = meaningRowOf(b, 2), row3 = meaningRowOf(b, 3);
        // The pairs are crossed on purpose: word 2 takes the row dealt for word 1, then word 1
        // takes the other. Each match must therefore go by the meaning's text and not by the tag.
        b.click(MatchingBoard::Side::Word, 2);
        QCOMPARE(b.click(MatchingBoard::Side::Meaning, row1).outcome, MatchingBoard::Outcome::Matched);
        b.click(MatchingBoard::Side::Meaning, row2);
        QCOMPARE(b.click(MatchingBoard::Side::Word, 1).outcome, MatchingBoard::Outcome::Matched);
        b.click(MatchingBoard::Side::Word, 3);
        const MatchingBoard::Click last = b.click(MatchingBoard::Side::Meaning, row3);
        QVERIFY(last.roundComplete);
        QVERIFY(last.lessonFinished);
    }

    void timedOutMatchingTakesNoClicks() {
        Random random(14u);
        MatchingBoard b = firstRound(entries(4), random);
        // A word is selected before the time-out, so without it the next click would be a match
        // and the pair list would not stay empty.
        b.click(MatchingBoard::Side::Word, 1);
        b.timeOut();
        QCOMPARE(b.click(MatchingBoard::Side::Meaning, meaningRowOf(b, 1)).outcome,
                 MatchingBoard::Outcome::Ignored);
        QVERIFY(b.pairList().isEmpty());
    }

    void lineEnds_data() {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("bevel");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("y");
        // The expected values fit row * h - h / 2 + bevel: 60 - 30 + 5 = 35 here, and 420 - 30 + 5
        // = 395 for row 7.
        QTest::newRow("even height, row 1") << 60 << 5 << 1 << 35;
        QTest::newRow("even height, row 7") << 60 << 5 << 7 << 395;
        // For an odd height, half of it is rounded to the even neighbour before it is subtracted:
        // 30.5 becomes 30, giving 61 - 30 + 5 = 36. In the next row 31.5 becomes 32, giving 126 -
        // 32 + 5 = 99.
        QTest::newRow("odd height, half to even down") << 61 << 5 << 1 << 36;
        QTest::newRow("odd height, half to even up") << 63 << 5 << 2 << 99;
        QTest::newRow("no bevel") << 40 << 0 << 3 << 100;
    }
    void lineEnds() {
        QFETCH(int, h);
        QFETCH(int, bevel);
        QFETCH(int, row);
        QFETCH(int, y);
        QCOMPARE(LineEndY(h, bevel, row), y);
    }

private:
    // Matches pairs 1..n word first; only the last completes the round.
    static void completeRound(MatchingBoard& b, int n, bool lessonFinished) {
        // Rows and texts are collected before the first click, because each match overwrites the
        // tag that meaningRowOf searches for.
        QList<int> rows;
        QStringList words;
        for (int p = 1; p <= n; ++p) {
            rows << meaningRowOf(b, p);
            words << b.row(MatchingBoard::Side::Word, p).text;
        }
        // A failed QCOMPARE returns from this helper only: the test is marked as failed, but the
        // calling slot carries on with its next statement.
        for (int p = 1; p <= n; ++p) {
            const MatchingBoard::Click s = b.click(MatchingBoard::Side::Word, p);
            QCOMPARE(s.outcome, MatchingBoard::Outcome::Selected);
            QCOMPARE(s.speak, words[p - 1]);
            const MatchingBoard::Click c = b.click(MatchingBoard::Side::Meaning, rows[p - 1]);
            QCOMPARE(c.outcome, MatchingBoard::Outcome::Matched);
            QCOMPARE(c.roundComplete, p == n);
            QCOMPARE(c.lessonFinished, p == n && lessonFinished);
        }
        // The list covers the current round alone: after the second round of a 10-word lesson it
        // holds 3 pairs, not 10.
        QCOMPARE(b.pairList().size(), n);
    }
};

// This main creates a QCoreApplication, so the tests need no display. The .moc include below is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestGameRules)
#include "tst_game_rules.moc"
