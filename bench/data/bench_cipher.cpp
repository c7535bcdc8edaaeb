// Deciphering a lesson's words and meanings, as every lesson load does.
#include <benchmark/benchmark.h>

#include <QStringList>

#include "data/cipher.h"
#include "data/cipher_keys.h"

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

}  // namespace

BENCHMARK_MAIN();
