#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv::tools {

// The short jingles the program plays as feedback, synthesised from tones with envelopes and
// written as 16-bit PCM WAV files (44,100 Hz, mono).
const QStringList& feedbackSoundNames();        // "ok.wav", "no.wav", ...
QByteArray feedbackSound(const QString& name);  // empty for an unknown name

// "MuteData\N.MP3": N seconds of silence at 128 kbit/s, 44,100 Hz, stereo.
QByteArray silenceMp3(int seconds);

}  // namespace qv::tools
