// Loading a 200-word lesson with its recordings, as the word module does at every load (query the
// book, shuffle, decipher, fill the in-memory work table), against only reading the same rows with
// the sqlite3 C API.
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <string>
#include <vector>

#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "data/database.h"
#include "data/database_registry.h"
#include "data/query.h"
#include "data/session.h"
#include "platform/random.h"
#include "words/word_lesson.h"

namespace {

constexpr int kLessons = 5;
constexpr int kWords = 200;
const QString kLesson = QStringLiteral("Lesson3");

// A word book of five 200-word lessons; every word has a foreign (~12 KB) and a Chinese (~9 KB)
// recording, the sizes of short MP3 clips.
struct Book {
    QTemporaryDir dir;
    QString path;
    QByteArray password;
    QByteArray key;

    Book() {
        const qv::data::CipherKeys keys;
        password = keys.databasePassword();
        key = keys.wordFieldKey();
        path = dir.filePath(QStringLiteral("w_bench.dat"));
        qv::data::Session session;
        qv::data::Database& db = session.database(QStringLiteral("Book"));
        db.setFileName(path);
        db.setPassword(password);
        db.createFile();
        db.execute(QStringLiteral(
            "create table TB_Word (ID INTEGER PRIMARY KEY AUTOINCREMENT, DanCi VARCHAR(200), YinBiao "
            "VARCHAR(200), "
            "CiXing VARCHAR(10), CiYi VARCHAR(200), Sound_Qv BLOB, Sound_Chi BLOB, Lesson VARCHAR(50), "
            "Unit VARCHAR(50), Book VARCHAR(50))"));
        std::mt19937 gen(42);
        auto noise = [&gen](int size) {
            QByteArray b(size, Qt::Uninitialized);
            for (char& c : b) c = char(gen());
            return b;
        };
        db.execute(QStringLiteral("begin"));
        for (int l = 1; l <= kLessons; ++l) {
            for (int w = 0; w < kWords; ++w) {
                qv::data::Query q(session);
                q.setDatabaseName(QStringLiteral("Book"));
                q.addSql(QStringLiteral(
                    "insert into TB_Word (DanCi, YinBiao, CiXing, CiYi, Sound_Qv, Sound_Chi, "
                    "Lesson, Unit, Book) values (:d, :y, 'n.', :c, :q, :h, :l, 'Unit', 'Book')"));
                q.setParam(QStringLiteral("d"),
                           qv::data::EncipherForeign(QStringLiteral("vocabulary%1").arg(w), key));
                q.setParam(QStringLiteral("y"), QStringLiteral("vəˈkæbjələri"));
                q.setParam(QStringLiteral("c"),
                           qv::data::EncipherChinese(QStringLiteral("词汇；词表；第%1个意思").arg(w), key));
                q.setParam(QStringLiteral("q"), noise(12000 + w % 7 * 300));
                q.setParam(QStringLiteral("h"), noise(9000 + w % 5 * 300));
                q.setParam(QStringLiteral("l"), QStringLiteral("Lesson%1").arg(l));
                q.execSql();
            }
        }
        db.execute(QStringLiteral("commit"));
    }
};

Book& book() {
    static Book b;
    return b;
}

void BM_LoadLessonIntoWorkTable(benchmark::State& state) {
    Book& b = book();
    qv::data::Session session;
    qv::data::Database& db = session.database(QString::fromLatin1(qv::data::kWordData));
    db.setFileName(b.path);
    db.setPassword(b.password);
    db.open();
    qv::Random random(7u);
    qv::data::Query source(session), work(session);
    qint64 bytes = 0;
    for (auto _ : state) {
        qv::words::OpenLessonWords(source, kLesson);
        const QList<int> order = qv::words::LessonOrder(source.recordCount(), true, random);
        qv::words::FillWordTable(source, work, order, b.key);
        if (work.recordCount() != kWords) state.SkipWithError("wrong row count");
        bytes = 0;
        for (int r = 0; r < work.recordCount(); ++r)
            bytes += work.valueAt(r, work.fieldIndex(QStringLiteral("Sound_Qv"))).toByteArray().size();
    }
    state.SetItemsProcessed(state.iterations() * kWords);
    state.counters["clip_bytes"] = double(bytes);
}
BENCHMARK(BM_LoadLessonIntoWorkTable)->Unit(benchmark::kMillisecond);

// Only reading the lesson's rows, every column copied out, on one open connection.
void BM_ReadLessonRowsWithSqlite(benchmark::State& state) {
    Book& b = book();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(b.path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK ||
        sqlite3_key(db, b.password.constData(), int(b.password.size())) != SQLITE_OK) {
        state.SkipWithError("cannot open the book");
        return;
    }
    // The key is derived at the first read; the program's connection has done that on opening too.
    sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    const QByteArray lesson = kLesson.toUtf8();
    struct Row {
        std::vector<std::string> texts;
        std::vector<std::vector<char>> blobs;
    };
    for (auto _ : state) {
        std::vector<Row> rows;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "select * from TB_Word where Lesson = ?", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, lesson.constData(), int(lesson.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_BLOB) {
                    const char* p = static_cast<const char*>(sqlite3_column_blob(st, c));
                    row.blobs.emplace_back(p, p + sqlite3_column_bytes(st, c));
                } else {
                    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                    row.texts.emplace_back(t ? t : "");
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        if (rows.size() != size_t(kWords)) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kWords);
}
BENCHMARK(BM_ReadLessonRowsWithSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
