// The bookkeeping with 1,000,000 bookings of one year over 50 accounts:
// saving and loading "Buchungen", the balance run with the profit and VAT
// figures, sorting the journal by date, and the journal's rows: all of
// them, one account's with its running balance, and one key typed into the
// search (a word of the text, and a number); the profit and VAT figures
// alone and the profit statement from the figures to its PDF.
//
// Afterwards it starts the program in a fresh process on a firm whose
// journal holds the million bookings, through the program's own wiring as
// main() runs it, and reports the time from the process's start until the
// firm is loaded and the event loop idle, with the memory then
// (`bookkeeping_bench --start <folder>` is that child); as its baseline in
// the same run, the load of "Buchungen" alone in a fresh process, as the
// firm start reads it (`bookkeeping_bench --load <file>`;
// ORV_BUCHUNGEN_FILE=<file> keeps the file there, for profiling the load
// alone).
//
// With ORV_LEDGER_JOURNAL=<file> it afterwards writes the same bookings as a
// plain-text journal for the ledger and hledger programs, to compare their
// balance report on the same data (`ledger -f <file> bal`).
#include "app/Program.h"
#include "bench/BenchMain.h"
#include "bench/Bookings.h"
#include "bench/FirmFiles.h"
#include "bench/ProcessStatus.h"
#include "bench/ProgramStart.h"
#include "bookkeeping/BuchungListFilter.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/output/BookkeepingProviders.h"
#include "bookkeeping/output/ProfitStatements.h"
#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/StoreFile.h"
#include "core/ui/ClApp.h"
#include "framework/FirmStores.h"
#include "output/draw/RowPainter.h"
#include "output/draw/RowsPdf.h"
#include "output/engine/OutputState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

using namespace orv;

namespace {

constexpr int kBookings = 1000000;
constexpr int kAccounts = 50;
constexpr int kMoneyAccounts = 4;

DayNumber firstDay() { return dayNumberOfDate(dateOfDayMonthYear(1, 1, 2026)); }

// Empty stores of a firm whose period is the bookings' year.
void freshBookkeeping()
{
    prefs = Dict::make();
    secData = Dict::make();
    firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
    replaceFirmStores();
    ClBuchung::adr4c()->setUp();
    ClBuchung::adr4c()->markNew();
    setPrefLong(QStringLiteral("TimeStart"), firstDay());
    setPrefLong(QStringLiteral("TimeEnd"), firstDay() + 364);
}

struct Fixture {
    Fixture()
    {
        freshBookkeeping();
        bench::fillBookings(kBookings, kAccounts, kMoneyAccounts, firstDay());
        path = dir.filePath(QStringLiteral("Buchungen"));
    }
    int save()
    {
        ClBuchung &journal = *ClBuchung::adr4c();
        const auto blocks = journal.saveBlocks(false);
        return blocks ? saveStoreFile(path, *blocks, journal.baseDic(), false) : -1;
    }
    QTemporaryDir dir;
    QString path;
};

std::unique_ptr<Fixture> theFixture;

Fixture &fixture()
{
    if (!theFixture)
        theFixture = std::make_unique<Fixture>();
    return *theFixture;
}

// The same bookings as a ledger journal: the money account pays the
// expense (or receives the income), amounts in Euro.
void writeLedgerJournal(const QString &file)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(file));
    QTextStream s(&out);
    const ClBuchung &journal = *ClBuchung::adr4c();
    const ClKonto &konten = *ClKonto::adr4c();
    for (qint64 i = 0; i < journal.count(); ++i) {
        const BuchStruct &b = journal.buch(i);
        const KontoStruct &gegen = konten.konto(konten.findKontoIdx(b.gegenLinkNew()));
        const QString amount = QString::number(double(b.wert_brutto()) / 100.0, 'f', 2);
        const QString counter = (gegen.einnahme() ? QStringLiteral("Erloese:Konto") : QStringLiteral("Aufwand:Konto")) +
                                QString::number(b.gegenLinkNew());
        s << QDate(2026, 1, 1).addDays(b.date() - firstDay()).toString(QStringLiteral("yyyy/MM/dd")) << " Buchung "
          << b.buch_nr() << "\n";
        if (gegen.einnahme())
            s << "    Geld:Konto" << b.geldLinkNew() << "  " << amount << " EUR\n    " << counter << "\n\n";
        else
            s << "    " << counter << "  " << amount << " EUR\n    Geld:Konto" << b.geldLinkNew() << "\n\n";
    }
}

void BM_SaveBuchungen(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.save());
}
BENCHMARK(BM_SaveBuchungen)->Unit(benchmark::kMillisecond);

void BM_LoadBuchungen(benchmark::State &state)
{
    Fixture &f = fixture();
    if (f.save() != 0)
        state.SkipWithError("save failed");
    ClBuchung &journal = *ClBuchung::adr4c();
    for (auto _ : state) {
        journal.setUp();
        journal.setFilepath(f.path);
        benchmark::DoNotOptimize(journal.load());
    }
    if (journal.count() != kBookings)
        state.SkipWithError("load lost bookings");
}
BENCHMARK(BM_LoadBuchungen)->Unit(benchmark::kMillisecond);

void BM_BalancesAndProfit(benchmark::State &state)
{
    fixture();
    for (auto _ : state)
        recalcKonten(true);
    state.counters["Umsatz"] = double(ClProfit::adr4c()->results.slot[ProfitResults::kUmsatzBrutto]) / 100.0;
}
BENCHMARK(BM_BalancesAndProfit)->Unit(benchmark::kMillisecond);

// The profit and VAT figures alone (the balances stand).
void BM_ProfitFigures(benchmark::State &state)
{
    fixture();
    recalcKonten(true);
    for (auto _ : state)
        ClProfit::adr4c()->calcGewinnMwst();
    state.counters["Gewinn"] = double(ClProfit::adr4c()->results.gewinn()) / 100.0;
}
BENCHMARK(BM_ProfitFigures)->Unit(benchmark::kMillisecond);

// The profit statement as the user asks for it: the figures, the rows of
// the firm's default format and the PDF.
void BM_ProfitStatementPdf(benchmark::State &state)
{
    Fixture &f = fixture();
    installBookkeepingProviders();
    g.dataFolder = f.dir.path() + QLatin1Char('/');
    const QString format = statementFormatPath(kStatementEUe);
    QDir().mkpath(QFileInfo(format).absolutePath());
    QFile::remove(format);
    if (!QFile::copy(QStringLiteral(ORV_DEMO_FORMATS "/Gewinn/") + QFileInfo(format).fileName(), format))
        state.SkipWithError("no default format");
    qint64 bytes = 0;
    for (auto _ : state) {
        recalcKonten(true);
        OutputState o;
        if (!placeStatement(o, kStatementEUe)) {
            state.SkipWithError("statement not placed");
            break;
        }
        bytes = rowsPdfBytes(o.printData, drawGeometryOf(o), statementFormatName(kStatementEUe)).size();
    }
    state.counters["PDF-Bytes"] = double(bytes);
}
BENCHMARK(BM_ProfitStatementPdf)->Unit(benchmark::kMillisecond);

void BM_SortByDate(benchmark::State &state)
{
    fixture();
    ClBuchung &journal = *ClBuchung::adr4c();
    for (auto _ : state) {
        state.PauseTiming();
        journal.sortBuchungen(BuchTable::Buchungen, kBuchSortBrutto);
        state.ResumeTiming();
        journal.sortBuchungen(BuchTable::Buchungen, kBuchSortDatum);
    }
}
BENCHMARK(BM_SortByDate)->Unit(benchmark::kMillisecond);

// The journal's rows of the period: all million bookings pass.
void BM_JournalRowsAll(benchmark::State &state)
{
    fixture();
    BuchungListFilter filter(BuchTable::Buchungen);
    filter.tag = kBuchFilterPeriod;
    filter.calcDisp(); // the first pass writes "StructIdx" into every booking
    qint64 rows = 0;
    for (auto _ : state)
        rows = filter.calcDisp();
    state.counters["Zeilen"] = double(rows);
}
BENCHMARK(BM_JournalRowsAll)->Unit(benchmark::kMillisecond);

// One money account's rows with the running balance the journal follows:
// the balance run and the rows, as a change of the filter does.
void BM_JournalRowsOfAccountWithBalance(benchmark::State &state)
{
    fixture();
    ClBuchung &journal = *ClBuchung::adr4c();
    ClKonto &konten = *ClKonto::adr4c();
    journal.sortBuchungen(BuchTable::Buchungen, kBuchSortDatum);
    BuchungListFilter filter(BuchTable::Buchungen);
    filter.tag = kBuchFilterFirstKonto + 2;
    konten.saldoKontoLink = 2;
    filter.calcDisp();
    const DayNumber end = DayNumber(prefLong(QStringLiteral("TimeEnd"), kOpenEndDay));
    qint64 rows = 0;
    for (auto _ : state) {
        konten.calcKontoSalden(end);
        rows = filter.calcDisp();
    }
    konten.saldoKontoLink = 0;
    if (!journal.balanceValid)
        state.SkipWithError("no running balance");
    state.counters["Zeilen"] = double(rows);
}
BENCHMARK(BM_JournalRowsOfAccountWithBalance)->Unit(benchmark::kMillisecond);

// One key typed on a search: the pass for the longer text after the
// shorter one's.
void typedKey(benchmark::State &state, const QString &before, const QString &after)
{
    fixture();
    BuchungListFilter filter(BuchTable::Buchungen);
    filter.tag = kBuchFilterPeriod;
    filter.calcDisp();
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        filter.setSearch(before);
        filter.calcDisp();
        state.ResumeTiming();
        filter.setSearch(after);
        rows = filter.calcDisp();
    }
    state.counters["Zeilen"] = double(rows);
}
void BM_JournalTypedKeyText(benchmark::State &state)
{
    typedKey(state, QStringLiteral("buchun"), QStringLiteral("buchung"));
}
BENCHMARK(BM_JournalTypedKeyText)->Unit(benchmark::kMillisecond);
void BM_JournalTypedKeyNumber(benchmark::State &state)
{
    typedKey(state, QStringLiteral("9"), QStringLiteral("97"));
}
BENCHMARK(BM_JournalTypedKeyNumber)->Unit(benchmark::kMillisecond);

using bench::cpuMs;

// The child: one load of the file into fresh stores, as at a firm start.
int loadOnce(const QString &path)
{
    initGlobals();
    freshBookkeeping();
    const double rssBefore = bench::statusMiB("VmRSS:");
    ClBuchung &journal = *ClBuchung::adr4c();
    journal.setFilepath(path);
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuMs();
    if (journal.load() != 0 || journal.count() != kBookings) {
        std::fprintf(stderr, "%s did not load\n", qPrintable(path));
        return 1;
    }
    const double cpu = cpuMs() - cpu0;
    std::printf("Baseline: the load of \"Buchungen\" alone in a fresh process: %.0f ms (processor %.0f ms), peak memory %.0f MiB "
                "(%.0f MiB before the load)\n",
                double(wall.nsecsElapsed()) / 1e6, cpu, bench::statusMiB("VmHWM:"), rssBefore);
    return 0;
}

// The child: the program started on the firm folder, through its own
// wiring, until the firm is loaded and the event loop idle.
int startOnce(int argc, char **argv, const QString &folder)
{
    const auto home = bench::privateHomeFor(folder);
    orv::platform::prepareHeap();
    ClApp app(argc, argv);
    theApp = &app;
    std::optional<Program> program;
    program.emplace(app);
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    if (!program->controller() || !ClOrVi::firmLoaded() || ClBuchung::adr4c()->count() != kBookings) {
        std::fprintf(stderr, "the firm did not start with its bookings\n");
        std::_Exit(1);
    }
    bench::reportSinceStart("Firm start with 1,000,000 bookings");
    // No save, no teardown: the firm's files stay as they were written.
    std::_Exit(0);
}

void runChild(const QString &program, const QStringList &arguments)
{
    std::fflush(stdout);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(program, arguments);
    child.waitForFinished(-1);
}

// The firm start in a fresh process on a new firm with the fixture's
// bookings and accounts, after its baseline: the load of "Buchungen" alone.
void startInChild(const QString &program)
{
    theFixture.reset();
    freshBookkeeping();
    for (const DataFile &f : dataFiles())
        if (f.store() != ClBuchung::adr4c()) {
            f.store()->setUp();
            f.store()->markNew();
        }
    bench::fillBookings(kBookings, kAccounts, kMoneyAccounts, firstDay());
    QTemporaryDir firm;
    if (bench::saveFirm(firm.path() + u'/') != 0)
        qFatal("cannot write the firm into %s", qPrintable(firm.path()));
    runChild(program, {QStringLiteral("--start"), firm.path()});
    replaceFirmStores();
}

void loadInChild(const QString &program)
{
    // The journal as the fixture makes it: the passes above wrote their
    // working keys into the bookings.
    theFixture.reset();
    Fixture &f = fixture();
    const QString kept = qEnvironmentVariable("ORV_BUCHUNGEN_FILE");
    if (!kept.isEmpty())
        f.path = kept;
    if (f.save() != 0)
        qFatal("cannot write %s", qPrintable(f.path));
    runChild(program, {QStringLiteral("--load"), f.path});
    theFixture.reset();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--load") == 0) {
        orv::platform::prepareHeap(); // the load as a firm start does it
        QCoreApplication app(argc, argv);
        return loadOnce(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && qstrcmp(argv[1], "--start") == 0)
        return startOnce(argc, argv, QString::fromLocal8Bit(argv[2]));
    return orv::bench::run<QGuiApplication>(argc, argv, {}, [] {
        const QString journalFile = qEnvironmentVariable("ORV_LEDGER_JOURNAL");
        if (!journalFile.isEmpty()) {
            fixture();
            writeLedgerJournal(journalFile);
        }
        loadInChild(QCoreApplication::applicationFilePath());
        startInChild(QCoreApplication::applicationFilePath());
    });
}
