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
#include "system_set_form.h"

class QDialog;

namespace qv {

class BarFrame;
class CourseMenus;
class ModuleFrame;
class NavigationBar;
class TAboutForm;

namespace data {
class Table;
}

// Creates the module frame of a module code (1..5, 7..15), owned by the given parent.
using ModuleFactory = std::function<ModuleFrame*(int code, QWidget* parent)>;

// The main window: navigation bar, work area with the first page or one module frame,
// status bar; opens and closes the modules and keeps the program-wide values.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(AppServices& services, ModuleFactory factory, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Other windows the main window opens (each optional).
    void setAboutForm(TAboutForm* about) { aboutForm_ = about; }
    void setMiniForm(QWidget* mini);
    void setSystemSetForm(TSystemSetForm* dialog) { systemSetForm_ = dialog; }

    // --- module frame protocol
    void OpenModule(int code);
    void CloseModuleFrame();
    void ShowModuleFrame();
    ModuleFrame* activeFrame() const { return active_; }
    int moduleCode() const;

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
    QString learningTimeText() const;
    QTimer* timer(const QString& name);
    data::Table* unFinishedInDisk() const { return ABSTable_UnFinishedInDisk.get(); }
    CourseMenus* courseMenus() const { return menus_; }
    static QString homePage();

public slots:
    void ButtonClickTimerTimer();
    void Timer1Timer();
    void Timer_JSTimer();
    void FirstPageTS_TimerTimer();
    void FirstPage_SpeedButtonClick();
    void FirstPageButtonClick(int choice);

protected:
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
    void startActiveModule();
    void openMiniWindow();
    void sendFeedbackMail();

    AppServices& s_;
    ModuleFactory factory_;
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
    QPointer<TSystemSetForm> systemSetForm_;
    std::unique_ptr<data::Table> ABSTable_UnFinishedInDisk;
    CourseMenus* menus_ = nullptr;

    quint32 startTick_ = 0;
    bool hintPending_ = true;
    bool hintAllowed_ = false;
    int pendingChoice_ = 0;
    int openGroup_ = 0;
    bool closing_ = false;
};

}  // namespace qv
