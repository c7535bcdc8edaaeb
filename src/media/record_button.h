#pragma once

#include <QString>

namespace qv::media {

class SoundRecorder;

// The record-button convention shared by the modules that record the learner's voice.
inline const QString kRecordCaption = QStringLiteral("录 音");
inline const QString kStopRecordCaption = QStringLiteral("停 止");
inline const QString kListenCaption = QStringLiteral("试 听");

// A press of the record button that reads `caption`: the recorder is reset first; then a button
// reading "停 止" stops the recorder, any other starts recording from the device and channel
// given. Returns the caption the button shows afterwards.
QString pressRecordButton(SoundRecorder& recorder, const QString& caption, int device, int channel);

// A press of "试 听": a running recording (the record button reads "停 止") is stopped first,
// then the last recording is played back. Returns the record button's caption afterwards.
QString pressListenButton(SoundRecorder& recorder, const QString& recordCaption);

}  // namespace qv::media
