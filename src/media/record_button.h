#pragma once

#include <QString>

namespace qv::media {

class SoundRecorder;

// The record and listen buttons of a module that records the learner's voice. The toggle keeps
// whether the learner started a recording; the record button's caption follows it ("录 音" when
// idle, "停 止" while recording), never the other way round.
class RecordToggle {
public:
    static QString recordCaption() { return QStringLiteral("录 音"); }
    static QString stopCaption() { return QStringLiteral("停 止"); }
    static QString listenCaption() { return QStringLiteral("试 听"); }

    explicit RecordToggle(SoundRecorder& recorder) : recorder_(recorder) {}

    bool recording() const { return recording_; }
    QString caption() const { return recording_ ? stopCaption() : recordCaption(); }

    // A press of the record button: the recorder is reset first; then a running recording is
    // stopped, otherwise a new one starts from the device and channel given.
    void pressRecord(int device, int channel);
    // A press of "试 听": a running recording is stopped first, then the last recording plays.
    void pressListen();

private:
    SoundRecorder& recorder_;
    bool recording_ = false;
};

}  // namespace qv::media
