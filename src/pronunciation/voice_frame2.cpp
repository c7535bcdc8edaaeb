/*
 * Builds the letter page: a grid of three buttons per letter, the voice choice and the sound
 * comparison panel. All three buttons of a letter end in one call to LetterModule::pressLetter,
 * and the panel's speak signal goes to the same module. The frame holds no lesson logic of its
 * own; starting, leaving and colour changes are passed on.
 */
#include "voice_frame2.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/fonts.h"
#include "pronunciation_tables.h"
#include "sound_compare_panel.h"

namespace qv {

using pronunciation::SoundComparePanel;

namespace {

// 26 letters at 13 a column fill two blocks side by side.
constexpr int kRowsPerColumn = 13;

QLabel* heading(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(designFont(QString::fromUtf8("宋体"), 14, true));
    return l;
}

}  // namespace

TVoiceFrame2::TVoiceFrame2(AppServices& services, QWidget* parent)
    : ModuleFrame(parent),
      letters_(services),
      sound_(new SoundComparePanel(letters_.compare(), services, this)) {
    letters_.setDialogParent(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(10);

    auto* tiles = new QGridLayout;
    tiles->setHorizontalSpacing(4);
    tiles->setVerticalSpacing(3);
    const QFont letterFont = designFont(QStringLiteral("QvTahoma"), 18, true);
    const QFont nameFont = designFont(QStringLiteral("QvFrench Phonetic"), 16);
    const auto& letters = pronunciation::letterTiles();
    // A block takes four grid columns: capital, small, name and a gap. The headings therefore
    // stand in columns 0 to 2 and 4 to 6, with column 3 as the space between the blocks.
    for (int block = 0; block < 2; ++block) {
        const int column = block * 4;
        tiles->addWidget(heading(QStringLiteral("大 写"), this), 0, column);
        tiles->addWidget(heading(QStringLiteral("小 写"), this), 0, column + 1);
        tiles->addWidget(heading(QStringLiteral("字 音"), this), 0, column + 2);
    }
    tiles->setColumnMinimumWidth(3, 14);
    for (int i = 0; i < letters.size(); ++i) {
        const pronunciation::LetterTile& t = letters[i];
        // Row 0 holds the headings, hence the 1. Index 16 gives row 1 + 16 % 13 = 4 and column (16
        // / 13) * 4 = 4, the fourth letter of the second block.
        const int row = 1 + i % kRowsPerColumn, column = (i / kRowsPerColumn) * 4;
        auto* capital = new QPushButton(QString(t.capital), this);
        capital->setObjectName(QStringLiteral("Letter_%1").arg(t.capital));
        auto* small = new QPushButton(QString(t.small), this);
        small->setObjectName(QStringLiteral("Small_%1").arg(t.capital));
        auto* name = new QPushButton(t.name, this);
        name->setObjectName(QStringLiteral("Name_%1").arg(t.capital));
        capital->setFont(letterFont);
        small->setFont(letterFont);
        name->setFont(nameFont);
        for (QPushButton* b : {capital, small}) b->setFixedSize(44, 32);
        name->setFixedSize(110, 32);
        tiles->addWidget(capital, row, column);
        tiles->addWidget(small, row, column + 1);
        tiles->addWidget(name, row, column + 2);
        // A copy for the lambda to capture by value, since the click comes long after the loop has
        // ended.
        const QChar letter = t.capital;
        connect(capital, &QPushButton::clicked, &letters_, [this, letter] { letters_.pressLetter(letter); });
        // The small and name buttons click the capital one instead of calling the module, so a
        // letter has a single path. click() does nothing on a disabled button, so disabling the
        // capital silences all three.
        for (QPushButton* b : {small, name}) connect(b, &QPushButton::clicked, capital, &QPushButton::click);
        capitals_.append(capital);
    }
    // The empty row 14, below the last letters, takes the spare height and keeps the tiles
    // together at the top.
    tiles->setRowStretch(kRowsPerColumn + 1, 1);
    layout->addLayout(tiles);

    auto* right = new QVBoxLayout;
    auto* voice = new QGroupBox(this);
    auto* voiceLayout = new QHBoxLayout(voice);
    realVoice_ = new QRadioButton(QStringLiteral("真人女声"), voice);
    realVoice_->setObjectName(QStringLiteral("sRadioButton1"));
    ttsVoice_ = new QRadioButton(QStringLiteral("TTS 发音"), voice);
    ttsVoice_->setObjectName(QStringLiteral("sRadioButton2"));
    // Checked before toggled is connected below, so this initial choice does not call
    // chooseRecordedVoice.
    realVoice_->setChecked(true);
    ttsVoice_->setEnabled(false);
    voiceLayout->addWidget(realVoice_);
    voiceLayout->addWidget(ttsVoice_);
    right->addWidget(voice);
    right->addWidget(sound_, 1);
    layout->addLayout(right, 1);

    connect(realVoice_, &QRadioButton::toggled, &letters_, &pronunciation::LetterModule::chooseRecordedVoice);
    connect(sound_, &SoundComparePanel::speakClicked, &letters_, &pronunciation::LetterModule::speak);
}

void TVoiceFrame2::StartModule() {
    // The letter module starts first; then the panel fills its device lists and resets the
    // recorder.
    letters_.StartModule();
    sound_->start();
}

void TVoiceFrame2::LeaveModule() {
    letters_.Leave();
}

void TVoiceFrame2::ApplyScheme(const ColorScheme& scheme) {
    letters_.applyScheme(scheme);
}

// Finds the button by its distance from 'A', which relies on capitals_ being filled in
// alphabetical order. 'Q' gives 81 - 65 = 16; 'q' gives 48 and '0' gives -17, both outside the
// list, so the result is null.
QPushButton* TVoiceFrame2::capitalButton(QChar capital) const {
    const int i = capital.unicode() - u'A';
    return i >= 0 && i < capitals_.size() ? capitals_[i] : nullptr;
}

}  // namespace qv
