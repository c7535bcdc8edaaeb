// The learning record: what an answer costs the window's thread with 200,000 rows recorded, how
// long the 学习记录 page takes to open (charts drawn) on 200,000 answers over two years, and how
// large a year of daily use (100,000 answers) makes the file.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <random>

#include "app/app_services.h"
#include "app/shell_state.h"
#include "bench_interleave.h"
#include "data/cipher_keys.h"
#include "data/session.h"
#include "lesson/learning_record.h"
#include "mocks/fake_clock.h"
#include "mocks/recording_desktop.h"
#include "mocks/scripted_dialogs.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "platform/random.h"
#include "record/record_frame.h"
#include "stock_sqlite3.h"

using namespace qv;
using lesson::LearningRecord;
using lesson::Outcome;
using lesson::RecordEntry;

namespace {

const QByteArray kPassword = "bench-record-password";

// A learner's record: `answers` answers over `days` days ending with the clock's today, about
// 4,000 words in 200 lessons, every drill, a fifth wrong, and a third as many items met besides.
void fill(LearningRecord& record, test::FakeClock& clock, int answers, int days) {
    std::mt19937 gen(7);
    const qint64 today = clock.msecsSinceEpoch();
    const qint64 dayMs = 24LL * 3600 * 1000;
    const std::pair<ModuleCode, int> drills[] = {
        {ModuleCode::WordFirst, 3},     {ModuleCode::WordFirst, 4},   {ModuleCode::WordReview, 1},
        {ModuleCode::WordReview, 2},    {ModuleCode::WordReview, 3},  {ModuleCode::SentenceReading, 2},
        {ModuleCode::PicturePuzzle, 0}, {ModuleCode::WordMatching, 0}};
    const int rows = answers + answers / 3;
    for (int i = 0; i < rows; ++i) {
        RecordEntry e;
        e.atMs = today - qint64(days - 1 - i * qint64(days) / rows) * dayMs + (i % 400) * 1000;
        const auto& d = drills[gen() % 8];
        e.module = d.first;
        e.mode = d.second;
        const int lesson = int(gen() % 200);
        e.place = {QStringLiteral("少儿英语"), QStringLiteral("第%1册").arg(lesson / 20 + 1),
                   QStringLiteral("第%1课").arg(lesson)};
        e.text = QStringLiteral("word%1").arg(lesson * 20 + int(gen() % 20));
        e.outcome = i % 4 == 3 ? Outcome::Met : gen() % 5 == 0 ? Outcome::Wrong : Outcome::Right;
        e.answerMs = int(1000 + gen() % 9000);
        record.append(e);
        if (i % 400 == 0) {
            // Study time as the shell logs it: once a minute, on the day of the row.
            const qint64 now = clock.msecsSinceEpoch();
            clock.setWall(QDateTime::fromMSecsSinceEpoch(e.atMs));
            record.addStudyTime(20 * 60000);
            clock.setWall(QDateTime::fromMSecsSinceEpoch(now));
        }
    }
    record.flush();
}

struct Program {
    QTemporaryDir dir;
    test::FakeClock clock;
    test::ScriptedDialogs dialogs;
    IniFile settings{dir.filePath("Config.ini")};
    test::RecordingDesktop desktop;
    Random random{7u};
    data::Session session;
    data::CipherKeys keys{&settings};
    ShellState shell;
    ProgramFolder folder{dir.path()};
    AppServices services{folder, settings, dialogs, desktop, clock, random, session, keys, shell};
    std::unique_ptr<LearningRecord> record;

    explicit Program(int answers, int days) {
        QDir().mkpath(dir.filePath("data"));
        record =
            std::make_unique<LearningRecord>(dir.filePath("data/LearnRecord.dat"), kPassword, clock, nullptr);
        fill(*record, clock, answers, days);
        services.record = record.get();
    }
};

void BM_AppendOnWindowThread(benchmark::State& state) {
    Program p(200000, 730);
    // The anchor: each answer in a transaction of its own on the window's thread, as without the
    // writer thread, on a copy of the same 200,000 rows.
    p.record->withFileReleased(
        [&](const QString& path) { return QFile::copy(path, p.dir.filePath("anchor.dat")); });
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(p.dir.filePath("anchor.dat")).constData(), &db);
    sqlite3_key(db, kPassword.constData(), int(kPassword.size()));
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Answer(At, Module, Mode, Place, Item, Outcome, AnswerMs, Hint) "
                       "VALUES(?1, 5, 3, 1, 1, 1, 2000, 0)",
                       -1, &insert, nullptr);
    int n = 0;
    RecordEntry e;
    e.module = ModuleCode::WordReview;
    e.mode = 3;
    e.place = {QStringLiteral("少儿英语"), QStringLiteral("第1册"), QStringLiteral("第1课")};
    e.outcome = Outcome::Right;
    bench::runInterleaved(state, {{"append",
                                   [&] {
                                       e.text = QStringLiteral("word%1").arg(n++ % 20);
                                       p.record->append(e);
                                       return true;
                                   }},
                                  {"c_api_commit_each", [&] {
                                       sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
                                       sqlite3_bind_int64(insert, 1, p.clock.msecsSinceEpoch());
                                       const bool ok = sqlite3_step(insert) == SQLITE_DONE;
                                       sqlite3_reset(insert);
                                       return ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) ==
                                                        SQLITE_OK;
                                   }}});
    p.record->flush();
    sqlite3_finalize(insert);
    sqlite3_close(db);
}
BENCHMARK(BM_AppendOnWindowThread)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMillisecond);

void BM_PageOpen(benchmark::State& state) {
    Program p(200000, 730);
    // The anchor: the answers' columns read with the C API alone, the floor of any page.
    sqlite3* db = nullptr;
    p.record->withFileReleased([&](const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        return true;
    });
    sqlite3_key(db, kPassword.constData(), int(kPassword.size()));
    bench::runInterleaved(state, {{"page_open",
                                   [&] {
                                       TRecordFrame frame(p.services);
                                       frame.resize(800, 620);
                                       frame.StartModule();
                                       // Drawn: every section painted once, the charts included.
                                       const QPixmap shot = frame.grab();
                                       return !shot.isNull() && frame.stats().totalAnswers > 0;
                                   }},
                                  {"c_api_read_answers", [&] {
                                       sqlite3_stmt* q = nullptr;
                                       sqlite3_prepare_v2(
                                           db, "SELECT At, Item, Place, Module, Mode, Outcome FROM Answer",
                                           -1, &q, nullptr);
                                       qint64 sum = 0;
                                       while (sqlite3_step(q) == SQLITE_ROW)
                                           sum += sqlite3_column_int64(q, 0) + sqlite3_column_int(q, 5);
                                       sqlite3_finalize(q);
                                       return sum != 0;
                                   }}});
    sqlite3_close(db);
}
BENCHMARK(BM_PageOpen)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

void BM_YearOfAnswersFileSize(benchmark::State& state) {
    for (auto _ : state) {
        Program p(100000, 365);
        qint64 bytes = 0;
        p.record->withFileReleased([&](const QString& path) {
            bytes = QFileInfo(path).size();
            return true;
        });
        state.counters["file_mb"] = double(bytes) / (1024.0 * 1024.0);
        state.counters["bytes_per_answer"] = double(bytes) / 100000.0;
    }
}
BENCHMARK(BM_YearOfAnswersFileSize)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
