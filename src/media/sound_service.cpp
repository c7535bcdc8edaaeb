#include "sound_service.h"

#include <QFile>

#include "media/sound_play.h"
#include "media/sound_recorder.h"
#include "platform/program_folder.h"

namespace qv::media {

namespace {
const QString kClipTempFile = QStringLiteral("Temp\\Sound.mp3");
}

SoundService::SoundService(SoundPlay& play, const ProgramFolder& folder, SoundRecorder* recorder)
    : play_(play), folder_(folder), recorder_(recorder) {}

bool SoundService::loadThroughTempFile(int player, const QString& tempName, const QByteArray& sound) {
    if (play_.status(player) != SoundPlay::Empty) {
        play_.stop(player);
        play_.close(player);
    }
    const QString path = folder_.path(tempName);
    if (QFile::exists(path)) QFile::remove(path);
    lastFromMemory_ = false;
    QFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         file.write(sound) == sound.size() &&
                         (file.close(), file.error() == QFileDevice::NoError);
    if (written && play_.loadFile(player, path)) return true;
    lastFromMemory_ = true;
    return play_.loadMemory(player, sound);
}

quint64 SoundService::PlayRecordClip(const QByteArray& clip, bool mute, int rate) {
    const int player = SoundPlay::kWordPlayer;
    if (recorder_) recorder_->hideSpectrum();
    loadThroughTempFile(player, kClipTempFile, clip);
    play_.setVolume(player, mute ? 0 : 100);
    play_.setTempo(player, rate);
    // An empty or unreadable clip plays nothing, but its end is still reported so that an
    // automatic sequence moves on.
    return play_.play(player);
}

void SoundService::StopClip() {
    play_.stop(SoundPlay::kWordPlayer);
    play_.close(SoundPlay::kWordPlayer);
}

void SoundService::PlayFeedbackSound(int player, const QString& fileName) {
    if (!folder_.exists(fileName)) return;
    play_.stop(player);
    if (play_.loadFile(player, folder_.path(fileName))) play_.play(player);
}

}  // namespace qv::media
