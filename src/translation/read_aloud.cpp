/*
 * Reads a text while staying one sentence ahead of the sound. start() splits it and asks
 * synthesise() for sentence 0; the worker posts the samples to synthesised(), and playReady()
 * plays them and orders the next sentence. clipFinished() plays the sentence held in next_, or
 * sets waiting_ so that synthesised() plays it on arrival. The worker uses speaker_ and factory_
 * and otherwise works on copies, while stop() voids late results through cancel_ and generation_.
 */
#include "read_aloud.h"

#include <QMetaObject>

#include "media/pinyin.h"
#include "media/sound_play.h"
#include "media/speech_error.h"
#include "media/speech_synth.h"
#include "media/text_speaker.h"

namespace qv::translation {

namespace {

// The synthesiser and the pinyin readings the program's own speaker reads with; the readings are
// loaded at the first Chinese text, so English is read without waiting for them.
struct OwnedSpeaker : media::TextSpeaker {
    // The base takes *s before s is moved into synth; the move changes the owner, not the object's
    // address, so the reference holds. The lambda must not run during the base's construction,
    // when pinyin does not exist yet.
    explicit OwnedSpeaker(std::unique_ptr<media::SpeechSynth> s)
        : media::TextSpeaker(*s,
                             [this]() -> const media::PinyinConverter& {
                                 if (!pinyin) pinyin = std::make_unique<const media::PinyinConverter>();
                                 return *pinyin;
                             }),
          synth(std::move(s)) {}
    std::unique_ptr<media::SpeechSynth> synth;
    std::unique_ptr<const media::PinyinConverter> pinyin;
};

std::unique_ptr<media::TextSpeaker> makeSpeaker() {
    return std::make_unique<OwnedSpeaker>(std::make_unique<media::SpeechSynth>());
}

}  // namespace

ReadAloud::ReadAloud(media::SoundPlay* play, SpeakerFactory factory, QObject* parent)
    : QObject(parent), play_(play), factory_(factory ? std::move(factory) : SpeakerFactory(makeSpeaker)) {
    // One worker: sentences are made in order and the speaker is only ever used by one thread.
    worker_.setMaxThreadCount(1);
}

ReadAloud::~ReadAloud() {
    stop();
    // A running job reaches speaker_ and factory_ through `this`, so the members may go only once
    // it has ended.
    worker_.waitForDone();
}

bool ReadAloud::start(const QString& text, int speed) {
    stop();
    // Without a player the list stays empty and start() returns false, so the later steps can use
    // play_ without a check.
    sentences_ = play_ ? SplitSentences(text) : QList<SentenceSpan>();
    if (sentences_.isEmpty()) return false;
    speed_ = speed;
    running_ = true;
    // No clip is sounding whose end could start sentence 0, so it is played as soon as it arrives.
    waiting_ = true;
    current_ = -1;
    spoken_ = {};
    // Each reading has its own flag: a job left from the last one keeps the old flag, which stays
    // true.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    synthesise(0);
    return true;
}

void ReadAloud::stop() {
    // The flag ends work on the worker, the new number rejects results already queued: one made
    // under generation 4 no longer matches once this makes it 5.
    ++generation_;
    if (cancel_) cancel_->store(true);
    cancel_.reset();
    next_.reset();
    waiting_ = false;
    // Returns before play_ is used, which may be null here.
    if (!running_) return;
    running_ = false;
    play_->stop(media::SoundPlay::kWordPlayer);
    play_->close(media::SoundPlay::kWordPlayer);
}

void ReadAloud::synthesise(int index) {
    nextIndex_ = index;
    next_.reset();
    const quint64 generation = generation_;
    const std::shared_ptr<std::atomic<bool>> cancel = cancel_;
    const QString text = sentences_.at(index).text;
    const int speed = speed_;
    worker_.start([this, index, generation, cancel, text, speed] {
        media::PcmBuffer pcm;
        QString error;
        try {
            // Inside the try, so a factory that throws also ends in failed(); speaker_ stays empty
            // and the next job tries again.
            if (!speaker_) speaker_ = factory_();
            if (!cancel->load()) pcm = speaker_->speak(text, speed, cancel.get());
        } catch (const media::SpeechError& e) {
            error = e.message();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        if (cancel->load()) return;
        // Delivered on the reader's thread; dropped when the reader is gone.
        QMetaObject::invokeMethod(
            this,
            [this, index, generation, pcm = std::move(pcm), error] {
                synthesised(index, generation, pcm, error);
            },
            Qt::QueuedConnection);
    });
}

void ReadAloud::synthesised(int index, quint64 generation, const media::PcmBuffer& pcm,
                            const QString& error) {
    if (generation != generation_ || !running_ || index != nextIndex_) return;
    if (!error.isEmpty()) {
        // Stops before the signal, so a slot already sees running() as false and may start a new
        // reading.
        stop();
        emit failed(error);
        return;
    }
    next_ = pcm;
    if (waiting_) playReady();
}

void ReadAloud::playReady() {
    waiting_ = false;
    current_ = nextIndex_;
    auto pcm = std::make_shared<const media::PcmBuffer>(std::move(*next_));
    next_.reset();
    if (!pcm->isEmpty()) {
        // The first sentence with sound sets the format of the whole buffer; silent ones add
        // nothing.
        if (spoken_.isEmpty()) {
            spoken_.sampleRate = pcm->sampleRate;
            spoken_.channels = pcm->channels;
        }
        spoken_.samples.insert(spoken_.samples.end(), pcm->samples.begin(), pcm->samples.end());
    }
    constexpr int player = media::SoundPlay::kWordPlayer;
    // A sentence that made no sound still ends by itself at once: the player reports the end of a
    // sound it could not load.
    play_->loadPcm(player, pcm);
    play_->setVolume(player, 100);
    play_->setTempo(player, 0);
    playId_ = play_->play(player);
    emit sentenceStarted(current_);
    // Made while this one sounds. Of three sentences, the last has current_ 2, and 3 < 3 orders no
    // more.
    if (current_ + 1 < sentences_.size()) synthesise(current_ + 1);
}

void ReadAloud::clipFinished(quint64 playId) {
    // The end of an earlier play carries another id and must not move the reading on.
    if (!running_ || playId != playId_) return;
    if (current_ + 1 >= sentences_.size()) {
        running_ = false;
        emit finished();
        return;
    }
    if (next_)
        playReady();
    else
        waiting_ = true;
}

}  // namespace qv::translation
