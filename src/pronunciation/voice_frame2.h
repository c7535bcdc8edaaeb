#pragma once

#include <QList>

#include "app/app_services.h"
#include "app/module_frame.h"
#include "letter_module.h"

class QPushButton;
class QRadioButton;

namespace qv {

namespace pronunciation {
class SoundComparePanel;
}

// Module "英语字母" (VoiceFrame2): the 26 letters, each heard, its waveform shown, and the
// learner's recording compared with it.
class TVoiceFrame2 : public ModuleFrame {
    Q_OBJECT
public:
    TVoiceFrame2(AppServices& services, QWidget* parent = nullptr);

    void StartModule() override;
    void LeaveModule() override;
    void ApplyScheme(const ColorScheme& scheme) override;

    // A press of any of a letter's three buttons.
    void pressLetter(QChar capital) { letters_.pressLetter(capital); }
    void speakClicked() { letters_.speak(); }
    pronunciation::LetterModule& letters() { return letters_; }
    pronunciation::SoundComparePanel* sound() const { return sound_; }
    // The capital button of a letter ("Q"); its small and name buttons press it.
    QPushButton* capitalButton(QChar capital) const;

private:
    // Before the panel, which views its sound comparison.
    pronunciation::LetterModule letters_;
    QList<QPushButton*> capitals_;
    QRadioButton* realVoice_;
    QRadioButton* ttsVoice_;
    pronunciation::SoundComparePanel* sound_;
};

}  // namespace qv
