#include "letter_module.h"

#include "app/system_settings.h"
#include "data/db_error.h"
#include "platform/color_scheme.h"
#include "platform/dialogs.h"
#include "pronunciation_source.h"

namespace qv::pronunciation {

namespace {
const QString kSoundTemp = QStringLiteral("Temp\\Sound.mp3");
}  // namespace

LetterModule::LetterModule(AppServices& services, QObject* parent)
    : QObject(parent), s_(services), compare_(services) {}

void LetterModule::StartModule() {
    compare_.state().clearItem();
    compare_.applyScheme(ColorScheme::byIndex(SystemSettings(s_.settings).skinColor()));
}

void LetterModule::chooseRecordedVoice(bool on) {
    recordedVoice_ = on;
    if (on) compare_.state().clearItem();
}

void LetterModule::pressLetter(QChar capital) {
    compare_.pressItem(QString(capital));
    if (!recordedVoice_) return;
    QByteArray clip;
    try {
        clip = PronunciationSource(s_.session).letterSound(QString(capital));
    } catch (const data::DbError& e) {
        s_.dialogs.showError(e.message(), dialogParent_);
        return;
    }
    compare_.playModel(clip, kSoundTemp);
}

void LetterModule::speak() {
    if (!compare_.state().hasItem() || !recordedVoice_) return;
    // Pressing the same letter again redraws only the model's picture.
    pressLetter(compare_.state().currentItem().at(0));
}

}  // namespace qv::pronunciation
