#include "course_menus.h"

#include <algorithm>
#include <memory>

#include "catalogue_menu.h"
#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "data/database_registry.h"
#include "data/db_error.h"
#include "data/query.h"
#include "data/session.h"
#include "data/table.h"
#include "data/transaction.h"
#include "data/word_accent_table.h"
#include "media/sound_service.h"
#include "module_frame.h"
#include "platform/dialogs.h"
#include "shell_state.h"

namespace qv {

CourseMenus::CourseMenus(AppServices& services, std::function<ModuleFrame*()> activeFrame,
                         std::function<void(CatalogueKind, const QString&)> openBook, QWidget* menuParent)
    : QObject(menuParent),
      s_(services),
      activeFrame_(std::move(activeFrame)),
      openBook_(std::move(openBook)) {
    WordLibSelect_Menu = new QMenu(menuParent);
    WordLibSelect_Menu->setObjectName(QStringLiteral("WordLibSelect_Menu"));
    SentLibSelect_Menu = new QMenu(menuParent);
    SentLibSelect_Menu->setObjectName(QStringLiteral("SentLibSelect_Menu"));
    UserWordLibSelect_Menu = new QMenu(QStringLiteral("保存单词到"), menuParent);
    UserWordLibSelect_Menu->setObjectName(QStringLiteral("SaveWordTo"));
    UserWord_Menu = new QMenu(menuParent);
    UserWord_Menu->setObjectName(QStringLiteral("UserWord_Menu"));
    QAction* manage = UserWord_Menu->addAction(QStringLiteral("用户单词管理"));
    UserWord_Menu->addSeparator();
    connect(UserWord_Menu, &QMenu::aboutToShow, this, [this, manage] {
        const ModuleFrame* f = activeFrame_();
        manage->setEnabled(!(f && f->savesWords()));
    });
    for (const CatalogueKind kind : {CatalogueKind::Word, CatalogueKind::Sentence})
        connect(catalogueMenu(kind), &QMenu::aboutToShow, this, [this, kind] { placeMenuHead(kind); });
    connect(&wordLoader_, &CatalogueLoader::built, this,
            [this](const QList<CatalogueNode>& t) { onBuilt(CatalogueKind::Word, t); });
    connect(&sentLoader_, &CatalogueLoader::built, this,
            [this](const QList<CatalogueNode>& t) { onBuilt(CatalogueKind::Sentence, t); });
}

CourseMenus::~CourseMenus() {
    waitForLoaders();
}

void CourseMenus::waitForLoaders() {
    wordLoader_.wait();
    sentLoader_.wait();
}

void CourseMenus::placeMenuHead(CatalogueKind kind) {
    QMenu* menu = catalogueMenu(kind);
    QList<QPointer<QAction>>& head = menuHead_[kind == CatalogueKind::Word ? 0 : 1];
    for (const QPointer<QAction>& a : head) {
        if (!a) continue;
        if (a->parent() == menu)
            delete a.data();
        else
            menu->removeAction(a);
    }
    head.clear();
    QList<QPointer<QAction>>& unchecked = uncheckedPath_[kind == CatalogueKind::Word ? 0 : 1];
    for (const QPointer<QAction>& a : unchecked)
        if (a) a->setChecked(true);
    unchecked.clear();
    ModuleFrame* f = activeFrame_();
    const QList<QAction*> actions = f ? f->courseMenuHead(kind) : QList<QAction*>{};
    if (actions.isEmpty()) return;
    // A checked entry of the module's (今日复习) is its current lesson: no book is checked meanwhile.
    if (std::any_of(actions.begin(), actions.end(), [](const QAction* a) { return a->isChecked(); }))
        uncheckPath(menu, unchecked);
    QAction* before = menu->actions().value(0);
    for (QAction* a : actions) {
        menu->insertAction(before, a);
        head << a;
    }
    // The separator is the menu's own; the entries are the module's.
    QAction* separator = new QAction(menu);
    separator->setSeparator(true);
    menu->insertAction(before, separator);
    head << separator;
}

void CourseMenus::uncheckPath(QMenu* menu, QList<QPointer<QAction>>& unchecked) {
    for (QAction* a : menu->actions()) {
        if (a->isCheckable() && a->isChecked()) {
            a->setChecked(false);
            unchecked << a;
        }
        if (a->menu()) uncheckPath(a->menu(), unchecked);
    }
}

void CourseMenus::updateMenusReady() {
    // Ready only when no build of any of the three menus is running.
    s_.shell.menusReady = !wordLoader_.running() && !sentLoader_.running() && uiBuilds_ == 0;
}

ConnectionInfo CourseMenus::connection(const char* name) const {
    data::Database* db = s_.session.find(QString::fromLatin1(name));
    if (!db) return {};
    return {db->fileName(), db->password()};
}

void CourseMenus::startLoader(CatalogueKind kind) {
    ModuleFrame* f = activeFrame_();
    const std::optional<CourseChoice> current = f ? f->currentCourse(kind) : std::nullopt;
    loader(kind).start(connection(data::kMenuData), connection(data::kUserData), current);
    updateMenusReady();
}

void CourseMenus::onBuilt(CatalogueKind kind, const QList<CatalogueNode>& tree) {
    QMenu* menu = catalogueMenu(kind);
    FillCatalogueMenu(
        menu, tree, this, [this, kind](const CourseChoice& choice) { chooseLesson(kind, choice); }, kind,
        [this, kind](const CourseChoice& lesson) {
            const ModuleFrame* f = activeFrame_();
            return f ? f->lessonMark(kind, lesson) : LessonMark::None;
        });
    lastBuilt_ = menu;
    updateMenusReady();
    emit catalogueBuilt(kind, menu);
}

void CourseMenus::chooseLesson(CatalogueKind kind, const CourseChoice& choice) {
    firstIndex = choice.bookIdx;
    firstName = choice.bookName;
    secondIndex = choice.unitIdx;
    secondName = choice.unitName;
    thirdIndex = choice.lessonIdx;
    thirdName = choice.lessonName;
    if (thirdName.isEmpty()) {
        firstName.clear();
        secondName.clear();
        return;
    }
    if (ModuleFrame* f = activeFrame_()) f->CourseChosen(kind, choice);
    if (openBook_) openBook_(kind, firstName);
    startLoader(kind);
}

void CourseMenus::buildUserWordMenus() {
    ++uiBuilds_;
    updateMenusReady();
    ClearCatalogueMenu(UserWordLibSelect_Menu);
    const QList<CatalogueNode> units = BuildUserWordTree(s_.session);
    for (int u = 0; u < units.size(); ++u) {
        AddUnitEntry(
            UserWordLibSelect_Menu, u, units[u], CatalogueKind::Word, this,
            [this, u, unit = units[u]](int l) { saveWordTo(u, unit.name, l, unit.children[l].name); });
    }
    // The save sub-menu is the third entry of the save menu; replace an earlier one.
    const QList<QAction*> actions = UserWord_Menu->actions();
    if (actions.size() >= 3 && actions[2]->text() == QLatin1String("保存单词到"))
        UserWord_Menu->removeAction(actions[2]);
    UserWord_Menu->addMenu(UserWordLibSelect_Menu);
    --uiBuilds_;
    updateMenusReady();
}

void CourseMenus::saveWordTo(int unitIdx, const QString& unit, int lessonIdx, const QString& lesson) {
    firstIndex = unitIdx;
    firstName = unit;
    secondIndex = lessonIdx;
    secondName = lesson;
    if (lesson.isEmpty()) {
        firstName.clear();
        return;
    }
    ModuleFrame* f = activeFrame_();
    if (!f || !f->savesWords()) return;
    WordRecord word;
    if (!f->currentWord(&word)) return;
    try {
        const QByteArray key = s_.keys.wordFieldKey();
        const QString enciphered = data::EncipherForeign(word.danCi, key);
        const QString userData = QString::fromLatin1(data::kUserData);
        data::Query find(s_.session);
        find.setDatabaseName(userData);
        find.addSql(QStringLiteral("select *"));
        find.addSql(QStringLiteral("From TB_Word"));
        find.addSql(QStringLiteral("Where ((DanCi=:danci) and (Lesson=:lesson) and (Unit=:unit))"));
        find.setParam(QStringLiteral("danci"), enciphered);
        find.setParam(QStringLiteral("lesson"), lesson);
        find.setParam(QStringLiteral("unit"), unit);
        find.open();
        const bool duplicate = !find.isEmpty();
        find.close();
        if (duplicate && s_.dialogs.messageBox(QStringLiteral("单词『") + word.danCi +
                                                   QStringLiteral("』已经存在，是否还要增加到单词库中？"),
                                               QStringLiteral("提示"), MsgIcon::Warning,
                                               MsgButton::Yes | MsgButton::No) != MsgButton::Yes)
            return;
        // The word and its second accent go in together or not at all.
        data::Transaction tx(s_.session.database(userData));
        data::Table table(s_.session);
        table.setDatabaseName(userData);
        table.setTableName(QStringLiteral("TB_Word"));
        table.open();
        table.append();
        table.fieldByName(QStringLiteral("DanCi")).setAsString(enciphered);
        table.fieldByName(QStringLiteral("YinBiao")).setAsString(word.yinBiao);
        table.fieldByName(QStringLiteral("CiXing")).setAsString(word.ciXing);
        table.fieldByName(QStringLiteral("CiYi")).setAsString(data::EncipherChinese(word.ciYi, key));
        // The word keeps its recordings, so it speaks in the user lesson as it did in the course.
        if (!word.soundQv.isEmpty()) table.fieldByName(QStringLiteral("Sound_Qv")).setValue(word.soundQv);
        if (!word.soundChi.isEmpty()) table.fieldByName(QStringLiteral("Sound_Chi")).setValue(word.soundChi);
        table.fieldByName(QStringLiteral("Lesson")).setAsString(lesson);
        table.fieldByName(QStringLiteral("Unit")).setAsString(unit);
        table.fieldByName(QStringLiteral("Book")).setAsString(UserLibraryBook(CatalogueKind::Word));
        table.post();
        table.close();
        // Its second accent too, so the user lesson shows and plays it as the course did.
        if (!word.american.isEmpty() || !word.britishClip.isEmpty())
            data::AddWordAccent(s_.session, userData, lesson, word.danCi, word.american, word.britishClip,
                                key);
        tx.commit();
    } catch (const data::DbError& e) {
        s_.dialogs.showError(e.message());
        return;
    }
    if (s_.soundService) s_.soundService->PlayFeedbackSound(1, QStringLiteral("ok.wav"));
}

}  // namespace qv
