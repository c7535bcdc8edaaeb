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

#include "app/system_settings.h"
#include "data/db_error.h"
#include "media/sound_play.h"
#include "media/sound_service.h"
#include "platform/color_scheme.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/phonetic.h"
#include "pronunciation_tables.h"
#include "sound_compare.h"
#include "sound_compare_panel.h"

namespace qv {

using pronunciation::SoundCompare;
using pronunciation::SoundComparePanel;

namespace {

const QString kExplainTemp = QStringLiteral("Temp\\Explain.dat");
const QString kSoundTemp = QStringLiteral("Temp\\Sound.wav");
const QString kWordTemp = QStringLiteral("Temp\\Word.MP3");
constexpr int kButtonsPerRow = 9;
const char* const kKeyProperty = "symbolKey";

}  // namespace

TVoiceFrame3::TVoiceFrame3(AppServices& services, QWidget* parent)
    : ModuleFrame(parent), s_(services), sound_(new SoundComparePanel(services, this)) {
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
            b->setObjectName(QStringLiteral("Symbol_%1").arg(symbols_.size() + 1));
            b->setProperty(kKeyProperty, key);
            b->setFont(phonetic);
            b->setFixedSize(44, 32);
            grid->addWidget(b, i / kButtonsPerRow, i % kButtonsPerRow);
            connect(b, &QPushButton::clicked, this, [this, key] { pressSymbol(key); });
            symbols_.append(b);
        }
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
    RichView1->setOpenLinks(false);
    RichView1->setFont(designFont(QString::fromUtf8("宋体"), 14));
    right->addWidget(RichView1, 3);
    right->addWidget(sound_, 4);
    layout->addLayout(right, 1);

    connect(sListView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { exampleClicked(sListView1->indexOfTopLevelItem(item)); });
    connect(sound_, &SoundComparePanel::speakClicked, this, &TVoiceFrame3::speakClicked);
}

void TVoiceFrame3::StartModule() {
    sound_->state().clearItem();
    sound_->start(ColorScheme::byIndex(SystemSettings(s_.settings).skinColor()));
}

void TVoiceFrame3::LeaveModule() {
    examples_.clear();
    sound_->leave();
}

void TVoiceFrame3::ApplyScheme(const ColorScheme& scheme) {
    sound_->applyScheme(scheme);
}

QPushButton* TVoiceFrame3::symbolButton(const QString& key) const {
    for (QPushButton* b : symbols_)
        if (b->property(kKeyProperty).toString() == key) return b;
    return nullptr;
}

void TVoiceFrame3::pressSymbol(const QString& key) {
    sPanel1->setText(phoneticToIpa(key));
    sound_->pressItem(key);
    pronunciation::PronunciationSource source(s_.session);
    pronunciation::SymbolEntry entry;
    QList<pronunciation::SymbolExample> examples;
    try {
        entry = source.symbol(key);
        examples = source.examples(key);
    } catch (const data::DbError& e) {
        s_.dialogs.showError(e.message(), this);
        return;
    }
    showRules(entry.rules);
    sound_->playModel(entry.sound, kSoundTemp);
    examples_ = examples;
    sListView1->clear();
    for (const pronunciation::SymbolExample& x : examples_)
        sListView1->addTopLevelItem(new QTreeWidgetItem(QStringList{x.word, x.meaning}));
}

void TVoiceFrame3::showRules(const QByteArray& document) {
    // The rules go through their temp file, as the model sound does; from memory when it fails.
    const QByteArray html = pronunciation::passThroughTempFile(s_.folder, kExplainTemp, document);
    RichView1->setHtml(QString::fromUtf8(html));
}

void TVoiceFrame3::speakClicked() {
    if (sound_->state().hasItem()) pressSymbol(sound_->state().currentItem());
}

void TVoiceFrame3::exampleClicked(int row) {
    if (row < 0 || row >= examples_.size() || !s_.sound || !s_.soundService) return;
    const int player = SoundCompare::kRecordingPlayer;
    s_.sound->stop(player);
    s_.sound->close(player);
    if (s_.soundService->loadThroughTempFile(player, kWordTemp, examples_[row].sound)) s_.sound->play(player);
}

}  // namespace qv
