/*
 * Checks that encrypted database files pass both ways between the stock engine, run as a separate
 * process, and the program's own engine, called in this one. Both sides write the same generated
 * rows and dump a file in the same text form, so most checks compare plain strings. One test goes
 * through Session, Database and Query in place of the file helpers, and the last one reads raw
 * pages from disk. The tests share one temporary directory, and each works on files with names of
 * its own.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <set>
#include <string>

#include "data/database.h"
#include "data/query.h"
#include "data/session.h"
#include "engine_files.h"

namespace files = qv::test::engine_files;

namespace {

const std::string kPassword = "课程 password";
// A raw page key, as the program hands the engine after deriving it once (data/page_key.h).
const std::string kRawKey = "x'2DD29CA851E7B56E4697B0E1F08507293D761A05CE4D1B628663F411A8086D99'";
constexpr int kPageBytes = 1024;
// The IV leads this reserve, so in a 1024-byte page it takes bytes 976 to 991.
constexpr int kReserveBytes = 48;  // IV, HMAC and padding at the end of every page
constexpr int kIvBytes = 16;

// The stock engine (libcrypto) in a process of its own.
bool stock(const QStringList& args, std::string* out, QString* error) {
    QProcess p;
    p.start(QStringLiteral(QV_STOCK_TOOL), args);
    // waitForFinished also returns false when the tool could not be started, so this one check
    // covers a failed start, a run of over 60 seconds, a crash and an error exit.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        // out is left as it was. error begins with the tool's stderr, which wrongKeyIsRefused
        // searches.
        return false;
    }
    if (out) *out = p.readAllStandardOutput().toStdString();
    return true;
}

// The range is half open: (0, 2) gives the lines for rows 0 and 1, each with the number, the text
// and the blob in hex, the form both dumps print.
std::string expectedRows(int from, int to) {
    std::string rows;
    for (int row = from; row < to; ++row)
        rows += std::to_string(row) + " " + files::textOf(row) + " " +
                QByteArray::fromStdString(files::blobOf(row)).toHex().toStdString() + "\n";
    return rows;
}

}  // namespace

class TestEngineCompat : public QObject {
    Q_OBJECT
private slots:
    void eachReadsTheOthersFiles_data();
    void eachReadsTheOthersFiles();
    void programOpensAStockFile();
    void wrongKeyIsRefused();
    void everyPageWriteTakesAFreshIv();

private:
    QTemporaryDir dir_;
};

void TestEngineCompat::eachReadsTheOthersFiles_data() {
    QTest::addColumn<QByteArray>("keyBytes");
    QTest::addColumn<QString>("writers");  // who writes each half of the rows: s stock, p program
    // Two keys times four writer patterns give eight data rows.
    for (const auto& [keyName, key] : {std::pair{"password", kPassword}, std::pair{"raw key", kRawKey}}) {
        const QByteArray k = QByteArray::fromStdString(key);
        QTest::addRow("stock writes, %s", keyName) << k << "ss";
        QTest::addRow("program writes, %s", keyName) << k << "pp";
        QTest::addRow("stock then program, %s", keyName) << k << "sp";
        QTest::addRow("program then stock, %s", keyName) << k << "ps";
    }
}

void TestEngineCompat::eachReadsTheOthersFiles() {
    QFETCH(QByteArray, keyBytes);
    QFETCH(QString, writers);
    const std::string key = keyBytes.toStdString();
    const QString file = dir_.filePath(QString("%1-%2.dat").arg(QTest::currentDataTag()).replace(' ', '_'));
    const std::string path = file.toStdString();
    // kRows has to be even: with an odd count the last row would fall in neither half, and the
    // comparison with expectedRows(0, kRows) would fail.
    const int half = files::kRows / 2;
    // The second writer works on the file the first one made, so in "sp" and "ps" it has to read
    // the other engine's pages before it can add its own.
    for (int i = 0; i < 2; ++i) {
        const int from = i * half, to = (i + 1) * half;
        std::string error;
        QString stockError;
        if (writers[i] == 's')
            QVERIFY2(stock({"write", file, QString::fromStdString(key), QString::number(from),
                            QString::number(to)},
                           nullptr, &stockError),
                     qPrintable(stockError));
        else
            QVERIFY2(files::write(path, key, from, to, &error), error.c_str());
    }
    std::string byStock, byProgram, error;
    QString stockError;
    QVERIFY2(stock({"dump", file, QString::fromStdString(key)}, &byStock, &stockError),
             qPrintable(stockError));
    QVERIFY2(files::dump(path, key, &byProgram, &error), error.c_str());
    // A dump opens with the cipher settings and the integrity check, so these four lines pin the
    // file's format as well as its rows.
    const std::string settings = std::string("PRAGMA cipher = AES-256-CBC\nPRAGMA kdf_iter = 64000\n") +
                                 "PRAGMA cipher_page_size = 1024\nPRAGMA integrity_check = ok\n";
    QCOMPARE(byProgram, settings + expectedRows(0, files::kRows));
    QCOMPARE(byStock, byProgram);
}

// The program's own way in (the page key derived once and handed over raw) on a stock file.
void TestEngineCompat::programOpensAStockFile() {
    const QString file = dir_.filePath("stock-for-program.dat");
    QString error;
    QVERIFY2(stock({"write", file, QString::fromStdString(kPassword), "0", "30"}, nullptr, &error),
             qPrintable(error));
    // The query finds the database by the name "Stock" within this session, so the file name and
    // password must be set before it opens.
    qv::data::Session session;
    qv::data::Database& db = session.database("Stock");
    db.setFileName(file);
    db.setPassword(QByteArray::fromStdString(kPassword));
    qv::data::Query q(session);
    q.setDatabaseName("Stock");
    q.setSqlText("select txt from T where id = 17");
    q.open();
    QVERIFY(!q.eof());
    QCOMPARE(q.fieldByName("txt").asString(), QString::fromStdString(files::textOf(17)));
    q.close();
    q.setSqlText("insert into T(id, txt) values (1000, '程序写的')");
    q.execSql();
    // Closed before the stock process reads the file, so that the insert is on disk and the file
    // released.
    db.close();
    std::string dump;
    QVERIFY2(stock({"dump", file, QString::fromStdString(kPassword)}, &dump, &error), qPrintable(error));
    // The insert gives no blob, so its hex is empty and the line ends in a space. The leading
    // newline makes sure the id is 1000 as a whole.
    QVERIFY(dump.ends_with("\n1000 程序写的 \n"));
}

void TestEngineCompat::wrongKeyIsRefused() {
    const QString file = dir_.filePath("refused.dat");
    QString error;
    QVERIFY2(stock({"write", file, QString::fromStdString(kPassword), "0", "5"}, nullptr, &error),
             qPrintable(error));
    std::string dump, why;
    // Refusal is checked both ways: the program on a stock file here, the stock tool on a program
    // file below.
    QVERIFY(!files::dump(file.toStdString(), "not the password", &dump, &why));
    QVERIFY2(why.find("not a database") != std::string::npos, why.c_str());
    std::string programFile = dir_.filePath("refused-program.dat").toStdString();
    QVERIFY2(files::write(programFile, kPassword, 0, 5, &why), why.c_str());
    QVERIFY(!stock({"dump", QString::fromStdString(programFile), "not the password"}, &dump, &error));
    QVERIFY2(error.contains("not a database"), qPrintable(error));
}

// Every page written gets a new random IV: a rewrite of the same rows gives every rewritten page
// a new one, and no two pages of a file ever share one.
void TestEngineCompat::everyPageWriteTakesAFreshIv() {
    const QString file = dir_.filePath("ivs.dat");
    std::string error;
    QVERIFY2(files::write(file.toStdString(), kRawKey, 0, files::kRows, &error), error.c_str());
    // Collects one IV per whole page, in page order. A file that cannot be opened gives an empty
    // list, which the size checks below turn into a failure.
    auto ivs = [&file] {
        QFile f(file);
        std::vector<QByteArray> out;
        if (!f.open(QIODevice::ReadOnly)) return out;
        const QByteArray all = f.readAll();
        for (qsizetype page = 0; page + kPageBytes <= all.size(); page += kPageBytes)
            out.push_back(all.mid(page + kPageBytes - kReserveBytes, kIvBytes));
        return out;
    };
    const std::vector<QByteArray> first = ivs();
    QVERIFY(first.size() > 100);
    sqlite3* db = files::open(file.toStdString(), kRawKey, &error);
    QVERIFY(db);
    // Appending an empty string keeps every value as it was but still makes the engine write the
    // rows again.
    QVERIFY2(files::exec(db, "UPDATE T SET txt = txt || ''", &error), error.c_str());
    sqlite3_close(db);
    const std::vector<QByteArray> second = ivs();
    QVERIFY(second.size() >= first.size());
    std::set<QByteArray> seen;
    int changed = 0;
    // seen gathers the IVs of both readings, so a new IV is held against those of earlier pages as
    // well as its own page's old one.
    for (size_t i = 0; i < second.size(); ++i) {
        if (i < first.size()) QVERIFY2(seen.insert(first[i]).second, "two pages share an IV");
        if (i < first.size() && second[i] == first[i]) continue;  // a page the update left alone
        ++changed;
        QVERIFY2(seen.insert(second[i]).second, "a rewritten page took an IV seen before");
    }
    // Without this the test would pass on an update that wrote nothing.
    QVERIFY(changed > 0);
}

QTEST_GUILESS_MAIN(TestEngineCompat)
#include "tst_engine_compat.moc"
