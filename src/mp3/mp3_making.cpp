#include "mp3_making.h"

#include <QDir>
#include <QWidget>

#include "app/named_timer.h"
#include "app/shell_state.h"
#include "app/system_settings.h"
#include "media/audio_parameters.h"
#include "media/sound_service.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/flag_scope.h"
#include "platform/program_folder.h"

namespace qv::mp3 {

using lesson::LessonContent;

QStringList Mp3Making::formats() {
    return {QStringLiteral("MP3")};
}

QStringList Mp3Making::audioParameters() {
    return {QStringLiteral("128kBPS, 44kHz, Stereo")};
}

Mp3Making::Mp3Making(AppServices& services, QObject* parent)
    : QObject(parent), s_(services), settings_(services.settings), lesson_(services.session, this) {
    NameTimer(Timer1, this, "Timer1", 1, &Mp3Making::Timer1Timer);
    Timer1.setSingleShot(true);
    NameTimer(TimeTimer, this, "TimeTimer", 1000, &Mp3Making::TimeTimerTimer);
    NameTimer(Timer_Hint, this, "Timer_Hint", 2000, &Mp3Making::Timer_HintTimer);
    connect(&job_, &Mp3Job::rowStarted, this, &Mp3Making::rowStarted);
    connect(&job_, &Mp3Job::failed, this, &Mp3Making::jobFailed);
    connect(&job_, &Mp3Job::finished, this, &Mp3Making::jobFinished);
}

Mp3Making::~Mp3Making() {
    // The job's last signals would reach a half-destroyed object.
    disconnect(&job_, nullptr, this, nullptr);
}

// ---- start, leave, lesson choice

void Mp3Making::Start() {
    content_ = settings_.course.content();
    emit courseShown(content_, settings_.course.keysFor(content_).lessonName());
    QDir().mkpath(outputFolder());
    Timer1.start();
    if (s_.shell.hintCounter > 0) Timer_Hint.start();
}

void Mp3Making::Leave() {
    for (QTimer* t : {&Timer1, &TimeTimer, &Timer_Hint}) t->stop();
    if (job_.isRunning()) {
        // The learner leaves mid-job: the output and the lyric file keep what was made so far,
        // quietly, as the module is going away.
        FlagScope leaving(leaving_);
        job_.waitForDone();
    }
    if (s_.soundService) s_.soundService->StopClip();
    lesson_.close();
}

CourseChoice Mp3Making::currentCourse(LessonContent content) const {
    return settings_.course.keysFor(content).choice();
}

bool Mp3Making::chooseCourse(LessonContent content, const CourseChoice& choice) {
    if (job_.isRunning()) return false;
    settings_.course.keysFor(content).store(choice);
    // What shows is what is loaded: a lesson of the other catalogue switches the content.
    if (content != content_) {
        content_ = content;
        settings_.course.defLearn.set(int(content));
    }
    emit courseShown(content_, choice.lessonName);
    Timer1.start();
    return true;
}

// ---- options

void Mp3Making::chooseContent(LessonContent content) {
    if (loading_) return;
    settings_.course.defLearn.set(int(content));
    content_ = content;
    emit courseShown(content_, settings_.course.keysFor(content).lessonName());
    if (content == LessonContent::Words && s_.soundService) s_.soundService->StopClip();
    Timer1.start();
}

void Mp3Making::setForeignCount(int count) {
    if (!loading_) settings_.qvSpeakCiShu.set(count);
}

void Mp3Making::setChineseCount(int count) {
    if (!loading_) settings_.chiSpeakCiShu.set(count);
}

void Mp3Making::setPauseSeconds(int seconds) {
    if (!loading_) settings_.jgTime.set(seconds);
}

void Mp3Making::setSpeakChinese(bool on) {
    if (!loading_) settings_.speakChinese.set(on);
}

void Mp3Making::setRandomOrder(bool on) {
    if (loading_) return;
    settings_.course.randomOrder.set(on);
    Timer1.start();
}

void Mp3Making::setWriteLyrics(bool on) {
    if (!loading_) settings_.outLrc.set(on);
}

void Mp3Making::setFirstSpeak(int index) {
    if (loading_) return;
    settings_.firstSpeak.set(index);
    // Chinese first means the Chinese clips are spoken.
    if (index == 1) {
        settings_.speakChinese.set(true);
        emit speakChineseShown(true);
    }
}

void Mp3Making::setLyricEncoding(int index) {
    if (!loading_) settings_.lrcOutputFormat.set(index);
}

void Mp3Making::setSpeed(int position) {
    if (!loading_) SystemSettings(s_.settings).storeSpeechRate(s_.shell, position);
}

void Mp3Making::openOutputFolder() {
    QDir().mkpath(outputFolder());
    s_.desktop.openFolder(outputFolder());
}

// ---- lesson

void Mp3Making::Timer1Timer() {
    Timer1.stop();
    if (job_.isRunning()) return;
    loadCourse();
}

void Mp3Making::loadCourse() {
    FlagScope loading(loading_);
    emit itemShown({});
    lesson_.load(s_, content_, currentCourse(content_), settings_.course.randomOrder());
    if (state_ != State::Idle) setState(State::Idle);
    emit lessonLoaded(lesson_.count());
    // The first row shows with the progress still empty.
    if (lesson_.count() > 0) emit itemShown(lesson_.items().first());
}

void Mp3Making::Timer_HintTimer() {
    Timer_Hint.stop();
    emit hintDue();
}

// ---- the job

Mp3JobInput Mp3Making::jobInput() const {
    Mp3JobInput in;
    for (const lesson::LessonItem& item : lesson_.items())
        in.rows << JobRow{item.text, item.meaning, item.soundForeign, item.soundChinese};
    in.foreignCount = foreignCount();
    in.chineseCount = chineseCount();
    in.speakChinese = settings_.speakChinese();
    in.chineseFirst = firstSpeakIndex() == 1;
    in.leadInFile = s_.folder.path(QStringLiteral("MuteData\\1.MP3"));
    in.gapFile = s_.folder.path(QStringLiteral("MuteData\\%1.MP3").arg(pauseSeconds()));
    in.clipFile = s_.folder.path(QStringLiteral("temp\\Temp_File.mp3"));
    const lesson::CourseKeys& keys = settings_.course.keysFor(content_);
    in.bookName = keys.bookName();
    in.lessonName = keys.lessonName();
    in.files = MakeJobFiles(outputFolder(), in.bookName, in.lessonName, content_ == LessonContent::Sentences);
    in.audio = media::parseAudioParameters(audioParameters().first()).value_or(media::Mp3Settings{});
    in.writeLyrics = settings_.outLrc();
    in.lyricEncoding = lyricEncodingIndex() == 1 ? LrcEncoding::Ansi : LrcEncoding::Utf8;
    return in;
}

bool Mp3Making::start() {
    if (loading_ || job_.isRunning() || lesson_.count() == 0) return false;
    QDir().mkpath(s_.folder.path(QStringLiteral("temp")));
    startTick_ = s_.clock.tickCount();
    setState(State::Running);
    showElapsed();
    TimeTimer.start();
    rowStarted(1);
    job_.start(jobInput());
    return true;
}

void Mp3Making::stop() {
    job_.stop();
}

void Mp3Making::rowStarted(int row) {
    // A row reported after the job was ended on leaving is old news.
    if (state_ != State::Running || row < 1 || row > lesson_.count()) return;
    emit itemShown(lesson_.items()[row - 1]);
    emit progressShown(row);
}

void Mp3Making::jobFailed(const QString& message) {
    emit failed(message);
    if (!leaving_)
        s_.dialogs.messageBox(message, QStringLiteral("提示"), MsgIcon::Question, MsgButton::Ok,
                              dialogParent_);
}

void Mp3Making::jobFinished(const Mp3JobResult& result) {
    TimeTimer.stop();
    showElapsed();
    setState(result.failure != Mp3JobResult::None ? State::Failed
             : result.stopped                     ? State::Stopped
                                                  : State::Finished);
    if (!leaving_ && s_.soundService) s_.soundService->PlayFeedbackSound(2, QStringLiteral("ok.wav"));
}

void Mp3Making::setState(State state) {
    state_ = state;
    emit stateChanged(state);
}

void Mp3Making::TimeTimerTimer() {
    showElapsed();
}

QString Mp3Making::elapsedText() const {
    const quint32 seconds = (s_.clock.tickCount() - startTick_) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void Mp3Making::showElapsed() {
    emit elapsedShown(elapsedText());
}

}  // namespace qv::mp3
