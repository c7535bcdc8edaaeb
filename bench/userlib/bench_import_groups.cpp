// A unit import of many groups (15 rows each): the program's importer beside the same rows and
// groups written through the SQLCipher C API, with the groups already made kept in a set. Both
// report each 50,000-row block's time, so a slowdown as the library grows shows as
// last_block_per_first_block above 1.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <set>

#include "bench_interleave.h"
#include "data/cipher.h"
#include "data/database.h"
#include "data/session.h"
#include "stock_sqlite3.h"
#include "userlib/library_importer.h"
#include "userlib/user_library_store.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kBlock = 50000;
constexpr int kGroupSize = 15;
const QString kConn = QStringLiteral("User_Data");
const QByteArray kPassword = QByteArrayLiteral("bench password");
const QByteArray kFieldKey = QByteArrayLiteral("bench field key");
const QString kUnit = QStringLiteral("U");

const char* kSchema =
    "Create table TB_cUnit(ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT, Unit TEXT);"
    "Create table TB_cLesson(ID INTEGER PRIMARY KEY AUTOINCREMENT, Book TEXT, Unit TEXT, Lesson TEXT);"
    "Create table TB_Word(ID INTEGER PRIMARY KEY AUTOINCREMENT, DanCi TEXT, YinBiao TEXT, CiXing TEXT,"
    " CiYi TEXT, Sound_Qv BLOB, Sound_Chi BLOB, Lesson TEXT, Unit TEXT, Book TEXT);"
    "Create index IX_UserWord_Lesson on TB_Word(Lesson);";

qv::userlib::SheetData sheet(int rows) {
    qv::userlib::SheetData s;
    s.rows.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i)
        s.rows.push_back(
            {QStringLiteral("word%1").arg(i), QStringLiteral("n."), QStringLiteral("意思%1").arg(i)});
    s.rowCount = rows;
    s.columnCount = 3;
    return s;
}

// Milliseconds of each whole block of rows, from the times the rows were done.
struct Blocks {
    Clock::time_point start = Clock::now(), last = start;
    std::vector<double> ms;
    void done(int row) {
        if (row % kBlock) return;
        const auto now = Clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    double total() const { return std::chrono::duration<double, std::milli>(last - start).count(); }
};

double programImport(const qv::userlib::SheetData& rows, std::vector<double>& blocks) {
    QTemporaryDir dir;
    qv::data::Session session;
    qv::data::Database& db = session.database(kConn);
    db.setFileName(dir.filePath(QStringLiteral("u_Data.dat")));
    db.setPassword(kPassword);
    db.createFile();
    db.execute(QString::fromLatin1(kSchema));
    qv::userlib::UserLibraryStore store(session, qv::userlib::LibraryKind::Words(), kFieldKey, kConn);
    if (store.addUnit(kUnit) != qv::userlib::NameResult::Done) return -1;
    Blocks b;
    const auto counts = qv::userlib::LibraryImporter(store).run(
        rows, false, {0, 1, 2}, {kUnit, {}, kGroupSize}, [&b](int row) { b.done(row); });
    if (counts.imported != rows.rowCount) return -1;
    blocks = b.ms;
    return b.total();
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The same rows and groups, enciphered alike, in transactions of the importer's batch size.
double capiImport(const qv::userlib::SheetData& rows, std::vector<double>& blocks) {
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("u_Data.dat")));
    bool ok = sqlite3_open(path.constData(), &db) == SQLITE_OK &&
              sqlite3_key(db, kPassword.constData(), int(kPassword.size())) == SQLITE_OK &&
              exec(db, kSchema) && exec(db, "PRAGMA journal_mode=WAL") &&
              exec(db, "PRAGMA synchronous=NORMAL");
    sqlite3_stmt* lesson = nullptr;
    sqlite3_stmt* item = nullptr;
    ok = ok &&
         sqlite3_prepare_v2(db, "insert into TB_cLesson (Book, Unit, Lesson) values ('用户词库', ?, ?)", -1,
                            &lesson, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db,
                            "insert into TB_Word (DanCi, CiYi, Book, Unit, Lesson, CiXing) values (?, ?, "
                            "'用户词库', ?, ?, ?)",
                            -1, &item, nullptr) == SQLITE_OK;
    std::set<QString> made;
    Blocks b;
    const QByteArray unit = kUnit.toUtf8();
    auto text = [](sqlite3_stmt* s, int i, const QByteArray& v) {
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    };
    for (int start = 0; ok && start < rows.rowCount; start += qv::userlib::LibraryImporter::kBatchRows) {
        ok = exec(db, "begin");
        const int end = std::min(rows.rowCount, start + qv::userlib::LibraryImporter::kBatchRows);
        for (int r = start; ok && r < end; ++r) {
            const QString group = qv::userlib::LibraryImporter::GroupName(kUnit, r / kGroupSize + 1);
            const QByteArray g = group.toUtf8();
            if (made.insert(group).second) {
                sqlite3_reset(lesson);
                text(lesson, 1, unit);
                text(lesson, 2, g);
                ok = sqlite3_step(lesson) == SQLITE_DONE;
            }
            sqlite3_reset(item);
            text(item, 1, qv::data::EncipherForeign(rows.cell(r, 0), kFieldKey).toUtf8());
            text(item, 2, qv::data::EncipherChinese(rows.cell(r, 2), kFieldKey).toUtf8());
            text(item, 3, unit);
            text(item, 4, g);
            text(item, 5, rows.cell(r, 1).toUtf8());
            ok = ok && sqlite3_step(item) == SQLITE_DONE;
        }
        ok = ok && exec(db, "commit");
        for (int r = start; r < end; ++r) b.done(r + 1);
    }
    sqlite3_finalize(lesson);
    sqlite3_finalize(item);
    ok = ok && exec(db, "PRAGMA journal_mode=DELETE");
    sqlite3_close(db);
    blocks = b.ms;
    return ok ? b.total() : -1;
}

void BM_ImportManyGroups(benchmark::State& state) {
    const qv::userlib::SheetData rows = sheet(int(state.range(0)));
    std::vector<double> program, capi;
    qv::bench::runInterleaved(state, {{"import", {}, [&] { return programImport(rows, program); }},
                                      {"c_api", {}, [&] { return capiImport(rows, capi); }}});
    for (auto [name, blocks] : {std::pair{"import", &program}, {"c_api", &capi}}) {
        if (blocks->size() < 2) continue;
        state.counters[std::string(name) + "_first_block_ms"] = blocks->front();
        state.counters[std::string(name) + "_last_block_ms"] = blocks->back();
        state.counters[std::string(name) + "_last_block_per_first_block"] = blocks->back() / blocks->front();
    }
}

// 1,048,575 rows: a whole sheet's rows below its header.
BENCHMARK(BM_ImportManyGroups)
    ->Arg(200000)
    ->Arg(1048575)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
