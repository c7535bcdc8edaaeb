#include "hear_choose_drill.h"

#include "app/named_timer.h"
#include "lesson/drill_queue.h"
#include "words/word_lesson_session.h"

namespace qv::words {

HearChooseDrill::HearChooseDrill(WordLessonSession& lesson, Random& random, QObject* parent)
    : QObject(parent), lesson_(lesson), random_(random) {
    NameTimer(Timer_ABCD, this, "Timer_ABCD", 1, &HearChooseDrill::Timer_ABCDTimer);
    NameTimer(Timer2, this, "Timer2", 1500, &HearChooseDrill::Timer2Timer);
    NameTimer(Timer4, this, "Timer4", 1000, &HearChooseDrill::Timer4Timer);
}

void HearChooseDrill::arm(QTimer& timer, int ms) {
    timer.setInterval(ms);
    timer.start();
}

void HearChooseDrill::startPass(const QList<int>& rows, const QList<lesson::WordRow>& borrowed,
                                const QList<int>& queue) {
    stop();
    borrowed_ = borrowed;
    pass_.startPass(rows, queue);
    pass_.setExtraCandidates(int(borrowed.size()));
    right_ = wrong_ = 0;
    emit questionCleared();
    emit countersShown(pass_.done(), pass_.passSize(), right_, wrong_);
    if (pass_.hasQuestion()) arm(Timer_ABCD, 1);
}

void HearChooseDrill::stop() {
    for (QTimer* t : {&Timer_ABCD, &Timer2, &Timer4}) t->stop();
    accepting_ = false;
}

QString HearChooseDrill::textOf(int candidate, bool meaning) const {
    if (candidate == 0) return {};
    lesson::WordRow row;
    if (candidate > 0) {
        const int back = lesson_.recNo();
        lesson_.moveTo(candidate);
        row = lesson_.row();
        lesson_.moveTo(back);
    } else if (-candidate <= borrowed_.size()) {
        row = borrowed_[-candidate - 1];
    }
    return meaning ? lesson::PartAndMeaning(row) : row.danCi.value_or(QString());
}

void HearChooseDrill::Timer_ABCDTimer() {
    Timer_ABCD.stop();
    if (!pass_.hasQuestion()) return;
    question_ = pass_.nextQuestion(random_);
    lesson_.moveTo(question_.row);
    const lesson::WordRow row = lesson_.row();
    const QString prompt = chooseMeaning_ ? row.danCi.value_or(QString()) : lesson::PartAndMeaning(row);
    QStringList answers;
    for (int candidate : question_.candidates) answers << textOf(candidate, chooseMeaning_);
    accepting_ = true;
    emit questionShown(prompt, answers);
    emit speakRequested();
}

void HearChooseDrill::answer(int slot) {
    if (!accepting_ || slot < 0 || slot >= HearChoose::kSlots) return;
    emit marksCleared();
    const bool right = pass_.answer(question_, slot);
    (right ? right_ : wrong_)++;
    emit markShown(slot, right ? Mark::Right : Mark::Wrong);
    // A wrong choice shows the right one with it, as the typed drills show the expected text.
    if (!right) emit markShown(question_.correctSlot, Mark::Right);
    accepting_ = false;
    emit answered(right);
    emit countersShown(pass_.done(), pass_.passSize(), right_, wrong_);
    if (pass_.passFinished()) {
        emit marksCleared();
        arm(Timer4, 1000);
    } else {
        arm(Timer2, right ? lesson::AnswerPause::kRightMs : lesson::AnswerPause::kWrongMs);
    }
}

void HearChooseDrill::goOn() {
    if (Timer2.isActive()) Timer2Timer();
}

void HearChooseDrill::Timer2Timer() {
    Timer2.stop();
    emit questionCleared();
    emit marksCleared();
    arm(Timer_ABCD, 1);
}

void HearChooseDrill::Timer4Timer() {
    Timer4.stop();
    emit passFinished();
}

}  // namespace qv::words
