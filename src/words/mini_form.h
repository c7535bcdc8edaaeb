#pragma once

#include <QTimer>
#include <QWidget>

#include "app/app_services.h"
#include "app/catalogue_loader.h"
#include "words/mini_word_loop.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;

namespace qv {

class ClipEndListener;

// "迷你窗口": a small borderless window that stays on top and plays one lesson's words in an endless
// loop while the learner works in other programs; everything is controlled from its popup menu.
// A view over words::MiniWordLoop; it has its own course menu, built by its own loader thread.
class TMiniForm : public QWidget {
    Q_OBJECT
public:
    explicit TMiniForm(AppServices& services, QWidget* parent = nullptr);
    ~TMiniForm() override;

    words::MiniWordLoop& loop() { return loop_; }
    ClipEndListener* clipEndListener();
    CatalogueLoader& courseLoader() { return loader_; }

    QMenu* MiniForm_PopupMenu = nullptr;
    QMenu* WordLibSelect_Menu = nullptr;
    QAction* M_AutoPlay = nullptr;
    QAction* M_Stop = nullptr;
    QAction* M_RandomOrder = nullptr;
    QAction* M_SpeakChinese = nullptr;
    QAction* M_Mute = nullptr;
    QAction* M_Timers_Add = nullptr;
    QAction* M_Timers_Dec = nullptr;
    QAction* M_Timers = nullptr;
    QAction* M_JGTimer_Add = nullptr;
    QAction* M_JGTimer_Dec = nullptr;
    QAction* M_JGTimer = nullptr;
    QAction* M_Return = nullptr;

    // Sets the menu's checks, captions and enabled entries as it pops up.
    void updateMenu();

public slots:
    void Timer_HintTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void startCourseLoader();
    void insertCourseMenu();
    void removeCourseMenu();

    AppServices& s_;
    words::MiniWordLoop loop_;
    CatalogueLoader loader_{CatalogueKind::Word};
    QFrame* MinisPanel = nullptr;
    QLabel* sPanel2 = nullptr;
    QLabel* LearnDisp_Label = nullptr;
    QLabel* ChineseDisp_Label = nullptr;
    QTimer Timer_Hint;
};

}  // namespace qv
