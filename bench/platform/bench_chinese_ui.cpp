// What start-up pays for Qt's dialogs in Chinese: UseChineseUi (the Chinese default locale, Qt's
// translation loaded by its file name, the captions it lacks) beside the anchor, a bare
// QTranslator loading the same translation by the locale's language names.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "bench_interleave.h"
#include "platform/chinese_ui.h"

namespace {

// Takes back what a run installed, so every run starts from none.
void removeTranslators(QCoreApplication& app) {
    for (QTranslator* t : app.findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}

void BM_ChineseUiAtStart(benchmark::State& state) {
    int argc = 1;
    char name[] = "bench_chinese_ui";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    qv::bench::runInterleaved(
        state,
        {{"use_chinese_ui",
          [&] {
              bool ok = qv::UseChineseUi(app);
              ok = ok && QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel");
              removeTranslators(app);
              return ok;
          }},
         {"qtranslator_by_locale", [&] {
              auto* t = new QTranslator(&app);
              bool ok = t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                                QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
              ok = ok && QCoreApplication::installTranslator(t) &&
                   QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel");
              removeTranslators(app);
              return ok;
          }}});
}

BENCHMARK(BM_ChineseUiAtStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
