#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/chinese_ui.h"

// Qt's own dialogs in Chinese on a system whose locale is not: captions from Qt's translation,
// the few it lacks from ours, and dates and file types from the Chinese locale.
class TestChineseUi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale::c());
        QVERIFY(qv::UseChineseUi(*QCoreApplication::instance()));
    }

    void qtCaptions_data() {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("chinese");
        QTest::newRow("a standard button") << "QPlatformTheme"
                                           << "Cancel"
                                           << "取消";
        QTest::newRow("a file dialog column") << "QFileSystemModel"
                                              << "Date Modified"
                                              << "修改日期";
        QTest::newRow("a folder's type, which Qt's file lacks") << "QAbstractFileIconProvider"
                                                                << "Folder"
                                                                << "文件夹";
        QTest::newRow("a file's type") << "QAbstractFileIconProvider"
                                       << "%1 File"
                                       << "%1 文件";
    }
    void qtCaptions() {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, chinese);
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), source.toLatin1().constData()),
                 chinese);
    }

    void aFileDialogListingReadsInChinese() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Backup")));
        QFile file(dir.filePath(QStringLiteral("资料备份.dat")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
        file.close();
        QFileSystemModel model;
        QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
        const QModelIndex root = model.setRootPath(dir.path());
        QVERIFY(loaded.wait(5000));
        QTRY_COMPARE_WITH_TIMEOUT(model.rowCount(root), 2, 5000);
        const QModelIndex folder = model.index(dir.filePath(QStringLiteral("Backup")));
        const QModelIndex backup = model.index(file.fileName());
        QCOMPARE(model.type(folder), QStringLiteral("文件夹"));
        QVERIFY2(!model.type(backup).contains(QStringLiteral("unknown")), qPrintable(model.type(backup)));
        // Dates as Chinese readers write them, never "3 Jan 2027".
        const QString date = QLocale().toString(QDate(2027, 1, 3), QLocale::ShortFormat);
        QVERIFY2(date.startsWith(QStringLiteral("2027")) && !date.contains(QStringLiteral("Jan")),
                 qPrintable(date));
        QCOMPARE(QLocale().language(), QLocale::Chinese);
    }
};

QTEST_MAIN(TestChineseUi)
#include "tst_chinese_ui.moc"
