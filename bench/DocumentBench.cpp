// The document store with 200,000 documents: saving and loading
// "Fakturierung", sorting by date, by name and by invoice number, and the
// lookups by document number and by Link.
#include "bench/BenchMain.h"
#include "bench/Documents.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/StoreDesc.h"
#include "core/recordfile/StoreFile.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "framework/FirmStores.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace orv;

namespace {

// Also the upper limit of the document numbers and Links that the lookups ask for.
constexpr int kDocuments = 200000;

// State shared by all benchmarks here: the filled global store and a temporary folder for its
// file. Creating it replaces the firm's stores, so there may be only one at a time.
struct Fixture {
    Fixture()
    {
        bench::fillDocuments(kDocuments);
        path = dir.filePath(QStringLiteral("Fakturierung"));
    }
    int save()
    {
        // The count is read at the time of saving, so the file gets the whole current store; the
        // second slot is written with 0 records. A result of 0 means success.
        StoreDesc *w = &storeTable()[kSlotFaktur];
        return saveStoreFile(path, {{w, w->count}, {&storeTable()[kSlotFaktur2], 0}}, ClFaktur::adr4c()->baseDic(),
                             false);
    }
    QTemporaryDir dir;
    QString path;
};

std::unique_ptr<Fixture> theFixture;

// Built on first use inside a benchmark, not at program start. The benchmarks call it before their
// loops, which keeps the filling out of the measured time.
Fixture &fixture()
{
    if (!theFixture)
        theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

void SaveFakturierung(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        if (f.save() != 0)
            state.SkipWithError("save failed");
}

void LoadFakturierung(benchmark::State &state)
{
    Fixture &f = fixture();
    // Saves first so that the file exists even when this benchmark runs alone.
    if (f.save() != 0)
        state.SkipWithError("save failed");
    for (auto _ : state) {
        // Each round loads into a store set up afresh; the file path is set after setUp and before
        // load.
        ClFaktur::adr4c()->setUp();
        ClFaktur::adr4c()->setFilepath(f.path);
        if (ClFaktur::adr4c()->load() != 0)
            state.SkipWithError("load failed");
    }
    state.counters["documents"] = double(ClFaktur::adr4c()->count());
}

void Sort(benchmark::State &state, const QString &column)
{
    fixture();
    bool ascending = true;
    for (auto _ : state) {
        ClFaktur::adr4c()->sortByColumn(column, ascending);
        // The direction flips each time, so a sort does not find the order the previous one has
        // just produced.
        ascending = !ascending;
    }
}

void SortByDate(benchmark::State &state) { Sort(state, QStringLiteral("Datum")); }
void SortByName(benchmark::State &state) { Sort(state, QStringLiteral("Name")); }
void SortByInvoiceNumber(benchmark::State &state) { Sort(state, QStringLiteral("Rech-Nr")); }

void SearchByDocumentNumber(benchmark::State &state)
{
    fixture();
    ClFaktur &f = *ClFaktur::adr4c();
    qint64 number = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.searchFaktNr(number, false, -1, 0));
        // Jumps through the numbers instead of counting up: 1, 8, 57, 400, 2801. The remainder
        // plus 1 stays within 1 to 200000, the numbers fillDocuments assigns, so each search is
        // for an existing document.
        number = number * 7 % kDocuments + 1;
    }
}

void LookupByLink(benchmark::State &state)
{
    fixture();
    ClFaktur &f = *ClFaktur::adr4c();
    qint64 link = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.faktIdxForLink(link));
        link = link * 7 % kDocuments + 1;
    }
}

BENCHMARK(SaveFakturierung)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(LoadFakturierung)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(SortByDate)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(SortByName)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(SortByInvoiceNumber)->Unit(benchmark::kMillisecond)->Iterations(4);
// The two lookups have no fixed iteration count; the library chooses one, as a single call is
// short.
BENCHMARK(SearchByDocumentNumber)->Unit(benchmark::kMicrosecond);
BENCHMARK(LookupByLink)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The last argument releases the fixture, and with it the temporary folder, without waiting
    // for the destruction of static objects.
    return orv::bench::run<QCoreApplication>(argc, argv, {}, [] { theFixture.reset(); });
}
