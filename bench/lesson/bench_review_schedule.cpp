// The review schedule at the sizes of years of daily use: every state rebuilt from 200,000 answers
// (5,000 words answered over two years), and today's due words counted and picked among 50,000
// states. The anchor of each is the same arithmetic on plain arrays, the items numbered beforehand,
// no hashing, no grading table: the floor the schedule's own book-keeping is measured against.
// The whole rebuild as the program runs it (the record file read, then every state built, on the
// worker) runs beside the same rows read with the SQLCipher C API alone.
#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "bench_interleave.h"
#include "data/cipher_keys.h"
#include "data/session.h"
#include "lesson/learning_record.h"
#include "lesson/memory_model.h"
#include "lesson/record_database.h"
#include "lesson/review_schedule.h"
#include "lesson/review_states.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/program_folder.h"
#include "stock_sqlite3.h"

using namespace qv::lesson;

namespace {

// 200,000 answers over 5,000 words make about 40 answers a word.
constexpr int kAnswers = 200000;
constexpr int kWords = 5000;
constexpr int kStates = 50000;

// Made-up answers in time order. answers[k] and itemIndex[k] describe the same answer, so the two
// vectors must grow together.
struct Record {
    std::vector<ScheduledAnswer> answers;
    std::vector<int> itemIndex;  // the anchor's pre-numbered items
    std::int32_t firstDay = 0;

    Record() {
        // The fixed seed gives the same answers in every run, so timings can be compared. Adding
        // or reordering a gen() call below changes all the data after it.
        std::mt19937 gen(7);
        const qint64 start = QDateTime(QDate(2025, 1, 6), QTime(8, 0)).toMSecsSinceEpoch();
        // Two years are 63,072,000,000 ms, too many for 32 bits, hence the widening before the
        // first product.
        const qint64 span = qint64(730) * 24 * 3600 * 1000;
        std::vector<QString> words(kWords);
        for (int k = 0; k < kWords; ++k) words[k] = QStringLiteral("word%1").arg(k);
        answers.reserve(kAnswers);
        for (int k = 0; k < kAnswers; ++k) {
            ScheduledAnswer a;
            const int w = int(gen() % kWords);
            a.item = words[w];
            // Spreads the answers evenly, 315,360 ms (a little over five minutes) apart.
            // Multiplying before dividing keeps the spacing exact, and the largest product, about
            // 1.3e16, fits in 64 bits.
            a.msecs = start + span * k / kAnswers;
            a.drill = DrillKind(gen() % 5);
            // About eight answers in ten are right, and one in twenty is hinted.
            a.right = gen() % 10 < 8;
            a.hinted = gen() % 20 == 0;
            a.seconds = 1 + gen() % 6;
            a.book = QStringLiteral("少儿英语");
            // Twenty words a lesson: words 0 to 19 fall in lesson 0, word 4999 in lesson 249.
            a.lesson = QStringLiteral("第%1课").arg(w / 20);
            answers.push_back(a);
            itemIndex.push_back(w);
        }
        // Taken from the schedule's own day numbering, so the anchor counts its days from the same
        // origin.
        firstDay = ReviewSchedule().dayOf(start);
    }
};

// Built on the first call and shared from then on. The benchmarks call it before their timed part,
// so making the data is not measured.
const Record& record() {
    static const Record r;
    return r;
}

// Each variant returns whether its result holds; the schedule must end with a state for every one
// of the 5,000 words.
void BM_RebuildFrom200kAnswers(benchmark::State& state) {
    const Record& r = record();
    ReviewSchedule schedule;
    const MemoryModel model;
    std::vector<MemoryState> plain(kWords);
    qv::bench::runInterleaved(
        state, {{"schedule",
                 [&] {
                     schedule.rebuild(r.answers);
                     return schedule.size() == kWords;
                 }},
                {"plain_arrays", [&] {
                     // Starts every turn from blank states; otherwise a turn would review on top
                     // of the previous one's results.
                     std::fill(plain.begin(), plain.end(), MemoryState{});
                     for (size_t k = 0; k < r.answers.size(); ++k) {
                         // Turns the position into a day without reading the time stamp: k = 1000
                         // gives 1000 * 730 / 200000 = 3, and the last answer falls on day 729.
                         const std::int32_t day = r.firstDay + std::int32_t(k * 730 / r.answers.size());
                         MemoryState& s = plain[size_t(r.itemIndex[k])];
                         // Only right or wrong counts here; hints, answer times and drill kinds
                         // are left out of the anchor.
                         s = model.review(s, day, r.answers[k].right ? Grade::Good : Grade::Again);
                     }
                     return plain[0].known();
                 }}});
}

// Each word gets a single answer, so a state here comes from one review.
void BM_DueAmong50kStates(benchmark::State& state) {
    // 50,000 words answered over a year; counted and picked on the day after.
    ReviewSchedule schedule;
    std::mt19937 gen(11);
    const qint64 start = QDateTime(QDate(2025, 1, 6), QTime(8, 0)).toMSecsSinceEpoch();
    std::vector<MemoryState> plain;
    for (int k = 0; k < kStates; ++k) {
        ScheduledAnswer a;
        a.item = QStringLiteral("word%1").arg(k);
        // Whole days are added, so every answer falls at the same hour, on day 0 to 364 from the
        // start.
        a.msecs = start + qint64(gen() % 365) * 24 * 3600 * 1000;
        a.right = gen() % 4 != 0;
        a.book = QStringLiteral("少儿英语");
        schedule.record(a);
        // Copied from the schedule itself, so both variants search the same states and differ only
        // in how they search. The dereference relies on the item having just been recorded.
        plain.push_back(*schedule.state(a.item));
    }
    // The last possible answer is on day 364, so every state has had at least two days to decay.
    const std::int32_t today = schedule.dayOf(start) + 366;
    int count = 0;
    qv::bench::runInterleaved(
        state,
        {{"schedule",
          [&] {
              // Asks for at most 100 words, then picks as many as were counted; the turn fails if
              // the two calls disagree or nothing is due.
              count = schedule.leftToday(today, 100);
              return schedule.dueItems(today, count).size() == count && count > 0;
          }},
         {"plain_arrays", [&] {
              // Pairs compare by retrievability first, so the words closest to being forgotten
              // sort to the front and the index only breaks ties: (0.62, 7) comes before (0.80,
              // 3).
              std::vector<std::pair<double, int>> due;
              for (int k = 0; k < kStates; ++k)
                  if (plain[k].due <= today)
                      due.push_back(
                          {MemoryModel::retrievability(today - plain[k].lastReview, plain[k].stability), k});
              // With fewer than 100 words due, the sort's middle iterator would otherwise run past
              // the end.
              const size_t n = std::min<size_t>(100, due.size());
              std::partial_sort(due.begin(), due.begin() + n, due.end());
              return n > 0;
          }}});
    state.counters["due"] = count;
}

// A record file of the 200,000 answers above, written as the record's writer writes it.
struct RecordFile {
    // Owns the folder on disk and deletes it when destroyed, so the file at path lasts only as
    // long as this object.
    QTemporaryDir dir;
    QString path;
    QByteArray password = qv::data::CipherKeys().databasePassword();

    RecordFile() {
        path = dir.filePath(QStringLiteral("LearnRecord.dat"));
        qv::lesson::RecordDatabase db(path, password);
        db.open(QStringLiteral("aside.dat"), nullptr);
        const Record& r = record();
        // One transaction around all 200,000 rows, so that preparing the file does not pay for a
        // commit per row.
        db.transaction([&] {
            for (const ScheduledAnswer& a : r.answers) {
                qv::lesson::RecordEntry e;
                e.atMs = a.msecs;
                e.module = qv::ModuleCode::WordReview;
                // Folds the five drill values into modes 1 to 3: drills 0 to 4 become 1, 2, 3, 1,
                // 2.
                e.mode = 1 + int(a.drill) % 3;
                e.place = {a.book, QStringLiteral("单元"), a.lesson};
                e.text = a.item;
                e.outcome = a.right ? qv::lesson::Outcome::Right : qv::lesson::Outcome::Wrong;
                e.answerMs = int(a.seconds * 1000);
                e.hinted = a.hinted;
                db.writeEntry(e);
            }
        });
        // Closed here, so the variants open a finished file.
        db.close();
    }
};

void BM_StatesFromRecordFile(benchmark::State& state) {
    // Static, so the file is written once even if the benchmark function is entered again.
    static RecordFile file;
    qv::SystemClock clock;
    qv::ProgramFolder folder(file.dir.path());
    qv::IniFile settings(file.dir.filePath(QStringLiteral("Config.ini")));
    qv::data::Session session;
    qv::lesson::LearningRecord learning(file.path, file.password, clock, nullptr);
    // Declared after everything it is given, so it is destroyed before the record, clock and
    // settings it was built on.
    qv::lesson::ReviewStates states(&learning, clock, settings, session, folder);
    qv::bench::runInterleaved(
        state,
        {{"program",
          [&] {
              // Drops the built states so that each turn builds them anew; the wait keeps the
              // worker's whole build inside the timed turn instead of just the request for it.
              states.invalidate();
              states.waitForBuild();
              return states.ready() && states.words().size() == kWords;
          }},
         {"c_api", [&] {
              // Opening and keying the connection belong to the timed turn.
              sqlite3* db = nullptr;
              bool ok = sqlite3_open_v2(QFile::encodeName(file.path).constData(), &db, SQLITE_OPEN_READONLY,
                                        nullptr) == SQLITE_OK &&
                        sqlite3_key(db, file.password.constData(), int(file.password.size())) == SQLITE_OK;
              sqlite3_stmt* st = nullptr;
              int rows = 0;
              if (ok)
                  ok = sqlite3_prepare_v2(db,
                                          "SELECT At, Item, Place, Module, Mode, Outcome, Hint, AnswerMs"
                                          " FROM Answer ORDER BY ID",
                                          -1, &st, nullptr) == SQLITE_OK;
              qint64 sum = 0;
              // The loop ends alike on the last row and on an error; the row count in the final
              // check tells the two apart.
              while (ok && sqlite3_step(st) == SQLITE_ROW) {
                  sum += sqlite3_column_int64(st, 0) + sqlite3_column_int(st, 1) + sqlite3_column_int(st, 5);
                  ++rows;
              }
              sqlite3_finalize(st);
              sqlite3_close(db);
              // Keeps the compiler from dropping the sum, and with it the column reads, as unused.
              benchmark::DoNotOptimize(sum);
              return ok && rows == kAnswers;
          }}});
}

}  // namespace

// Benchmarks run in the order registered, so in a full run this one is the first to build the
// shared answers, while it writes its file.
BENCHMARK(BM_StatesFromRecordFile)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildFrom200kAnswers)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DueAmong50kStates)->UseManualTime()->Iterations(31)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
