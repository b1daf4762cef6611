// The article list over 100,000 articles: loading and saving the file
// "Artikel", the recalculation of the list window with a search text (an
// order number without its hyphens) and unfiltered, the sort by number,
// and the sale price of 100,000 (article, customer, quantity) triples.
#include "articles/ArtikelFilter.h"
#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "articles/PriceLookup.h"
#include "articles/ui/ClArtikelWindow.h"
#include "bench/BaselineScan.h"
#include "bench/BenchMain.h"
#include "bench/ListPasses.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/StoreFile.h"
#include "core/ui/ClApp.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace orv;

namespace {

constexpr int kArticles = 100000;

void fillStore()
{
    ClArtikel &store = *ClArtikel::adr4c();
    const QStringList kinds = {QStringLiteral("Holzschraube"), QStringLiteral("Dübel"), QStringLiteral("Winkel"),
                               QStringLiteral("Kopierpapier"), QStringLiteral("Kugelschreiber")};
    for (int i = 0; i < kArticles; ++i) {
        const Dict a = Dict::make();
        setDicLong(a, artkey::kLink, i + 1);
        setDicLong(a, QStringLiteral("Pos"), i + 1);
        setDicStr(a, artkey::kNr, QString::number(100000 + (i * 7919) % kArticles));
        setDicStr(a, artkey::kBezeich, QStringLiteral("%1 Größe %2").arg(kinds.at(i % 5)).arg(i % 97));
        setDicBool(a, artkey::kNetto, i % 2 == 0);
        setDicBool(a, artkey::kEuro, true);
        setDicLong(a, artkey::kMwstIdx, 2);
        setDicLong(a, artkey::kBestand, (i % 50) * 100);
        setVkPreis(a, 0, 1000 + i % 900);
        setVkPreis(a, 1, 900 + i % 800);
        setVkAnzahl(a, 1, 1000);
        setLiefLong(a, 0, artkey::kLiefLink, 1 + i % 20);
        setLiefString(a, 0, artkey::kBestellNr, QStringLiteral("3-%1-%2").arg(i % 100).arg(i));
        setEkPreis(a, 0, 0, 500 + i % 400);
        store.data().append(Value(a));
    }
}

struct Fixture {
    Fixture()
    {
        prefs = Dict::make();
        secData = Dict::make();
        firmState.vatTable = {0, 700, 1900, 240, 760, 1000, 2000};
        resetStoreTable();
        iniArtikelStore();
        fillStore();
        ClArtikel::adr4c()->setFilepath(dir.filePath(QStringLiteral("Artikel")));
        window = std::make_unique<ClArtikelWindow>(ClArtikel::adr4c());
        // The baseline's texts: the searched texts of an article, one string each.
        for (const Value &v : ClArtikel::adr4c()->data().items()) {
            QString all;
            anyArtikelSearchText(v.toDict(), false, false, [&all](const QString &t) {
                all += t + u'\n';
                return false;
            });
            texts << all;
        }
    }
    QTemporaryDir dir;
    QStringList texts;
    std::unique_ptr<ClArtikelWindow> window;
};

std::unique_ptr<Fixture> theFixture;

Fixture &fixture()
{
    if (!theFixture)
        theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

int save()
{
    ClArtikel &store = *ClArtikel::adr4c();
    store.clean(false);
    return saveStoreFile(store.filepath(), {{&storeTable()[kSlotArtikel], 0}, {&storeTable()[kSlotArtikel2], 0}},
                         store.baseDic(), false);
}

void SaveArtikel(benchmark::State &state)
{
    fixture();
    for (auto _ : state)
        if (save() != 0)
            state.SkipWithError("save failed");
}

void LoadArtikel(benchmark::State &state)
{
    Fixture &f = fixture();
    if (save() != 0)
        state.SkipWithError("save failed");
    for (auto _ : state) {
        iniArtikelStore();
        ClArtikel::adr4c()->setFilepath(f.dir.filePath(QStringLiteral("Artikel")));
        if (ClArtikel::adr4c()->load() != 0)
            state.SkipWithError("load failed");
    }
    state.counters["articles"] = double(ClArtikel::adr4c()->data().count());
}

const QString kOrderNumber = QStringLiteral("34567");
const QString kWords = QStringLiteral("schraube größe 42");

// The search texts are read at the first search and kept while no record changes.
void searchAgain(benchmark::State &state, const QString &search, bool afterAChange)
{
    Fixture &f = fixture();
    f.window->searchstring = search;
    f.window->calcDisp(1);
    const Dict first = ClArtikel::adr4c()->data().at(0).toDict();
    qint64 stock = 0; // a new value each time: the same one would change nothing
    for (auto _ : state) {
        if (afterAChange) // only this article's texts are read again
            setDicLong(first, artkey::kBestand, ++stock);
        f.window->calcDisp(1);
    }
    state.counters["rows"] = double(f.window->disp().count());
    f.window->searchstring.clear();
}

void CalcDispSearchOrderNumber(benchmark::State &state) { searchAgain(state, kOrderNumber, false); }
void CalcDispSearchWords(benchmark::State &state) { searchAgain(state, kWords, false); }
void CalcDispSearchWordsAfterAChange(benchmark::State &state) { searchAgain(state, kWords, true); }

// The first change after the first search: what the later changes are
// quick by is made here (the texts read anew, untimed, for each change).
void CalcDispSearchWordsFirstChange(benchmark::State &state)
{
    Fixture &f = fixture();
    ClArtikel &store = *ClArtikel::adr4c();
    f.window->searchstring = kWords;
    const Dict first = store.data().at(0).toDict();
    qint64 stock = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.artklQuickSearch = !store.artklQuickSearch; // other texts: all read anew
        f.window->calcDisp(1);
        store.artklQuickSearch = !store.artklQuickSearch;
        f.window->calcDisp(1);
        state.ResumeTiming();
        setDicLong(first, artkey::kBestand, ++stock);
        f.window->calcDisp(1);
    }
    state.counters["rows"] = double(f.window->disp().count());
    f.window->searchstring.clear();
}

// A new article behind the others and the search again: only the new one is
// read.
void CalcDispSearchWordsAfterAnAddition(benchmark::State &state)
{
    Fixture &f = fixture();
    f.window->searchstring = kWords;
    f.window->calcDisp(1);
    bench::passAfterAnAddition(
        state, ClArtikel::adr4c()->data(),
        [] {
            const Dict a = Dict::make();
            setDicStr(a, artkey::kNr, QStringLiteral("999999"));
            setDicStr(a, artkey::kBezeich, QStringLiteral("Holzschraube Größe 42"));
            return a;
        },
        [&f] { f.window->calcDisp(1); });
    state.counters["rows"] = double(f.window->disp().count());
    f.window->searchstring.clear();
}

// An article taken out of the middle and the search again: the others keep
// their texts, but the places move (put in again, and searched, untimed).
void CalcDispSearchWordsAfterARemoval(benchmark::State &state)
{
    Fixture &f = fixture();
    const Array data = ClArtikel::adr4c()->data();
    f.window->searchstring = kWords;
    f.window->calcDisp(1);
    const qsizetype middle = data.count() / 2;
    for (auto _ : state) {
        const Value taken = data.at(middle);
        data.removeAt(middle);
        f.window->calcDisp(1);
        state.PauseTiming();
        data.insert(middle, taken);
        f.window->calcDisp(1);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(f.window->disp().count());
    f.window->searchstring.clear();
}

// The two searches in turn, neither a narrowing of the other: every pass
// looks at all articles.
void CalcDispSearchesInTurn(benchmark::State &state)
{
    Fixture &f = fixture();
    bool words = true;
    for (auto _ : state) {
        f.window->searchstring = words ? kWords : kOrderNumber;
        f.window->calcDisp(1);
        words = !words;
    }
    state.counters["rows"] = double(f.window->disp().count());
    f.window->searchstring.clear();
}

// The first search of a list window made after the firm was opened: the
// search texts of all articles are read.
void FirstSearchAfterOpen(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.window = std::make_unique<ClArtikelWindow>(ClArtikel::adr4c());
        f.window->searchstring = kWords;
        state.ResumeTiming();
        f.window->calcDisp(1);
    }
    state.counters["rows"] = double(f.window->disp().count());
    f.window->searchstring.clear();
}

// The first search after the articles were sorted: every article moved.
void FirstSearchAfterSort(benchmark::State &state)
{
    Fixture &f = fixture();
    f.window->searchstring = kWords;
    f.window->calcDisp(1);
    bool ascending = true;
    for (auto _ : state) {
        state.PauseTiming();
        ClArtikel::adr4c()->sortData(QStringLiteral("ArtklNr"), ascending);
        ascending = !ascending;
        state.ResumeTiming();
        f.window->calcDisp(1);
    }
    state.counters["rows"] = double(f.window->disp().count());
    f.window->searchstring.clear();
}

// A key typed into the search and taken back again.
void TypeToSearchOneKey(benchmark::State &state)
{
    Fixture &f = fixture();
    f.window->searchField->setText(QStringLiteral("schraube größe 4"));
    f.window->characterKey(QChar(u'2'));
    f.window->characterKey(QChar(8));
    for (auto _ : state) {
        f.window->characterKey(QChar(u'2'));
        f.window->characterKey(QChar(8));
    }
    state.SetItemsProcessed(state.iterations() * 2);
    f.window->searchField->clear();
}

void BaselineSubstringScan(benchmark::State &state) { bench::substringScan(state, fixture().texts, kWords); }

void CalcDispAll(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        f.window->calcDisp(0);
    state.counters["rows"] = double(f.window->disp().count());
}

void SortByNumber(benchmark::State &state)
{
    fixture();
    bool ascending = true;
    for (auto _ : state) {
        ClArtikel::adr4c()->sortData(QStringLiteral("ArtklNr"), ascending);
        ascending = !ascending;
    }
}

void CalcVkPreis(benchmark::State &state)
{
    fixture();
    const Array articles = ClArtikel::adr4c()->data();
    const Dict customer = Dict::make();
    setDicLong(customer, artkey::kLink, 501);
    Amount sum = 0;
    for (auto _ : state)
        for (qsizetype i = 0; i < articles.count(); ++i)
            sum += calcVkPreisForContact(articles.at(i).toDict(), (i % 30) * 100, true, (i % 30) * 100 + 50, -1,
                                         customer, 501, i % 3 == 0, nullptr);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * articles.count());
}

BENCHMARK(SaveArtikel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadArtikel)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CalcDispSearchOrderNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispSearchWords)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispSearchWordsAfterAChange)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispSearchWordsFirstChange)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(CalcDispSearchWordsAfterAnAddition)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispSearchWordsAfterARemoval)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispSearchesInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstSearchAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstSearchAfterSort)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TypeToSearchOneKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineSubstringScan)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispAll)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByNumber)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CalcVkPreis)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return orv::bench::run<ClApp>(
        argc, argv, [](ClApp &app) { theApp = &app; }, [] { theFixture.reset(); });
}
