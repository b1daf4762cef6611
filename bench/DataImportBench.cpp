// The imports that came from outside files and once grew with the square
// of their lines, each of 10,000, 30,000 and 100,000 lines into a firm
// that holds as many records already: bookings (new numbers; kept
// numbers), the cards of an address-book folder, and a distributor's sales
// report (one line per sale of 1,000 titles, all known articles). Beside
// the time, the page faults and bytes of fresh memory per line.
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "bench/BenchMain.h"
#include "bench/Bookings.h"
#include "bench/Contacts.h"
#include "bench/PhaseCounters.h"
#include "bookkeeping/BuchungImport.h"
#include "contacts/AddressBookExchange.h"
#include "contacts/AddressBookFolder.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonStore.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/ListLink.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturArticleStore.h"
#include "documents/import/OrderImport.h"
#include "documents/import/OrderImportHooks.h"
#include "documents/import/OrderImportState.h"
#include "framework/FirmStores.h"
#include "output/documents/DocumentRows.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

DayNumber firstDay() { return dayNumberOfDate(dateOfDayMonthYear(1, 1, 2026)); }

// Puts the global state back to a firm without records, so that each iteration starts alike.
// Preferences a benchmark needs must be set after this call, because prefs is replaced by a new
// Dict here.
void emptyFirm()
{
    prefs = Dict::make();
    secData = Dict::make();
    firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
    firmState.euroIsMain = 1;
    // The stores are replaced before the setUp calls, which then work on the new ones that adr4c()
    // hands out.
    replaceFirmStores();
    ClBuchung::adr4c()->setUp();
    ClBuchung::adr4c()->markNew();
    ClPerson::adr4c()->setUp();
    ClFaktur::adr4c()->setUp();
    iniArtikelStore();
    setPrefLong(QStringLiteral("TimeStart"), firstDay());
    // 2026 has 365 days, so adding 364 to 1 January makes the period end on 31 December; the dates
    // in the imported lines all fall inside it.
    setPrefLong(QStringLiteral("TimeEnd"), firstDay() + 364);
}

// ---------------------------------------------------------------- bookings

QString bookingLines(qint64 n, bool numbered)
{
    QString text;
    for (qint64 i = 0; i < n; ++i)
        text += QStringLiteral("%1.%2.2026;Import %3;%4,50;19;%5;%6;%7\r\n")
                    .arg(1 + i % 28)
                    .arg(1 + i % 12)
                    .arg(i)
                    .arg(10 + i % 900)
                    .arg(1000 + 3 + i % 40)
                    .arg(1000 + i % 3)
                    .arg(numbered ? QString::number(500000 + i) : QString());
    return text;
}

// The second argument selects the kind of run: 0 leaves the number field empty and passes true to
// importBuchungen, 1 writes numbers from 500000 on and passes false. The text is built once, ahead
// of the timed loop.
void ImportBookings(benchmark::State &state)
{
    const qint64 n = state.range(0);
    const bool numbered = state.range(1) != 0;
    // Has to be the separator that bookingLines writes.
    g.fieldSeparator = QStringLiteral(";");
    const QString text = bookingLines(n, numbered);
    bench::PhaseCost cost;
    for (auto _ : state) {
        state.PauseTiming();
        emptyFirm();
        // The imported lines use 1000 to 1002 in one field and 1003 to 1042 in the other, together
        // 43 different numbers, of which the first 3 form their own group.
        bench::fillBookings(int(n), 43, 3, firstDay());
        // The phase counters start after the firm is filled and while the timer is still paused,
        // so neither the filling nor the start of the counters is timed.
        cost.start();
        state.ResumeTiming();
        const qsizetype made = importBuchungen(text, !numbered);
        cost.stop();
        if (made != n)
            state.SkipWithError("not every line was booked");
    }
    state.SetItemsProcessed(state.iterations() * n);
    bench::reportPhaseCost(state, cost, state.iterations() * n);
}

// ---------------------------------------------------------------- address book

void writeCards(const QString &folder, qint64 n)
{
    for (qint64 i = 0; i < n; ++i) {
        QFile f(QStringLiteral("%1/k%2.vcf").arg(folder).arg(i));
        // A failed open ends the writing silently; the benchmarks notice it afterwards, because
        // their card count no longer matches n.
        if (!f.open(QIODevice::WriteOnly))
            return;
        // i goes into the UID, name, mail address and telephone number, which keeps every card
        // distinct. Card 100 is Jürgen Müller 100 at Hauptstraße 4, since 100 % 97 + 1 is 4.
        f.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:karte-%1\r\nFN:Jürgen Müller %1\r\n"
                               "N:Müller %1;Jürgen;;;\r\nORG:Müller Holzbau\r\nEMAIL;TYPE=work:m%1@example.de\r\n"
                               "TEL;TYPE=work:0221 %1\r\nADR;TYPE=work:;;Hauptstraße %2;Köln;;50667;Deutschland\r\n"
                               "END:VCARD\r\n")
                    .arg(i)
                    .arg(i % 97 + 1)
                    .toUtf8());
    }
}

void ImportAddressBook(benchmark::State &state)
{
    const qint64 n = state.range(0);
    QTemporaryDir dir;
    // The cards are written once and only read afterwards, whereas the store is emptied and
    // refilled in each iteration, because the import adds to it.
    writeCards(dir.path(), n);
    bench::PhaseCost cost;
    for (auto _ : state) {
        state.PauseTiming();
        emptyFirm();
        bench::fillContacts(int(n));
        cost.start();
        state.ResumeTiming();
        {
            // The folder is read as the import reads it, its files' texts included.
            AddressBookFolder folder(dir.path());
            folder.load(nullptr);
            AddressBookExchange exchange(*ClPerson::adr4c(), folder);
            // The store held n contacts before the import, so 2 * n means that each card became a
            // contact of its own and none was merged into an existing one or left out.
            if (exchange.importAll() != 0 || ClPerson::adr4c()->data().count() != 2 * n)
                state.SkipWithError("not every card was imported");
        }
        cost.stop();
    }
    state.SetItemsProcessed(state.iterations() * n);
    bench::reportPhaseCost(state, cost, state.iterations() * n);
}

// Reading the folder, the part of the import before the cards are taken in.
void LoadAddressBook(benchmark::State &state)
{
    const qint64 n = state.range(0);
    QTemporaryDir dir;
    writeCards(dir.path(), n);
    bench::PhaseCost cost;
    for (auto _ : state) {
        cost.start();
        AddressBookFolder folder(dir.path());
        folder.load(nullptr);
        // Stopped before the folder object is destroyed at the end of the iteration, so its
        // release is not in the phase cost. In ImportAddressBook the inner block ends first and
        // the release is counted.
        cost.stop();
        if (folder.people().size() != n)
            state.SkipWithError("not every card was read");
    }
    state.SetItemsProcessed(state.iterations() * n);
    bench::reportPhaseCost(state, cost, state.iterations() * n);
}

// ---------------------------------------------------------------- sales report

void ImportSalesReport(benchmark::State &state)
{
    const qint64 n = state.range(0);
    QString text = QStringLiteral("Datum der Transaktion\tEAN\tArtikelnummer\tTitel\tPreis\tWaehrung\tMenge\n");
    for (qint64 i = 0; i < n; ++i)
        text += QStringLiteral("02.03.2026\t4%1\tT-%2\tTitel %2\t%3,00\tEUR\t%4\n")
                    .arg(100000000000 + i % 1000)
                    .arg(i % 1000)
                    .arg(5 + i % 3)
                    .arg(1 + i % 4);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bericht.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(text.toUtf8());
    // Closing flushes QFile's buffer, so the import, which opens the file by its path, finds all
    // lines.
    f.close();
    bench::PhaseCost cost;
    for (auto _ : state) {
        state.PauseTiming();
        emptyFirm();
        // Set again in each iteration, after emptyFirm has replaced the stores.
        ClFaktur::adr4c()->articles = articleStoreServices();
        orderImportHooks().calcTotals = [](qint64 fPos) { calcFakturTotals(fPos); };
        setPrefLong(QStringLiteral("OrderImportFormat"), 2);
        setPrefObject(QStringLiteral("SalesReportKdNr"), Value(QStringLiteral("70001")));
        const Dict distributor = newPersDic(Dict());
        // Must equal the SalesReportKdNr preference set above.
        setDicStr(distributor, QStringLiteral("Nr"), QStringLiteral("70001"));
        const ListLinkBatch links;       // the articles' Links without a pass per article
        for (qint64 a = 0; a < n; ++a) { // as many articles as lines, 1,000 of them sold
            const Dict article = newArtikelDic(Dict(), true, true);
            setDicStr(article, artkey::kNr, QStringLiteral("A-%1").arg(a));
            setDicLong(article, artkey::kMwstIdx, 2);
            setDicBool(article, artkey::kEuro, true);
            setVkPreis(article, 0, 1190);
            // The first 1,000 articles get the EANs of the report as order number: a = 234 gives
            // 4100000000234. The report's own T- numbers match no article number, as those begin
            // with A-, so the EAN is the link between line and article.
            setLiefString(article, 0, artkey::kBestellNr,
                          a < 1000 ? QStringLiteral("4%1").arg(100000000000 + a) : QStringLiteral("X-%1").arg(a));
        }
        OrderImportState run;
        cost.start();
        state.ResumeTiming();
        importOrderFile(run, path, kImportOrderFile);
        finishOrderImport(run);
        cost.stop();
        // All lines belong in a single document; a second document or any reported problem makes
        // the run fail.
        if (run.documentsMade != 1 || !run.problems.isEmpty())
            state.SkipWithError("the report made no clean document");
    }
    state.SetItemsProcessed(state.iterations() * n);
    bench::reportPhaseCost(state, cost, state.iterations() * n);
}

// Each pair is the number of lines and the switch for numbered lines. One iteration is fixed, so
// the costly filling of the firm runs once per size.
BENCHMARK(ImportBookings)
    ->Args({10000, 0})
    ->Args({30000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(LoadAddressBook)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportAddressBook)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ImportSalesReport)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) { return orv::bench::run<QCoreApplication>(argc, argv); }
