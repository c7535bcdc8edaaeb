#include "mini_word_loop.h"

#include "app/named_timer.h"
#include "app/shell_state.h"
#include "app/system_settings.h"
#include "data/cipher_keys.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "lesson/word_row.h"
#include "media/sound_service.h"
#include "platform/dialogs.h"

namespace qv::words {

MiniWordLoop::MiniWordLoop(AppServices& services, QObject* parent)
    : QObject(parent),
      s_(services),
      settings_(services.settings),
      lesson_(services.session, this, QStringLiteral("WordMiniTemp"), QStringLiteral("ABSQuery_Mini")),
      chain_(*this,
             // The window always loops: after the last word comes the first.
             AutoSpeakOptions{settings_.qvSpeakCiShu, settings_.chiSpeakCiShu, settings_.jgTime,
                              settings_.speakChinese, [] { return true; }},
             this) {
    NameTimer(Timer1, this, "Timer1", 1, &MiniWordLoop::Timer1Timer);
    connect(&lesson_, &WordLessonSession::rowChanged, this, &MiniWordLoop::showRow);
    // The window plays its words in the accent chosen in 系统设置, like the word modules.
    lesson_.setAccentSource([this] { return SystemSettings(s_.settings).accent(); });
    recorder_.setLesson(lesson_);
}

CourseChoice MiniWordLoop::currentCourse() const {
    return lesson_.currentCourse(settings_.course);
}

void MiniWordLoop::readSettings() {
    lesson_.takeCourse(settings_.course);
    randomOrder_ = settings_.randomOrder();
    speakChinese_ = settings_.speakChinese();
    mute_ = settings_.mute();
}

void MiniWordLoop::openBook() {
    lesson_.openBook(s_);
}

void MiniWordLoop::setPlaying(bool on) {
    playing_ = on;
    emit playingChanged(on);
}

void MiniWordLoop::Show() {
    s_.shell.enterMiniWindow();
    readSettings();
    openBook();
    setPlaying(true);
    Timer1.start();
}

void MiniWordLoop::Close() {
    Timer1.stop();
    chain_.stop();
    setPlaying(false);
    lesson_.close();
}

void MiniWordLoop::Timer1Timer() {
    Timer1.stop();
    chain_.stop();
    try {
        lesson_.load(randomOrder_, s_.random, s_.keys.wordFieldKey());
    } catch (const data::DbError& e) {
        s_.dialogs.showError(e.message());
        return;
    }
    showRow();
    if (playing_ && lesson_.hasRows()) chain_.start();
}

void MiniWordLoop::showRow() {
    if (!lesson_.hasRows()) {
        emit labelsCleared();
        return;
    }
    const lesson::WordRow row = lesson_.row();
    emit rowShown(row.danCi.value_or(QString()), lesson::PartAndMeaning(row));
    recorder_.met(row.danCi.value_or(QString()));
}

quint64 MiniWordLoop::playAutoClip(ClipKind kind) {
    if (!s_.soundService) return 0;
    return s_.soundService->PlayRecordClip(lesson_.clip(kind), mute_, s_.shell.speechRate);
}

void MiniWordLoop::AutoPlay() {
    readSettings();
    emit labelsCleared();
    setPlaying(true);
    Timer1.start();
}

void MiniWordLoop::StopPlay() {
    // A clip that is sounding plays to its end; nothing follows it.
    Timer1.stop();
    chain_.stop();
    setPlaying(false);
}

void MiniWordLoop::ToggleRandomOrder() {
    StopPlay();
    randomOrder_ = !randomOrder_;
    settings_.randomOrder.set(randomOrder_);
    readSettings();
    emit labelsCleared();
}

void MiniWordLoop::ToggleSpeakChinese() {
    speakChinese_ = !speakChinese_;
    settings_.speakChinese.set(speakChinese_);
}

void MiniWordLoop::ToggleMute() {
    mute_ = !mute_;
}

void MiniWordLoop::AddCount(int delta) {
    const int n = settings_.qvSpeakCiShu() + delta;
    if (n >= 1) settings_.qvSpeakCiShu.set(n);
}

void MiniWordLoop::AddPause(int delta) {
    const int n = settings_.jgTime() + delta;
    if (n >= 1) settings_.jgTime.set(n);
}

void MiniWordLoop::ChooseLesson(const CourseChoice& choice) {
    if (choice.lessonName.isEmpty()) return;
    lesson_.chooseCourse(settings_.course, choice);
    openBook();
    setPlaying(true);
    Timer1.start();
    emit courseChanged();
}

}  // namespace qv::words
