/*
 * Runs what a word game needs around its own rules: course, options, lesson words, clock, sounds
 * and round messages. StartModule reads the settings, opens the book and arms Timer1, whose
 * handler the derived game supplies. loadLesson then reads the lesson through ABSQuery_Word and
 * fills the work table ABSQuery_Temp, which speakFrom can search for recordings. Timer4 drives
 * countdown_, and a round that runs out of time arms Timer1 again. The view learns of changes
 * through signals, and Leave stops the timers and closes the queries before the connections go.
 */
#include "game_flow.h"

#include <algorithm>

#include "app/shell_state.h"
#include "app/system_settings.h"
#include "data/cipher_keys.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "lesson/lesson_session.h"
#include "lesson/word_lesson.h"
#include "media/sound_play.h"
#include "media/sound_service.h"
#include "platform/dialogs.h"
#include "platform/random.h"

namespace qv::games {

QString WonMessage() {
    return QStringLiteral("恭喜顺利过关，继续努力哦！\r\n\r\n请选择单词内容，继续进行游戏。");
}

GameFlow::GameFlow(AppServices& services, ModuleCode code, const QString& section, QObject* parent)
    : QObject(parent),
      s_(services),
      settings_(services.settings, section),
      code_(code),
      ABSQuery_Temp(new data::Query(services.session, this)),
      ABSQuery_Word(new data::Query(services.session, this)),
      ICO(new data::Query(services.session, this)),
      recorder_(services.record, services.clock, code),
      progress_(services.record, code, 1) {
    // The recorder gets a callback instead of copies of the names, so a course picked later in
    // chooseCourse is seen without telling the recorder.
    recorder_.setPlace([this] { return lesson::RecordPlace{bookName_, unitName_, lessonName_}; });
    ABSQuery_Temp->setObjectName(QStringLiteral("ABSQuery_Temp"));
    ICO->setObjectName(QStringLiteral("ICO"));
    ABSQuery_Word->setObjectName(QStringLiteral("ABSQuery_Word"));
    // One millisecond puts the load in a later turn of the event loop: StartModule, chooseCourse
    // and the time-out handler return before Timer1Timer runs.
    setUpTimer(Timer1, "Timer1", 1, &GameFlow::Timer1Timer);
    setUpTimer(Timer4, "Timer4", 1000, &GameFlow::Timer4Timer);
    setUpTimer(Timer_Hint, "Timer_Hint", 2000, &GameFlow::Timer_HintTimer);
}

GameFlow::~GameFlow() = default;

void GameFlow::showError(const QString& message) {
    s_.dialogs.showError(message, dialogParent_);
}

bool GameFlow::openResource(data::Query& q, const QString& table) {
    try {
        q.close();
        q.setDatabaseName(QString::fromLatin1(data::kResourceData));
        q.clearSql();
        // A table name cannot be a bound parameter, so it goes into the text. The order by ID is
        // what gives the record number n of recordAt a fixed meaning.
        q.addSql(QStringLiteral("select * from %1 order by ID").arg(table));
        q.open();
        return true;
    } catch (const data::DbError& e) {
        // The game still plays without icons and pictures.
        showError(e.message());
        return false;
    }
}

QByteArray GameFlow::recordAt(const data::Query& q, const QString& field, int n) {
    if (!q.active() || q.isEmpty()) return {};
    // With 20 records, n = 25 reads index 19 and n = 0 reads index 0. The empty test above has to
    // come first, because std::clamp needs its upper bound to be no less than 1.
    return q.valueAt(std::clamp(n, 1, q.recordCount()) - 1, q.fieldIndex(field)).toByteArray();
}

QByteArray GameFlow::icon(int n) const {
    return recordAt(*ICO, QStringLiteral("ICO"), n);
}

void GameFlow::StartModule() {
    openResource(*ICO, QStringLiteral("ICO"));
    // While this is set, setSpeak, setSoundTS and setIcons return at once, so check boxes that
    // report back when the signals below fill them do not write the settings again.
    initialising_ = true;
    bookName_ = settings_.bookName();
    unitName_ = settings_.unitName();
    lessonName_ = settings_.lessonName();
    emit lessonShown(lessonName_);
    // The unique connection keeps a second StartModule on the same object from having each batch
    // of recordings taken twice.
    if (s_.ownRecordings)
        connect(s_.ownRecordings, &OwnRecordings::made, this, &GameFlow::takeOwnRecordings,
                Qt::UniqueConnection);
    try {
        data::OpenBookDatabase(s_.session, s_.folder, s_.keys, s_.dialogs, QStringLiteral("Word"), bookName_);
    } catch (const data::DbError& e) {
        // A book that does not open is reported and the start goes on, so the top bar is still
        // filled and Timer1 still armed.
        showError(e.message());
    }
    speak_ = settings_.speakForeignlanguage();
    icons_ = settings_.icoTS();
    soundTS_ = settings_.soundTS();
    speed_ = s_.shell.speechRate;
    noLimit_ = false;
    countdown_.reset(settings_.gameSeconds());
    emit gaugeShown(countdown_.seconds(), countdown_.seconds());
    emit optionsShown(speak_, soundTS_, icons_, speed_);
    emit noLimitShown(false, true);
    emit iconsShown(icons_);
    initialising_ = false;
    emit boardChanged();
    Timer1.start();
    if (s_.shell.hintCounter > 0) Timer_Hint.start();
}

void GameFlow::Leave() {
    // Timers set up by a derived game are found as well, since setUpTimer makes this object their
    // parent.
    for (QTimer* t : findChildren<QTimer*>()) t->stop();
    countdown_.stop();
    // Every query of the game lets go of its database before the shell releases the connections.
    for (data::Query* q : findChildren<data::Query*>()) q->close();
    if (s_.soundService) s_.soundService->StopClip();
}

CourseChoice GameFlow::currentCourse() const {
    return CourseChoice{settings_.bookIdx(),   bookName_,  settings_.unitIdx(), unitName_,
                        settings_.lessonIdx(), lessonName_};
}

void GameFlow::chooseCourse(const CourseChoice& choice) {
    bookName_ = choice.bookName;
    unitName_ = choice.unitName;
    lessonName_ = choice.lessonName;
    emit lessonShown(lessonName_);
    // The gauge drops to zero until the next load, where resetClock shows it full again.
    emit gaugeShown(countdown_.seconds(), 0);
    settings_.bookIdx.set(choice.bookIdx);
    settings_.bookName.set(choice.bookName);
    settings_.unitIdx.set(choice.unitIdx);
    settings_.unitName.set(choice.unitName);
    settings_.lessonIdx.set(choice.lessonIdx);
    settings_.lessonName.set(choice.lessonName);
    Timer1.start();
}

// ---- options

void GameFlow::setSpeak(bool on) {
    if (initialising_) return;
    speak_ = on;
    settings_.speakForeignlanguage.set(on);
}

void GameFlow::setSoundTS(bool on) {
    if (initialising_) return;
    soundTS_ = on;
    settings_.soundTS.set(on);
}

void GameFlow::setIcons(bool on) {
    if (initialising_) return;
    icons_ = on;
    settings_.icoTS.set(on);
    emit iconsShown(on);
}

void GameFlow::setNoLimit(bool on) {
    noLimit_ = on;
    // Unchecking only drops the flag and starts no clock. The stop below leaves the seconds left
    // in countdown_ as they were, though the gauge is drawn full; the next resetClock sets them
    // anew.
    if (!on) return;
    stopCountdown();
    emit noLimitShown(true, false);
    emit gaugeShown(countdown_.seconds(), countdown_.seconds());
}

// ---- countdown

void GameFlow::resetClock() {
    // The setting is read again at each reset, so a changed round length counts from the next
    // load.
    countdown_.reset(settings_.gameSeconds());
    emit gaugeShown(countdown_.seconds(), countdown_.seconds());
}

void GameFlow::beginLoad() {
    stopCountdown();
    // The box is unlocked but keeps its state: noLimit_ lasts from one load to the next.
    emit noLimitShown(noLimit_, true);
    resetClock();
}

void GameFlow::startCountdown() {
    countdown_.start();
    // Starting a running QTimer begins its interval again, so a call on each click would keep
    // pushing the next tick back by up to a second.
    Timer4.start();
}

void GameFlow::stopCountdown() {
    countdown_.stop();
    Timer4.stop();
}

void GameFlow::Timer4Timer() {
    // The shell shows another module: the clock stops quietly, with no sound or message over that
    // module.
    if (s_.shell.moduleCode != code_) {
        stopCountdown();
        return;
    }
    // A round of 2 seconds gives Counted (1 left), Counted (0 left) and TimedOut on the third
    // tick.
    switch (countdown_.tick(noLimit_)) {
        case GameCountdown::Tick::Ignored:
            // An ignored tick has two causes. If the countdown is not running, the timer has
            // nothing to do and stops; if the round merely has no limit, it ticks on, and
            // unchecking the box lets the next tick count.
            if (!countdown_.running()) Timer4.stop();
            return;
        case GameCountdown::Tick::Counted:
            emit gaugeShown(countdown_.seconds(), countdown_.left());
            return;
        case GameCountdown::Tick::TimedOut:
            break;
    }
    // The order matters: the timer is stopped and the board closed before the message box, which
    // may process events while it is open. Timer1 is started last, so the new load waits until the
    // message has been answered.
    Timer4.stop();
    roundTimedOut();
    feedback(1, QStringLiteral("WRONG.wav"), false);
    message(QStringLiteral("到时间了，要加油哦！确定后将会重新开始。"), true);
    emit gaugeShown(countdown_.seconds(), countdown_.seconds());
    Timer1.start();
}

void GameFlow::Timer_HintTimer() {
    Timer_Hint.stop();
    emit hintDue();
}

// ---- lesson, sounds, messages

bool GameFlow::loadLesson(QList<int> order, int* total, bool randomOrder) {
    try {
        lesson::OpenLessonWords(*ABSQuery_Word, lessonName_);
        const int n = ABSQuery_Word->recordCount();
        if (total) *total = n;
        // An order passed in is used as it stands. An empty one becomes the shuffled order or
        // plain record order, so 3 words give 1, 2, 3.
        if (order.isEmpty()) {
            if (randomOrder) {
                order = lesson::LessonOrder(n, true, s_.random);
            } else {
                for (int i = 1; i <= n; ++i) order.append(i);
            }
        }
        lesson::FillWordTable(*ABSQuery_Word, *ABSQuery_Temp, order, s_.keys.wordFieldKey());
        // Cleared first, or the second accents of the lesson before would stay beside the new
        // ones.
        accents_.clear();
        accents_.add(s_.session, QString::fromLatin1(data::kWordData), lessonName_, s_.keys.wordFieldKey());
        // Reached only when nothing above threw, so a failed load keeps the order of the last good
        // one.
        lastOrder_ = order;
        recorder_.present();
        return true;
    } catch (const data::DbError& e) {
        // Closing the work table keeps a failed load from leaving old words behind: speakFrom
        // returns at once on a table that is not active.
        ABSQuery_Temp->close();
        showError(e.message());
        return false;
    }
}

void GameFlow::takeOwnRecordings(const QList<OwnRecording>& made) {
    // The set holds pointers into `made`, good only during this call. A recording that two tables
    // take is in it once and so reaches accents_ once.
    QSet<const OwnRecording*> taken;
    for (data::Query* table : recordingTables())
        taken.unite(lesson::TakeOwnRecordings(*table, bookName_, made));
    for (const OwnRecording* r : std::as_const(taken))
        if (r->accent) accents_.put(r->text, {r->american, r->britishClip});
}

void GameFlow::copyLessonTo(data::Query& table, const QString& name, const QList<int>& order) {
    // Reads ABSQuery_Word again, so loadLesson must have opened it for the wanted lesson. No
    // DbError is caught here; it passes to the caller.
    lesson::FillWordTable(*ABSQuery_Word, table, order, s_.keys.wordFieldKey(), name);
}

void GameFlow::speakFrom(data::Query& table, const QString& text, QString (*form)(const QString&)) {
    if (!s_.soundService || !table.active()) return;
    const int word = table.fieldIndex(QStringLiteral("DanCi"));
    const int clip = table.fieldIndex(QStringLiteral("Sound_Qv"));
    for (int r = 0; r < table.recordCount(); ++r) {
        const QString danCi = table.valueAt(r, word).toString();
        // The text is compared in the form the caller shows, while the accent below is looked up
        // by the word as the table holds it.
        if ((form ? form(danCi) : danCi) != text) continue;
        // The accent setting is read for each word, so a change is heard at the next one. Without
        // a clip for it, the row's own Sound_Qv is played.
        QByteArray bytes = accents_.clipOf(danCi, SystemSettings(s_.settings).accent());
        if (bytes.isEmpty()) bytes = table.valueAt(r, clip).toByteArray();
        // The first matching row decides: if it has no recording, later rows with the same word
        // are not tried and wordSpoken is not sent.
        if (bytes.isEmpty()) return;
        s_.soundService->PlayRecordClip(bytes, false, speed_);
        emit wordSpoken(text);
        return;
    }
}

void GameFlow::feedback(int player, const QString& file, bool gated) {
    if (gated && !soundTS_) return;
    if (s_.soundService) s_.soundService->PlayFeedbackSound(player, file);
    // Sent even when there is no sound service; only a gated sound that is switched off sends
    // nothing.
    emit feedbackSounded(player, file);
}

void GameFlow::silence(int player) {
    if (!s_.sound) return;
    s_.sound->stop(player);
    s_.sound->close(player);
}

void GameFlow::message(const QString& text, bool warning) {
    // The games' round messages carry the bare product name.
    s_.dialogs.messageBox(text, QStringLiteral("Quorvel"), warning ? MsgIcon::Warning : MsgIcon::Information,
                          MsgButton::Ok, dialogParent_);
}

}  // namespace qv::games
