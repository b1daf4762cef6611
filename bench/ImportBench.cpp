// The three text imports with 10,000, 30,000 and 100,000 lines each into an
// empty firm: contacts (new numbers), articles (the 14-field layout, own
// numbers) and a supplier's Datanorm file (an A and a B record per
// article). Each run starts with empty stores.
#include "articles/ArtikelImport.h"
#include "articles/ClArtikel.h"
#include "bench/BenchMain.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonImport.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/StoreDesc.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

void emptyFirm()
{
    prefs = Dict::make();
    secData = Dict::make();
    firmState.vatTable = {0, 700, 1900, 240, 760, 1000, 2000};
    resetStoreTable();
    iniPersonStore();
    iniArtikelStore();
}

QString contactLines(qint64 n)
{
    QString text;
    for (qint64 i = 0; i < n; ++i)
        text +=
            QStringLiteral("Müller %1;GmbH;Hauptstraße %2;%3;Köln;;0221 %1;;;;m%1@example.de;Firma;;;;%4;;;;;;;\r\n")
                .arg(i)
                .arg(i % 97 + 1)
                .arg(50000 + i % 999)
                .arg(10000 + i);
    return text;
}

QString articleLines(qint64 n)
{
    QString text;
    for (qint64 i = 0; i < n; ++i)
        text +=
            QStringLiteral("Holzschraube %1;1,50;1,40;1,30;0,80;10;100;19;%2;B-%1;;12;;\r\n").arg(i).arg(100000 + i);
    return text;
}

QString datanormLines(qint64 n)
{
    QString text = QStringLiteral("V;050;Lieferant;;;\r\n");
    for (qint64 i = 0; i < n / 2; ++i)
        text += QStringLiteral("A;N;%1;00;Dübel %1;6x30;2;2;Stk;1234;;\r\nB;N;%1;;4006381%2\r\n")
                    .arg(200000 + i)
                    .arg(100000 + i);
    return text;
}

template <typename Import> void runImport(benchmark::State &state, QString (*lines)(qint64), Import import)
{
    const QString text = lines(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        emptyFirm();
        state.ResumeTiming();
        import(text);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ImportContacts(benchmark::State &state)
{
    g.fieldSeparator = QStringLiteral(";");
    runImport(state, &contactLines, [](const QString &text) { benchmark::DoNotOptimize(importPersons(text, true)); });
}

void ImportArticles(benchmark::State &state)
{
    runImport(state, &articleLines, [](const QString &text) {
        g.fieldSeparator = QStringLiteral(";");
        benchmark::DoNotOptimize(importArtikelText(text, false).created);
    });
}

void ImportDatanorm(benchmark::State &state)
{
    runImport(state, &datanormLines,
              [](const QString &text) { benchmark::DoNotOptimize(importDatanorm(text, 42).created); });
}

BENCHMARK(ImportContacts)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportArticles)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportDatanorm)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) { return orv::bench::run<QCoreApplication>(argc, argv); }
