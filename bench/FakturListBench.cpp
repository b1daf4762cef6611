// The document list over 200,000 documents: the recalculation of the list
// window unfiltered, with a kind filter, with the due filter, with a
// two-word search and with that search after one document changed, a key
// typed into the search and the first key onto an empty one, each taken
// back (unfiltered and under the due filter), and as the
// baselines the plain substring scan of the same texts and the due test
// asked document by document of the dictionaries.
#include "bench/BaselineScan.h"
#include "bench/BenchMain.h"
#include "bench/Documents.h"
#include "core/record/Accessors.h"
#include "core/ui/ClApp.h"
#include "documents/FakturListFilter.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClFakturList.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

using namespace orv;

namespace {

constexpr int kDocuments = 200000;
const QString kWords = QStringLiteral("krüger papier");

struct Fixture {
    Fixture()
    {
        bench::fillDocuments(kDocuments);
        bench::makeSomeDue();
        list = std::make_unique<ClFakturList>(ClFaktur::adr4c());
        list->show();
        // The baseline's texts: the searched texts of a document, one string each.
        ClFaktur &f = *ClFaktur::adr4c();
        for (qint64 i = 0; i < f.count(); ++i) {
            const Dict d = f.faktDic(i);
            QString all = dicString(d, QStringLiteral("Name")) + u'\n' + dicString(d, QStringLiteral("FaktKundenNr"));
            for (const Value &l : dicArray(d, line::kLines).items())
                all += u'\n' + dicString(l.toDict(), line::kBezeich);
            texts << all;
        }
    }
    QStringList texts;
    std::unique_ptr<ClFakturList> list;
};

std::unique_ptr<Fixture> theFixture;

Fixture &fixture()
{
    if (!theFixture)
        theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

void recalc(benchmark::State &state, qint64 tag, const QString &search, bool afterAnEdit)
{
    Fixture &f = fixture();
    f.list->aktFilter = tag;
    f.list->searchstring = search;
    f.list->calcDisp(0);
    const Dict first = ClFaktur::adr4c()->faktDic(0);
    qint64 n = 0; // a new remark each time: the same one would change nothing
    for (auto _ : state) {
        if (afterAnEdit)
            setDicStr(first, QStringLiteral("Remark"), QString::number(++n));
        f.list->calcDisp(0);
    }
    state.counters["rows"] = double(f.list->numberOfRows());
    f.list->searchstring.clear();
    f.list->aktFilter = kFilterAll;
}

void CalcDispAll(benchmark::State &state) { recalc(state, kFilterAll, QString(), false); }
void CalcDispInvoices(benchmark::State &state) { recalc(state, kFilterInvoices, QString(), false); }
void CalcDispDue(benchmark::State &state) { recalc(state, kFilterDue, QString(), false); }
void CalcDispDueAfterAnEdit(benchmark::State &state) { recalc(state, kFilterDue, QString(), true); }
void CalcDispDueSearchWords(benchmark::State &state) { recalc(state, kFilterDue, kWords, false); }
void CalcDispSearchWords(benchmark::State &state) { recalc(state, kFilterAll, kWords, false); }
void CalcDispSearchWordsAfterAnEdit(benchmark::State &state) { recalc(state, kFilterAll, kWords, true); }

// A key typed on and taken back, onto `typed` (the first key onto nothing).
void typeOneKey(benchmark::State &state, qint64 tag, const QString &typed = QStringLiteral("krüger papie"))
{
    Fixture &f = fixture();
    f.list->aktFilter = tag;
    f.list->searchField->setText(typed);
    f.list->characterKey(QChar(u'r'));
    f.list->characterKey(QChar(8));
    for (auto _ : state) {
        f.list->characterKey(QChar(u'r'));
        f.list->characterKey(QChar(8));
    }
    state.SetItemsProcessed(state.iterations() * 2);
    f.list->searchField->clear();
    f.list->aktFilter = kFilterAll;
}

void TypeToSearchOneKey(benchmark::State &state) { typeOneKey(state, kFilterAll); }
void TypeToSearchOneKeyDue(benchmark::State &state) { typeOneKey(state, kFilterDue); }
void TypeTheFirstKey(benchmark::State &state) { typeOneKey(state, kFilterAll, QString()); }
void TypeTheFirstKeyDue(benchmark::State &state) { typeOneKey(state, kFilterDue, QString()); }

// The due test of every document through its dictionary, as the filter
// asked it before the store kept the documents' dates.
void BaselineDuePerDocument(benchmark::State &state)
{
    fixture();
    const ClFaktur &s = *ClFaktur::adr4c();
    qint64 due = 0;
    for (auto _ : state) {
        due = 0;
        for (qint64 i = 0; i < s.count(); ++i)
            due += !s.isDeleted(i) && s.isFakturDue(i) ? 1 : 0;
    }
    state.counters["rows"] = double(due);
}

void BaselineSubstringScan(benchmark::State &state) { bench::substringScan(state, fixture().texts, kWords); }

BENCHMARK(CalcDispAll)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispInvoices)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispDue)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispDueAfterAnEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispDueSearchWords)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispSearchWords)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispSearchWordsAfterAnEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeToSearchOneKey)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeToSearchOneKeyDue)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeTheFirstKey)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeTheFirstKeyDue)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineDuePerDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineSubstringScan)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return orv::bench::run<ClApp>(
        argc, argv, [](ClApp &app) { theApp = &app; }, [] { theFixture.reset(); });
}
