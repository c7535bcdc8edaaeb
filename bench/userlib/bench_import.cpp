// Importing a 10,000-row × 3-column workbook into a group of the user word library as the learner
// waits for it after 导入 on an open library: read the sheet, then the worker's import on a
// connection of its own to the library file (opened and keyed, as the program's worker does for
// every import), encipher, insert, commit in batches, the file back out of the log mode. Beside it
// a reader of the same file, in turn in one run: openpyxl's read-only load of the .xlsx, xlrd's load
// of the .xls, each walking every row. The reader runs in one long-lived python3 process that times
// its own load (wall and CPU), so python's start-up is not counted against it, as the import's
// process start and the window's own opening of the library are not.

#include <sys/resource.h>
#include <time.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "bench_interleave.h"
#include "data/database.h"
#include "data/query.h"
#include "data/session.h"
#include "userlib/library_importer.h"
#include "userlib/user_library_store.h"
#include "userlib/workbook.h"

namespace {

constexpr int kRows = 10000;
const QString kConn = QStringLiteral("User_Data");
const QByteArray kFieldKey = QByteArrayLiteral("bench field key");

// Writes both fixtures with the python writers (openpyxl for .xlsx, xlwt for .xls).
bool WriteFixtures(const QString& xlsx, const QString& xls) {
    const QString script =
        QStringLiteral(
            "import sys, openpyxl, xlwt\n"
            "wb = openpyxl.Workbook(); ws = wb.active\n"
            "ws.append(['单词', '词性', '词意'])\n"
            "for i in range(1, %1 + 1): ws.append(['word%d' % i, 'n.', '意思%d，第%d个' % (i, i)])\n"
            "wb.save(sys.argv[1])\n"
            "b = xlwt.Workbook(encoding='utf-8'); s = b.add_sheet('Sheet1')\n"
            "for c, v in enumerate(['单词', '词性', '词意']): s.write(0, c, v)\n"
            "for i in range(1, %1 + 1):\n"
            "    s.write(i, 0, 'word%d' % i); s.write(i, 1, 'n.'); s.write(i, 2, '意思%d，第%d个' % (i, i))\n"
            "b.save(sys.argv[2])\n")
            .arg(kRows);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, xlsx, xls});
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

// One python3 process: each line read is a path; it answers with the wall and CPU milliseconds of
// a load that walks every row (openpyxl read-only for .xlsx, xlrd for .xls), the rows seen, and its
// peak memory in kilobytes.
class PythonReader {
public:
    explicit PythonReader(bool xls) : xls_(xls) {}
    bool start() {
        const QString load =
            xls_ ? QStringLiteral(
                       "    wb = xlrd.open_workbook(line.strip(), on_demand=True)\n"
                       "    sh = wb.sheet_by_index(0)\n"
                       "    n = sum(1 for r in range(sh.nrows) if sh.row_values(r) is not None)\n"
                       "    wb.release_resources()\n")
                 : QStringLiteral(
                       "    wb = openpyxl.load_workbook(line.strip(), read_only=True)\n"
                       "    n = sum(1 for _ in wb.worksheets[0].iter_rows(values_only=True))\n"
                       "    wb.close()\n");
        const QString script =
            QStringLiteral(
                "import sys, time, resource, %1\n"
                "for line in sys.stdin:\n"
                "    t = time.perf_counter(); c = time.process_time()\n")
                .arg(xls_ ? QStringLiteral("xlrd") : QStringLiteral("openpyxl")) +
            load +
            QStringLiteral(
                "    ms = (time.perf_counter() - t) * 1000; cpu = (time.process_time() - c) * 1000\n"
                "    print('%f %f %d %d' % (ms, cpu, n, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss), "
                "flush=True)\n");
        p_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script});
        return p_.waitForStarted();
    }
    ~PythonReader() {
        p_.closeWriteChannel();
        p_.waitForFinished(5000);
    }
    double read(const QString& path) {
        p_.write((path + QLatin1Char('\n')).toUtf8());
        if (!p_.waitForReadyRead(120000)) return -1;
        while (!p_.canReadLine())
            if (!p_.waitForReadyRead(120000)) return -1;
        const QStringList parts = QString::fromUtf8(p_.readLine()).split(QLatin1Char(' '));
        if (parts.size() != 4 || parts[2].toInt() != kRows + 1) return -1;
        cpuMs.push_back(parts[1].toDouble());
        peakKb = parts[3].toLong();
        return parts[0].toDouble();
    }
    std::vector<double> cpuMs;
    long peakKb = 0;

private:
    bool xls_;
    QProcess p_;
};

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

struct Library {
    QTemporaryDir dir;
    qv::data::Session session;
    std::unique_ptr<qv::userlib::UserLibraryStore> store;

    bool make() {
        qv::data::Database& db = session.database(kConn);
        db.setFileName(dir.filePath(QStringLiteral("u_Data.dat")));
        db.setPassword(QByteArrayLiteral("bench password"));
        db.createFile();
        db.execute(QStringLiteral(
            "Create table TB_cUnit(ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT, Unit TEXT);"
            "Create table TB_cLesson(ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT, Unit TEXT, Lesson "
            "TEXT);"
            "Create table TB_Word(ID INTEGER PRIMARY KEY AUTOINCREMENT, DanCi TEXT, YinBiao TEXT, CiXing "
            "TEXT,"
            " CiYi TEXT, Sound_Qv BLOB, Sound_Chi BLOB, Lesson TEXT, Unit TEXT, Book TEXT);"
            "Create index IX_UserWord_Lesson on TB_Word(Lesson);"));
        store = std::make_unique<qv::userlib::UserLibraryStore>(session, qv::userlib::LibraryKind::Words(),
                                                                kFieldKey, kConn);
        return store->addUnit(QStringLiteral("U")) == qv::userlib::NameResult::Done;
    }
    // The whole import of one file into the unit's first group; the rows are removed afterwards,
    // outside the timing, so every round starts from the same library.
    std::vector<double> cpuMs;  // the process's CPU time of each import: the work without the disk's waits

    double import(const QString& path) {
        const double cpuStart = CpuMs();
        const auto start = std::chrono::steady_clock::now();
        qv::userlib::WorkbookError error;
        auto book = qv::userlib::OpenWorkbook(path, error);
        qv::userlib::SheetData sheet;
        if (!book || !book->readSheet(0, sheet)) return -1;
        const qv::data::Database& window = session.database(kConn);
        const int n =
            qv::userlib::LibraryImporter::RunOnFile(
                {window.fileName(), window.password()}, qv::userlib::LibraryKind::Words(), kFieldKey, sheet,
                true, {0, 1, 2}, {QStringLiteral("U"), QStringLiteral("U第1组"), 0})
                .imported;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        cpuMs.push_back(CpuMs() - cpuStart);
        session.database(kConn).execute(QStringLiteral("delete from TB_Word"));
        return n == kRows ? ms : -1;
    }
};

// The sheet read alone, to show the import's share of reading.
bool ReadOnly(const QString& path) {
    qv::userlib::WorkbookError error;
    auto book = qv::userlib::OpenWorkbook(path, error);
    qv::userlib::SheetData sheet;
    return book && book->readSheet(0, sheet) && sheet.rowCount == kRows + 1;
}

struct Fixture {
    QTemporaryDir dir;
    QString xlsx = dir.filePath(QStringLiteral("words.xlsx"));
    QString xls = dir.filePath(QStringLiteral("words.xls"));
    Library library;
    PythonReader openpyxl{false}, xlrd{true};
    bool ok = WriteFixtures(xlsx, xls) && library.make() && openpyxl.start() && xlrd.start();
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The import beside the reader of the same file, and the program's sheet read alone.
void Run(benchmark::State& state, QString Fixture::*file, PythonReader Fixture::*reader, const char* anchor) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("fixtures, python3-openpyxl, python3-xlwt or python3-xlrd missing");
        return;
    }
    f.library.cpuMs.clear();
    PythonReader& r = f.*reader;
    r.cpuMs.clear();
    qv::bench::runInterleaved(state, {{"import", {}, [&] { return f.library.import(f.*file); }},
                                      {anchor, {}, [&] { return r.read(f.*file); }},
                                      {"sheet_read", [&] { return ReadOnly(f.*file); }}});
    const double importCpu = qv::bench::median(f.library.cpuMs), anchorCpu = qv::bench::median(r.cpuMs);
    state.counters["import_cpu_ms"] = importCpu;
    state.counters[std::string(anchor) + "_cpu_ms"] = anchorCpu;
    if (anchorCpu > 0) state.counters[std::string("import_cpu_per_") + anchor] = importCpu / anchorCpu;
    state.counters["import_peak_rss_mb"] = PeakKb() / 1024.0;
    state.counters[std::string(anchor) + "_peak_rss_mb"] = r.peakKb / 1024.0;
}

void BM_ImportXlsx(benchmark::State& state) {
    Run(state, &Fixture::xlsx, &Fixture::openpyxl, "openpyxl_read");
}
void BM_ImportXls(benchmark::State& state) {
    Run(state, &Fixture::xls, &Fixture::xlrd, "xlrd_read");
}

}  // namespace

BENCHMARK(BM_ImportXlsx)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_ImportXls)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
