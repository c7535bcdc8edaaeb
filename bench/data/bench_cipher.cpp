// Deciphering a lesson's words and meanings, as every lesson load does; the engine's page cipher
// on nettle beside the stock engine on libcrypto.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <QTemporaryDir>
#include <random>
#include <vector>

#include "bench_interleave.h"
#include "data/cipher.h"
#include "data/cipher_keys.h"
#include "engine_pages.h"

namespace {

// Times cipher calls: one benchmark deciphers word and meaning pairs enciphered before its timed
// loop, the other enciphers a run of plain text of a given length.
struct Lesson {
    QStringList words, meanings;
};

Lesson makeLesson(int n, const QByteArray& key) {
    Lesson l;
    for (int i = 0; i < n; ++i) {
        l.words << qv::data::EncipherForeign(QStringLiteral("vocabulary%1").arg(i), key);
        l.meanings << qv::data::EncipherChinese(QStringLiteral("词汇；词表；第%1个意思").arg(i), key);
    }
    return l;
}

void BM_DecipherLesson(benchmark::State& state) {
    const qv::data::CipherKeys keys;
    const QByteArray key = keys.wordFieldKey();
    // Built before the timed loop, so enciphering stays out of the result; the same key must serve
    // both directions.
    const Lesson lesson = makeLesson(int(state.range(0)), key);
    for (auto _ : state) {
        for (int i = 0; i < lesson.words.size(); ++i) {
            benchmark::DoNotOptimize(qv::data::DecipherForeign(lesson.words[i], key));
            benchmark::DoNotOptimize(qv::data::DecipherChinese(lesson.meanings[i], key));
        }
    }
    // One item is a word together with its meaning, so Arg(20) counts 20 items for 40 decipher
    // calls per iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecipherLesson)->Arg(20)->Arg(200);

void BM_EncipherText(benchmark::State& state) {
    const QByteArray text(int(state.range(0)), 'a');
    for (auto _ : state) benchmark::DoNotOptimize(qv::data::EncipherText(text, "a key text of some length"));
    // The rate counts the text's bytes only, not the key's.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncipherText)->Arg(16)->Arg(800);

namespace pages = qv::bench::pages;

const std::string kRawKey = "x'2DD29CA851E7B56E4697B0E1F08507293D761A05CE4D1B628663F411A8086D99'";

// A file's page key from its password, 64,000 rounds (the engine's default): the program derives it
// once per file and process.
void BM_PageKeyDerivation(benchmark::State& state) {
    uint8_t key[32];
    auto derive = [&key](const pages::Engine& e) {
        return [&key, e] { return e.deriveKey("口令 password", 64000, key); };
    };
    qv::bench::runInterleaved(
        state, {{"nettle", derive(pages::programEngine())}, {"libcrypto", derive(pages::stockEngine())}});
}
BENCHMARK(BM_PageKeyDerivation)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

// 2,000 pages through the primitives a page read calls, as each engine calls them.
void BM_PageReadPrimitives(benchmark::State& state) {
    constexpr int kPages = 2000;
    std::vector<uint8_t> in(size_t(kPages) * pages::kPageBytes), out(pages::kPageBytes);
    std::mt19937 random(7);
    for (uint8_t& b : in) b = uint8_t(random());
    const uint8_t key[32] = {9, 8, 7}, hmacKey[32] = {1, 2, 3};
    auto read = [&](const pages::Engine& e) {
        return [&, e] {
            bool ok = true;
            for (int p = 0; p < kPages; ++p)
                ok &= e.readPage(key, hmacKey, &in[size_t(p) * pages::kPageBytes], out.data());
            benchmark::DoNotOptimize(out.data());
            return ok;
        };
    };
    qv::bench::runInterleaved(
        state, {{"nettle", read(pages::programEngine())}, {"libcrypto", read(pages::stockEngine())}});
}
BENCHMARK(BM_PageReadPrimitives)->UseManualTime()->Iterations(41)->Unit(benchmark::kMillisecond);

// A file of 20,000 rows (about 4,600 pages) written in one transaction without syncs, and read
// back whole on a new connection: the engine's own work and its page cipher.
void BM_EngineFile(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string written = dir.filePath("written.dat").toStdString();
    const std::string shared = dir.filePath("shared.dat").toStdString();
    const bool writing = state.range(0) == 1;
    if (!writing && !pages::stockEngine().writeFile(shared, kRawKey, 20000)) {
        state.SkipWithError("the file could not be made");
        return;
    }
    auto work = [&](const pages::Engine& e) {
        return [&, e] {
            int64_t bytes = 0;
            return writing ? e.writeFile(written, kRawKey, 20000)
                           : e.readFile(shared, kRawKey, &bytes) && bytes == 4000000;
        };
    };
    qv::bench::runInterleaved(
        state, {{"nettle", work(pages::programEngine())}, {"libcrypto", work(pages::stockEngine())}});
}
BENCHMARK(BM_EngineFile)
    ->ArgName("write")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(31)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
