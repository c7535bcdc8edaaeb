#pragma once

#include <QString>

namespace qv::data {
class Dataset;
}

namespace qv::words {

// A word work table used as a queue: the first row is the current word. A word the learner knows
// leaves the queue, any other goes to the back and comes up again; the last word never leaves.
class DrillQueue {
public:
    explicit DrillQueue(data::Dataset& table) : table_(table) {}

    // Set while a word is being moved to the back; scroll handlers ignore the moves meanwhile.
    bool moving() const { return moving_; }

    // Re-appends the current row (every field but its ID) at the end, deletes the original and goes
    // to the first row, whose scroll notification presents the next word.
    void moveToBack();
    // Deletes the current row; the table moves to the following row (the new first one).
    void removeCurrent();

    int rowsLeft() const;
    // A right answer on the last word ends the drill instead of removing it.
    bool onLastWord() const { return rowsLeft() < 2; }
    // Words that have left the queue since it held `total`.
    int finished(int total) const { return total - rowsLeft(); }

private:
    data::Dataset& table_;
    bool moving_ = false;
};

// How the spelling drill judges a typed answer: blank input is ignored; otherwise the trimmed text
// must equal the word exactly, case and every character.
enum class SpellingResult { Ignored, Right, Wrong };
SpellingResult CheckSpelling(const QString& typed, const QString& word);

// What the drill pages show while the learner judges, by option 1 单词认知, 2 词义认知, 3 听力认知;
// other values count as option 1.
struct DrillVisibility {
    bool word = true, phonetic = false, meaning = false;
};
DrillVisibility VisibilityForOption(int option);

}  // namespace qv::words
