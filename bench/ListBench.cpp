// The recalculation of a list window over 100,000 records: with a search
// text, with a group filter, unfiltered, and the sort of the store by a
// column. The window is the firm list over a store of that size.
#include "bench/BenchMain.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/ui/ClApp.h"
#include "framework/MandantStore.h"
#include "framework/ui/ClMandantList.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

using namespace orv;

namespace {

constexpr int kRecords = 100000;

// Built once and shared by the benchmarks below, so each one that changes the filter or the search
// text must put it back. The constructor fills the globals before it makes the store, which takes
// no arguments.
struct Fixture {
    Fixture()
    {
        prefs = Dict::make();
        g.mandantList = Array::make();
        const QStringList towns = {QStringLiteral("Berlin"), QStringLiteral("München"), QStringLiteral("Köln"),
                                   QStringLiteral("Hamburg"), QStringLiteral("Leipzig")};
        const QStringList trades = {QStringLiteral("Bäckerei"), QStringLiteral("Gartenbau"), QStringLiteral("Zahnarzt"),
                                    QStringLiteral("Tischlerei"), QStringLiteral("Müller und Söhne")};
        for (int i = 0; i < kRecords; ++i) {
            const Dict d = Dict::make();
            setDicLong(d, QStringLiteral("Link"), i + 1);
            // Trade and town together repeat every 25 records: i = 7 gives trades[2] and towns[1],
            // "Zahnarzt München 7". The two-argument arg() fills %1 and %2 in one pass and leaves
            // %3 for the number.
            setDicStr(d, QStringLiteral("Name"),
                      QStringLiteral("%1 %2 %3").arg(trades.at(i % 5), towns.at((i / 5) % 5)).arg(i));
            setDicStr(d, QStringLiteral("Path"), QStringLiteral("/srv/daten/firma%1/").arg(i));
            const IndexSet groups = IndexSet::make();
            // Groups 10 to 13 in turn, so 25,000 of the records carry the 11 that setGroupFilter
            // picks.
            groups.add(quint64(10 + i % 4));
            setDicObject(d, QStringLiteral("GroupIdxSet"), Value(groups));
            g.mandantList.append(d);
        }
        store = std::make_unique<MandantStore>();
        list = std::make_unique<ClMandantList>(store.get());
    }
    // Switching off stores an empty set under the key instead of removing it.
    void setGroupFilter(bool on)
    {
        const IndexSet pos = IndexSet::make();
        if (on)
            pos.add(11);
        setDicObject(store->baseDic(), QStringLiteral("GroupPosIdxSet"), Value(pos));
    }
    std::unique_ptr<MandantStore> store;
    // Declared after the store, so it is destroyed first: it holds a plain pointer to it.
    std::unique_ptr<ClMandantList> list;
};

std::unique_ptr<Fixture> theFixture;

Fixture &fixture()
{
    // Made on first use, outside the timed loops, and kept when the library calls a benchmark
    // again to settle its iteration count.
    if (!theFixture)
        theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

void CalcDispSearchText(benchmark::State &state)
{
    Fixture &f = fixture();
    f.setGroupFilter(false);
    // Both words occur together where i % 25 is 4, in 4,000 names.
    f.list->searchstring = QStringLiteral("müller berlin");
    for (auto _ : state)
        f.list->calcDisp(1);
    state.counters["rows"] = double(f.list->disp().count());
    f.list->searchstring.clear();
}

void CalcDispGroupFilter(benchmark::State &state)
{
    Fixture &f = fixture();
    f.setGroupFilter(true);
    for (auto _ : state)
        f.list->calcDisp(1);
    state.counters["rows"] = double(f.list->disp().count());
    f.setGroupFilter(false);
}

void CalcDispAll(benchmark::State &state)
{
    // Sets no filter or search text itself and relies on the benchmarks before it having cleared
    // theirs.
    Fixture &f = fixture();
    for (auto _ : state)
        f.list->calcDisp(0);
    state.counters["rows"] = double(f.list->disp().count());
}

void TypeToSearchOneKey(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        f.list->characterKey(QChar(u'k'));
        // Backspace takes the letter back, so the search text does not grow from one iteration to
        // the next.
        f.list->characterKey(QChar(8));
    }
    // Two keys per iteration: the item rate is per key, the reported time per pair.
    state.SetItemsProcessed(state.iterations() * 2);
}

void SortStoreByName(benchmark::State &state)
{
    Fixture &f = fixture();
    bool ascending = true;
    for (auto _ : state) {
        f.store->sortData(QStringLiteral("Name"), ascending);
        // Turning the direction keeps the next pass from sorting records already in the order
        // asked for.
        ascending = !ascending;
    }
}

BENCHMARK(CalcDispSearchText)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispGroupFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispAll)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeToSearchOneKey)->Unit(benchmark::kMillisecond);
// Registered last because it reorders the store the others share.
BENCHMARK(SortStoreByName)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    // The closing callback frees the fixture, which would otherwise last until static destruction,
    // after main has returned.
    return orv::bench::run<ClApp>(
        argc, argv, [](ClApp &app) { theApp = &app; }, [] { theFixture.reset(); });
}
