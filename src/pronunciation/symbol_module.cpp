/*
 * Turns the press of a phonetic symbol into signals for a view and sounds for the comparison flow.
 * pressSymbol reads the symbol and its examples, then sends out the rules, the model sound and the
 * example list in that order. The list is kept, so that playExample can find a sound by its row.
 */
#include "symbol_module.h"

#include "app/system_settings.h"
#include "data/db_error.h"
#include "platform/color_scheme.h"
#include "platform/dialogs.h"

namespace qv::pronunciation {

namespace {
const QString kExplainTemp = QStringLiteral("Temp\\Explain.dat");
const QString kSoundTemp = QStringLiteral("Temp\\Sound.wav");
const QString kWordTemp = QStringLiteral("Temp\\Word.MP3");
}  // namespace

SymbolModule::SymbolModule(AppServices& services, QObject* parent)
    : QObject(parent), s_(services), compare_(services) {}

void SymbolModule::StartModule() {
    compare_.state().clearItem();
    compare_.applyScheme(ColorScheme::byIndex(SystemSettings(s_.settings).skinColor()));
}

void SymbolModule::Leave() {
    examples_.clear();
    compare_.leave();
}

void SymbolModule::pressSymbol(const QString& key) {
    // These two steps come before the database is read, so after an error the new symbol stands
    // beside the earlier rules and examples.
    emit symbolShown(key);
    compare_.pressItem(key);
    PronunciationSource source(s_.session);
    SymbolEntry entry;
    QList<SymbolExample> examples;
    try {
        // Both reads finish before any result is sent out, so a failure in the second cannot leave
        // new rules beside old examples.
        entry = source.symbol(key);
        examples = source.examples(key);
    } catch (const data::DbError& e) {
        s_.dialogs.showError(e.message(), dialogParent_);
        return;
    }
    // The rules go through their temp file, as the model sound does; from memory when it fails.
    const QByteArray html = passThroughTempFile(s_.folder, kExplainTemp, entry.rules);
    emit rulesShown(QString::fromUtf8(html));
    compare_.playModel(entry.sound, kSoundTemp);
    // Stored before the signal, so the rows a view shows already match the list playExample
    // indexes.
    examples_ = examples;
    emit examplesShown(examples_);
}

void SymbolModule::speak() {
    if (compare_.state().hasItem()) pressSymbol(compare_.state().currentItem());
}

void SymbolModule::playExample(int row) {
    if (row < 0 || row >= examples_.size()) return;
    compare_.playExample(examples_[row].sound, kWordTemp);
}

}  // namespace qv::pronunciation
