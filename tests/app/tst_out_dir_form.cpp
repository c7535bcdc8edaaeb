// The output folder dialog on a temporary folder tree: choosing, keeping, creating folders.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "app/widgets/out_dir_form.h"
#include "mocks/scripted_dialogs.h"
#include "mocks/small_disk.h"
#include "platform/ini_file.h"

using namespace qv;

namespace {

struct Folders {
    QTemporaryDir tmp;
    IniFile settings{tmp.filePath("Config.ini")};
    test::ScriptedDialogs dialogs;
    QString a, b;
    Folders() {
        QDir root(tmp.path());
        root.mkpath("out/a");
        root.mkpath("out/b");
        a = root.filePath("out/a");
        b = root.filePath("out/b");
    }
    QString stored() const { return settings.readString("VoiceOut", "OutPath", "<none>"); }
};

// The name is the button's Qt object name, not its caption; it must match a push button inside the
// form, because findChild gives null for any other name.
void click(TOutDirForm& form, const char* name) {
    form.findChild<QPushButton*>(name)->click();
}

}  // namespace

class TestOutDirForm : public QObject {
    Q_OBJECT
private slots:
    void okStoresOnlyAChangedFolder() {
        Folders f;
        // The folder goes in with a trailing slash, yet selectedFolder() gives it without one.
        // What is stored, signalled and returned by chosenFolder() has the slash again, so the two
        // forms must not be compared directly.
        TOutDirForm form(f.dialogs, f.settings, f.a + "/");
        QSignalSpy chosen(&form, &TOutDirForm::folderChosen);
        form.open();
        QCOMPARE(form.windowTitle(), QString("输出位置"));
        QCOMPARE(form.selectedFolder(), f.a);
        QVERIFY(!form.changed());

        // Nothing changed: the dialog stays open and nothing is stored.
        click(form, "sButton1");
        QVERIFY(form.isVisible());
        QCOMPARE(chosen.count(), 0);
        QCOMPARE(f.stored(), QString("<none>"));

        QVERIFY(form.selectFolder(f.b));
        QVERIFY(form.changed());
        click(form, "sButton1");
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(f.stored(), f.b + "/");
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toString(), f.b + "/");
        QCOMPARE(form.chosenFolder(), f.b + "/");
        QVERIFY(f.dialogs.calls().isEmpty());
    }

    // A settings file on a full disk: the learner hears that the folder is not remembered, and
    // the folder still serves this run.
    void aFolderThatCannotBeStoredIsTold() {
        Folders f;
        QV_SMALL_DISK(disk, 16 * 1024);
        IniFile full(disk.filePath("Config.ini"));
        // This value is written while there is still room; it is the old setting that must survive
        // the failed write at the end.
        QVERIFY(full.writeString("VoiceOut", "OutPath", f.a + "/"));
        QVERIFY(disk.fill());
        TOutDirForm form(f.dialogs, full, f.a);
        QSignalSpy chosen(&form, &TOutDirForm::folderChosen);
        form.open();
        QVERIFY(form.selectFolder(f.b));
        f.dialogs.setStrict(true);
        f.dialogs.answerMessage(MsgButton::Ok);
        click(form, "sButton1");
        QCOMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(f.dialogs.messages()[0].text, QString("设置保存失败，磁盘空间可能已满或文件只读！"));
        QCOMPARE(f.dialogs.messages()[0].icon, MsgIcon::Warning);
        // The signal comes although storing failed, so whoever listens can use the new folder for
        // this run.
        QCOMPARE(chosen.count(), 1);
        QVERIFY(!form.isVisible());
        // A new IniFile on the same path reads what is really on the disk, not what the first
        // object may still hold in memory. The old folder is still there, so the failed write did
        // not cut the file short.
        QCOMPARE(IniFile(full.path()).readString("VoiceOut", "OutPath", "-"), f.a + "/");
    }

    void cancelKeepsTheStoredFolder() {
        Folders f;
        // A stored value that differs from the folder selected later makes a wrong write on cancel
        // visible.
        f.settings.writeString("VoiceOut", "OutPath", f.a + "/");
        TOutDirForm form(f.dialogs, f.settings, f.a);
        QSignalSpy chosen(&form, &TOutDirForm::folderChosen);
        form.open();
        form.selectFolder(f.b);
        click(form, "sButton2");
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(f.stored(), f.a + "/");
        QCOMPARE(chosen.count(), 0);
    }

    void noSelectionIsToldAndKeepsTheDialogOpen() {
        Folders f;
        // The starting folder does not exist, so the tree has no selection. OK and the new folder
        // button both need one, and each click adds the same message, which makes two.
        TOutDirForm form(f.dialogs, f.settings, f.tmp.filePath("missing"));
        form.open();
        QCOMPARE(form.selectedFolder(), QString());
        click(form, "sButton1");
        click(form, "sButton3");
        QCOMPARE(f.dialogs.messages().size(), 2);
        for (const auto& m : f.dialogs.messages()) {
            QCOMPARE(m.text, QString("请选择一个文件夹！"));
            QCOMPARE(m.caption, QString("提示"));
            QCOMPARE(m.icon, MsgIcon::Information);
        }
        QVERIFY(form.isVisible());
        QCOMPARE(f.stored(), QString("<none>"));
    }

    void newFolderTakesTheFirstFreeNumberAndIsRenamedInPlace() {
        Folders f;
        // Number 1 is taken beforehand, so the search for a free name must go on to 2.
        QDir(f.a).mkdir("新建文件夹1");
        TOutDirForm form(f.dialogs, f.settings, f.a);
        form.open();
        click(form, "sButton3");
        const QString made = f.a + "/新建文件夹2";
        QVERIFY(QFileInfo(made).isDir());
        QCOMPARE(form.selectedFolder(), made);
        // Its name is open for editing in place.
        auto* editor = form.tree()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString("新建文件夹2"));
        // The first edit is ended with the name unchanged, so the path in "made" still holds when
        // the next folder is created inside it.
        form.tree()->closePersistentEditor(form.tree()->currentIndex());
        click(form, "sButton3");  // inside the new one: its own first number
        QVERIFY(QFileInfo(made + "/新建文件夹1").isDir());
        QVERIFY(form.changed());
        click(form, "sButton1");
        QCOMPARE(f.stored(), made + "/新建文件夹1/");
        QVERIFY(f.dialogs.calls().isEmpty());
    }

    void aFolderThatCannotBeMadeIsTold() {
        // Even root cannot make folders in /proc.
        if (!QFileInfo(QStringLiteral("/proc")).isDir()) QSKIP("no /proc here");
        Folders f;
        TOutDirForm form(f.dialogs, f.settings, "/proc");
        form.open();
        QCOMPARE(form.selectedFolder(), QString("/proc"));
        click(form, "sButton3");
        QCOMPARE(f.dialogs.messages().size(), 1);
        // The message names the full path that was tried, and the selection stays on the parent,
        // not on a folder that does not exist.
        QCOMPARE(f.dialogs.messages().at(0).text, QString("文件夹 /proc/新建文件夹1 不能创建！"));
        QCOMPARE(form.selectedFolder(), QString("/proc"));
    }
};

QTEST_MAIN(TestOutDirForm)
#include "tst_out_dir_form.moc"
