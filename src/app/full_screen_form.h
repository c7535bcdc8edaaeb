#pragma once

#include <QWidget>

#include "app_services.h"
#include "course_choice.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace qv {

class ModuleFrame;

namespace data {
class Dataset;
}

// "浏览记忆全屏": the current item of the word first-memorization or sentence reading module in
// large white letters on black, covering the screen, kept in front of the program's other windows.
// It drives the module through the module's own buttons, found by their names, and its right-click
// menu PopupMenu_FullScreen also offers the last built course catalogue as "选择课程". Created once
// after the main window (it registers itself in the services) and only hidden, never destroyed, when
// closed.
class TFullScreenForm : public QWidget {
    Q_OBJECT
public:
    explicit TFullScreenForm(AppServices& services, QWidget* parent = nullptr);
    ~TFullScreenForm() override;

    QMenu* PopupMenu_FullScreen = nullptr;
    QAction* FullScreen_Menu_AutoPlay = nullptr;
    QAction* FullScreen_Menu_Stop = nullptr;
    QAction* FullScreen_Menu_Line01 = nullptr;
    QAction* FullScreen_Menu_Line02 = nullptr;
    QAction* FullScreen_Menu_ESC = nullptr;

    // What the module writes while the window shows.
    void showLesson(const QString& lesson);
    void showItem(const QString& word, const QString& meaning, const QString& position);

    // Hangs a catalogue menu in as the fourth entry "选择课程" (replacing an earlier one), or takes it
    // out again (at shutdown, before the menus are destroyed).
    void insertCatalogue(QMenu* catalogue);
    void detachCatalogue();
    // Follows the course menus' builds (done by the constructor when the services already have them).
    void attachCourseMenus(CourseMenus* menus);

public slots:
    void sSpeedButton1Click();  // pronounce
    void sSpeedButton2Click();  // "<"
    void sSpeedButton3Click();  // ">"
    void FullScreen_Menu_AutoPlayClick();
    void FullScreen_Menu_StopClick();
    void FullScreen_Menu_ESCClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FormShow();
    void placePanels();
    // The active module when it is one this window serves (module code 4 or 7), else nullptr.
    ModuleFrame* module() const;
    data::Dataset* moduleTable() const;
    void clickModuleButton(const char* name);
    void keepInFront();

    AppServices& s_;
    QWidget* LessonPanel = nullptr;
    QWidget* LearnPanel = nullptr;
    QWidget* ChinesePanel = nullptr;
    QWidget* CtrlPanel = nullptr;
    QWidget* ctrlGroup_ = nullptr;
    QLabel* LessonLabel = nullptr;
    QLabel* LL_DispLabel = nullptr;
    QLabel* LL_ChineseLabel = nullptr;
    QLabel* LL_JLabel = nullptr;
    QToolButton* sSpeedButton1 = nullptr;
    QToolButton* sSpeedButton2 = nullptr;
    QToolButton* sSpeedButton3 = nullptr;
};

}  // namespace qv
