#include "game_frame1.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/module_host.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"

namespace qv {

namespace {

// Cards are half see-through, so the picture shows faintly behind the words it hides.
const char* const kCardStyle =
    "QFrame#%1 { background: rgba(255, 255, 255, 215); border: 1px solid rgba(90, 110, 150, 160);"
    " border-radius: 6px; }";

}  // namespace

TGameFrame1::TGameFrame1(AppServices& services, QWidget* parent)
    : GameFrameBase(services, parent), game_(services, this) {
    QVBoxLayout* root = setUp(game_);

    // The picture lies under the grid of cards; both fill the play area.
    playArea_ = new QWidget(this);
    playArea_->setObjectName(QStringLiteral("PlayArea"));
    playArea_->installEventFilter(this);
    Image_Back = new QLabel(playArea_);
    Image_Back->setObjectName(QStringLiteral("Image_Back"));
    Image_Back->setScaledContents(true);
    Image_Back->setStyleSheet(QStringLiteral("background: #dfe8f2;"));
    RzGridPanel1 = new QWidget(playArea_);
    RzGridPanel1->setObjectName(QStringLiteral("RzGridPanel1"));
    RzGridPanel1->setAttribute(Qt::WA_TranslucentBackground);
    auto* grid = new QGridLayout(RzGridPanel1);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(2);
    for (int c = 0; c < 5; ++c) grid->setColumnStretch(c, 1);
    for (int r = 0; r < 6; ++r) grid->setRowStretch(r, 1);
    const QFont textFont = designFont(QStringLiteral("宋体"), 16);
    for (int k = 1; k <= games::PuzzleBoard::kCards; ++k) {
        const QString n = QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'));
        auto* card = new QFrame(RzGridPanel1);
        card->setObjectName(QStringLiteral("sPanel") + n);
        card->setStyleSheet(QString::fromLatin1(kCardStyle).arg(card->objectName()));
        card->setCursor(Qt::PointingHandCursor);
        auto* box = new QVBoxLayout(card);
        box->setContentsMargins(2, 2, 2, 2);
        box->setSpacing(0);
        auto* icon = new QLabel(card);
        icon->setObjectName(QStringLiteral("Image_") + n);
        icon->setFixedHeight(32);
        icon->setAlignment(Qt::AlignCenter);
        icon->setAttribute(Qt::WA_TranslucentBackground);
        auto* text = new QLabel(card);
        text->setObjectName(QStringLiteral("LabText_") + n);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setFont(textFont);
        text->setAttribute(Qt::WA_TranslucentBackground);
        box->addWidget(icon);
        box->addWidget(text, 1);
        for (QWidget* w :
             {static_cast<QWidget*>(card), static_cast<QWidget*>(icon), static_cast<QWidget*>(text)})
            w->installEventFilter(this);
        grid->addWidget(card, (k - 1) / 5, (k - 1) % 5);
        cards_[k - 1] = card;
        icons_[k - 1] = icon;
        texts_[k - 1] = text;
    }
    root->addWidget(playArea_, 1);

    connect(&game_, &games::GameFlow::boardChanged, this, &TGameFrame1::showBoard);
    connect(&game_, &games::GameFlow::iconsShown, this, &TGameFrame1::showIcons);
    connect(&game_, &games::PuzzleGame::pictureShown, this, [this](const QByteArray& jpeg) {
        QPixmap picture;
        picture.loadFromData(jpeg, "JPEG");
        Image_Back->setPixmap(picture);
    });
}

void TGameFrame1::StartModule() {
    game_.StartModule();
}

void TGameFrame1::showBoard() {
    const games::PuzzleBoard& board = game_.board();
    const QFont wordFont = designFont(QStringLiteral("QvTahoma"), 16);
    const QFont meaningFont = designFont(QStringLiteral("宋体"), 16);
    for (int k = 1; k <= games::PuzzleBoard::kCards; ++k) {
        const games::PuzzleBoard::Card& card = board.card(k);
        QLabel* text = texts_[k - 1];
        QFont font = card.kind == games::PuzzleBoard::Kind::Word ? wordFont : meaningFont;
        font.setBold(card.bold);
        text->setFont(font);
        const char* colour = card.kind == games::PuzzleBoard::Kind::Word      ? "#d01818"
                             : card.kind == games::PuzzleBoard::Kind::Meaning ? "#1030c8"
                                                                              : "black";
        text->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
        text->setText(card.text);
        icons_[k - 1]->setPixmap(iconPixmap(card.icon, 32));
        icons_[k - 1]->setVisible(game_.iconsOn() && card.icon > 0);
        cards_[k - 1]->setVisible(!card.hidden);
    }
}

void TGameFrame1::showIcons(bool on) {
    for (int k = 1; k <= games::PuzzleBoard::kCards; ++k)
        icons_[k - 1]->setVisible(on && game_.board().card(k).icon > 0);
}

bool TGameFrame1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == playArea_ && event->type() == QEvent::Resize) {
        Image_Back->setGeometry(playArea_->rect());
        RzGridPanel1->setGeometry(playArea_->rect());
    }
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int k = 1; k <= games::PuzzleBoard::kCards; ++k) {
            if (watched == cards_[k - 1] || watched == icons_[k - 1] || watched == texts_[k - 1]) {
                game_.cardClicked(k);
                return true;
            }
        }
    }
    return ModuleFrame::eventFilter(watched, event);
}

}  // namespace qv
