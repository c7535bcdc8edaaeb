// Loading a 200-word lesson with its recordings, as the word module does at every load: query the
// book (the shipped layout, indexed on Lesson), shuffle, decipher, fill the in-memory work table.
// The anchor does the same work with the SQLCipher C API alone: the same rows read, the same order,
// the same cipher routines, the same work table filled in one transaction and read back, as the
// program's work dataset holds its rows. Both run in turn in one benchmark.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <string>
#include <vector>

#include "bench_interleave.h"
#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "data/database.h"
#include "data/database_registry.h"
#include "data/query.h"
#include "data/session.h"
#include "lesson/word_lesson.h"
#include "platform/random.h"
#include "shipped_databases.h"
#include "stock_sqlite3.h"

namespace {

constexpr int kLessons = 5;
constexpr int kWords = 200;
const QString kLesson = QStringLiteral("Lesson3");

// A word book of five 200-word lessons in the builder's own layout; every word has a foreign
// (~12 KB) and a Chinese (~9 KB) recording, the sizes of short MP3 clips.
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
        qv::data::Query schema(session);
        schema.setDatabaseName(QStringLiteral("Book"));
        schema.setSqlText(qv::tools::bookSchema(qv::tools::BookKind::Words));
        schema.execSql();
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

// The work table of the anchor: the columns of WordTemp in plain SQLite types.
constexpr const char* kWorkTable =
    "drop table if exists WordTemp;"
    "create table WordTemp(ID INTEGER PRIMARY KEY AUTOINCREMENT, DanCi TEXT, YinBiao TEXT, CiXing TEXT,"
    " CiYi TEXT, Sound_Qv BLOB, Sound_Chi BLOB, Lesson TEXT, Unit TEXT, Book TEXT, GD_Flag TEXT)";

// One column value as read from the engine.
struct Cell {
    int type = SQLITE_NULL;
    std::string bytes;
};

Cell cellOf(sqlite3_stmt* st, int c) {
    Cell cell;
    cell.type = sqlite3_column_type(st, c);
    if (cell.type == SQLITE_NULL) return cell;
    const char* p = cell.type == SQLITE_BLOB ? static_cast<const char*>(sqlite3_column_blob(st, c))
                                             : reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    cell.bytes.assign(p ? p : "", size_t(sqlite3_column_bytes(st, c)));
    return cell;
}

void bindCell(sqlite3_stmt* st, int index, const Cell& cell) {
    if (cell.type == SQLITE_NULL)
        sqlite3_bind_null(st, index);
    else if (cell.type == SQLITE_BLOB)
        sqlite3_bind_blob(st, index, cell.bytes.data(), int(cell.bytes.size()), SQLITE_STATIC);
    else
        sqlite3_bind_text(st, index, cell.bytes.data(), int(cell.bytes.size()), SQLITE_STATIC);
}

void bindText(sqlite3_stmt* st, int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// The lesson load with the C API: an open book connection and an in-memory database of its own.
class RawLoader {
public:
    RawLoader(const Book& b) : key_(b.key) {
        ok_ = sqlite3_open_v2(QFile::encodeName(b.path).constData(), &book_, SQLITE_OPEN_READONLY, nullptr) ==
                  SQLITE_OK &&
              sqlite3_key(book_, b.password.constData(), int(b.password.size())) == SQLITE_OK &&
              sqlite3_exec(book_, "select count(*) from sqlite_master", nullptr, nullptr, nullptr) ==
                  SQLITE_OK &&
              sqlite3_open(":memory:", &memory_) == SQLITE_OK;
    }
    ~RawLoader() {
        sqlite3_close(book_);
        sqlite3_close(memory_);
    }
    bool ok() const { return ok_; }

    bool load(const QString& lesson, qv::Random& random) {
        // Read: every column of the lesson's rows, by name as the program asks for them.
        std::vector<std::vector<Cell>> rows;
        std::vector<std::string> names;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(book_, "select * from TB_Word where Lesson = ?", -1, &st, nullptr) !=
            SQLITE_OK)
            return false;
        bindText(st, 1, lesson);
        for (int c = 0; c < sqlite3_column_count(st); ++c) names.emplace_back(sqlite3_column_name(st, c));
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<Cell> row;
            for (int c = 0; c < int(names.size()); ++c) row.push_back(cellOf(st, c));
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        auto column = [&names](const char* name) {
            return int(std::find(names.begin(), names.end(), std::string(name)) - names.begin());
        };
        // Shuffle: the module's own draw.
        const QList<int> order = qv::lesson::LessonOrder(int(rows.size()), true, random);
        // Fill the work table, deciphering the two enciphered fields, in one transaction.
        if (sqlite3_exec(memory_, kWorkTable, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        sqlite3_exec(memory_, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(
            memory_,
            "insert into WordTemp(DanCi, YinBiao, CiXing, CiYi, Sound_Qv, Sound_Chi, Lesson, Unit,"
            " Book, GD_Flag) values (?, ?, ?, ?, ?, ?, ?, ?, ?, '0')",
            -1, &insert, nullptr);
        const int danCi = column("DanCi"), ciYi = column("CiYi");
        const int stored[] = {column("YinBiao"), column("CiXing")};
        const int after[] = {column("Sound_Qv"), column("Sound_Chi"), column("Lesson"), column("Unit"),
                             column("Book")};
        bool ok = true;
        for (const int k : order) {
            const std::vector<Cell>& row = rows[size_t(k - 1)];
            auto decipher = [&](int c, bool chinese) {
                const QString text = QString::fromUtf8(row[size_t(c)].bytes);
                return chinese ? qv::data::DecipherChinese(text, key_)
                               : qv::data::DecipherForeign(text, key_);
            };
            if (row[size_t(danCi)].type != SQLITE_NULL) bindText(insert, 1, decipher(danCi, false));
            bindCell(insert, 2, row[size_t(stored[0])]);
            bindCell(insert, 3, row[size_t(stored[1])]);
            if (row[size_t(ciYi)].type != SQLITE_NULL) bindText(insert, 4, decipher(ciYi, true));
            for (int i = 0; i < 5; ++i) bindCell(insert, 5 + i, row[size_t(after[i])]);
            ok = sqlite3_step(insert) == SQLITE_DONE && ok;
            sqlite3_reset(insert);
            sqlite3_clear_bindings(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(memory_, "commit", nullptr, nullptr, nullptr);
        // Read back, as the program's work dataset holds the table's rows for the module.
        work_.clear();
        sqlite3_prepare_v2(memory_, "select * from WordTemp order by ID", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<Cell> row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) row.push_back(cellOf(st, c));
            work_.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        return ok && work_.size() == size_t(kWords);
    }

private:
    QByteArray key_;
    sqlite3* book_ = nullptr;
    sqlite3* memory_ = nullptr;
    bool ok_ = false;
    std::vector<std::vector<Cell>> work_;
};

// Program and anchor in turn; both connections are open beforehand (the key is derived once).
void BM_LoadLessonIntoWorkTable(benchmark::State& state) {
    Book& b = book();
    qv::data::Session session;
    qv::data::Database& db = session.database(QString::fromLatin1(qv::data::kWordData));
    db.setFileName(b.path);
    db.setPassword(b.password);
    db.open();
    qv::Random programRandom(7u), anchorRandom(7u);
    qv::data::Query source(session), work(session);
    RawLoader raw(b);
    if (!raw.ok()) {
        state.SkipWithError("the anchor cannot open the book");
        return;
    }
    qv::bench::runInterleaved(state, {{"program",
                                       [&] {
                                           qv::lesson::OpenLessonWords(source, kLesson);
                                           const QList<int> order = qv::lesson::LessonOrder(
                                               source.recordCount(), true, programRandom);
                                           qv::lesson::FillWordTable(source, work, order, b.key);
                                           return work.recordCount() == kWords;
                                       }},
                                      {"c_api", [&] { return raw.load(kLesson, anchorRandom); }}});
    state.SetItemsProcessed(state.iterations() * kWords);
    state.SetLabel("200 words with recordings; shipped layout (index on Lesson)");
}
BENCHMARK(BM_LoadLessonIntoWorkTable)->UseManualTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
