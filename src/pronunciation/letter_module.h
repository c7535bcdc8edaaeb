#pragma once

#include <QChar>
#include <QObject>

#include "app/app_services.h"
#include "sound_compare_flow.h"

class QWidget;

namespace qv {

struct ColorScheme;

namespace pronunciation {

// The letter module ("英语字母") without its widgets: the current letter, the choice of the
// recorded voice, the letter's sound from EnglishLetter played as the model through
// "Temp\Sound.mp3", and the sound comparison it shares with the phonetic-symbol module.
class LetterModule : public QObject {
    Q_OBJECT
public:
    explicit LetterModule(AppServices& services, QObject* parent = nullptr);

    // Parent of the module's error boxes.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
    SoundCompareFlow& compare() { return compare_; }
    const SoundCompareFlow& compare() const { return compare_; }

    // No current letter; the waveform colours of the scheme in force.
    void StartModule();
    void Leave() { compare_.leave(); }
    void applyScheme(const ColorScheme& scheme) { compare_.applyScheme(scheme); }

    // "真人女声" (on) or "TTS 发音"; choosing the recorded voice clears the current letter.
    void chooseRecordedVoice(bool on);
    bool recordedVoice() const { return recordedVoice_; }

    // A press of any of a letter's three buttons.
    void pressLetter(QChar capital);
    // "朗 读": the current letter again, with the recorded voice only.
    void speak();

private:
    AppServices& s_;
    SoundCompareFlow compare_;
    QWidget* dialogParent_ = nullptr;
    bool recordedVoice_ = true;
};

}  // namespace pronunciation
}  // namespace qv
