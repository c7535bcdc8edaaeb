// The window icon from the build's PNGs: every drawn size, sizes between them scaled from the next
// larger drawing, and no image format or icon engine plugin loaded for it.
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

#include "app/program_icon.h"

namespace {

// The plugins of Qt's image handling this process has loaded.
QStringList loadedImagePlugins() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("(no /proc/self/maps)")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/") || line.contains("/iconengines/"))
            found << QString::fromLocal8Bit(line);
    return found;
}

}  // namespace

class TestProgramIcon : public QObject {
    Q_OBJECT
private slots:
    void everySizeComesWithoutAnImagePlugin() {
        const QIcon icon = qv::ProgramIcon();
        const QList<QSize> sizes = icon.availableSizes();
        QVERIFY(sizes.contains(QSize(16, 16)));
        QVERIFY(sizes.contains(QSize(256, 256)));
        for (const QSize& size : sizes) {
            const QImage image = icon.pixmap(size).toImage();
            QCOMPARE(image.size(), size);
            // The drawing, not an empty square: its middle is opaque.
            QVERIFY2(qAlpha(image.pixel(size.width() / 2, size.height() / 2)) > 200,
                     qPrintable(QString::number(size.width())));
        }
        // Between two drawings, and past the largest.
        QCOMPARE(icon.pixmap(QSize(40, 40)).size(), QSize(40, 40));
        QCOMPARE(icon.pixmap(QSize(512, 512)).size(), QSize(256, 256));
        QImage painted(64, 64, QImage::Format_ARGB32_Premultiplied);
        painted.fill(Qt::transparent);
        {
            QPainter painter(&painted);
            icon.paint(&painter, painted.rect());
        }
        QCOMPARE(painted.pixel(32, 32), icon.pixmap(64).toImage().pixel(32, 32));
        QCOMPARE(loadedImagePlugins(), QStringList());
    }
};

QTEST_MAIN(TestProgramIcon)
#include "tst_program_icon.moc"
