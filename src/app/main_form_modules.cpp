// The main window's side of the module frames (making, placing, destroying them for the switcher),
// its first page, status bar and shutdown.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressDialog>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QVBoxLayout>

#include "about_form.h"
#include "after_first_paint.h"
#include "bar_frame.h"
#include "course_menus.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/session.h"
#include "due_forecast_panel.h"
#include "full_screen_form.h"
#include "glyph_icon.h"
#include "main_form.h"
#include "media/sound_play.h"
#include "module_frame.h"
#include "navigation_bar.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/ini_file.h"
#include "shell_state.h"
#include "system_settings.h"
#include "text_helpers.h"
#include "user_backup.h"

namespace qv {

ModuleProtocol* TMainForm::createModule(const ModuleInfo& info) {
    ModuleFrame* frame = modules_.create(info.code, s_, WorkAreaPan);
    if (!frame) return nullptr;
    // The sound devices open on their own thread and the codec library loads on a worker once the
    // frame is on screen, both ready long before its first sound.
    if (info.sounds) PrepareSoundAfterFirstPaint(frame, s_.sound);
    frame->setHost(this);
    if (fullScreen_) fullScreen_->follow(frame->fullScreenSource());
    active_ = frame;
    return frame;
}

void TMainForm::showModule(ModuleProtocol& module) {
    if (!active_ || static_cast<ModuleProtocol*>(active_.data()) != &module) return;
    MainPan->hide();
    FirstPageTS_Timer.start();
    active_->hide();
    active_->setParent(WorkAreaPan);
    placeFrame();
    active_->show();
    active_->raise();
}

void TMainForm::destroyModule(ModuleProtocol& module) {
    auto* frame = dynamic_cast<ModuleFrame*>(&module);
    if (active_ == frame) active_.clear();
    if (!frame) return;
    frame->hide();
    frame->setParent(nullptr);
    frame->deleteLater();
}

void TMainForm::startModuleMenus(ModuleCode code) {
    const ModuleInfo* info = modules_.find(code);
    const unsigned menus = info ? info->menus : NoMenus;
    try {
        // The course menus the module needs.
        if (menus & WordMenus) menus_->startLoader(CatalogueKind::Word);
        if (menus & SentenceMenus) menus_->startLoader(CatalogueKind::Sentence);
        if (menus & UserWordMenus) menus_->buildUserWordMenus();
    } catch (const data::DbError& e) {
        s_.dialogs.showError(e.message(), this);
    }
}

void TMainForm::placeFrame() {
    if (!active_) return;
    const int w = WorkAreaPan->width();
    const int h = WorkAreaPan->height();
    const bool fixed = active_->moduleInfo() && active_->moduleInfo()->fixedSize && w >= 815 && h > 636;
    if (fixed)
        active_->setGeometry(CentreOffset(w - 804), CentreOffset(h - 626), 804, 626);
    else
        active_->setGeometry(5, 5, w - 10, h - 10);
}

void TMainForm::placeFirstPage() {
    MainPan->move(CentreOffset(WorkAreaPan->width() - MainPan->width()),
                  CentreOffset(WorkAreaPan->height() - MainPan->height()));
}

void TMainForm::setMiniForm(QWidget* mini) {
    if (miniForm_) miniForm_->removeEventFilter(this);
    miniForm_ = mini;
    if (mini) mini->installEventFilter(this);
}

void TMainForm::openMiniWindow() {
    if (!miniForm_) return;
    PrepareSoundAfterFirstPaint(miniForm_, s_.sound);
    miniForm_->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->geometry();
        miniForm_->move(g.left() + CentreOffset(g.width() - miniForm_->width()), g.top());
    }
    miniForm_->show();
    hide();
    switcher_->miniWindowShown();
}

void TMainForm::miniWindowClosed() {
    // The module behind the mini window is the active one again, and its button shows it.
    switcher_->miniWindowClosed();
    BarFrame* frame = currentBarFrame();
    const ModuleInfo* mini = modules_.find(ModuleCode::MiniWord);
    if (!frame || !mini || frame->groupIndex() != mini->navGroup) return;
    frame->releaseButtons();
    const ModuleInfo* info = active_ ? active_->moduleInfo() : nullptr;
    if (info && info->navGroup == frame->groupIndex())
        if (QToolButton* b = frame->button(QString::fromLatin1(info->navButton))) {
            const QSignalBlocker block(b);
            b->setChecked(true);
        }
}

void TMainForm::setFullScreenForm(TFullScreenForm* full) {
    fullScreen_ = full;
    if (full) full->attachCourseMenus(menus_);
}

TFullScreenForm* TMainForm::fullScreenForm() const {
    return fullScreen_;
}

void TMainForm::showFullScreen(FullScreenSource& source) {
    if (!fullScreen_ && !ownFullScreen_) {
        ownFullScreen_ = std::make_unique<TFullScreenForm>();
        setFullScreenForm(ownFullScreen_.get());
    }
    if (fullScreen_) fullScreen_->showFor(&source);
}

bool TMainForm::fullScreenShowing() const {
    return fullScreen_ && fullScreen_->isVisible();
}

bool TMainForm::focusFullScreen() {
    if (!fullScreenShowing()) return false;
    fullScreen_->activateWindow();
    fullScreen_->setFocus();
    return true;
}

void TMainForm::popupCatalogue(CatalogueKind kind, const QPoint& globalPos) {
    QMenu* menu = kind == CatalogueKind::Word ? menus_->WordLibSelect_Menu : menus_->SentLibSelect_Menu;
    if (menu) menu->popup(globalPos);
}

void TMainForm::popupUserWordMenu(const QPoint& globalPos) {
    if (menus_->UserWord_Menu) menus_->UserWord_Menu->popup(globalPos);
}

QString TMainForm::programCaption() const {
    return windowTitle();
}

void TMainForm::setDueForecast(DueForecast* forecast) {
    duePanel_->setSource(forecast);
}

void TMainForm::openModuleLater(ModuleCode code) {
    QTimer::singleShot(0, this, [this, code] { OpenModule(code); });
}

void TMainForm::closeEvent(QCloseEvent* event) {
    writeFormState();
    const MsgButton answer =
        s_.dialogs.messageBox(QStringLiteral("确认要退出『Quorvel』吗？"), QStringLiteral("提示"),
                              MsgIcon::Question, MsgButton::Yes | MsgButton::No, this);
    if (answer != MsgButton::Yes) {
        event->ignore();
        return;
    }
    closing_ = true;
    // The catalogue sub-menu belongs to the course menus, not to the full-screen menu.
    if (fullScreen_) {
        fullScreen_->detachCatalogue();
        fullScreen_->hide();
    }
    CloseModuleFrame();
    Timer_JS.stop();
    switcher_->logLearningTime(true);
    event->accept();
    if (miniForm_) miniForm_->close();
}

void TMainForm::buildFirstPage() {
    MainPan = new QWidget(WorkAreaPan);
    MainPan->setObjectName(QStringLiteral("MainPan"));
    MainPan->setFixedSize(806, 628);
    auto* layout = new QVBoxLayout(MainPan);
    layout->setContentsMargins(20, 60, 20, 60);
    TitleLab = new QLabel(MainPan);
    TitleLab->setObjectName(QStringLiteral("TitleLab"));
    TitleLab->setAlignment(Qt::AlignCenter);
    TitleLab->setFont(designFont(QStringLiteral("QvTahoma"), 53, true));
    auto* shadow = new QGraphicsDropShadowEffect(TitleLab);
    shadow->setOffset(3, 3);
    shadow->setBlurRadius(6);
    TitleLab->setGraphicsEffect(shadow);
    layout->addWidget(TitleLab);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    struct PageButton {
        const char* name;
        const char* caption;
        const char* glyph;
        int choice;
        QColor color;
    };
    const PageButton pageButtons[] = {{"Main_SpeedButton_02", "单词初记", "记", 1, QColor(0x2E, 0x9E, 0x6A)},
                                      {"Main_SpeedButton_03", "迷你单词", "迷", 2, QColor(0x3F, 0x7F, 0xBF)},
                                      {"Main_SpeedButton_01", "单词复习", "复", 3, QColor(0xC0, 0x6A, 0x2B)},
                                      {"Main_SpeedButton_04", "朗读句子", "读", 4, QColor(0x9B, 0x4F, 0xC8)},
                                      {"Main_SpeedButton_05", "语音复读", "听", 5, QColor(0xB8, 0x3B, 0x5E)}};
    for (const PageButton& s : pageButtons) {
        auto* b = new QToolButton(MainPan);
        b->setObjectName(QString::fromLatin1(s.name));
        b->setText(QString::fromUtf8(s.caption));
        b->setIcon(GlyphIcon(QString::fromUtf8(s.glyph), s.color, 96));
        b->setIconSize(QSize(96, 96));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(150, 132);
        b->setAutoRaise(true);
        b->setProperty("navButton", true);
        b->setFont(designFont(QString::fromUtf8("宋体"), 16, true));
        const int choice = s.choice;
        connect(b, &QToolButton::clicked, this, [this, choice] { FirstPageButtonClick(choice); });
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    layout->addStretch(1);
    duePanel_ = new DueForecastPanel(MainPan);
    layout->addWidget(duePanel_);
}

void TMainForm::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("sStatusBar1"));
    bar->setFixedHeight(30);
    bar->setSizeGripEnabled(false);
    statusWelcome_ = new QLabel(bar);
    statusWelcome_->setObjectName(QStringLiteral("StatusPanel0"));
    statusWelcome_->setFixedWidth(210);
    statusWelcome_->setAlignment(Qt::AlignCenter);
    bar->addWidget(statusWelcome_);
    for (int i = 0; i < 5; ++i) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QStringLiteral("SkinButton%1").arg(i));
        b->setText(QStringLiteral("●"));
        b->setToolTip(QStringLiteral("肤色"));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, i] {
            ChangeSkinColor(i);
            SystemSettings(s_.settings).skinColor.set(i);
        });
        bar->addWidget(b);
        schemeButtons_.append(b);
    }
    statusTime_ = new QLabel(bar);
    statusTime_->setObjectName(QStringLiteral("StatusPanel2"));
    statusTime_->setFixedWidth(125);
    statusTime_->setAlignment(Qt::AlignCenter);
    bar->addWidget(statusTime_);
    FirstPage_SpeedButton = new QToolButton(bar);
    FirstPage_SpeedButton->setObjectName(QStringLiteral("FirstPage_SpeedButton"));
    FirstPage_SpeedButton->setText(QStringLiteral("首页[F12]"));
    FirstPage_SpeedButton->setAutoRaise(true);
    connect(FirstPage_SpeedButton, &QToolButton::clicked, this, &TMainForm::FirstPage_SpeedButtonClick);
    bar->addPermanentWidget(FirstPage_SpeedButton);
    backupButton_ = new QToolButton(bar);
    backupButton_->setObjectName(QStringLiteral("Backup_SpeedButton"));
    backupButton_->setText(QStringLiteral("备份"));
    backupButton_->setToolTip(QStringLiteral("备份用户单词与句子"));
    backupButton_->setAutoRaise(true);
    connect(backupButton_, &QToolButton::clicked, this, &TMainForm::Backups_SpeedButtonClick);
    bar->addPermanentWidget(backupButton_);
    restoreButton_ = new QToolButton(bar);
    restoreButton_->setObjectName(QStringLiteral("Restore_SpeedButton"));
    restoreButton_->setText(QStringLiteral("恢复"));
    restoreButton_->setToolTip(QStringLiteral("恢复用户单词与句子"));
    restoreButton_->setAutoRaise(true);
    connect(restoreButton_, &QToolButton::clicked, this, &TMainForm::Restore_SpeedButtonClick);
    bar->addPermanentWidget(restoreButton_);
    // Keep the last button clear of the window's edge.
    for (QToolButton* b : {FirstPage_SpeedButton, backupButton_, restoreButton_})
        b->setMinimumWidth(b->sizeHint().width() + 12);
    bar->setContentsMargins(0, 0, 6, 0);
}

// ---- backup and restore of the user library

void TMainForm::releaseUserLibrary() {
    // The first page closes the module; the library's own connection is closed here as well, even
    // while the menu loaders run, so no handle of ours holds the file while it is copied or replaced.
    if (data::Database* db = s_.session.find(QString::fromLatin1(data::kUserData))) {
        try {
            db->setConnected(false);
        } catch (const data::DbError& e) {
            qWarning("Closing %s failed: %s", data::kUserData, qPrintable(e.message()));
        }
    }
}

UserBackup& TMainForm::userBackup() {
    if (backup_) return *backup_;
    backup_ = new UserBackup(s_.folder, s_.settings, s_.dialogs, s_.keys, s_.learningLog, this);
    backup_->beforeRestore = [this] { releaseUserLibrary(); };
    backup_->setGuard(s_.libraryGuard);
    // While a copy runs the learner sees how far it got and may stop it; the window stays
    // responsive behind the modal progress box.
    auto* box = new QProgressDialog(this);
    box->setObjectName(QStringLiteral("LibraryCopyProgress"));
    box->setWindowTitle(QStringLiteral("提示"));
    box->setCancelButtonText(QStringLiteral("停止"));
    box->setWindowModality(Qt::ApplicationModal);
    box->setRange(0, 1000);
    box->setMinimumDuration(0);
    box->setAutoClose(false);
    box->setAutoReset(false);
    box->reset();
    box->hide();
    connect(backup_, &UserBackup::started, box, [box](const QString& text) {
        box->setLabelText(text);
        box->setValue(0);
        box->show();
    });
    connect(backup_, &UserBackup::progress, box, [box](int done, int total) {
        box->setMaximum(total);
        box->setValue(done);
    });
    connect(box, &QProgressDialog::canceled, backup_, &UserBackup::stop);
    // Gone before the last message shows, so that message is not behind it.
    connect(backup_, &UserBackup::ended, box, &QProgressDialog::reset);
    connect(backup_, &UserBackup::ended, box, &QWidget::hide);
    return *backup_;
}

void TMainForm::Backups_SpeedButtonClick() {
    if (backup_ && backup_->isBusy()) return;
    FirstPage_SpeedButton->click();
    releaseUserLibrary();
    userBackup().Backups(QDate::currentDate(), this);
}

void TMainForm::Restore_SpeedButtonClick() {
    if (backup_ && backup_->isBusy()) return;
    FirstPage_SpeedButton->click();
    releaseUserLibrary();
    userBackup().Restore(QDateTime::currentDateTime(), this);
}

}  // namespace qv
