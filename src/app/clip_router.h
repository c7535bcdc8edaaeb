#pragma once

#include <QObject>
#include <functional>

namespace qv {

class IniFile;
class ShellState;

namespace media {
class SoundPlay;
}

// Routes the end of a clip on the word player to the active module, by module code: the
// repetition rule for codes 4, 6 and 7 (modules that are AutoSpeakHosts), the module's own hook
// for codes 9 and 10 (ClipFinishedHooks); nothing while the auto-play flag is clear.
class ClipRouter : public QObject {
    Q_OBJECT
public:
    // `activeModule` returns the object that plays automatically for the current module code:
    // the active module frame, or the mini word window for code 6.
    ClipRouter(ShellState& shell, IniFile& settings, std::function<QObject*()> activeModule,
               QObject* parent = nullptr);

    // Listens to the player's stopped notifications of the word player.
    void attach(media::SoundPlay& play);

public slots:
    // The single end-of-playback notification; the MP3 job also calls it after each clip it writes.
    void ClipFinished();

private:
    void applyRepetitionRule(QObject* target, int moduleCode);

    ShellState& shell_;
    IniFile& settings_;
    std::function<QObject*()> activeModule_;
};

}  // namespace qv
