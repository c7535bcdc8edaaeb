// A settings file that cannot be written (here on a full disk) is told to the learner: a save
// the learner waits for tells at once and every time, the writes made in passing tell once a run.
#include <QTest>
#include <thread>

#include "mocks/scripted_dialogs.h"
#include "mocks/small_disk.h"
#include "platform/ini_file.h"
#include "platform/settings_notice.h"

using namespace qv;

namespace {

// A settings file holding one key on a disk with no room left.
#define QV_FULL_SETTINGS(disk, ini)                           \
    QV_SMALL_DISK(disk, 16 * 1024);                           \
    IniFile ini(disk.filePath(QStringLiteral("Config.ini"))); \
    QVERIFY(ini.writeInteger("SystemSet", "SkinColor", 3));   \
    QVERIFY(disk.fill())

}  // namespace

class TestSettingsNotice : public QObject {
    Q_OBJECT
private slots:
    void passingWritesTellOnceARun() {
        QV_FULL_SETTINGS(disk, ini);
        test::ScriptedDialogs dialogs;
        SettingsFailureNotice notice(ini, dialogs);
        // The first failure comes from a worker: it is told on the notice's thread, once that
        // thread is free again, not on the worker.
        bool written = true;
        std::thread worker([&] { written = ini.writeInteger("WordSteno", "RecordWZ", 7); });
        worker.join();
        QVERIFY(!written);
        QVERIFY(dialogs.messages().isEmpty());
        QTRY_COMPARE(dialogs.messages().size(), 1);
        const auto told = dialogs.messages()[0];
        QVERIFY(told.text.startsWith(SettingsNotSavedText()));
        QVERIFY(told.text.contains(ini.path()));
        QCOMPARE(told.icon, MsgIcon::Warning);
        QCOMPARE(told.buttons, MsgButtons(MsgButton::Ok));

        for (int i = 0; i < 5; ++i) QVERIFY(!ini.writeInteger("SystemSet", "MyFormState", i));
        QCoreApplication::processEvents();
        QCOMPARE(dialogs.messages().size(), 1);
        // What the file held is still read.
        QCOMPARE(ini.readInteger("SystemSet", "SkinColor", 0), 3);
        QVERIFY(!ini.hasKey("SystemSet", "MyFormState"));
    }

    void aSaveTellsEveryTimeAndPassingWritesThenStaySilent() {
        QV_FULL_SETTINGS(disk, ini);
        test::ScriptedDialogs dialogs;
        SettingsFailureNotice notice(ini, dialogs);
        for (int i = 0; i < 2; ++i)
            QVERIFY(!ConfirmSettingsSaved(ini, dialogs, ini.writeInteger("SystemSet", "Tempo", 20), nullptr));
        QCOMPARE(dialogs.messages().size(), 2);
        for (const auto& m : dialogs.messages()) {
            QCOMPARE(m.text, QString("设置保存失败，磁盘空间可能已满或文件只读！"));
            QCOMPARE(m.caption, QString("提示"));
        }
        // The learner knows: a write in passing that fails afterwards tells nothing more.
        QVERIFY(!ini.writeInteger("SystemSet", "MyFormState", 1));
        QCoreApplication::processEvents();
        QCOMPARE(dialogs.messages().size(), 2);

        // With room again a save tells nothing.
        QVERIFY(QFile::remove(disk.filePath("filler")));
        QVERIFY(ConfirmSettingsSaved(ini, dialogs, ini.writeInteger("SystemSet", "Tempo", 20), nullptr));
        QCoreApplication::processEvents();
        QCOMPARE(dialogs.messages().size(), 2);
        QCOMPARE(IniFile(ini.path()).readInteger("SystemSet", "Tempo", 0), 20);
    }
};

QTEST_GUILESS_MAIN(TestSettingsNotice)
#include "tst_settings_notice.moc"
