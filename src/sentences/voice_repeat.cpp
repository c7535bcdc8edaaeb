#include "voice_repeat.h"

#include "app/named_timer.h"
#include "app/shell_state.h"
#include "app/system_settings.h"
#include "media/sound_recorder.h"
#include "media/sound_service.h"

namespace qv::sentences {

RepeatItemView RepeatItemViewOf(const lesson::LessonItem& item) {
    return {item.text, item.shownPhonetic, item.meaningLine()};
}

RepeatSteps RepeatStepsAt(int row, int count) {
    if (count <= 0 || row < 1) return {};
    // On the last row only 上一个 is offered, on the first only 下一个; a one-row lesson counts as
    // its first row after loading, and as its last once 下一个 has been pressed.
    return {row > 1, row < count || row == 1, true};
}

VoiceRepeat::VoiceRepeat(AppServices& services, QObject* parent)
    : QObject(parent), s_(services), settings_(services.settings), lesson_(services.session) {
    NameTimer(Timer1, this, "Timer1", 1, &VoiceRepeat::Timer1Timer);
    NameTimer(Timer_Hint, this, "Timer_Hint", 2000, &VoiceRepeat::Timer_HintTimer);
    Timer1.setSingleShot(true);
}

void VoiceRepeat::StartModule() {
    loading_ = true;
    content_ = settings_.content();
    randomOrder_ = settings_.randomOrder();
    speed_ = s_.shell.speechRate;
    emit contentShown(content_);
    emit lessonShown(settings_.keysFor(content_).lessonName());
    emit itemShown({}, 0, 0);
    loading_ = false;
    Timer1.start();
    if (s_.shell.hintCounter > 0) Timer_Hint.start();
}

void VoiceRepeat::Leave() {
    Timer1.stop();
    Timer_Hint.stop();
    if (s_.recorder) s_.recorder->endRecordedSoundPlayback();
    lesson_.close();
    if (s_.soundService) s_.soundService->StopClip();
}

std::optional<CourseChoice> VoiceRepeat::currentCourse(CatalogueKind kind) const {
    return (kind == CatalogueKind::Sentence ? settings_.sentences : settings_.words).choice();
}

void VoiceRepeat::chooseCourse(CatalogueKind kind, const CourseChoice& choice) {
    const lesson::LessonContent chosen =
        kind == CatalogueKind::Sentence ? lesson::LessonContent::Sentences : lesson::LessonContent::Words;
    settings_.keysFor(chosen).store(choice);
    if (s_.soundService) s_.soundService->StopClip();
    // The lesson label shows what is loaded: a lesson of the other catalogue switches the content.
    if (chosen != content_) {
        content_ = chosen;
        settings_.defLearn.set(static_cast<int>(chosen));
        emit contentShown(content_);
    }
    emit lessonShown(choice.lessonName);
    Timer1.start();
}

void VoiceRepeat::Timer1Timer() {
    Timer1.stop();
    loading_ = true;
    emit itemShown({}, 0, 0);
    lesson_.load(s_, content_, settings_.keysFor(content_).choice(), randomOrder_);
    row_ = lesson_.count() > 0 ? 1 : 0;
    loading_ = false;
    showRow();
}

void VoiceRepeat::Timer_HintTimer() {
    Timer_Hint.stop();
    emit hintDue();
}

void VoiceRepeat::showRow() {
    if (s_.recorder) s_.recorder->endRecordedSoundPlayback();
    if (row_ < 1) {
        emit itemShown({}, 0, 0);
        emit stepsShown({});
        return;
    }
    emit itemShown(RepeatItemViewOf(lesson_.items().at(row_ - 1)), row_, count());
    emit stepsShown(RepeatStepsAt(row_, count()));
    pronounce();
}

void VoiceRepeat::pronounce() {
    if (row_ < 1 || !s_.soundService) return;
    s_.soundService->PlayRecordClip(lesson_.items().at(row_ - 1).soundForeign, false, speed_);
}

void VoiceRepeat::prior() {
    if (loading_ || row_ < 1) return;
    if (row_ > 1) {
        --row_;
        showRow();
        return;
    }
    // Already on the first row: nothing moves, the buttons say where the learner is.
    emit stepsShown({false, true, true});
}

void VoiceRepeat::next() {
    if (loading_ || row_ < 1) return;
    if (row_ < count()) {
        ++row_;
        showRow();
        return;
    }
    // Already on the last row (on a one-row lesson this swaps the two buttons).
    emit stepsShown({true, false, true});
}

void VoiceRepeat::chooseContent(lesson::LessonContent content) {
    if (loading_) return;
    settings_.defLearn.set(static_cast<int>(content));
    content_ = content;
    emit lessonShown(settings_.keysFor(content).lessonName());
    if (content == lesson::LessonContent::Words && s_.soundService) s_.soundService->StopClip();
    Timer1.start();
}

void VoiceRepeat::setRandomOrder(bool on) {
    if (loading_) return;
    settings_.randomOrder.set(on);
    randomOrder_ = on;
    Timer1.start();
}

void VoiceRepeat::setSpeed(int position) {
    speed_ = position;
    if (loading_) return;
    SystemSettings(s_.settings).storeSpeechRate(s_.shell, position);
}

}  // namespace qv::sentences
