#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>
#include <optional>

#include "media/pcm_buffer.h"
#include "translation/read_aloud_text.h"

namespace qv::media {
class SoundPlay;
class TextSpeaker;
}  // namespace qv::media

namespace qv::translation {

// Reads a text aloud sentence by sentence on the word player. Each sentence is synthesised on a
// worker thread (the next one while the current one sounds) and played when the one before it has
// run out; sentenceStarted() tells which one sounds, so the screen can mark it. stop() silences
// the player at once and drops whatever the worker still makes. Everything spoken is also kept
// in one buffer, for writing it to a file.
class ReadAloud : public QObject {
    Q_OBJECT
public:
    // Makes the speaker on the worker thread at the first reading (loading the pinyin readings
    // takes a moment); tests may hand in their own.
    using SpeakerFactory = std::function<std::unique_ptr<media::TextSpeaker>()>;

    // Without a player nothing is ever read.
    explicit ReadAloud(media::SoundPlay* play, SpeakerFactory factory = {}, QObject* parent = nullptr);
    ~ReadAloud() override;

    // Starts reading; false (and nothing starts) when the text holds nothing to read.
    bool start(const QString& text, int speed);
    void stop();
    bool running() const { return running_; }

    // The word player's play `playId` ran out by itself.
    void clipFinished(quint64 playId);

    const QList<SentenceSpan>& sentences() const { return sentences_; }
    int current() const { return current_; }
    const media::PcmBuffer& spoken() const { return spoken_; }

signals:
    void sentenceStarted(int index);
    // The last sentence has run out (not after stop()).
    void finished();
    // Synthesis failed; reading has stopped.
    void failed(const QString& message);

private:
    struct Job;
    void synthesise(int index);
    void synthesised(int index, quint64 generation, const media::PcmBuffer& pcm, const QString& error);
    void playReady();

    media::SoundPlay* play_;
    SpeakerFactory factory_;
    std::shared_ptr<media::TextSpeaker> speaker_;  // made and used on the worker thread only
    QThreadPool worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;

    QList<SentenceSpan> sentences_;
    int speed_ = 0;
    int current_ = -1;
    quint64 generation_ = 0;
    quint64 playId_ = 0;
    bool running_ = false;
    bool waiting_ = false;  // the current sentence ran out before the next one was ready
    std::optional<media::PcmBuffer> next_;
    int nextIndex_ = -1;
    media::PcmBuffer spoken_;
};

}  // namespace qv::translation
