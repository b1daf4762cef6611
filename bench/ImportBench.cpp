// The three text imports with 10,000, 30,000 and 100,000 lines each, read
// from a file as the program reads a chosen file, into a firm that holds
// as many contacts and articles already: contacts (new numbers), articles
// (the 14-field layout, own numbers none of the firm's) and a supplier's
// Datanorm file (an A and a B record per article). Each run starts with
// the same firm. A run that did not make every record it was given is an
// error, not a fast import: the article import stops at the first number
// the firm has already, having made none. Beside the time, the page faults
// and bytes of fresh memory per imported record.
#include "articles/ArtikelImport.h"
#include "articles/ClArtikel.h"
#include "bench/Articles.h"
#include "bench/BenchMain.h"
#include "bench/Contacts.h"
#include "bench/PhaseCounters.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonImport.h"
#include "core/Globals.h"
#include "core/files/TextFile.h"
#include "core/record/Accessors.h"
#include "core/recordfile/StoreDesc.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

// A firm of n contacts and n articles (the articles numbered from 100000
// up to 100000 + n - 1).
void firmOf(qint64 n)
{
    prefs = Dict::make();
    secData = Dict::make();
    firmState.vatTable = {0, 700, 1900, 240, 760, 1000, 2000};
    resetStoreTable();
    iniPersonStore();
    iniArtikelStore();
    bench::fillContacts(int(n));
    bench::fillArticles(int(n));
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

// Numbered from 300000 on: none of them is a number of the firm's own
// articles, up to n = 200,000.
QString articleLines(qint64 n)
{
    QString text;
    for (qint64 i = 0; i < n; ++i)
        text +=
            QStringLiteral("Holzschraube %1;1,50;1,40;1,30;0,80;10;100;19;%2;B-%1;;12;;\r\n").arg(i).arg(300000 + i);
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

// Imports the file of state.range(0) lines into a fresh firm in each
// iteration; `import` returns how many records it made, which must be
// `records`.
template <typename Import>
void runImport(benchmark::State &state, QString (*lines)(qint64), std::optional<TextEncoding> encoding, qint64 records,
               Import import)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.txt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            state.SkipWithError("the file was not written");
            return;
        }
        f.write(encoding ? encodeText(lines(state.range(0)), *encoding) : lines(state.range(0)).toUtf8());
    }
    bench::PhaseCost cost;
    for (auto _ : state) {
        state.PauseTiming();
        firmOf(state.range(0));
        cost.start();
        state.ResumeTiming();
        const qsizetype made = import(readText(path, encoding));
        cost.stop();
        if (made != records) {
            const std::string why =
                QStringLiteral("%1 records imported, %2 expected").arg(made).arg(records).toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
    }
    if (state.error_occurred())
        return;
    state.SetItemsProcessed(state.iterations() * records);
    bench::reportPhaseCost(state, cost, state.iterations() * records);
}

void ImportContacts(benchmark::State &state)
{
    g.fieldSeparator = QStringLiteral(";");
    runImport(state, &contactLines, std::nullopt, state.range(0),
              [](const QString &text) { return importPersons(text, true); });
}

void ImportArticles(benchmark::State &state)
{
    runImport(state, &articleLines, std::nullopt, state.range(0), [](const QString &text) {
        g.fieldSeparator = QStringLiteral(";");
        return importArtikelText(text, false).created;
    });
}

void ImportDatanorm(benchmark::State &state)
{
    // An A and a B record per article.
    runImport(state, &datanormLines, TextEncoding::Cp850, state.range(0) / 2,
              [](const QString &text) { return importDatanorm(text, 42).created; });
}

BENCHMARK(ImportContacts)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportArticles)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportDatanorm)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) { return orv::bench::run<QCoreApplication>(argc, argv); }
