// Building the word course menu for a catalogue of 30,000 lessons: the tree read on the loader
// thread, and the part the user-interface thread does, turning the tree into popup menus (the
// longest time the user-interface thread cannot react while a build runs).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "app/app_services.h"
#include "app/course_catalogue.h"
#include "app/course_menus.h"
#include "app/shell_state.h"
#include "data/cipher_keys.h"
#include "data/database.h"
#include "data/database_registry.h"
#include "data/query.h"
#include "data/session.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/qt_dialogs.h"
#include "platform/random.h"

namespace {

constexpr int kBooks = 30, kUnitsPerBook = 20, kLessonsPerUnit = 50;  // 30,000 lessons

// A program folder whose catalogue has 30 books of 20 units of 50 lessons; `indexed` adds indexes on
// the columns the menu build looks up by (TB_cUnit.Book, TB_cLesson.Unit).
struct Catalogue {
    QTemporaryDir dir;
    qv::ProgramFolder folder{dir.path()};
    qv::data::CipherKeys keys;

    explicit Catalogue(bool indexed) {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        make(folder.path(QStringLiteral("data/m_Data.dat")), indexed, true);
        make(folder.path(QStringLiteral("data/u_Data.dat")), indexed, false);
    }
    void make(const QString& path, bool indexed, bool filled) {
        qv::data::Session session;
        qv::data::Database& db = session.database(QStringLiteral("Make"));
        db.setFileName(path);
        db.setPassword(keys.databasePassword());
        db.createFile();
        db.execute(
            QStringLiteral("create table TB_cBook (ID INTEGER PRIMARY KEY AUTOINCREMENT, Book VARCHAR(50), "
                           "DBFileName VARCHAR(50))"));
        db.execute(
            QStringLiteral("create table TB_cUnit (ID INTEGER PRIMARY KEY AUTOINCREMENT, Book VARCHAR(50), "
                           "Unit VARCHAR(50))"));
        db.execute(
            QStringLiteral("create table TB_cLesson (ID INTEGER PRIMARY KEY AUTOINCREMENT, Book VARCHAR(50), "
                           "Unit VARCHAR(50), Lesson VARCHAR(50))"));
        if (indexed) {
            db.execute(QStringLiteral("create index UnitByBook on TB_cUnit (Book)"));
            db.execute(QStringLiteral("create index LessonByUnit on TB_cLesson (Unit)"));
        }
        if (!filled) return;
        db.execute(QStringLiteral("begin"));
        auto insert = [&session](const QString& sql, const QStringList& values) {
            qv::data::Query q(session);
            q.setDatabaseName(QStringLiteral("Make"));
            q.addSql(sql);
            for (int i = 0; i < values.size(); ++i) q.setParam(QStringLiteral("p%1").arg(i), values[i]);
            q.execSql();
        };
        for (int b = 1; b <= kBooks; ++b) {
            const QString book = QStringLiteral("课本%1").arg(b);
            insert(QStringLiteral("insert into TB_cBook (Book, DBFileName) values (:p0, :p1)"),
                   {book, QStringLiteral("w%1.dat").arg(b)});
            for (int u = 1; u <= kUnitsPerBook; ++u) {
                const QString unit = QStringLiteral("%1第%2单元").arg(book).arg(u);
                insert(QStringLiteral("insert into TB_cUnit (Book, Unit) values (:p0, :p1)"), {book, unit});
                for (int l = 1; l <= kLessonsPerUnit; ++l)
                    insert(QStringLiteral("insert into TB_cLesson (Unit, Lesson) values (:p0, :p1)"),
                           {unit, QStringLiteral("%1第%2组").arg(unit).arg(l)});
            }
        }
        db.execute(QStringLiteral("commit"));
    }
    qv::ConnectionInfo info(const char* file) const {
        return {folder.path(QLatin1String(file)), keys.databasePassword()};
    }
};

Catalogue& catalogue(bool indexed) {
    static Catalogue plain(false), withIndex(true);
    return indexed ? withIndex : plain;
}

// The loader thread's part: every query of the catalogue, giving the tree.
void BM_BuildCatalogueTree(benchmark::State& state) {
    const Catalogue& c = catalogue(state.range(0) != 0);
    const qv::CourseChoice current{0, QStringLiteral("课本3"),
                                   0, QStringLiteral("课本3第2单元"),
                                   0, QStringLiteral("课本3第2单元第7组")};
    for (auto _ : state) {
        const QList<qv::CatalogueNode> tree = qv::BuildCatalogueTree(
            qv::CatalogueKind::Word, c.info("data/m_Data.dat"), c.info("data/u_Data.dat"), current);
        if (tree.size() != kBooks) state.SkipWithError("wrong number of books");
    }
    state.SetLabel(state.range(0) ? "indexed" : "no indexes");
}
BENCHMARK(BM_BuildCatalogueTree)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Sees the loader's finished build arrive on the user-interface thread.
class ArrivalWatch : public QObject {
public:
    QElapsedTimer* clock = nullptr;
    qint64 arrivedNs = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MetaCall) arrivedNs = clock->nsecsElapsed();
        return false;
    }
};

// A whole build as the program runs it: the loader thread reads, the user-interface thread turns
// the tree into menus. Reported time: the user-interface thread's part; counters: the whole build
// and the longest stretch in which the user-interface thread could not run a 1 ms timer.
void BM_CourseMenuBuild(benchmark::State& state) {
    Catalogue& c = catalogue(true);
    qv::IniFile settings(c.folder.path(QStringLiteral("Config.ini")));
    qv::QtDialogs dialogs;
    qv::QtDesktop desktop(c.folder);
    qv::SystemClock clock;
    qv::Random random(clock);
    qv::data::Session session;
    qv::ShellState shell;
    qv::AppServices services{c.folder, settings, dialogs, desktop, clock, random, session, c.keys, shell};
    qv::data::configureMainConnections(session, c.folder, c.keys);
    QWidget parent;
    qv::CourseMenus menus(
        services, [] { return nullptr; }, {}, &parent);
    QElapsedTimer wall;
    ArrivalWatch watch;
    watch.clock = &wall;
    menus.loader(qv::CatalogueKind::Word).installEventFilter(&watch);
    double worstStallMs = 0, wholeMs = 0;
    for (auto _ : state) {
        QEventLoop loop;
        qint64 builtNs = 0, lastTickNs = 0, maxGapNs = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = wall.nsecsElapsed();
            maxGapNs = std::max(maxGapNs, now - lastTickNs);
            lastTickNs = now;
        });
        const auto conn = QObject::connect(&menus, &qv::CourseMenus::catalogueBuilt, [&] {
            builtNs = wall.nsecsElapsed();
            QTimer::singleShot(5, &loop, &QEventLoop::quit);  // let the tick see the stall end
        });
        wall.restart();
        tick.start();
        menus.startLoader(qv::CatalogueKind::Word);
        loop.exec();
        QObject::disconnect(conn);
        state.SetIterationTime(double(builtNs - watch.arrivedNs) / 1e9);
        worstStallMs = std::max(worstStallMs, double(maxGapNs) / 1e6);
        wholeMs = double(builtNs) / 1e6;
    }
    state.counters["whole_build_ms"] = wholeMs;
    state.counters["worst_ui_stall_ms"] = worstStallMs;
    state.SetLabel("menus from the tree, on the UI thread");
}
BENCHMARK(BM_CourseMenuBuild)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
