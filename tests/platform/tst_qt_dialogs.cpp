/*
 * Shows the balloon hint and Qt's file dialog as real windows and reads the results back from
 * their widgets. Both tests find those widgets by window type, child type or object name, so they
 * depend on how the windows are built. Closing and folder loading need the event loop, hence the
 * timed waits.
 */
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "platform/qt_dialogs.h"

// The real balloon hint: a shaped window (no see-through corners) that closes by itself.
class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void balloonIsAShapedWindowThatCloses() {
        QWidget owner;
        owner.resize(400, 300);
        owner.show();
        qv::QtDialogs dialogs;
        dialogs.showBalloon(QStringLiteral("提示："), QStringLiteral("请选择Excel词库文件!"),
                            QRect(owner.mapToGlobal(QPoint(100, 100)), QSize(1, 20)), 50, &owner);
        QWidget* balloon = nullptr;
        // showBalloon hands back no widget, so the balloon is picked out as the visible top-level
        // window of tooltip type.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowType() == Qt::ToolTip) balloon = w;
        QVERIFY(balloon);
        QVERIFY(!balloon->testAttribute(Qt::WA_TranslucentBackground));
        const QRegion mask = balloon->mask();
        QVERIFY(!mask.isEmpty());
        QVERIFY(mask.contains(balloon->rect().center()));
        QVERIFY(!mask.contains(QPoint(0, balloon->height() - 1)));
        QVERIFY(!mask.contains(QPoint(balloon->width() - 1, balloon->height() - 1)));
        QStringList texts;
        for (const QLabel* l : balloon->findChildren<QLabel*>()) texts << l->text();
        QCOMPARE(texts, (QStringList{"提示：", "请选择Excel词库文件!"}));
        // QPointer turns null only when the widget is destroyed, so merely hiding the balloon
        // would fail here.
        QPointer<QWidget> alive(balloon);
        QTRY_VERIFY_WITH_TIMEOUT(!alive, 2000);
    }

    // The file dialog's list dates its files as the program's locale writes them, not the system's.
    void fileDatesFollowTheProgramsLocale() {
        // This default is process-wide and is not restored, so tests added after this one inherit
        // it.
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("资料备份.dat")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QFileDialog dialog(nullptr, QStringLiteral("恢复"), dir.path());
        // A native dialog would have no QFileSystemModel child to find.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        qv::ShowFileDatesInDefaultLocale(dialog);
        auto* files = dialog.findChild<QFileSystemModel*>();
        QVERIFY(files);
        QSignalSpy loaded(files, &QFileSystemModel::directoryLoaded);
        dialog.show();
        // wait() sees only new signals, so a load already finished during show() is caught by the
        // count.
        QVERIFY(loaded.count() > 0 || loaded.wait(5000));
        auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(list);
        QAbstractItemModel* shown = list->model();
        QTRY_VERIFY_WITH_TIMEOUT(shown->rowCount(list->rootIndex()) == 1, 5000);
        // Columns run name 0, size 1, type 2, date modified 3.
        const QString date = shown->index(0, 3, list->rootIndex()).data().toString();
        const QDateTime when = QFileInfo(file.fileName()).lastModified();
        QCOMPARE(date, QLocale().toString(when, QLocale::ShortFormat));
        QVERIFY2(date != QLocale::c().toString(when, QLocale::ShortFormat), qPrintable(date));
    }
};

QTEST_MAIN(TestQtDialogs)
#include "tst_qt_dialogs.moc"
