#pragma once

#include <QByteArray>
#include <QString>

namespace qv {
class ProgramFolder;
}

namespace qv::media {

class SoundPlay;
class SoundRecorder;

// How the modules play sounds: course clips on the word player through the clip temp file,
// feedback sounds shipped in the program folder, and model sounds written to a temp file first.
// A temp file that cannot be written is silently replaced by playing from memory.
class SoundService {
public:
    // The recorder, when given, has its spectrum display hidden by every clip.
    SoundService(SoundPlay& play, const ProgramFolder& folder, SoundRecorder* recorder = nullptr);

    // Plays a course record's recording (its BLOB) on the word player at volume 0 when muted,
    // else 100, at tempo `rate` (-50..+50), through "Temp\Sound.mp3". Returns the play's id.
    quint64 PlayRecordClip(const QByteArray& clip, bool mute, int rate);
    // Stops the word player and closes its sound.
    void StopClip();
    // Plays a shipped sound file of the program folder on a player; a missing file plays nothing.
    void PlayFeedbackSound(int player, const QString& fileName);

    // Stops and closes `player`, writes the sound to the temp file `tempName` (program-relative,
    // e.g. "Temp\Sound.mp3") and loads it; loads from memory when the file cannot be written or
    // read. Returns whether a sound was loaded.
    bool loadThroughTempFile(int player, const QString& tempName, const QByteArray& sound);
    // Whether the last loadThroughTempFile() had to play from memory.
    bool lastLoadUsedMemory() const { return lastFromMemory_; }

private:
    SoundPlay& play_;
    const ProgramFolder& folder_;
    SoundRecorder* recorder_;
    bool lastFromMemory_ = false;
};

}  // namespace qv::media
