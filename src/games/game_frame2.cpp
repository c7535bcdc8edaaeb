#include "game_frame2.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/fonts.h"

namespace qv {

namespace {

using Side = games::MatchingBoard::Side;

// A selected row stands out from the matched ones, whose text is blue and bold as well.
QString rowStyle(const QString& name, bool word, bool selected) {
    const QString background = selected ? QStringLiteral("#ffe98a")
                               : word   ? QStringLiteral("#fdf6e8")
                                        : QStringLiteral("#eef5fc");
    return QStringLiteral("QFrame#%1 { background: %2; border-bottom: 1px solid #c9d3e0; }")
        .arg(name, background);
}

}  // namespace

TGameFrame2::TGameFrame2(AppServices& services, QWidget* parent)
    : GameFrameBase(services, parent), game_(services, this) {
    QVBoxLayout* root = setUp(game_);

    RzGridPanel1 = new QWidget(this);
    RzGridPanel1->setObjectName(QStringLiteral("RzGridPanel1"));
    auto* grid = new QGridLayout(RzGridPanel1);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    DanCi_sPanel = buildColumn("DanCi_sPanel", 1);
    CiYi_sPanel = buildColumn("CiYi_sPanel", 8);
    Image1 = new QLabel(RzGridPanel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    // The drawn picture must not hold the column at its old size.
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Image1->installEventFilter(this);
    grid->addWidget(DanCi_sPanel, 0, 0);
    grid->addWidget(Image1, 0, 1);
    grid->addWidget(CiYi_sPanel, 0, 2);
    grid->setColumnStretch(0, 38);
    grid->setColumnStretch(1, 24);
    grid->setColumnStretch(2, 38);
    root->addWidget(RzGridPanel1, 1);

    connect(&game_, &games::GameFlow::boardChanged, this, &TGameFrame2::showBoard);
    connect(&game_, &games::GameFlow::iconsShown, this, &TGameFrame2::showIcons);
}

QFrame* TGameFrame2::buildColumn(const char* name, int firstRow) {
    auto* column = new QFrame(RzGridPanel1);
    column->setObjectName(QLatin1String(name));
    column->setFrameStyle(QFrame::Panel | QFrame::Raised);
    column->setLineWidth(kBevel);
    auto* rows = new QGridLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);  // the bevel itself insets the rows
    rows->setSpacing(0);
    const bool words = firstRow == 1;
    const QFont font =
        words ? designFont(QStringLiteral("QvTahoma"), 19) : designFont(QStringLiteral("宋体"), 16);
    for (int i = 0; i < 7; ++i) {
        const int n = firstRow + i;
        const QString number = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        auto* row = new QFrame(column);
        row->setObjectName(QStringLiteral("Select_sPanel") + number);
        row->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(rowStyle(row->objectName(), words, false));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 0, 4, 0);
        auto* icon = new QLabel(row);
        icon->setObjectName(QStringLiteral("Image_") + number);
        icon->setFixedWidth(42);
        icon->setAlignment(Qt::AlignCenter);
        auto* text = new QLabel(row);
        text->setObjectName(QStringLiteral("LabText_") + number);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setFont(font);
        line->addWidget(icon);
        line->addWidget(text, 1);
        for (QWidget* w :
             {static_cast<QWidget*>(row), static_cast<QWidget*>(icon), static_cast<QWidget*>(text)})
            w->installEventFilter(this);
        rows->addWidget(row, i, 0);
        // Seven rows of one height: the line ends are worked out from the first row's.
        rows->setRowStretch(i, 1);
        rows_[n - 1] = row;
        icons_[n - 1] = icon;
        texts_[n - 1] = text;
    }
    return column;
}

void TGameFrame2::StartModule() {
    game_.StartModule();
}

void TGameFrame2::showBoard() {
    const games::MatchingBoard& board = game_.board();
    for (int n = 1; n <= 14; ++n) {
        const Side side = n <= 7 ? Side::Word : Side::Meaning;
        const games::MatchingBoard::Row& row = board.row(side, n <= 7 ? n : n - 7);
        QLabel* text = texts_[n - 1];
        QFont font = text->font();
        font.setBold(row.marked);
        text->setFont(font);
        text->setStyleSheet(row.marked ? QStringLiteral("color: #0000ff;") : QStringLiteral("color: black;"));
        text->setText(row.text);
        rows_[n - 1]->setStyleSheet(rowStyle(rows_[n - 1]->objectName(), n <= 7, row.marked && row.tag > 0));
        icons_[n - 1]->setPixmap(iconPixmap(row.icon, 32));
        icons_[n - 1]->setVisible(game_.iconsOn() && row.icon > 0);
    }
    drawLines();
}

void TGameFrame2::showIcons(bool on) {
    for (int n = 1; n <= 14; ++n) {
        const Side side = n <= 7 ? Side::Word : Side::Meaning;
        icons_[n - 1]->setVisible(on && game_.board().row(side, n <= 7 ? n : n - 7).icon > 0);
    }
}

void TGameFrame2::drawLines() {
    const QList<games::MatchingBoard::Pair>& pairs = game_.board().pairList();
    if (pairs.isEmpty()) {
        Image1->clear();
        return;
    }
    QPixmap canvas(Image1->size().expandedTo(QSize(1, 1)));
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 255, 255), 2));
    const int h = rows_[0]->height();
    for (const games::MatchingBoard::Pair& pair : pairs)
        p.drawLine(QPoint(0, games::LineEndY(h, DanCi_sPanel->lineWidth(), pair.wordRow)),
                   QPoint(Image1->width(), games::LineEndY(h, CiYi_sPanel->lineWidth(), pair.meaningRow)));
    p.end();
    Image1->setPixmap(canvas);
}

bool TGameFrame2::eventFilter(QObject* watched, QEvent* event) {
    // The rows and the line image are laid out in turn; redraw after either moves.
    if (event->type() == QEvent::Resize && (watched == Image1 || watched == rows_[0])) drawLines();
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int n = 1; n <= 14; ++n) {
            if (watched == rows_[n - 1] || watched == icons_[n - 1] || watched == texts_[n - 1]) {
                game_.rowClicked(n <= 7 ? Side::Word : Side::Meaning, n <= 7 ? n : n - 7);
                return true;
            }
        }
    }
    return ModuleFrame::eventFilter(watched, event);
}

}  // namespace qv
