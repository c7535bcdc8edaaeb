#include "main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "about_form.h"
#include "bar_frame.h"
#include "course_menus.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/session.h"
#include "full_screen_form.h"
#include "module_frame.h"
#include "navigation_bar.h"
#include "outside_links.h"
#include "platform/color_scheme.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "shell_state.h"
#include "system_set_form.h"
#include "system_settings.h"
#include "text_helpers.h"
#include "version.h"

namespace qv {

TMainForm::TMainForm(AppServices& services, const ModuleTable& modules, QWidget* parent)
    : QMainWindow(parent), s_(services), modules_(modules) {
    setObjectName(QStringLiteral("MainForm"));
    auto* central = new QWidget(this);
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    WorkAreaPan = new QWidget(central);
    WorkAreaPan->setObjectName(QStringLiteral("WorkAreaPan"));
    WorkAreaPan->installEventFilter(this);
    bar_ = new NavigationBar(central);
    row->addWidget(WorkAreaPan, 1);
    row->addWidget(bar_);
    setCentralWidget(central);
    buildFirstPage();
    buildStatusBar();

    ButtonClickTimer.setObjectName(QStringLiteral("ButtonClickTimer"));
    ButtonClickTimer.setInterval(100);
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(200);
    Timer_JS.setObjectName(QStringLiteral("Timer_JS"));
    Timer_JS.setInterval(100);
    FirstPageTS_Timer.setObjectName(QStringLiteral("FirstPageTS_Timer"));
    FirstPageTS_Timer.setInterval(1000);
    connect(&ButtonClickTimer, &QTimer::timeout, this, &TMainForm::ButtonClickTimerTimer);
    connect(&Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    connect(&Timer_JS, &QTimer::timeout, this, &TMainForm::Timer_JSTimer);
    connect(&FirstPageTS_Timer, &QTimer::timeout, this, &TMainForm::FirstPageTS_TimerTimer);

    switcher_ =
        new ModuleSwitcher(modules_, *this, s_.shell, s_.clock, s_.settings, s_.session, s_.dialogs, this);
    switcher_->setDialogParent(this);
    switcher_->setLearningLog(s_.learningLog);
    connect(switcher_, &ModuleSwitcher::firstPageRequested, &Timer1, qOverload<>(&QTimer::start));
    connect(switcher_, &ModuleSwitcher::moduleStarted, this, &TMainForm::startModuleMenus);

    connect(bar_, &NavigationBar::titleClicked, this, [this](int) { pendingChoice_ = 0; });
    connect(bar_, &NavigationBar::barFrameCreated, this, &TMainForm::onBarFrameCreated);

    // The window sees keys before its controls do.
    qApp->installEventFilter(this);

    menus_ = new CourseMenus(
        s_, [this] { return activeFrame(); },
        [this](CatalogueKind kind, const QString& book) {
            OpenBookDatabase(
                kind == CatalogueKind::Word ? QStringLiteral("Word") : QStringLiteral("Sentence"), book);
        },
        this);
    FormCreate();

    resize(1002, 666 + statusBar()->sizeHint().height());
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->size().width() : 1024;
    setMinimumSize(1010, screenWidth >= 768 ? 700 : 600);
    if (screen) {
        const QRect avail = screen->availableGeometry();
        move(avail.left() + CentreOffset(avail.width() - width()),
             avail.top() + CentreOffset(avail.height() - height()));
    }
    // Where the learner left it last time; restoreGeometry() keeps the window on a screen that
    // still exists and ignores a damaged value.
    const QString geometry = SystemSettings(s_.settings).myFormGeometry();
    if (!geometry.isEmpty()) restoreGeometry(QByteArray::fromBase64(geometry.toLatin1()));
}

TMainForm::~TMainForm() {
    qApp->removeEventFilter(this);
}

void TMainForm::FormCreate() {
    data::configureMainConnections(s_.session, s_.folder, s_.keys);
    const SystemSettings system(s_.settings);
    s_.shell.hintCounter = system.hintTS();
    if (s_.shell.hintCounter > 0) system.hintTS.set(s_.shell.hintCounter - 1);
    bar_->setGroupTitle(0, QStringLiteral("英语发音"));
}

void TMainForm::FormShow() {
    // Coming back from the mini window the learning time goes on.
    switcher_->startLearningTime();
    Timer_JS.start();
    TitleLab->setText(SpacedName(QStringLiteral("Quorvel")));
    setWindowTitle(ProgramTitle());
    statusWelcome_->setText(QStringLiteral("欢迎使用Quorvel学习软件"));
    static const QColor kSchemeFonts[] = {QColor(0x80, 0xA4, 0xBD), QColor(0xCD, 0x7A, 0xAC),
                                          QColor(0x9A, 0xCD, 0x72), QColor(0xA7, 0x6F, 0xCF),
                                          QColor(0xCC, 0x99, 0x00)};
    for (int i = 0; i < schemeButtons_.size(); ++i)
        schemeButtons_[i]->setStyleSheet(QStringLiteral("color: %1;").arg(kSchemeFonts[i].name()));
    const SystemSettings system(s_.settings);
    ChangeSkinColor(system.skinColor());

    const int state = system.myFormState();
    if (state == 0)
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    else if (state == 1)
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);

    const int firstPageTs = system.firstPageTS();
    hintPending_ = true;
    hintAllowed_ = firstPageTs > 0;
    if (hintAllowed_) system.firstPageTS.set(firstPageTs - 1);

    s_.shell.speechRate = system.tempo();

    if (system.firstRun()) {
        s_.desktop.openHelp(QStringLiteral("Main.htm"));
        system.firstRun.set(false);
    }
    Timer_JSTimer();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) FormShow();
    placeFirstPage();
}

void TMainForm::writeFormState() {
    SystemSettings(s_.settings).myFormGeometry.set(QString::fromLatin1(saveGeometry().toBase64()));
    if (isMinimized()) return;
    SystemSettings(s_.settings).myFormState.set(isMaximized() ? 1 : 0);
}

void TMainForm::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    s_.dialogs.hideBalloon();
    if (!event->spontaneous() && !closing_) writeFormState();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    s_.dialogs.hideBalloon();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == WorkAreaPan && event->type() == QEvent::Resize) {
        placeFirstPage();
        placeFrame();
    } else if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // Handle each key once: at the widget that has the focus (or the window itself). A key the
        // module used goes no further, so the focused button or box does not act on it as well.
        const QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : this;
        if (w == target && w->window() == this && FormKeyDown(static_cast<QKeyEvent*>(event)->key()))
            return true;
    } else if (watched == miniForm_ && (event->type() == QEvent::Hide || event->type() == QEvent::Close)) {
        if (!isVisible() && !closing_) {
            show();
            miniWindowClosed();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TMainForm::FormKeyDown(int key) {
    return switcher_->keyPressed(key);
}

void TMainForm::Timer1Timer() {
    Timer1.stop();
    FirstPage_SpeedButton->click();
}

void TMainForm::Timer_JSTimer() {
    statusTime_->setText(learningTimeText());
    switcher_->logLearningTime();
}

QTimer* TMainForm::timer(const QString& name) {
    for (QTimer* t : {&ButtonClickTimer, &Timer1, &Timer_JS, &FirstPageTS_Timer})
        if (t->objectName() == name) return t;
    return nullptr;
}

BarFrame* TMainForm::currentBarFrame() const {
    return bar_->currentBarFrame();
}

ModuleCode TMainForm::moduleCode() const {
    return s_.shell.moduleCode;
}

QString TMainForm::homePage() {
    return HomePage();
}

void TMainForm::ChangeSkinColor(int scheme) {
    if (!ColorScheme::isValid(scheme)) return;
    const ColorScheme cs = ColorScheme::byIndex(scheme);
    const bool wasHidden = MainPan->isHidden();
    if (wasHidden) MainPan->setVisible(true);
    qApp->setPalette(cs.palette());
    // The sheet styles the navigation buttons, which only this window holds: set on the whole
    // program it would restyle every hidden window and dialog as well.
    setStyleSheet(cs.styleSheet());
    if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(TitleLab->graphicsEffect()))
        shadow->setColor(cs.titleShadow);
    if (wasHidden) MainPan->setVisible(false);
    if (active_) active_->ApplyScheme(cs);
}

void TMainForm::OpenBookDatabase(const QString& kind, const QString& book) {
    try {
        data::OpenBookDatabase(s_.session, s_.folder, s_.keys, s_.dialogs, kind, book);
    } catch (const data::DbError& e) {
        s_.dialogs.showError(e.message(), this);
    }
}

// ---- first page and navigation

void TMainForm::FirstPageButtonClick(int choice) {
    pendingChoice_ = choice;
    const int group = choice == 5 ? 2 : 1;
    BarFrame* current = currentBarFrame();
    if (!current || current->groupIndex() != group) bar_->openGroup(group);
    ButtonClickTimer.start();
}

void TMainForm::ButtonClickTimerTimer() {
    ButtonClickTimer.stop();
    BarFrame* frame = currentBarFrame();
    if (!frame || pendingChoice_ < 1 || pendingChoice_ > 5) return;
    static const char* const kButtons[] = {"",           "BarButton1", "BarButton3",
                                           "BarButton2", "BarButton4", "BarButton1"};
    QToolButton* b = frame->button(QString::fromLatin1(kButtons[pendingChoice_]));
    if (!b) return;
    b->click();
    if (b->isCheckable()) b->setChecked(true);
}

void TMainForm::onBarFrameCreated(BarFrame* frame, int index) {
    openGroup_ = index;
    for (QToolButton* b : frame->buttons()) {
        const QString name = b->objectName();
        connect(b, &QToolButton::clicked, this, [this, index, name] { onBarButton(index, name); });
        // A screen reader or an automation tool ticks a checkable button without clicking it: a
        // tick that no press led to opens the module as a click would.
        connect(b, &QToolButton::pressed, b, [b] { b->setProperty("qvPressed", true); });
        connect(b, &QToolButton::released, b, [b] { b->setProperty("qvPressed", false); });
        connect(b, &QToolButton::toggled, this, [this, b, index, name](bool on) {
            if (on && !b->property("qvPressed").toBool()) onBarButton(index, name);
        });
    }
    if (index == 4) FirstPage_SpeedButtonClick();
    ButtonClickTimer.start();
}

void TMainForm::onBarButton(int group, const QString& buttonName) {
    if (const ModuleInfo* m = modules_.findByButton(group, buttonName)) {
        if (m->code == ModuleCode::MiniWord)
            openMiniWindow();
        else
            OpenModule(m->code);
        return;
    }
    if (group == 4 && buttonName == QLatin1String("BarButton1")) {
        if (!systemSetForm_ && makeSystemSet_) systemSetForm_ = makeSystemSet_(this);
        if (systemSetForm_) {
            const QRect area(WorkAreaPan->mapToGlobal(QPoint(0, 0)), WorkAreaPan->size());
            systemSetForm_->move(TSystemSetForm::centredPosition(area, systemSetForm_->size()));
            systemSetForm_->exec();
        }
    } else if (group == 5) {
        if (buttonName == QLatin1String("BarButton1")) {
            OpenHelpPage(s_, QStringLiteral("Main.htm"), this);
        } else if (buttonName == QLatin1String("BarButton2")) {
            if (aboutForm_) {
                aboutForm_->setCentreOver(WorkAreaPan);
                aboutForm_->exec();
            }
        } else if (buttonName == QLatin1String("BarButton3")) {
            OpenHomePage(s_, this);
        } else if (buttonName == QLatin1String("BarButton4")) {
            SendFeedbackMail(s_, this);
        }
    }
}

void TMainForm::FirstPage_SpeedButtonClick() {
    s_.dialogs.hideBalloon();
    if (active_) {
        CloseModuleFrame();
        MainPan->show();
        placeFirstPage();
    }
    BarFrame* frame = currentBarFrame();
    if (frame && frame->groupIndex() <= 4) frame->releaseButtons();
}

void TMainForm::FirstPageTS_TimerTimer() {
    FirstPageTS_Timer.stop();
    if (!(hintPending_ && hintAllowed_)) return;
    const QRect anchor(FirstPage_SpeedButton->mapToGlobal(QPoint(0, 0)), FirstPage_SpeedButton->size());
    s_.dialogs.showBalloon(QStringLiteral("提示："),
                           QStringLiteral("点击这里或按F12键，返回到首页（导航页面）！"), anchor, 5000, this);
    hintPending_ = false;
}

}  // namespace qv
