/*
 * Runs the playback as a cycle of timers and clip-end calls. Timer 1 or 2 starts a clip and play
 * keeps its id; clipFinished accepts that id, and nextRepetitionStep then gives the next timer,
 * its delay and the new counts. Timer 3 moves the list on, reloads the counts and arms timer 1
 * again. The timer handlers stop their own timer first and do nothing more once running_ is false.
 */
#include "auto_speak_chain.h"

#include "app/named_timer.h"

namespace qv {

AutoSpeakChain::AutoSpeakChain(AutoSpeakList& list, AutoSpeakOptions options, QObject* parent)
    : QObject(parent), list_(list), options_(std::move(options)) {
    NameTimer(AutoSpeakTimer01, this, "AutoSpeakTimer01", 1, &AutoSpeakChain::AutoSpeakTimer01Timer);
    NameTimer(AutoSpeakTimer02, this, "AutoSpeakTimer02", 1, &AutoSpeakChain::AutoSpeakTimer02Timer);
    NameTimer(AutoSpeakTimer03, this, "AutoSpeakTimer03", 1, &AutoSpeakChain::AutoSpeakTimer03Timer);
}

QTimer* AutoSpeakChain::timer(int number) {
    switch (number) {
        case 1:
            return &AutoSpeakTimer01;
        case 2:
            return &AutoSpeakTimer02;
        case 3:
            return &AutoSpeakTimer03;
        default:
            return nullptr;
    }
}

// Called at start and on each move, so a changed count takes effect at the next item, while the
// pause and speak-Chinese settings are read at every accepted clip end.
void AutoSpeakChain::loadCounts() {
    foreignCount_ = options_.foreignCount();
    chineseCount_ = options_.chineseCount();
}

void AutoSpeakChain::arm(QTimer& timer, int intervalMs) {
    timer.setInterval(intervalMs);
    timer.start();
}

void AutoSpeakChain::start() {
    if (running_) return;
    loadCounts();
    running_ = true;
    emit runningChanged(true);
    arm(AutoSpeakTimer01, 1);
}

void AutoSpeakChain::stop() {
    // A step still waiting its pause would otherwise join a playback started again soon after.
    for (QTimer* t : {&AutoSpeakTimer01, &AutoSpeakTimer02, &AutoSpeakTimer03}) t->stop();
    playId_ = 0;
    if (!running_) return;
    running_ = false;
    emit runningChanged(false);
}

void AutoSpeakChain::play(ClipKind kind) {
    lastClip_ = kind;
    playId_ = list_.playAutoClip(kind);
}

void AutoSpeakChain::AutoSpeakTimer01Timer() {
    AutoSpeakTimer01.stop();
    if (running_) play(ClipKind::Foreign);
}

void AutoSpeakChain::AutoSpeakTimer02Timer() {
    AutoSpeakTimer02.stop();
    if (running_) play(ClipKind::Chinese);
}

void AutoSpeakChain::AutoSpeakTimer03Timer() {
    AutoSpeakTimer03.stop();
    if (!running_) return;
    if (list_.atLastItem()) {
        if (!(options_.loop && options_.loop())) {
            // running_ stays true here with no timer armed; the owner has to call stop() to end
            // the run.
            emit reachedEnd();
            return;
        }
        list_.toFirstItem();
    } else {
        list_.toNextItem();
    }
    loadCounts();
    arm(AutoSpeakTimer01, 1);
}

void AutoSpeakChain::clipFinished(quint64 playId) {
    if (!running_ || playId == 0 || playId != playId_) return;
    // Cleared so that a second report of the same clip end is ignored.
    playId_ = 0;
    RepetitionInput in;
    in.justPlayed = lastClip_;
    in.foreignCount = foreignCount_;
    in.chineseCount = chineseCount_;
    in.pauseSeconds = options_.pauseSeconds();
    in.speakChinese = options_.speakChinese();
    const RepetitionStep step = nextRepetitionStep(in);
    foreignCount_ = step.foreignCount;
    chineseCount_ = step.chineseCount;
    if (QTimer* t = timer(step.timer)) arm(*t, step.intervalMs);
}

}  // namespace qv
