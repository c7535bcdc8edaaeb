#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include "lesson/word_row.h"
#include "words/hear_choose.h"

namespace qv {
class Random;
}

namespace qv::words {

class WordLessonSession;

// The hear-and-choose drill of the review module without its widgets: a question every pass
// entry (`Timer_ABCD`), the four answers, the marks after an answer (the chosen row, and after a
// wrong choice the right row beside it), the next question after the pause of the typed drills,
// 1.5 s after a right answer or 3.5 s after a wrong one, or at once on goOn() (`Timer2`), and the
// end of the pass 1 s after its last answer (`Timer4`). Under "选择词意" the prompt is the word
// and the answers are meanings; under "选择单词" the reverse.
class HearChooseDrill : public QObject {
    Q_OBJECT
public:
    enum class Mark { None, Right, Wrong };

    HearChooseDrill(WordLessonSession& lesson, Random& random, QObject* parent = nullptr);

    HearChoose& pass() { return pass_; }
    bool chooseMeaning() const { return chooseMeaning_; }
    void setChooseMeaning(bool on) { chooseMeaning_ = on; }
    bool accepting() const { return accepting_; }
    int rightCount() const { return right_; }
    int wrongCount() const { return wrong_; }
    const HearChoose::Question& question() const { return question_; }

    // A new pass over `rows` (work-table row numbers); words from outside the lesson may serve
    // as distractors when it has fewer than four.
    void startPass(const QList<int>& rows, const QList<lesson::WordRow>& borrowed) {
        startPass(rows, borrowed, rows);
    }
    // A resumed pass: only `queue` of `rows` is still to be asked.
    void startPass(const QList<int>& rows, const QList<lesson::WordRow>& borrowed, const QList<int>& queue);
    void stop();
    // The learner chose answer row 0..3 (A..D).
    void answer(int slot);
    // The learner has seen the marks: the pause after an answer ends now.
    void goOn();

public slots:
    void Timer_ABCDTimer();
    void Timer2Timer();
    void Timer4Timer();

signals:
    void questionShown(const QString& prompt, const QStringList& answers);
    void questionCleared();
    void markShown(int slot, qv::words::HearChooseDrill::Mark mark);
    void marksCleared();
    void countersShown(int done, int total, int right, int wrong);
    void speakRequested();
    void answered(bool right);
    void passFinished();

private:
    QString textOf(int candidate, bool meaning) const;
    void arm(QTimer& timer, int ms);

    WordLessonSession& lesson_;
    Random& random_;
    HearChoose pass_;
    HearChoose::Question question_;
    QList<lesson::WordRow> borrowed_;
    bool chooseMeaning_ = true;
    bool accepting_ = false;
    int right_ = 0, wrong_ = 0;
    QTimer Timer_ABCD, Timer2, Timer4;
};

}  // namespace qv::words
