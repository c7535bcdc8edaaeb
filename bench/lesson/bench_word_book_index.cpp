// The shipped word books' index, as the library window and reading translation use it: every book
// of the built course read and deciphered once, beside the same rows read and deciphered through
// the SQLCipher C API alone; and a look-up of a word in the built index (phonetic and meanings),
// beside what one look-up costs without it: each book opened and queried for the enciphered word.
// The course is the program folder's (QV_BENCH_COURSE, else the build's program/data).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <memory>

#include "bench_interleave.h"
#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "lesson/word_book_index.h"
#include "stock_sqlite3.h"

using namespace qv;

namespace {

QString courseFolder() {
    const QByteArray env = qgetenv("QV_BENCH_COURSE");
    return env.isEmpty() ? QStringLiteral(QV_BENCH_COURSE_DEFAULT) : QString::fromLocal8Bit(env);
}

lesson::WordBookSources sources() {
    const data::CipherKeys keys;
    lesson::WordBookSources s;
    s.dataFolder = courseFolder();
    s.menuData = {QDir(s.dataFolder).filePath("m_Data.dat"), keys.databasePassword()};
    s.bookPassword = keys.databasePassword();
    s.wordKey = keys.wordFieldKey();
    return s;
}

sqlite3* openKeyed(const QString& path, const QByteArray& password) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK ||
        sqlite3_key(db, password.constData(), int(password.size())) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// The books' files as the catalogue lists them, read with the C API.
QStringList bookPaths(const lesson::WordBookSources& s) {
    QStringList out;
    sqlite3* db = openKeyed(s.menuData.fileName, s.menuData.password);
    sqlite3_stmt* q = nullptr;
    if (db && sqlite3_prepare_v2(db, "select DBFileName from TB_cBook where Book<>'用户词库' order by ID", -1,
                                 &q, nullptr) == SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW)
            out << QDir(s.dataFolder)
                       .filePath(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))));
    sqlite3_finalize(q);
    sqlite3_close(db);
    return out;
}

QString text(sqlite3_stmt* q, int column) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, column)));
}

// Every row of every book read and its word and meaning deciphered; the number of words.
int readAllWithCApi(const lesson::WordBookSources& s, const QStringList& books) {
    int words = 0;
    for (const QString& path : books) {
        sqlite3* db = openKeyed(path, s.bookPassword);
        sqlite3_stmt* q = nullptr;
        if (!db || sqlite3_prepare_v2(db, "select DanCi, YinBiao, CiXing, CiYi from TB_Word order by ID", -1,
                                      &q, nullptr) != SQLITE_OK)
            return -1;
        while (sqlite3_step(q) == SQLITE_ROW) {
            const QString word = data::DecipherForeign(text(q, 0), s.wordKey);
            const QString meaning = data::DecipherChinese(text(q, 3), s.wordKey);
            words += !word.isEmpty() && !meaning.isEmpty();
        }
        sqlite3_finalize(q);
        sqlite3_close(db);
    }
    return words;
}

// One look-up the way it goes without an index: every book opened and asked for the word.
int lookUpWithoutIndex(const lesson::WordBookSources& s, const QStringList& books, const QString& word) {
    const QByteArray key = data::EncipherForeign(word, s.wordKey).toUtf8();
    int found = 0;
    for (const QString& path : books) {
        sqlite3* db = openKeyed(path, s.bookPassword);
        sqlite3_stmt* q = nullptr;
        if (!db || sqlite3_prepare_v2(db, "select YinBiao, CiXing, CiYi from TB_Word where DanCi=?", -1, &q,
                                      nullptr) != SQLITE_OK)
            return -1;
        sqlite3_bind_text(q, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(q) == SQLITE_ROW)
            found += !data::DecipherChinese(text(q, 2), s.wordKey).isEmpty();
        sqlite3_finalize(q);
        sqlite3_close(db);
    }
    return found;
}

// Words of the books, in other letter cases, and words they lack.
const QStringList kWords = {"apple", "survey", "China", "Monday", "colour", "zebra", "window", "quokka"};

void BM_BuildIndex(benchmark::State& state) {
    const lesson::WordBookSources s = sources();
    const QStringList books = bookPaths(s);
    if (books.isEmpty()) {
        state.SkipWithError("no word books in the course folder (QV_BENCH_COURSE)");
        return;
    }
    int indexed = 0, read = 0;
    bench::runInterleaved(state, {{"index",
                                   [&] {
                                       const lesson::WordBookIndex index(s);
                                       indexed = index.wordCount();
                                       return indexed > 0;
                                   }},
                                  {"capi", [&] {
                                       read = readAllWithCApi(s, books);
                                       return read > 0;
                                   }}});
    state.counters["words"] = indexed;
    state.counters["books"] = double(books.size());
}
BENCHMARK(BM_BuildIndex)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_LookUp(benchmark::State& state) {
    const lesson::WordBookSources s = sources();
    const QStringList books = bookPaths(s);
    if (books.isEmpty()) {
        state.SkipWithError("no word books in the course folder (QV_BENCH_COURSE)");
        return;
    }
    const lesson::WordBookIndex index(s);
    index.build();
    int round = 0, found = 0;
    bench::runInterleaved(state, {{"index",
                                   [&] {
                                       const QString& w = kWords[round % kWords.size()];
                                       found += !index.meanings(w).isEmpty() && !index.phonetic(w).isEmpty();
                                       return true;
                                   }},
                                  {"capi_per_lookup", [&] {
                                       const QString& w = kWords[round++ % kWords.size()];
                                       return lookUpWithoutIndex(s, books, w) >= 0;
                                   }}});
    state.counters["found_per_round"] = round > 0 ? double(found) / round : 0;
}
BENCHMARK(BM_LookUp)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
