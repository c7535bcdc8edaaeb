// The word course menu of a catalogue of 30,000 lessons in the shipped layout: the tree read on the
// loader thread; the part the user-interface thread does when a build arrives (the book items);
// the unit and lesson menus it fills when the learner first opens a book and a unit; and the
// longest stretch in which the user-interface thread could not run a 1 ms timer, beside the same
// timer's longest gap on the idle machine. Every figure is a median over the iterations.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/app_services.h"
#include "app/course_catalogue.h"
#include "app/course_menus.h"
#include "app/lesson_picker.h"
#include "app/shell_state.h"
#include "bench_interleave.h"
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
#include "shipped_databases.h"
#include "stock_sqlite3.h"

namespace {

constexpr int kBooks = 30, kUnitsPerBook = 20, kLessonsPerUnit = 50;  // 30,000 lessons

// A program folder whose catalogue, written with the builder's own schema (and its indexes), has
// 30 books of 20 units of 50 lessons; the user library is the builder's fresh one.
struct Catalogue {
    QTemporaryDir dir;
    qv::ProgramFolder folder{dir.path()};
    qv::data::CipherKeys keys;

    Catalogue() {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        qv::tools::writeUserDatabase(folder.path(QStringLiteral("data/u_Data.dat")), keys);
        qv::data::Session session;
        qv::data::Database& db = session.database(QStringLiteral("Make"));
        db.setFileName(folder.path(QStringLiteral("data/m_Data.dat")));
        db.setPassword(keys.databasePassword());
        db.createFile();
        auto run = [&session](const QString& sql, const QStringList& values = {}) {
            qv::data::Query q(session);
            q.setDatabaseName(QStringLiteral("Make"));
            q.setSqlText(sql);
            for (int i = 0; i < values.size(); ++i) q.setParam(QStringLiteral("p%1").arg(i), values[i]);
            q.execSql();
        };
        run(qv::tools::catalogueSchema(qv::tools::BookKind::Words));
        db.execute(QStringLiteral("begin"));
        for (int b = 1; b <= kBooks; ++b) {
            const QString book = QStringLiteral("课本%1").arg(b);
            run(QStringLiteral("insert into TB_cBook (Book, DBFileName) values (:p0, :p1)"),
                {book, QStringLiteral("w%1.dat").arg(b)});
            for (int u = 1; u <= kUnitsPerBook; ++u) {
                const QString unit = QStringLiteral("%1第%2单元").arg(book).arg(u);
                run(QStringLiteral("insert into TB_cUnit (Book, Unit) values (:p0, :p1)"), {book, unit});
                for (int l = 1; l <= kLessonsPerUnit; ++l)
                    run(QStringLiteral("insert into TB_cLesson (Unit, Lesson) values (:p0, :p1)"),
                        {unit, QStringLiteral("%1第%2组").arg(unit).arg(l)});
            }
        }
        db.execute(QStringLiteral("commit"));
    }
    qv::ConnectionInfo info(const char* file) const {
        return {folder.path(QLatin1String(file)), keys.databasePassword()};
    }
};

Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

QList<QString> rawColumn(sqlite3_stmt* st, const QString& value) {
    sqlite3_reset(st);
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text(st, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    QList<QString> out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                 sqlite3_column_bytes(st, 0));
    return out;
}

// The anchor: the same tree from the same selects on the SQLCipher C API, each statement prepared
// once; the connection opened and keyed as the loader's is (its first read checks the key).
std::optional<QList<qv::CatalogueNode>> rawCatalogueTree(const qv::ConnectionInfo& menu,
                                                         const qv::CourseChoice& current) {
    sqlite3* db = nullptr;
    sqlite3_stmt *books = nullptr, *units = nullptr, *lessons = nullptr;
    std::optional<QList<qv::CatalogueNode>> tree;
    if (sqlite3_open_v2(QFile::encodeName(menu.fileName).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK &&
        sqlite3_key(db, menu.password.constData(), int(menu.password.size())) == SQLITE_OK &&
        sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "select Book from TB_cBook order by ID", -1, &books, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "select Unit from TB_cUnit where Book=?1 order by ID", -1, &units, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, "select Lesson from TB_cLesson where Unit=?1 order by ID", -1, &lessons,
                           nullptr) == SQLITE_OK) {
        tree.emplace();
        while (sqlite3_step(books) == SQLITE_ROW) {
            const QString book = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(books, 0)), sqlite3_column_bytes(books, 0));
            qv::CatalogueNode b{book, 1, current.bookName == book, {}};
            for (const QString& unit : rawColumn(units, book)) {
                qv::CatalogueNode u{unit, 2, current.unitName == unit, {}};
                for (const QString& lesson : rawColumn(lessons, unit))
                    u.children.append(qv::CatalogueNode{lesson, 3, current.lessonName == lesson, {}, -1});
                b.children.append(u);
            }
            tree->append(b);
        }
    }
    sqlite3_finalize(books);
    sqlite3_finalize(units);
    sqlite3_finalize(lessons);
    sqlite3_close(db);
    return tree;
}

int lessonCount(const QList<qv::CatalogueNode>& tree) {
    int n = 0;
    for (const qv::CatalogueNode& b : tree)
        for (const qv::CatalogueNode& u : b.children) n += int(u.children.size());
    return n;
}

// The loader thread's part: every query of the catalogue, giving the tree (`tree`), beside the
// same selects on the C API (`c_api`).
void BM_BuildCatalogueTree(benchmark::State& state) {
    const Catalogue& c = catalogue();
    const qv::CourseChoice current{0, QStringLiteral("课本3"),
                                   0, QStringLiteral("课本3第2单元"),
                                   0, QStringLiteral("课本3第2单元第7组")};
    constexpr int kLessons = kBooks * kUnitsPerBook * kLessonsPerUnit;
    qv::bench::runInterleaved(
        state,
        {{"tree",
          [&] {
              return lessonCount(qv::BuildCatalogueTree(qv::CatalogueKind::Word, c.info("data/m_Data.dat"),
                                                        c.info("data/u_Data.dat"), current)) == kLessons;
          }},
         {"c_api", [&] {
              const auto tree = rawCatalogueTree(c.info("data/m_Data.dat"), current);
              return tree && lessonCount(*tree) == kLessons;
          }}});
}
BENCHMARK(BM_BuildCatalogueTree)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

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

// Runs the event loop for `ms` with a 1 ms timer and returns the timer's longest gap (ms): what the
// user-interface thread's own scheduling costs when nothing else runs on it.
double idleStall(QElapsedTimer& wall, qint64 ms) {
    QEventLoop loop;
    qint64 last = wall.nsecsElapsed(), maxGap = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = wall.nsecsElapsed();
        maxGap = std::max(maxGap, now - last);
        last = now;
    });
    tick.start();
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    loop.exec();
    return double(maxGap) / 1e6;
}

// Opens a menu as the learner's first click does (the lazily built items are made in its
// aboutToShow); returns the time taken (ms) and the menu's item count.
std::pair<double, int> openMenu(QMenu* menu) {
    QElapsedTimer t;
    t.start();
    emit menu->aboutToShow();
    return {double(t.nsecsElapsed()) / 1e6, int(menu->actions().size())};
}

// Opens the lesson picker of a unit item as the learner's click does; returns the time taken until
// it shows (ms) and the lessons it lists. The picker is closed afterwards.
std::pair<double, int> openPicker(QAction* unitItem) {
    QElapsedTimer t;
    t.start();
    unitItem->trigger();
    qv::LessonPicker* picker = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<qv::LessonPicker*>(w); p && p->isVisible()) picker = p;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (!picker) return {ms, 0};
    const int lessons = int(picker->shownLessons().size());
    picker->close();
    QApplication::processEvents();
    return {ms, lessons};
}

// A whole build as the program runs it, then the first opening of a book and of one of its units.
// Reported time: the user-interface thread's part of the build.
void BM_CourseMenuBuild(benchmark::State& state) {
    Catalogue& c = catalogue();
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
    std::vector<double> uiPart, whole, bookMenu, unitMenu, buildStall, idle;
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
        tick.stop();
        QObject::disconnect(conn);
        uiPart.push_back(double(builtNs - watch.arrivedNs) / 1e6);
        whole.push_back(double(builtNs) / 1e6);
        buildStall.push_back(double(maxGapNs) / 1e6);
        state.SetIterationTime(uiPart.back() / 1000.0);

        // The learner opens a book in the middle of the menu, then one of its units.
        QMenu* top = menus.catalogueMenu(qv::CatalogueKind::Word);
        QMenu* book = top->actions().value(kBooks / 2) ? top->actions()[kBooks / 2]->menu() : nullptr;
        if (!book) {
            state.SkipWithError("the catalogue menu has no book items");
            break;
        }
        const auto [bookMs, units] = openMenu(book);
        QAction* unitItem = book->actions().value(kUnitsPerBook / 2);
        if (units != kUnitsPerBook || !unitItem) {
            state.SkipWithError("the book menu was not filled");
            break;
        }
        // A unit whose lessons fit on the screen opens as a menu, a longer one as the lesson picker.
        const auto [unitMs, lessons] = unitItem->menu() ? openMenu(unitItem->menu()) : openPicker(unitItem);
        if (lessons != kLessonsPerUnit) {
            state.SkipWithError("the unit's lessons were not shown");
            break;
        }
        bookMenu.push_back(bookMs);
        unitMenu.push_back(unitMs);
        // The same timer on the idle window, as long as the build took.
        idle.push_back(idleStall(wall, qint64(whole.back()) + 5));
    }
    using qv::bench::median;
    state.counters["whole_build_ms"] = median(whole);
    state.counters["ui_part_ms"] = median(uiPart);
    state.counters["open_book_ms"] = median(bookMenu);
    state.counters["open_unit_ms"] = median(unitMenu);
    state.counters["ui_stall_during_build_ms"] = median(buildStall);
    state.counters["ui_stall_idle_ms"] = median(idle);
    state.SetLabel("medians; time = UI thread's part of the build");
}
BENCHMARK(BM_CourseMenuBuild)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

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
