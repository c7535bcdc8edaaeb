#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <functional>

#include "app_services.h"
#include "catalogue_loader.h"
#include "course_choice.h"

namespace qv {

class ModuleFrame;

// The course menus of the main window: the word and sentence catalogues (built on loader
// threads), the user word library menu and the word modules' save menu "保存单词到".
class CourseMenus : public QObject {
    Q_OBJECT
public:
    CourseMenus(AppServices& services, std::function<ModuleFrame*()> activeFrame,
                std::function<void(CatalogueKind, const QString&)> openBook, QWidget* menuParent);
    ~CourseMenus() override;

    QMenu* WordLibSelect_Menu = nullptr;
    QMenu* SentLibSelect_Menu = nullptr;
    QMenu* UserWordLibSelect_Menu = nullptr;
    QMenu* UserWord_Menu = nullptr;

    QMenu* catalogueMenu(CatalogueKind kind) const {
        return kind == CatalogueKind::Word ? WordLibSelect_Menu : SentLibSelect_Menu;
    }
    CatalogueLoader& loader(CatalogueKind kind) {
        return kind == CatalogueKind::Word ? wordLoader_ : sentLoader_;
    }

    // Starts the loader thread of a catalogue (IdThread_Word / IdThread_Sentence).
    void startLoader(CatalogueKind kind);
    // Builds the user word library menu and hangs it into UserWord_Menu as "保存单词到".
    void buildUserWordMenus();
    // Waits for running builds (shutdown and tests).
    void waitForLoaders();
    // The catalogue menu built last (the full-screen window offers it as "选择课程").
    QMenu* lastBuiltCatalogue() const { return lastBuilt_; }

    // What a lesson item does; public for the menus' own actions and for tests.
    void chooseLesson(CatalogueKind kind, const CourseChoice& choice);
    void saveWordTo(int unitIdx, const QString& unit, int lessonIdx, const QString& lesson);

    // Menu selection members (the book/unit/lesson or unit/lesson last opened).
    int firstIndex = 0, secondIndex = 0, thirdIndex = 0;
    QString firstName, secondName, thirdName;

signals:
    void catalogueBuilt(qv::CatalogueKind kind, QMenu* menu);

private:
    void onBuilt(CatalogueKind kind, const QList<CatalogueNode>& tree);
    // The active module's entries at the top of a catalogue menu, put there as it opens.
    void placeMenuHead(CatalogueKind kind);
    // Unchecks the checked entries under `menu` (the current book, unit and lesson), noting them.
    static void uncheckPath(QMenu* menu, QList<QPointer<QAction>>& unchecked);
    void updateMenusReady();
    ConnectionInfo connection(const char* name) const;

    AppServices& s_;
    std::function<ModuleFrame*()> activeFrame_;
    std::function<void(CatalogueKind, const QString&)> openBook_;
    CatalogueLoader wordLoader_{CatalogueKind::Word};
    CatalogueLoader sentLoader_{CatalogueKind::Sentence};
    QMenu* lastBuilt_ = nullptr;
    QList<QPointer<QAction>> menuHead_[2];
    // The current lesson's path, unchecked while a module's own entry stands for it; checked again
    // when the menu next opens.
    QList<QPointer<QAction>> uncheckedPath_[2];
    int uiBuilds_ = 0;
};

}  // namespace qv
