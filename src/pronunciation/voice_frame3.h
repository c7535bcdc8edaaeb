#pragma once

#include <QList>

#include "app/app_services.h"
#include "app/module_frame.h"
#include "symbol_module.h"

class QLabel;
class QPushButton;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

namespace pronunciation {
class SoundComparePanel;
}

// Module "英语音标" (VoiceFrame3): the 48 phonetic symbols, each with its model sound and waveform,
// its pronunciation rules and example words, and the learner's recording to compare.
class TVoiceFrame3 : public ModuleFrame {
    Q_OBJECT
public:
    TVoiceFrame3(AppServices& services, QWidget* parent = nullptr);

    void StartModule() override;
    void LeaveModule() override;
    void ApplyScheme(const ColorScheme& scheme) override;

    // A press of a symbol button; `key` is its key in the tables.
    void pressSymbol(const QString& key) { symbols_.pressSymbol(key); }
    void speakClicked() { symbols_.speak(); }
    // A click on an example word of the list.
    void exampleClicked(int row) { symbols_.playExample(row); }
    pronunciation::SymbolModule& symbols() { return symbols_; }

    pronunciation::SoundComparePanel* sound() const { return sound_; }
    QPushButton* symbolButton(const QString& key) const;
    QTreeWidget* examples() const { return sListView1; }
    QTextBrowser* rules() const { return RichView1; }
    QLabel* symbolPanel() const { return sPanel1; }

private:
    void showExamples(const QList<pronunciation::SymbolExample>& examples);

    // Before the panel, which views its sound comparison.
    pronunciation::SymbolModule symbols_;
    QList<QPushButton*> buttons_;
    QLabel* sPanel1;
    QTextBrowser* RichView1;
    QTreeWidget* sListView1;
    pronunciation::SoundComparePanel* sound_;
};

}  // namespace qv
