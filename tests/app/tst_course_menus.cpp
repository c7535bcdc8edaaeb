#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "app/course_catalogue.h"
#include "app/course_menus.h"
#include "app/lesson_picker.h"
#include "app/module_frame.h"
#include "data/cipher.h"
#include "data/data_fixtures.h"
#include "data/database_registry.h"
#include "data/query.h"
#include "data/session.h"
#include "shell_fixture.h"

using namespace qv;
using qv::test::ShellFixture;

namespace {

// A word module stand-in: its current course and word, and the choices it was handed.
class CourseTarget : public ModuleFrame {
public:
    using ModuleFrame::ModuleFrame;
    std::optional<CourseChoice> current;
    WordRecord word{"it's",
                    QString::fromUtf8("ɪts"),
                    "abbr.",
                    QString::fromUtf8("它是"),
                    QByteArray("ID3 English\0clip", 17),
                    QByteArray("ID3 Chinese clip")};
    QList<CourseChoice> chosen;
    std::optional<CourseChoice> currentCourse(CatalogueKind kind) const override {
        return kind == CatalogueKind::Word ? current : std::nullopt;
    }
    void CourseChosen(CatalogueKind, const CourseChoice& c) override { chosen << c; }
    bool currentWord(WordRecord* w) const override {
        *w = word;
        return true;
    }
};

CourseTarget* lastTarget = nullptr;
ModuleFrame* makeTarget(AppServices&, QWidget* parent) {
    return lastTarget = new CourseTarget(parent);
}
// A word module that saves words, and a sentence module that does not.
constexpr ModuleInfo kTargets[] = {
    {ModuleCode::WordFirst, "WordFrame01", "单词初记", 1, "BarButton1", WordMenus | UserWordMenus, false,
     &makeTarget},
    {ModuleCode::SentenceReading, "TextFrame01", "朗读句子", 1, "BarButton4", SentenceMenus, false,
     &makeTarget},
};

struct MenuFixture : ShellFixture {
    CourseTarget* frame = nullptr;
    const ModuleTable modules{kTargets};
    std::unique_ptr<TMainForm> w;

    MenuFixture() {
        const QByteArray pw = keys.databasePassword();
        test::makeDatabase(
            home.path("data/m_Data.dat"), pw,
            "create table TB_cBook (ID AUTOINC, Book WideString(50), DBFileName WideString(50));"
            "create table TB_cUnit (ID AUTOINC, Book WideString(50), Unit WideString(50));"
            "create table TB_cLesson (ID AUTOINC, Unit WideString(50), Lesson WideString(50));"
            "create table TB_jBook (ID AUTOINC, Book WideString(50), DBFileName WideString(50));"
            "insert into TB_cBook (Book, DBFileName) values ('少儿英语', 'w_kids.dat');"
            "insert into TB_cBook (Book, DBFileName) values ('用户词库', 'u_Data.dat');"
            "insert into TB_cUnit (Book, Unit) values ('少儿英语', '第一单元');"
            "insert into TB_cUnit (Book, Unit) values ('少儿英语', '第二单元');"
            "insert into TB_cLesson (Unit, Lesson) values ('第一单元', '第1组');"
            "insert into TB_cLesson (Unit, Lesson) values ('第一单元', '第2组');"
            "insert into TB_cLesson (Unit, Lesson) values ('第二单元', '第3组');"
            // A catalogue unit of the same name must not leak into the user library.
            "insert into TB_cUnit (Book, Unit) values ('用户词库', '错误单元');");
        test::makeDatabase(home.path("data/w_kids.dat"), pw,
                           "create table TB_Word (ID AUTOINC, DanCi BLOB);");
        test::makeDatabase(
            home.path("data/u_Data.dat"), pw,
            "create table TB_cUnit (ID AUTOINC, Book WideString(50), Unit WideString(50));"
            "create table TB_cLesson (ID AUTOINC, Book WideString(50), Unit WideString(50), Lesson "
            "WideString(50));"
            "create table TB_Word (ID AUTOINC, DanCi WideString(200), YinBiao WideString(200), CiXing "
            "WideString(10), CiYi WideString(200), Sound_Qv BLOB, Sound_Chi BLOB, Lesson WideString(50), "
            "Unit "
            "WideString(50), Book WideString(50));"
            "insert into TB_cUnit (Book, Unit) values ('用户词库', 'Tom''s words');"
            "insert into TB_cLesson (Book, Unit, Lesson) values ('用户词库', 'Tom''s words', 'it''s "
            "group');");
        w = std::make_unique<TMainForm>(services, modules);
        w->show();
    }
    CourseMenus& menus() { return *w->courseMenus(); }
    void open() {
        w->OpenModule(ModuleCode::WordFirst);
        frame = lastTarget;
        menus().waitForLoaders();
    }
    int userWordCount() {
        data::Query q(session);
        q.setDatabaseName(data::kUserData);
        q.addSql("select * from TB_Word");
        q.open();
        return q.recordCount();
    }
};

// Opens a sub-menu's items the way showing it does.
QMenu* sub(QMenu* m, int index) {
    QMenu* s = m->actions()[index]->menu();
    emit s->aboutToShow();
    return s;
}

QStringList captions(QMenu* m) {
    emit m->aboutToShow();
    QStringList out;
    for (QAction* a : m->actions())
        if (!a->isSeparator()) out << a->text() + (a->isChecked() ? "*" : "");
    return out;
}

}  // namespace

class TestCourseMenus : public QObject {
    Q_OBJECT
private slots:
    void wordCatalogueMenuIsBuiltWithCaptionsAndMarks() {
        MenuFixture f;
        f.w->OpenModule(ModuleCode::WordFirst);
        f.frame = lastTarget;
        f.frame->current = CourseChoice{0, "少儿英语", 0, "第一单元", 1, "第2组"};
        f.menus().startLoader(CatalogueKind::Word);
        f.menus().waitForLoaders();
        QMenu* m = f.menus().WordLibSelect_Menu;
        QCOMPARE(captions(m), (QStringList{"1.少儿英语*", "2.用户词库"}));
        QMenu* kids = sub(m, 0);
        QCOMPARE(captions(kids), (QStringList{"1.第一单元*", "2.第二单元"}));
        QCOMPARE(captions(sub(kids, 0)), (QStringList{"1.第1组", "2.第2组*"}));
        QCOMPARE(sub(kids, 0)->actions()[1]->toolTip(), QString("第2组"));
        // The user library's units come from the user library, not the catalogue.
        QCOMPARE(captions(sub(m, 1)), QStringList{"1.Tom's words"});
        QVERIFY(f.shell.menusReady);
    }

    // A book's school level stands in the menu's right-hand column and on the lesson picker of its
    // big units; a book without one, and the user library, show none. The book keeps its name.
    void bookLevelsStandBesideTheirNames() {
        MenuFixture f;
        data::Database& menu = f.session.database(data::kMenuData);
        menu.execute("create table TB_cBookLevel (ID AUTOINC, Book WideString(50), Level WideString(20))");
        menu.execute("insert into TB_cBookLevel (Book, Level) values ('少儿英语', '小学')");
        menu.execute(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 500) "
            "insert into TB_cLesson (Unit, Lesson) select '第二单元', '大组' || i from n");
        f.open();
        f.frame->current = CourseChoice{0, "少儿英语", 0, "第一单元", 0, "第1组"};
        f.menus().startLoader(CatalogueKind::Word);
        f.menus().waitForLoaders();
        QMenu* m = f.menus().WordLibSelect_Menu;
        QCOMPARE(captions(m), (QStringList{"1.少儿英语\t小学*", "2.用户词库"}));
        QMenu* kids = sub(m, 0);
        QCOMPARE(captions(kids).value(0), QString("1.第一单元*"));
        kids->actions()[1]->trigger();
        auto* picker = f.w->findChild<LessonPicker*>();
        QVERIFY(picker);
        QCOMPARE(picker->findChild<QLabel*>("LevelTag")->text(), QString("小学"));
        QVERIFY(!picker->findChild<QLabel*>("LevelTag")->isHidden());
        picker->findChild<QPushButton*>("sButtonOk")->click();
        QCOMPARE(f.frame->chosen.size(), 1);
        QCOMPARE(f.frame->chosen[0].bookName, QString("少儿英语"));
        QCOMPARE(f.frame->chosen[0].unitName, QString("第二单元"));
    }

    void aBookWhoseDatabaseFailsLeavesTheOtherBooksWhole() {
        MenuFixture f;
        f.home.writeFile("data/u_Data.dat", "not a database");
        const QByteArray pw = f.keys.databasePassword();
        const QList<CatalogueNode> tree =
            BuildCatalogueTree(CatalogueKind::Word, {f.home.path("data/m_Data.dat"), pw},
                               {f.home.path("data/u_Data.dat"), pw}, std::nullopt);
        QCOMPARE(tree.size(), 2);
        // The course book is read whole, each unit with its own lessons in their order.
        QCOMPARE(tree[0].children.size(), 2);
        QCOMPARE(tree[0].children[0].children.size(), 2);
        QCOMPARE(tree[0].children[0].children[1].name, QString("第2组"));
        QCOMPARE(tree[0].children[1].children.size(), 1);
        QCOMPARE(tree[0].children[1].children[0].name, QString("第3组"));
        // The damaged user library leaves only its own book empty.
        QCOMPARE(tree[1].name, QString("用户词库"));
        QVERIFY(tree[1].children.isEmpty());
    }

    void choosingALessonHandsItToTheModuleAndRepointsTheBook() {
        MenuFixture f;
        f.open();
        QMenu* lessons = sub(sub(f.menus().WordLibSelect_Menu, 0), 1);
        lessons->actions()[0]->trigger();
        QCOMPARE(f.frame->chosen.size(), 1);
        const CourseChoice c = f.frame->chosen[0];
        QCOMPARE(c.bookName, QString("少儿英语"));
        QCOMPARE(c.unitIdx, 1);
        QCOMPARE(c.unitName, QString("第二单元"));
        QCOMPARE(c.lessonIdx, 0);
        QCOMPARE(c.lessonName, QString("第3组"));
        data::Database* book = f.session.find(data::kWordData);
        QVERIFY(book && book->connected());
        QVERIFY(book->fileName().endsWith("w_kids.dat"));
        QVERIFY(f.dialogs.messages().isEmpty());
        QCOMPARE(f.menus().loader(CatalogueKind::Word).buildsStarted(), 2);  // restarted for the new marks
        f.menus().waitForLoaders();
    }

    void loaderStartedTwiceDuringABuildBuildsOnce() {
        MenuFixture f;
        CatalogueLoader& loader = f.menus().loader(CatalogueKind::Word);
        f.w->OpenModule(ModuleCode::WordFirst);  // starts a build
        f.frame = lastTarget;
        QVERIFY(loader.running() || loader.buildsStarted() == 1);
        if (loader.running()) QVERIFY(!f.shell.menusReady);
        f.menus().startLoader(CatalogueKind::Word);
        f.menus().waitForLoaders();
        QCOMPARE(loader.buildsStarted(), 1);
        QVERIFY(f.shell.menusReady);
    }

    void savingAWordAsksOnDuplicatesAndStoresCopies() {
        MenuFixture f;
        f.open();
        QMenu* save = f.menus().UserWord_Menu;
        QCOMPARE(save->actions().size(), 3);
        QCOMPARE(save->actions()[2]->text(), QString("保存单词到"));
        QAction* lesson = sub(sub(save, 2), 0)->actions()[0];
        QCOMPARE(lesson->text(), QString("1.it's group"));
        lesson->trigger();  // a new word: no question
        QCOMPARE(f.userWordCount(), 1);
        QVERIFY(f.dialogs.messages().isEmpty());

        f.dialogs.answerMessage(MsgButton::No);
        lesson->trigger();
        QCOMPARE(f.userWordCount(), 1);
        QCOMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(f.dialogs.messages()[0].text, QString("单词『it's』已经存在，是否还要增加到单词库中？"));
        QCOMPARE(f.dialogs.messages()[0].icon, MsgIcon::Warning);

        f.dialogs.answerMessage(MsgButton::Yes);
        lesson->trigger();
        QCOMPARE(f.userWordCount(), 2);

        // Stored enciphered, under the user library's names.
        data::Query q(f.session);
        q.setDatabaseName(data::kUserData);
        q.addSql("select * from TB_Word");
        q.open();
        const QByteArray key = f.keys.wordFieldKey();
        QCOMPARE(data::DecipherForeign(q.fieldByName("DanCi").asString(), key), QString("it's"));
        QVERIFY(q.fieldByName("DanCi").asString() != "it's");
        QCOMPARE(data::DecipherChinese(q.fieldByName("CiYi").asString(), key), QString("它是"));
        QCOMPARE(q.fieldByName("Unit").asString(), QString("Tom's words"));
        QCOMPARE(q.fieldByName("Book").asString(), QString("用户词库"));
        QCOMPARE(q.fieldByName("YinBiao").asString(), QString::fromUtf8("ɪts"));
        QCOMPARE(q.fieldByName("CiXing").asString(), QString("abbr."));
        // The recordings come along byte for byte (a zero byte included).
        QCOMPARE(q.fieldByName("Sound_Qv").asBytes(), f.frame->word.soundQv);
        QCOMPARE(q.fieldByName("Sound_Chi").asBytes(), f.frame->word.soundChi);
    }

    // A word whose book gives a second accent takes it along into the user library's side table (made
    // on first need), so its user lesson shows and plays both; a word without one adds nothing.
    void savingAWordKeepsItsSecondAccent() {
        MenuFixture f;
        f.open();
        QAction* lesson = sub(sub(f.menus().UserWord_Menu, 2), 0)->actions()[0];
        const auto accentRows = [&f] {
            data::Query q(f.session);
            q.setDatabaseName(data::kUserData);
            q.setSqlText("select name from sqlite_master where name='TB_WordAccent'");
            q.open();
            if (q.eof()) return -1;
            q.close();
            q.setSqlText("select count(*) from TB_WordAccent");
            q.open();
            return q.field(0).value().toInt();
        };
        lesson->trigger();
        QCOMPARE(accentRows(), -1);

        f.frame->word.danCi = "ask";
        f.frame->word.american = QString::fromUtf8("æsk");
        f.frame->word.britishClip = QByteArray("ID3 British\0clip", 16);
        lesson->trigger();
        QCOMPARE(accentRows(), 1);
        data::Query q(f.session);
        q.setDatabaseName(data::kUserData);
        q.setSqlText("select * from TB_WordAccent");
        q.open();
        const QByteArray key = f.keys.wordFieldKey();
        QCOMPARE(q.fieldByName("Lesson").asString(), lesson->text().section('.', 1));
        QCOMPARE(data::DecipherForeign(q.fieldByName("DanCi").asString(), key), QString("ask"));
        QCOMPARE(QString::fromUtf8(data::DecipherText(q.fieldByName("MeiYin").asString(), key)),
                 QString::fromUtf8("æsk"));
        QCOMPARE(q.fieldByName("Sound_Ying").asBytes(), f.frame->word.britishClip);
    }

    void savingFromAnotherModuleDoesNothing() {
        MenuFixture f;
        f.w->OpenModule(ModuleCode::SentenceReading);
        f.frame = lastTarget;
        f.menus().buildUserWordMenus();
        sub(sub(f.menus().UserWord_Menu, 2), 0)->actions()[0]->trigger();
        QCOMPARE(f.userWordCount(), 0);
        // Rebuilding replaces the save sub-menu instead of adding a second one.
        f.menus().buildUserWordMenus();
        QCOMPARE(f.menus().UserWord_Menu->actions().size(), 3);
    }

    // A unit of 2,000 groups would spread the menu over the screen: it is one item that opens the
    // searchable lesson picker, with the entries per lesson and the current lesson marked; the
    // picker is driven from the keyboard alone, in the course menu and in the save menu.
    void bigUnitsOpenTheLessonPicker() {
        MenuFixture f;
        data::Database& user = f.session.database(data::kUserData);
        user.execute("insert into TB_cUnit (Book, Unit) values ('用户词库', '大单元')");
        user.execute(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 2000) "
            "insert into TB_cLesson (Book, Unit, Lesson) select '用户词库', '大单元', '大单元第' || i || "
            "'组' "
            "from n");
        for (const char* lesson : {"大单元第1500组", "大单元第1500组", "大单元第1500组", "大单元第7组"})
            user.execute(
                QString("insert into TB_Word (DanCi, Lesson, Unit, Book) values ('x', '%1', '大单元', "
                        "'用户词库')")
                    .arg(QString::fromUtf8(lesson)));
        f.open();
        f.frame->current = CourseChoice{1, "用户词库", 1, "大单元", 1499, "大单元第1500组"};
        f.menus().startLoader(CatalogueKind::Word);
        f.menus().waitForLoaders();
        QMenu* book = sub(f.menus().WordLibSelect_Menu, 1);
        QCOMPARE(captions(book), (QStringList{"1.Tom's words", "2.大单元（2000 课）…*"}));
        QVERIFY(book->actions()[0]->menu());
        QAction* big = book->actions()[1];
        QVERIFY(!big->menu());
        big->trigger();
        auto* picker = f.w->findChild<LessonPicker*>();
        QVERIFY(picker);
        QVERIFY(picker->isVisible());
        QCOMPARE(picker->windowTitle(), QString("选择课程 - 大单元"));
        QVERIFY(picker->findChild<QLabel*>("LevelTag")->isHidden());
        QCOMPARE(picker->shownLessons().size(), 2000);
        QCOMPARE(picker->currentLesson(), 1499);
        auto* list = picker->findChild<QTableView*>("LessonList");
        QCOMPARE(list->model()->headerData(1, Qt::Horizontal).toString(), QString("单词数"));
        QCOMPARE(list->model()->index(1499, 0).data().toString(), QString("1500.大单元第1500组"));
        QCOMPARE(list->model()->index(1499, 1).data().toString(), QString("3"));
        QCOMPARE(list->model()->index(6, 1).data().toString(), QString("1"));
        QCOMPARE(list->model()->index(0, 1).data().toString(), QString("0"));
        QCOMPARE(picker->findChild<QLabel*>("LessonCount")->text(), QString("共 2000 课"));

        // Typing filters by any part of the name; the arrows move in the list; Enter chooses.
        auto* search = picker->findChild<QLineEdit*>("sEditSearch");
        QCOMPARE(picker->focusWidget(), search);
        search->setText("第15");
        QCOMPARE(picker->shownLessons().size(), 1 + 10 + 100);  // 15, 150..159, 1500..1599
        QCOMPARE(picker->findChild<QLabel*>("LessonCount")->text(), QString("找到 111 课（共 2000 课）"));
        search->clear();
        search->setText("第200");
        QCOMPARE(picker->shownLessons(), (QList<int>{199, 1999}));  // 200, 2000
        QCOMPARE(picker->currentLesson(), 199);
        QTest::keyClick(search, Qt::Key_Down);
        QCOMPARE(picker->currentLesson(), 1999);
        QTest::keyClick(search, Qt::Key_Up);
        QCOMPARE(picker->currentLesson(), 199);
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(!picker->isVisible());
        QCOMPARE(f.frame->chosen.size(), 1);
        QCOMPARE(f.frame->chosen[0].unitName, QString("大单元"));
        QCOMPARE(f.frame->chosen[0].unitIdx, 1);
        QCOMPARE(f.frame->chosen[0].lessonIdx, 199);
        QCOMPARE(f.frame->chosen[0].lessonName, QString("大单元第200组"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!f.w->findChild<LessonPicker*>());

        // Nothing found: nothing to choose.
        f.menus().waitForLoaders();
        f.menus().buildUserWordMenus();
        QMenu* save = sub(f.menus().UserWord_Menu, 2);
        QAction* bigSave = save->actions()[1];
        QVERIFY(!bigSave->menu());
        bigSave->trigger();
        picker = f.w->findChild<LessonPicker*>();
        QVERIFY(picker);
        search = picker->findChild<QLineEdit*>("sEditSearch");
        search->setText("没有这一组");
        QVERIFY(picker->shownLessons().isEmpty());
        QVERIFY(!picker->findChild<QPushButton*>("sButtonOk")->isEnabled());
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(picker->isVisible());
        // The save menu's picker files the word into the chosen group.
        search->clear();
        search->setText("第7组");
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(!picker->isVisible());
        data::Query q(f.session);
        q.setDatabaseName(data::kUserData);
        q.addSql("select * from TB_Word where Lesson = '大单元第7组'");
        q.open();
        QCOMPARE(q.recordCount(), 2);
    }

    void closingAModuleReleasesDatabasesOnlyWhenMenusAreReady() {
        MenuFixture f;
        f.open();
        QVERIFY(f.shell.menusReady);
        data::Database* user = f.session.find(data::kUserData);
        QVERIFY(user->connected());
        f.w->CloseModuleFrame();
        QVERIFY(!user->connected());
        QVERIFY(!f.session.find(data::kMenuData)->connected());
    }
};

QTEST_MAIN(TestCourseMenus)
#include "tst_course_menus.moc"
