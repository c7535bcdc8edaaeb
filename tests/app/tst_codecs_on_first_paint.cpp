// The codec library is loaded on a worker once the frame of a module that sounds has painted, and
// never for a silent module; one process, so that nothing else has loaded it before.
#include <QFile>
#include <QTest>
#include <QThreadPool>

#include "app/main_form.h"
#include "module_factory.h"
#include "sound_shell_fixture.h"

using namespace qv;

namespace {

bool codecLibraryLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/quorvel_codecs.so");
}

}  // namespace

class TestCodecsOnFirstPaint : public QObject {
    Q_OBJECT
private slots:
    void aSoundingModuleLoadsThemOnceItsFramePainted() {
        QVERIFY(qEnvironmentVariableIsSet("QUORVEL_PLUGIN_DIR"));
        test::SoundShellFixture f;
        auto w = f.makeMainForm();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const auto paintAndSettle = [&] {
            w->repaint();
            QCoreApplication::sendPostedEvents();
            QThreadPool::globalInstance()->waitForDone();
        };
        QVERIFY(!StandardModules().find(ModuleCode::Grammar)->sounds);
        w->OpenModule(ModuleCode::Grammar);
        paintAndSettle();
        QVERIFY(!codecLibraryLoaded());
        QVERIFY(StandardModules().find(ModuleCode::Letters)->sounds);
        w->OpenModule(ModuleCode::Letters);
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(!codecLibraryLoaded());  // not while the frame is made
        paintAndSettle();
        QVERIFY(codecLibraryLoaded());
    }
};

QTEST_MAIN(TestCodecsOnFirstPaint)
#include "tst_codecs_on_first_paint.moc"
