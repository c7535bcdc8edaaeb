#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "app/app_services.h"
#include "pronunciation_source.h"
#include "sound_compare_flow.h"

class QWidget;

namespace qv {

struct ColorScheme;

namespace pronunciation {

// The phonetic-symbol module ("英语音标") without its widgets: the current symbol, its rules
// document through "Temp\Explain.dat", its model sound through "Temp\Sound.wav", its example words
// and their sounds through "Temp\Word.MP3", and the sound comparison it shares with the letter
// module. Symbols go by their keys in the tables; the view maps a key to its display form.
class SymbolModule : public QObject {
    Q_OBJECT
public:
    explicit SymbolModule(AppServices& services, QObject* parent = nullptr);

    // Parent of the module's error boxes.
    void setDialogParent(QWidget* parent) { dialogParent_ = parent; }
    SoundCompareFlow& compare() { return compare_; }
    const SoundCompareFlow& compare() const { return compare_; }
    const QList<SymbolExample>& examples() const { return examples_; }

    // No current symbol; the waveform colours of the scheme in force.
    void StartModule();
    void Leave();
    void applyScheme(const ColorScheme& scheme) { compare_.applyScheme(scheme); }

    // A press of a symbol button: the symbol is shown, its pictures go as the comparison's rules
    // say, and its rules, model sound and examples follow. A database error keeps the rules and
    // examples shown before.
    void pressSymbol(const QString& key);
    // "朗 读": the current symbol again.
    void speak();
    // A click on row `row` of the example list; rows outside the list do nothing.
    void playExample(int row);

signals:
    void symbolShown(const QString& key);
    void rulesShown(const QString& html);
    void examplesShown(const QList<qv::pronunciation::SymbolExample>& examples);

private:
    AppServices& s_;
    SoundCompareFlow compare_;
    QWidget* dialogParent_ = nullptr;
    QList<SymbolExample> examples_;
};

}  // namespace pronunciation
}  // namespace qv
