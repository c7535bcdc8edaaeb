/*
 * Builds the phonetic-symbol page: grouped symbol buttons, the large symbol, the example list, the
 * rules text and the sound comparison panel. A button passes its table key to SymbolModule, whose
 * signals then fill the symbol, rules and examples. Clicks on an example go back to the module as
 * a row number, so the list must keep the order in which the module sent it. Keys travel between
 * the parts, and phoneticToIpa is applied only for display.
 */
#include "voice_frame3.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/fonts.h"
#include "platform/phonetic.h"
#include "pronunciation_tables.h"
#include "sound_compare_panel.h"

namespace qv {

using pronunciation::SoundComparePanel;
using pronunciation::SymbolModule;

namespace {

constexpr int kButtonsPerRow = 9;
// Name of the dynamic property that holds a button's table key. The caption is the converted form,
// so symbolButton cannot search by it.
const char* const kKeyProperty = "symbolKey";

}  // namespace

TVoiceFrame3::TVoiceFrame3(AppServices& services, QWidget* parent)
    : ModuleFrame(parent),
      symbols_(services),
      sound_(new SoundComparePanel(symbols_.compare(), services, this)) {
    symbols_.setDialogParent(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);

    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    const QFont phonetic = designFont(QStringLiteral("QvFrench Phonetic"), 18);
    const QFont groupFont = designFont(QString::fromUtf8("宋体"), 13, true);
    for (const pronunciation::SymbolGroup& g : pronunciation::symbolGroups()) {
        auto* box = new QGroupBox(g.caption, this);
        box->setFont(groupFont);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(4, 2, 4, 4);
        grid->setSpacing(3);
        for (int i = 0; i < g.keys.size(); ++i) {
            const QString& key = g.keys[i];
            auto* b = new QPushButton(phoneticToIpa(key), box);
            // buttons_ holds the buttons of all groups so far, so the numbers run on from one
            // group to the next, starting with Symbol_1.
            b->setObjectName(QStringLiteral("Symbol_%1").arg(buttons_.size() + 1));
            b->setProperty(kKeyProperty, key);
            b->setFont(phonetic);
            b->setFixedSize(44, 32);
            // Rows fill from the left: with nine to a row, i = 10 goes to row 1, column 1.
            grid->addWidget(b, i / kButtonsPerRow, i % kButtonsPerRow);
            // key is a reference into the group's list, but the capture copies the string, so the
            // handler does not depend on the list staying alive.
            connect(b, &QPushButton::clicked, &symbols_, [this, key] { symbols_.pressSymbol(key); });
            buttons_.append(b);
        }
        // Column 9, just past the last button, takes the spare width, so short rows stay packed to
        // the left.
        grid->setColumnStretch(kButtonsPerRow, 1);
        left->addWidget(box);
    }
    auto* below = new QHBoxLayout;
    sPanel1 = new QLabel(this);
    sPanel1->setObjectName(QStringLiteral("sPanel1"));
    sPanel1->setFont(designFont(QStringLiteral("QvFrench Phonetic"), 40, true));
    sPanel1->setAlignment(Qt::AlignCenter);
    sPanel1->setFrameShape(QFrame::StyledPanel);
    sPanel1->setFixedSize(110, 110);
    below->addWidget(sPanel1, 0, Qt::AlignTop);
    sListView1 = new QTreeWidget(this);
    sListView1->setObjectName(QStringLiteral("sListView1"));
    sListView1->setColumnCount(2);
    sListView1->setHeaderLabels({QStringLiteral("单词"), QStringLiteral("词义")});
    sListView1->setRootIsDecorated(false);
    sListView1->setFont(designFont(QString::fromUtf8("宋体"), 14));
    sListView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    sListView1->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    below->addWidget(sListView1, 1);
    left->addLayout(below, 1);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    RichView1 = new QTextBrowser(this);
    RichView1->setObjectName(QStringLiteral("RichView1"));
    // Otherwise a click on a link would make the browser load its target in place of the rules.
    RichView1->setOpenLinks(false);
    RichView1->setFont(designFont(QString::fromUtf8("宋体"), 14));
    right->addWidget(RichView1, 3);
    right->addWidget(sound_, 4);
    layout->addLayout(right, 1);

    // The index in the tree serves as the row in the module's example list. indexOfTopLevelItem
    // gives -1 for an item it does not find, and playExample ignores that.
    connect(sListView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { exampleClicked(sListView1->indexOfTopLevelItem(item)); });
    connect(sound_, &SoundComparePanel::speakClicked, &symbols_, &SymbolModule::speak);
    // The module sends the key, so it is converted here in the same way as the button captions.
    connect(&symbols_, &SymbolModule::symbolShown, sPanel1,
            [this](const QString& key) { sPanel1->setText(phoneticToIpa(key)); });
    connect(&symbols_, &SymbolModule::rulesShown, RichView1, &QTextBrowser::setHtml);
    connect(&symbols_, &SymbolModule::examplesShown, this, &TVoiceFrame3::showExamples);
}

void TVoiceFrame3::StartModule() {
    // The module clears its current item and sets the waveform colours before the panel fills the
    // device lists and resets the recorder.
    symbols_.StartModule();
    sound_->start();
}

void TVoiceFrame3::LeaveModule() {
    symbols_.Leave();
}

void TVoiceFrame3::ApplyScheme(const ColorScheme& scheme) {
    symbols_.applyScheme(scheme);
}

// Walks all the buttons and compares their stored keys exactly. The first match wins, and an
// unknown key gives null.
QPushButton* TVoiceFrame3::symbolButton(const QString& key) const {
    for (QPushButton* b : buttons_)
        if (b->property(kKeyProperty).toString() == key) return b;
    return nullptr;
}

// Replaces the whole list. clear() deletes the old items and the tree takes ownership of the new
// ones. They are added in the given order, which exampleClicked relies on for its row numbers.
void TVoiceFrame3::showExamples(const QList<pronunciation::SymbolExample>& examples) {
    sListView1->clear();
    for (const pronunciation::SymbolExample& x : examples)
        sListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{x.word, x.meaning}));
}

}  // namespace qv
