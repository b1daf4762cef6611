// The contact store and list window over 100,000 contacts: load and save of
// "Personen", the recalculation with a two-word search, with a group
// filter (kept, in turn, after a change, an addition or a move) and unfiltered, a typed key, the sorts by name and by
// number, and beside them a plain baseline: a case-insensitive substring scan over the same contacts' texts.
#include "bench/BaselineScan.h"
#include "bench/BenchMain.h"
#include "bench/ListPasses.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonSearch.h"
#include "contacts/ui/ClPersonList.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/recordfile/StoreDesc.h"
#include "core/recordfile/StoreFile.h"
#include "core/ui/ClApp.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace orv;

namespace {

constexpr int kContacts = 100000;

const QStringList kLast = {QStringLiteral("Müller"),   QStringLiteral("Schmidt"), QStringLiteral("Schneider"),
                           QStringLiteral("Fischer"),  QStringLiteral("Weber"),   QStringLiteral("Meier"),
                           QStringLiteral("Wagner"),   QStringLiteral("Becker"),  QStringLiteral("Schulz"),
                           QStringLiteral("Hoffmann"), QStringLiteral("Koch"),    QStringLiteral("Richter")};
const QStringList kFirst = {QStringLiteral("Anna"),  QStringLiteral("Hans"),   QStringLiteral("Eva"),
                            QStringLiteral("Peter"), QStringLiteral("Julia"),  QStringLiteral("Jürgen"),
                            QStringLiteral("Lena"),  QStringLiteral("Thomas"), QStringLiteral("Sabine")};
const QStringList kTowns = {QStringLiteral("Berlin"),  QStringLiteral("München"),  QStringLiteral("Köln"),
                            QStringLiteral("Hamburg"), QStringLiteral("Leipzig"),  QStringLiteral("Freiburg"),
                            QStringLiteral("Bremen"),  QStringLiteral("Nürnberg"), QStringLiteral("Dresden")};
const QStringList kStreets = {QStringLiteral("Hauptstraße"), QStringLiteral("Bahnhofstraße"),
                              QStringLiteral("Lindenweg"), QStringLiteral("Am Markt"), QStringLiteral("Gartenstraße")};

Dict entry(qint64 link, int i, bool firm)
{
    const Dict e = Dict::make();
    setDicLong(e, QStringLiteral("Link"), link);
    if (firm) {
        setDicStr(e, QStringLiteral("Titel"), QStringLiteral("Firma"));
        setDicStr(e, QStringLiteral("Name1"), QStringLiteral("%1 & Partner GmbH").arg(kLast.at(i % 12)));
        setDicBool(e, QStringLiteral("IsFirma"), true);
    } else {
        setDicStr(e, QStringLiteral("Titel"), i % 2 ? QStringLiteral("Herr") : QStringLiteral("Frau"));
        setDicStr(e, QStringLiteral("Name1"), kLast.at(i % 12) + u'<' + kFirst.at((i / 12) % 9));
    }
    setDicStr(e, QStringLiteral("Strasse"), QStringLiteral("%1 %2").arg(kStreets.at((i / 7) % 5)).arg(i % 97 + 1));
    setDicStr(e, QStringLiteral("PLZ"), QStringLiteral("%1").arg(10000 + (i * 7919) % 89999, 5, 10, QChar(u'0')));
    setDicStr(e, QStringLiteral("Ort"), kTowns.at((i / 3) % 9));
    setDicStr(e, QStringLiteral("Land"), QStringLiteral("Deutschland"));
    setDicStr(e, QStringLiteral("Telefon"), QStringLiteral("0%1 %2").arg(30 + i % 900).arg(100000 + i));
    setDicStr(e, QStringLiteral("E-Mail"), QStringLiteral("kontakt%1@example.de").arg(i));
    return e;
}

struct Fixture {
    Fixture()
    {
        prefs = Dict::make();
        secData = Dict::make();
        iniPersonStore();
        ClPerson &store = *ClPerson::adr4c();
        for (qint64 l = 1; l <= 5; ++l) {
            const Dict gr = Dict::make();
            setDicLong(gr, QStringLiteral("Link"), l);
            setDicStr(gr, QStringLiteral("Name"), QStringLiteral("Gruppe %1").arg(l));
            store.groupArray().append(Value(gr));
        }
        for (int i = 0; i < kContacts; ++i) {
            const Dict p = Dict::make();
            setDicLong(p, QStringLiteral("Link"), i + 1);
            setDicStr(p, QStringLiteral("Nr"), QString::number(10000 + (i * 37) % kContacts));
            const Array entries = dicArray(p, QStringLiteral("PersAdrArray"));
            entries.append(Value(entry(0, i, i % 4 == 0)));
            entries.append(Value(i % 3 == 0 ? entry(1, i + 5, false) : Dict::make()));
            const IndexSet groups = IndexSet::make();
            groups.add(quint64(1 + i % 5));
            setDicObject(p, QStringLiteral("GroupIdxSet"), Value(groups));
            setDicLong(p, QStringLiteral("RechStatus"), -2);
            if (i % 10 == 0)
                setDicStr(p, QStringLiteral("Bemerk1"), QStringLiteral("Stammkunde seit %1").arg(1990 + i % 30));
            store.data().append(Value(p));
        }
        // The baseline's texts: the searched texts of a contact, one string each.
        for (const Value &v : store.data().items()) {
            QString all;
            anyPersonSearchText(v.toDict(), [&all](const QString &t) {
                all += t + u'\n';
                return false;
            });
            texts << all;
        }
        list = std::make_unique<ClPersonList>(&store);
        list->show();
    }
    std::unique_ptr<ClPersonList> list;
    QStringList texts;
    QTemporaryDir dir;
};

std::unique_ptr<Fixture> theFixture;

Fixture &fixture()
{
    if (!theFixture)
        theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

const QString kTwoWords = QStringLiteral("meier 803");

// The search texts are read at the first search and kept while no record changes.
void CalcDispTwoWordSearch(benchmark::State &state)
{
    Fixture &f = fixture();
    f.list->aktFilter = ClPersonList::AllActive;
    f.list->searchstring = kTwoWords;
    f.list->calcDisp(1);
    for (auto _ : state)
        f.list->calcDisp(1);
    state.counters["rows"] = double(f.list->disp().count());
    f.list->searchstring.clear();
}

// Two searches in turn, neither a narrowing of the other: every pass looks
// at all contacts.
void CalcDispTwoWordSearchInTurn(benchmark::State &state)
{
    Fixture &f = fixture();
    f.list->aktFilter = ClPersonList::AllActive;
    const QString other = QStringLiteral("müller 803");
    bool first = true;
    for (auto _ : state) {
        f.list->searchstring = first ? kTwoWords : other;
        f.list->calcDisp(1);
        first = !first;
    }
    state.counters["rows"] = double(f.list->disp().count());
    f.list->searchstring.clear();
}

// The first search after a change of one contact: only that one's texts are
// read again.
void CalcDispTwoWordSearchAfterAChange(benchmark::State &state)
{
    Fixture &f = fixture();
    f.list->aktFilter = ClPersonList::AllActive;
    f.list->searchstring = kTwoWords;
    const Dict first = ClPerson::adr4c()->data().at(0).toDict();
    qint64 sales = 0; // a new value each time: the same one would change nothing
    for (auto _ : state) {
        setDicLong(first, QStringLiteral("Umsatz"), ++sales);
        f.list->calcDisp(1);
    }
    state.counters["rows"] = double(f.list->disp().count());
    f.list->searchstring.clear();
}

// A new contact behind the others and the search again: only the new one is
// read.
void CalcDispTwoWordSearchAfterAnAddition(benchmark::State &state)
{
    Fixture &f = fixture();
    f.list->aktFilter = ClPersonList::AllActive;
    f.list->searchstring = kTwoWords;
    f.list->calcDisp(1);
    bench::passAfterAnAddition(
        state, ClPerson::adr4c()->data(),
        [] {
            const Dict p = Dict::make();
            dicArray(p, QStringLiteral("PersAdrArray")).append(Value(entry(0, 5, false)));
            return p;
        },
        [&f] { f.list->calcDisp(1); });
    state.counters["rows"] = double(f.list->disp().count());
    f.list->searchstring.clear();
}

// The first search of a list window made after the firm was opened: the
// search texts of all contacts are read.
void FirstSearchAfterOpen(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.list = std::make_unique<ClPersonList>(ClPerson::adr4c());
        f.list->show();
        f.list->aktFilter = ClPersonList::AllActive;
        f.list->searchstring = kTwoWords;
        state.ResumeTiming();
        f.list->calcDisp(1);
    }
    state.counters["rows"] = double(f.list->disp().count());
    f.list->searchstring.clear();
}

// The first search after the contacts were sorted: every contact moved.
void FirstSearchAfterSort(benchmark::State &state)
{
    Fixture &f = fixture();
    f.list->aktFilter = ClPersonList::AllActive;
    f.list->searchstring = kTwoWords;
    f.list->calcDisp(1);
    bool ascending = true;
    for (auto _ : state) {
        state.PauseTiming();
        ClPerson::adr4c()->sortData(QStringLiteral("Name1"), ascending);
        ascending = !ascending;
        state.ResumeTiming();
        f.list->calcDisp(1);
    }
    state.counters["rows"] = double(f.list->disp().count());
    f.list->searchstring.clear();
}

void BaselineSubstringScan(benchmark::State &state) { bench::substringScan(state, fixture().texts, kTwoWords); }

// While one lives, the list shows the first group, passed once; at its end
// the rows are counted and all contacts shown again.
class FirstGroupShown {
public:
    explicit FirstGroupShown(benchmark::State &state) : state_(state)
    {
        fixture().list->aktFilter = ClPersonList::FirstGroup + 1;
        pass();
    }
    ~FirstGroupShown()
    {
        state_.counters["rows"] = double(fixture().list->disp().count());
        fixture().list->aktFilter = ClPersonList::AllActive;
    }
    FirstGroupShown(const FirstGroupShown &) = delete;
    FirstGroupShown &operator=(const FirstGroupShown &) = delete;
    static void pass() { fixture().list->calcDisp(1); }

private:
    benchmark::State &state_;
};

// The members of the group are found at the first pass and kept while no record changes.
void CalcDispGroupFilter(benchmark::State &state)
{
    const FirstGroupShown shown(state);
    for (auto _ : state)
        FirstGroupShown::pass();
}

// Two groups in turn: the second group is read from the groups kept per
// contact, without a pass over the contacts' values.
void CalcDispGroupFilterInTurn(benchmark::State &state)
{
    const FirstGroupShown shown(state);
    Fixture &f = fixture();
    bool first = false;
    for (auto _ : state) {
        f.list->aktFilter = ClPersonList::FirstGroup + (first ? 1 : 2);
        FirstGroupShown::pass();
        first = !first;
    }
}

// The group pass after a change of one contact: only that one is read again.
void CalcDispGroupFilterAfterAChange(benchmark::State &state)
{
    const FirstGroupShown shown(state);
    const Dict first = ClPerson::adr4c()->data().at(0).toDict();
    qint64 sales = 0;
    for (auto _ : state) {
        setDicLong(first, QStringLiteral("Umsatz"), ++sales);
        FirstGroupShown::pass();
    }
}

// Two contacts trade places (as in a sort) and the group pass again: every
// contact is read anew.
void CalcDispGroupFilterAfterAMove(benchmark::State &state)
{
    const FirstGroupShown shown(state);
    const Array data = ClPerson::adr4c()->data();
    for (auto _ : state) {
        const Value first = data.at(0);
        data.replace(0, data.at(1));
        data.replace(1, first);
        FirstGroupShown::pass();
    }
}

// A new member behind the others and the group pass again.
void CalcDispGroupFilterAfterAnAddition(benchmark::State &state)
{
    const FirstGroupShown shown(state);
    bench::passAfterAnAddition(
        state, ClPerson::adr4c()->data(),
        [] {
            const Dict p = Dict::make();
            dicArray(p, QStringLiteral("PersAdrArray")).append(Value(entry(0, 5, false)));
            const IndexSet groups = IndexSet::make();
            groups.add(2);
            setDicObject(p, QStringLiteral("GroupIdxSet"), Value(groups));
            return p;
        },
        &FirstGroupShown::pass);
}

void CalcDispAll(benchmark::State &state)
{
    Fixture &f = fixture();
    f.list->aktFilter = ClPersonList::AllActive;
    for (auto _ : state)
        f.list->calcDisp(0);
    state.counters["rows"] = double(f.list->disp().count());
}

void TypeToSearchOneKey(benchmark::State &state)
{
    Fixture &f = fixture();
    f.list->searchField->setText(QStringLiteral("meie"));
    f.list->characterKey(QChar(u'r'));
    f.list->characterKey(QChar(8));
    for (auto _ : state) {
        f.list->characterKey(QChar(u'r'));
        f.list->characterKey(QChar(8));
    }
    state.SetItemsProcessed(state.iterations() * 2);
    f.list->searchField->clear();
}

void SortByName(benchmark::State &state)
{
    bool ascending = true;
    for (auto _ : state) {
        ClPerson::adr4c()->sortData(QStringLiteral("Name1"), ascending);
        ascending = !ascending;
    }
}

void SortByNumber(benchmark::State &state)
{
    bool ascending = true;
    for (auto _ : state) {
        ClPerson::adr4c()->sortData(QStringLiteral("Nr"), ascending);
        ascending = !ascending;
    }
}

void SavePersonen(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("Personen"));
    for (auto _ : state) {
        ClPerson::adr4c()->clean(false);
        saveStoreFile(path, {{&storeTable()[kSlotPersonen], 0}, {&storeTable()[kSlotPersonen2], 0}},
                      ClPerson::adr4c()->baseDic(), false);
    }
}

void LoadPersonen(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString path = f.dir.filePath(QStringLiteral("Personen"));
    ClPerson &store = *ClPerson::adr4c();
    for (auto _ : state) {
        iniPersonStore();
        store.setFilepath(path);
        if (store.load() != 0)
            state.SkipWithError("load failed");
    }
    state.counters["contacts"] = double(store.data().count());
    f.list->reload();
}

BENCHMARK(CalcDispTwoWordSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispTwoWordSearchInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispTwoWordSearchAfterAChange)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispTwoWordSearchAfterAnAddition)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstSearchAfterOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FirstSearchAfterSort)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BaselineSubstringScan)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispGroupFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispGroupFilterInTurn)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispGroupFilterAfterAChange)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispGroupFilterAfterAnAddition)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispGroupFilterAfterAMove)->Unit(benchmark::kMillisecond);
BENCHMARK(CalcDispAll)->Unit(benchmark::kMillisecond);
BENCHMARK(TypeToSearchOneKey)->Unit(benchmark::kMillisecond);
BENCHMARK(SortByName)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(SortByNumber)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(SavePersonen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LoadPersonen)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return orv::bench::run<ClApp>(
        argc, argv, [](ClApp &app) { theApp = &app; }, [] { theFixture.reset(); });
}
