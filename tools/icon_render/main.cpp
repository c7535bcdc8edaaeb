// icon_render: draws the program's scalable icon as PNG files of the sizes an icon theme wants.
//   icon_render <icon.svg> <out folder> <size>...   writes <out folder>/<size>/<icon name>.png
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 4) {
        err << "usage: icon_render <icon.svg> <out folder> <size>...\n";
        return 64;
    }
    const QString svg = args[1];
    const QString name = QFileInfo(svg).completeBaseName() + QStringLiteral(".png");
    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args[i].toInt(&ok);
        if (!ok || size <= 0) {
            err << "icon_render: bad size " << args[i] << '\n';
            return 64;
        }
        QImageReader reader(svg);
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read();
        if (image.isNull()) {
            err << "icon_render: " << svg << ": " << reader.errorString() << '\n';
            return 1;
        }
        const QString dir = QStringLiteral("%1/%2").arg(args[2]).arg(size);
        QDir().mkpath(dir);
        if (!image.save(dir + '/' + name)) {
            err << "icon_render: cannot write " << dir << '/' << name << '\n';
            return 1;
        }
    }
    return 0;
}
