#include "full_screen_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "course_menus.h"
#include "full_screen_source.h"
#include "glyph_icon.h"
#include "platform/fonts.h"
#include "text_helpers.h"

namespace qv {

namespace {

constexpr int kLessonHeight = 36;
constexpr int kCtrlHeight = 85;
const QString kSelectLesson = QStringLiteral("选择课程");

QWidget* blackPanel(QWidget* parent, const char* name) {
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    w->setPalette(p);
    return w;
}

QLabel* whiteLabel(QWidget* parent, const char* name, Qt::Alignment align) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(align);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    l->setPalette(p);
    return l;
}

QToolButton* button(QWidget* parent, const char* name, int size) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(size, size);
    b->setAutoRaise(true);
    // White on black like every text of this window, whatever colour scheme the program wears.
    b->setStyleSheet(
        QStringLiteral("QToolButton { color: white; background: transparent; border: none; }"
                       "QToolButton:hover { color: #FFD75E; }"));
    // Keys belong to the window: a focused button would take Space for itself.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

TFullScreenForm::TFullScreenForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FullScreenForm"));
    setWindowTitle(QStringLiteral("浏览记忆全屏"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);

    LessonPanel = blackPanel(this, "LessonPanel");
    LearnPanel = blackPanel(this, "LearnPanel");
    ChinesePanel = blackPanel(this, "ChinesePanel");
    CtrlPanel = blackPanel(this, "CtrlPanel");
    LessonLabel = whiteLabel(LessonPanel, "LessonLabel", Qt::AlignRight | Qt::AlignVCenter);
    LL_DispLabel = whiteLabel(LearnPanel, "LL_DispLabel", Qt::AlignLeft | Qt::AlignVCenter);
    LL_ChineseLabel = whiteLabel(ChinesePanel, "LL_ChineseLabel", Qt::AlignLeft | Qt::AlignVCenter);
    for (auto [panel, label, margins] : {std::tuple{LessonPanel, LessonLabel, QMargins(0, 0, 20, 0)},
                                         std::tuple{LearnPanel, LL_DispLabel, QMargins(20, 0, 20, 0)},
                                         std::tuple{ChinesePanel, LL_ChineseLabel, QMargins(20, 0, 20, 0)}}) {
        auto* lay = new QVBoxLayout(panel);
        lay->setContentsMargins(margins);
        label->setWordWrap(panel != LessonPanel);
        lay->addWidget(label);
    }
    // The forms stand right under the meaning, as on the module's page, in the smaller letters of
    // the window's position note; their line keeps its room, so the meaning stays put from word to
    // word.
    LL_FormsLabel = whiteLabel(ChinesePanel, "LL_FormsLabel", Qt::AlignLeft | Qt::AlignTop);
    LL_FormsLabel->setWordWrap(true);
    LL_FormsLabel->setTextFormat(Qt::PlainText);
    LL_FormsLabel->setFont(designFont(QStringLiteral("QvTahoma"), 24));
    // Room for one line of both scripts, whose fallback fonts set its height.
    LL_FormsLabel->setText(QStringLiteral("复数 Ag"));
    LL_FormsLabel->setMinimumHeight(LL_FormsLabel->sizeHint().height());
    LL_FormsLabel->clear();
    QSizePolicy kept(QSizePolicy::Preferred, QSizePolicy::Maximum);
    kept.setRetainSizeWhenHidden(true);
    LL_FormsLabel->setSizePolicy(kept);
    LL_FormsLabel->hide();
    auto* chinese = static_cast<QVBoxLayout*>(ChinesePanel->layout());
    chinese->insertStretch(0, 1);
    chinese->addWidget(LL_FormsLabel);
    chinese->addStretch(1);

    ctrlGroup_ = new QWidget(CtrlPanel);
    ctrlGroup_->setObjectName(QStringLiteral("CtrlGroup"));
    auto* row = new QHBoxLayout(ctrlGroup_);
    row->setContentsMargins(0, 0, 0, 0);
    sSpeedButton2 = button(ctrlGroup_, "sSpeedButton2", 79);
    sSpeedButton2->setText(QStringLiteral("<"));
    sSpeedButton2->setAccessibleName(QStringLiteral("上一个"));
    sSpeedButton3 = button(ctrlGroup_, "sSpeedButton3", 79);
    sSpeedButton3->setText(QStringLiteral(">"));
    sSpeedButton3->setAccessibleName(QStringLiteral("下一个"));
    for (QToolButton* b : {sSpeedButton2, sSpeedButton3})
        b->setFont(designFont(QStringLiteral("QvTahoma"), 73));
    auto* box = new QWidget(ctrlGroup_);
    box->setObjectName(QStringLiteral("PositionBox"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(4, 4, 4, 4);
    LL_JLabel = whiteLabel(box, "LL_JLabel", Qt::AlignCenter);
    LL_JLabel->setFont(designFont(QStringLiteral("QvTahoma"), 19));
    sSpeedButton1 = button(box, "sSpeedButton1", 36);
    sSpeedButton1->setIcon(GlyphIcon(QStringLiteral("♪"), QColor(0x2E, 0x6F, 0xC8), 32));
    sSpeedButton1->setIconSize(QSize(32, 32));
    sSpeedButton1->setAccessibleName(QStringLiteral("发音"));
    sSpeedButton1->setToolTip(QStringLiteral("发音"));
    boxLayout->addWidget(LL_JLabel);
    boxLayout->addWidget(sSpeedButton1, 0, Qt::AlignHCenter);
    row->addWidget(sSpeedButton2);
    row->addWidget(sSpeedButton3);
    row->addWidget(box);
    ctrlGroup_->adjustSize();
    connect(sSpeedButton1, &QToolButton::clicked, this, &TFullScreenForm::sSpeedButton1Click);
    connect(sSpeedButton2, &QToolButton::clicked, this, &TFullScreenForm::sSpeedButton2Click);
    connect(sSpeedButton3, &QToolButton::clicked, this, &TFullScreenForm::sSpeedButton3Click);

    PopupMenu_FullScreen = new QMenu(this);
    PopupMenu_FullScreen->setObjectName(QStringLiteral("PopupMenu_FullScreen"));
    auto entry = [this](const char* name, const QString& caption) {
        QAction* a = caption == QLatin1String("-") ? PopupMenu_FullScreen->addSeparator()
                                                   : PopupMenu_FullScreen->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    FullScreen_Menu_AutoPlay = entry("FullScreen_Menu_AutoPlay", QStringLiteral("自动播放"));
    FullScreen_Menu_Stop = entry("FullScreen_Menu_Stop", QStringLiteral("停止播放"));
    FullScreen_Menu_Line01 = entry("FullScreen_Menu_Line01", QStringLiteral("-"));
    FullScreen_Menu_Line02 = entry("FullScreen_Menu_Line02", QStringLiteral("-"));
    FullScreen_Menu_ESC = entry("FullScreen_Menu_ESC", QStringLiteral("返回(ESC)"));
    connect(FullScreen_Menu_AutoPlay, &QAction::triggered, this,
            &TFullScreenForm::FullScreen_Menu_AutoPlayClick);
    connect(FullScreen_Menu_Stop, &QAction::triggered, this, &TFullScreenForm::FullScreen_Menu_StopClick);
    connect(FullScreen_Menu_ESC, &QAction::triggered, this, &TFullScreenForm::FullScreen_Menu_ESCClick);

    // Whenever the program loses activation while this window shows, it takes the front again.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) keepInFront();
    });
}

TFullScreenForm::~TFullScreenForm() {
    detachCatalogue();
}

void TFullScreenForm::keepInFront() {
    if (!isVisible()) return;
    raise();
    activateWindow();
}

void TFullScreenForm::attachCourseMenus(CourseMenus* menus) {
    if (!menus) return;
    connect(menus, &CourseMenus::catalogueBuilt, this,
            [this](CatalogueKind, QMenu* m) { insertCatalogue(m); });
    if (menus->lastBuiltCatalogue()) insertCatalogue(menus->lastBuiltCatalogue());
}

void TFullScreenForm::insertCatalogue(QMenu* catalogue) {
    detachCatalogue();
    if (!catalogue) return;
    catalogue->setTitle(kSelectLesson);
    catalogue->menuAction()->setObjectName(QStringLiteral("SelectLesson"));
    PopupMenu_FullScreen->insertAction(FullScreen_Menu_Line02, catalogue->menuAction());
}

void TFullScreenForm::detachCatalogue() {
    const QList<QAction*> actions = PopupMenu_FullScreen->actions();
    if (actions.size() >= 4 && actions[3]->text() == kSelectLesson)
        PopupMenu_FullScreen->removeAction(actions[3]);
}

void TFullScreenForm::showFor(FullScreenSource* source) {
    follow(source);
    if (isVisible())
        FormShow();
    else
        show();
}

void TFullScreenForm::follow(FullScreenSource* source) {
    if (source_ != source) {
        disconnect(itemConnection_);
        disconnect(autoPlayConnection_);
        source_ = source;
        if (source) {
            itemConnection_ = connect(source, &FullScreenSource::itemChanged, this, [this] {
                if (isVisible()) showItem();
            });
            autoPlayConnection_ =
                connect(source, &FullScreenSource::autoPlayChanged, this, &TFullScreenForm::showAutoPlay);
        }
    }
    showAutoPlay(source && source->autoPlaying());
}

void TFullScreenForm::showItem() {
    if (!source_) return;
    const FullScreenSource::Item item = source_->fullScreenItem();
    LessonLabel->setText(item.lesson.trimmed());
    LL_DispLabel->setText(item.text.trimmed());
    LL_ChineseLabel->setText(item.meaning.trimmed());
    LL_FormsLabel->setText(item.forms.trimmed());
    LL_FormsLabel->setVisible(!item.forms.trimmed().isEmpty());
    LL_JLabel->setText(item.count > 0
                           ? QString::number(item.position) + QLatin1Char('/') + QString::number(item.count)
                           : QString());
}

void TFullScreenForm::showAutoPlay(bool running) {
    FullScreen_Menu_AutoPlay->setEnabled(!running);
    FullScreen_Menu_Stop->setEnabled(running);
}

void TFullScreenForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TFullScreenForm::FormShow() {
    if (const QScreen* sc = screen()) setGeometry(sc->geometry());
    activateWindow();
    setFocus();
    LL_DispLabel->setFont(designFont(QStringLiteral("QvTahoma"), 37));
    LL_ChineseLabel->setFont(designFont(QStringLiteral("宋体"), 37));
    sawPress_ = false;
    showItem();
    showAutoPlay(source_ && source_->autoPlaying());
}

void TFullScreenForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePanels();
}

void TFullScreenForm::placePanels() {
    const int w = width(), h = height();
    // The upper half of what the top strip leaves; a half rounds to even.
    const int learn = int(std::nearbyint((h - kLessonHeight) * 0.5));
    LessonPanel->setGeometry(0, 0, w, kLessonHeight);
    LearnPanel->setGeometry(0, kLessonHeight, w, learn);
    CtrlPanel->setGeometry(0, h - kCtrlHeight, w, kCtrlHeight);
    ChinesePanel->setGeometry(0, kLessonHeight + learn, w, qMax(0, h - kCtrlHeight - kLessonHeight - learn));
    const QSize group = ctrlGroup_->sizeHint();
    ctrlGroup_->setGeometry(CentreOffset(w - group.width()), CentreOffset(kCtrlHeight - group.height()),
                            group.width(), group.height());
}

void TFullScreenForm::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Right:
            sSpeedButton3->click();
            break;
        case Qt::Key_Left:
            sSpeedButton2->click();
            break;
        case Qt::Key_Space:
            if (!(source_ && source_->autoPlaying())) sSpeedButton1->click();
            break;
        case Qt::Key_Escape:
            close();
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void TFullScreenForm::mousePressEvent(QMouseEvent* event) {
    sawPress_ = true;
    QWidget::mousePressEvent(event);
}

void TFullScreenForm::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (sawPress_) close();
}

void TFullScreenForm::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu_FullScreen->popup(event->globalPos());
}

void TFullScreenForm::sSpeedButton1Click() {
    if (source_) source_->speakItem();
}

void TFullScreenForm::sSpeedButton2Click() {
    if (source_) source_->stepBack();
}

void TFullScreenForm::sSpeedButton3Click() {
    if (source_) source_->stepForward();
}

void TFullScreenForm::FullScreen_Menu_AutoPlayClick() {
    if (!source_) return;
    source_->startAutoPlay();
    showAutoPlay(true);
}

void TFullScreenForm::FullScreen_Menu_StopClick() {
    if (!source_) return;
    if (source_->autoPlaying()) source_->stopAutoPlay();
    showAutoPlay(false);
}

void TFullScreenForm::FullScreen_Menu_ESCClick() {
    if (source_) close();
}

}  // namespace qv
