#pragma once

#include <QPointer>
#include <QWidget>

#include "course_choice.h"
#include "full_screen_source.h"

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace qv {

class CourseMenus;

// "浏览记忆全屏": the current item of the word first-memorization or sentence reading module in
// large white letters on black, covering the screen, kept in front of the program's other windows.
// It shows and drives the module only through the module's FullScreenSource, and its right-click
// menu PopupMenu_FullScreen also offers the last built course catalogue as "选择课程". Created once
// after the main window and only hidden, never destroyed, when closed.
class TFullScreenForm : public QWidget {
    Q_OBJECT
public:
    explicit TFullScreenForm(QWidget* parent = nullptr);
    ~TFullScreenForm() override;

    QMenu* PopupMenu_FullScreen = nullptr;
    QAction* FullScreen_Menu_AutoPlay = nullptr;
    QAction* FullScreen_Menu_Stop = nullptr;
    QAction* FullScreen_Menu_Line01 = nullptr;
    QAction* FullScreen_Menu_Line02 = nullptr;
    QAction* FullScreen_Menu_ESC = nullptr;

    // Shows the window on a module's current item; the window follows the source's changes while
    // it shows. A source that goes away (its module closed) leaves the labels as they are.
    void showFor(FullScreenSource* source);
    // Follows a module's playback state without showing (the menu's entries stay right).
    void follow(FullScreenSource* source);
    FullScreenSource* source() const { return source_; }

    // Hangs a catalogue menu in as the fourth entry "选择课程" (replacing an earlier one), or takes it
    // out again (at shutdown, before the menus are destroyed).
    void insertCatalogue(QMenu* catalogue);
    void detachCatalogue();
    // Follows the course menus' builds.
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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FormShow();
    void placePanels();
    void showItem();
    void showAutoPlay(bool running);
    void keepInFront();

    QPointer<FullScreenSource> source_;
    QMetaObject::Connection itemConnection_, autoPlayConnection_;
    // A double click closes the window only when the window saw its first click: the second click
    // of a double click on the module's "全屏" button must not close the window it just opened.
    bool sawPress_ = false;
    QWidget* LessonPanel = nullptr;
    QWidget* LearnPanel = nullptr;
    QWidget* ChinesePanel = nullptr;
    QWidget* CtrlPanel = nullptr;
    QWidget* ctrlGroup_ = nullptr;
    QLabel* LessonLabel = nullptr;
    QLabel* LL_DispLabel = nullptr;
    QLabel* LL_ChineseLabel = nullptr;
    QLabel* LL_FormsLabel = nullptr;  // under the meaning; hidden while the item has no forms
    QLabel* LL_JLabel = nullptr;
    QToolButton* sSpeedButton1 = nullptr;
    QToolButton* sSpeedButton2 = nullptr;
    QToolButton* sSpeedButton3 = nullptr;
};

}  // namespace qv
