#include "browse_playback.h"

#include <QTimer>

#include "data/query.h"
#include "lesson/drill_recorder.h"
#include "lesson/header_options.h"
#include "media/sound_service.h"

namespace qv::lesson {

BrowsePlayback::BrowsePlayback(AppServices& services, LessonCursor& lesson, const QString& lessonName,
                               const HeaderOptions& header, QTimer& speakTimer, AutoSpeakOptions options,
                               QObject* parent)
    : FullScreenSource(parent),
      s_(services),
      lesson_(lesson),
      lessonName_(lessonName),
      header_(header),
      speakTimer_(speakTimer),
      chain_(*this, std::move(options), this) {
    connect(&chain_, &AutoSpeakChain::runningChanged, this, &FullScreenSource::autoPlayChanged);
    connect(&chain_, &AutoSpeakChain::reachedEnd, this, &BrowsePlayback::stop);
}

void BrowsePlayback::showSteps() {
    emit stepsShown(!chain_.running() && lesson_.canPrior(), !chain_.running() && lesson_.canNext());
}

void BrowsePlayback::show(const QString& text, const QString& meaning, bool afterLoad, const QString& forms) {
    text_ = text;
    meaning_ = meaning;
    forms_ = forms;
    emit itemChanged();
    if (recorder_ && lesson_.hasRows()) recorder_->met(text);
    if (afterLoad) {
        emit playingShown(false);
        emit stepsShown(false, true);
        emit focusWanted();
        lastClickedRow_ = lesson_.recNo();
        return;
    }
    showSteps();
    if (!chain_.running()) {
        speakTimer_.setInterval(500);
        speakTimer_.start();
    }
}

FullScreenSource::Item BrowsePlayback::fullScreenItem() const {
    return Item{lessonName_, text_, meaning_, lesson_.recNo(), lesson_.count(), forms_};
}

void BrowsePlayback::gridRowChosen(int recNo) {
    if (lesson_.hasRows() && recNo != lesson_.recNo()) lesson_.work().setRecNo(recNo);
}

void BrowsePlayback::gridClicked() {
    if (lesson_.recNo() == lastClickedRow_)
        speakRow();
    else
        lastClickedRow_ = lesson_.recNo();
}

void BrowsePlayback::speakRow() {
    if (lesson_.hasRows()) playAutoClip(ClipKind::Foreign);
}

quint64 BrowsePlayback::playAutoClip(ClipKind kind) {
    if (!s_.soundService) return 0;
    // An empty clip still reports its end, so automatic playback moves on.
    return s_.soundService->PlayRecordClip(lesson_.clip(kind), header_.view().mute, speed_);
}

void BrowsePlayback::prior() {
    lesson_.prior();
    showSteps();
    emit focusWanted();
}

void BrowsePlayback::next() {
    lesson_.next();
    showSteps();
    emit focusWanted();
}

void BrowsePlayback::stepBack() {
    if (chain_.running()) stop();
    if (lesson_.canPrior()) prior();
}

void BrowsePlayback::stepForward() {
    if (chain_.running()) stop();
    if (!lesson_.hasRows()) return;
    // The list wraps around: after the last record comes the first.
    if (lesson_.recNo() != lesson_.count())
        next();
    else
        lesson_.first();
}

void BrowsePlayback::play() {
    if (chain_.running() || !lesson_.hasRows()) return;
    // The scroll's own speech, if still waiting, is dropped: started later it would replace the
    // chain's clip, whose end would then never come. One already sounding is simply replaced.
    speakTimer_.stop();
    emit playingShown(true);
    emit stepsShown(false, false);
    emit focusWanted();
    chain_.start();
}

void BrowsePlayback::stop() {
    // The flag goes first: the step buttons follow the row again, and the stopped clip's end
    // finds playback over.
    chain_.stop();
    emit playingShown(false);
    emit stepsShown(lesson_.canPrior(), lesson_.canNext());
    if (s_.soundService) s_.soundService->StopClip();
    emit focusWanted();
}

}  // namespace qv::lesson
