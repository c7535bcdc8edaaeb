#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "about_form.h"
#include "app_services.h"
#include "module_frame.h"
#include "module_host.h"
#include "module_switcher.h"
#include "module_table.h"
#include "system_set_form.h"

class QDialog;

namespace qv {

class BarFrame;
class CourseMenus;
class DueForecast;
class DueForecastPanel;
class ModuleFrame;
class NavigationBar;
class TAboutForm;
class TFullScreenForm;
class UserBackup;

// The main window: navigation bar, work area with the first page or one module frame, status bar,
// colour scheme. Which module is open, and how it opens and leaves, is its ModuleSwitcher's; the
// window makes, places and destroys the frames for it and is the host of the active one.
class TMainForm : public QMainWindow, public ModuleHost, public ModuleSite {
    Q_OBJECT
public:
    TMainForm(AppServices& services, const ModuleTable& modules, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Other windows the main window opens (each optional).
    void setAboutForm(TAboutForm* about) { aboutForm_ = about; }
    void setMiniForm(QWidget* mini);
    // The system settings dialog is made the first time it is opened, as a child of this window:
    // the start needs none of its controls.
    using SystemSetMaker = std::function<TSystemSetForm*(QWidget* parent)>;
    void setSystemSetForm(SystemSetMaker make) { makeSystemSet_ = std::move(make); }
    TSystemSetForm* systemSetForm() const { return systemSetForm_; }
    // The spaced review's numbers for the first page; none: the page does not show them.
    void setDueForecast(DueForecast* forecast);
    DueForecastPanel* dueForecastPanel() const { return duePanel_; }
    // The full-screen window; without one set, the window makes its own at the first full-screen
    // view (the start needs none of it).
    void setFullScreenForm(TFullScreenForm* full);
    TFullScreenForm* fullScreenForm() const;

    // --- module frame protocol (the switcher's rules; kept here under the names the modules know)
    void OpenModule(ModuleCode code) { switcher_->open(code); }
    void CloseModuleFrame() { switcher_->close(); }
    ModuleFrame* activeFrame() const { return active_; }
    ModuleCode moduleCode() const;
    ModuleSwitcher& switcher() const { return *switcher_; }

    // --- ModuleHost
    void showFullScreen(FullScreenSource& source) override;
    bool fullScreenShowing() const override;
    bool focusFullScreen() override;
    void popupCatalogue(CatalogueKind kind, const QPoint& globalPos) override;
    void popupUserWordMenu(const QPoint& globalPos) override;
    QString programCaption() const override;
    void openModuleLater(ModuleCode code) override;

    void ChangeSkinColor(int scheme);
    void OpenBookDatabase(const QString& kind, const QString& book);

    // --- parts tests and other windows reach
    NavigationBar* navigationBar() const { return bar_; }
    BarFrame* currentBarFrame() const;
    int openGroupIndex() const { return openGroup_; }
    QWidget* workArea() const { return WorkAreaPan; }
    QWidget* firstPage() const { return MainPan; }
    int pendingChoice() const { return pendingChoice_; }
    bool firstPageHintAllowed() const { return hintAllowed_; }
    bool firstPageHintPending() const { return hintPending_; }
    QString learningTimeText() const { return switcher_->learningTimeText(); }
    QTimer* timer(const QString& name);
    CourseMenus* courseMenus() const { return menus_; }
    static QString homePage();

public slots:
    void ButtonClickTimerTimer();
    void Timer1Timer();
    void Timer_JSTimer();
    void FirstPageTS_TimerTimer();
    void FirstPage_SpeedButtonClick();
    void FirstPageButtonClick(int choice);
    void Backups_SpeedButtonClick();
    void Restore_SpeedButtonClick();

protected:
    // --- ModuleSite
    ModuleProtocol* createModule(const ModuleInfo& info) override;
    void showModule(ModuleProtocol& module) override;
    void destroyModule(ModuleProtocol& module) override;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void writeFormState();
    bool FormKeyDown(int key);
    void buildFirstPage();
    void buildStatusBar();
    void placeFirstPage();
    void placeFrame();
    void onBarFrameCreated(BarFrame* frame, int index);
    void onBarButton(int group, const QString& buttonName);
    void startModuleMenus(ModuleCode code);
    void openMiniWindow();
    void miniWindowClosed();
    void releaseUserLibrary();
    // Made at the first backup or restore, with its progress box.
    UserBackup& userBackup();

    AppServices& s_;
    const ModuleTable& modules_;
    ModuleSwitcher* switcher_ = nullptr;
    NavigationBar* bar_ = nullptr;
    QWidget* WorkAreaPan = nullptr;
    QWidget* MainPan = nullptr;
    QLabel* TitleLab = nullptr;
    QLabel* statusWelcome_ = nullptr;
    QLabel* statusTime_ = nullptr;
    QToolButton* FirstPage_SpeedButton = nullptr;
    QToolButton* backupButton_ = nullptr;
    QToolButton* restoreButton_ = nullptr;
    QList<QToolButton*> schemeButtons_;

    QTimer ButtonClickTimer;
    QTimer Timer1;
    QTimer Timer_JS;
    QTimer FirstPageTS_Timer;

    QPointer<ModuleFrame> active_;
    QPointer<TAboutForm> aboutForm_;
    QPointer<QWidget> miniForm_;
    SystemSetMaker makeSystemSet_;
    QPointer<TSystemSetForm> systemSetForm_;
    DueForecastPanel* duePanel_ = nullptr;
    QPointer<TFullScreenForm> fullScreen_;
    std::unique_ptr<TFullScreenForm> ownFullScreen_;
    CourseMenus* menus_ = nullptr;
    UserBackup* backup_ = nullptr;

    bool hintPending_ = true;
    bool hintAllowed_ = false;
    int pendingChoice_ = 0;
    int openGroup_ = 0;
    bool closing_ = false;
};

}  // namespace qv
