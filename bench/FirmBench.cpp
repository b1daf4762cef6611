// A large firm: 100,000 contacts, 100,000 articles and 200,000 documents of
// three lines, written through the program's own stores. Each run opens it
// in a fresh process the way the firm start loads its data files, and
// reports per data file the bytes on disk and in memory per record, the
// time to open the firm and its peak memory beside the first-touch cost of
// as much fresh memory (what even a decoder doing no work would pay), and
// the time to save the firm again.
//   firm_bench [runs]           writes the firm into a temporary folder and opens it `runs` times (3)
//   firm_bench --open <folder> [saves]  one open of a firm folder and its save (what each run starts),
//                               or as many saves after the one open (for profiling the save)
//   firm_bench --write <folder> [divisor [bookings]]  only writes the firm (its counts divided by divisor), for
//                               profiling and the benches that open a firm's folder; with `bookings`, its journal
//                               holds 1,000,000 bookings (divided too) over 50 accounts of the year 2026
//   firm_bench --decode <folder> [rounds]  the archive decoder alone: each data file's root dictionary, as
//                               the open left it, encoded and decoded `rounds` times (5); the best round's
//                               wall and CPU time per file, after a check that the decoded dictionary
//                               encodes to the very bytes it was decoded from
#include "bench/Articles.h"
#include "bench/Bookings.h"
#include "bench/Contacts.h"
#include "bench/Documents.h"
#include "bench/FirmFiles.h"
#include "bench/ProcessStatus.h"
#include "controller/DataFiles.h"
#include "core/archive/Archive.h"
#include "core/archive/KeyedArchive.h"
#include "core/Globals.h"
#include "core/recordfile/RecordFile.h"
#include "core/recordfile/StoreFile.h"
#include "framework/FirmStores.h"
#include "platform/HugePages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

using namespace orv;

namespace {

constexpr int kContacts = 100000;
constexpr int kArticles = 100000;
constexpr int kDocuments = 200000;
constexpr int kBookings = 1000000;

using bench::heapInUse;
using bench::pageFaults;

double mib(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

// A run without huge pages: set for the child, which switches them off for itself.
constexpr char kNoHugePages[] = "ORV_BENCH_NO_HUGE_PAGES";
bool hugePagesOff() { return qEnvironmentVariableIsSet(kNoHugePages); }

// Milliseconds to touch `bytes` of fresh anonymous memory once per page,
// asked for as huge pages the way the open asks for the heap's (they are
// given only where the open gets them too).
double firstTouchMs(qint64 bytes)
{
    const size_t n = size_t(std::max<qint64>(bytes, 4096));
    QElapsedTimer t;
    t.start();
    void *p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return -1;
    platform::adviseBlock(p, n, false);
    const long page = sysconf(_SC_PAGESIZE);
    for (size_t at = 0; at < n; at += size_t(page))
        static_cast<volatile char *>(p)[at] = 1;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    munmap(p, n);
    return ms;
}

int writeFirm(const QString &folder, int divisor = 1, bool bookings = false)
{
    bench::fillDocuments(kDocuments / divisor); // a new set of stores, the documents' set up
    firmState.vatTable = {0, 700, 1900, 240, 760, 1000, 2000};
    for (const DataFile &f : dataFiles())
        if (f.store() != ClFaktur::adr4c()) {
            f.store()->setUp();
            f.store()->markNew();
        }
    bench::fillContacts(kContacts / divisor);
    bench::fillArticles(kArticles / divisor);
    if (bookings)
        bench::fillBookings(kBookings / divisor, 50, 4, dayNumberOfDate(dateOfDayMonthYear(1, 1, 2026)));
    return bench::saveFirm(folder);
}

void printPerRecord(const char *phase, const bench::PhaseCost &cost, qint64 records)
{
    std::printf("  %s per record (%lld): %.3f page faults, %.0f B fresh memory touched at the peak, %.0f B heap kept\n",
                phase, records, cost.faultsPerRecord(records), cost.touchedPerRecord(records),
                cost.keptPerRecord(records));
}

// One open of the firm in this fresh process, then its save; the figures
// go to standard output.
int openFirm(const QString &folder, int saves = 1)
{
    bench::freshFirm();
    const qint64 rssBefore = bench::statusBytes("VmRSS:");
    const qint64 faultsBefore = pageFaults();
    bench::PhaseCost openCost;
    openCost.start();
    qint64 allRecords = 0;
    QElapsedTimer total;
    total.start();
    qint64 diskBytes = 0;
    const ReadMemoryCarry carry; // as the program's open
    for (const DataFile &f : dataFiles()) {
        RecordStore *store = f.store();
        const QString path = folder + f.fileName();
        const qint64 heapBefore = heapInUse();
        QElapsedTimer t;
        t.start();
        store->setFilepath(path);
        if (store->load() != 0) {
            std::fprintf(stderr, "%s did not load\n", qPrintable(path));
            return 1;
        }
        const double ms = double(t.nsecsElapsed()) / 1e6;
        const qint64 onDisk = QFileInfo(path).size();
        diskBytes += onDisk;
        const qint64 records = store->data().count();
        allRecords += records;
        if (records == 0)
            continue;
        std::printf("  %-13s %7lld records  %6.0f ms  on disk %5lld B/record  in memory %5lld B/record\n",
                    qPrintable(f.fileName()), records, ms, onDisk / records, (heapInUse() - heapBefore) / records);
    }
    const double openMs = double(total.nsecsElapsed()) / 1e6;
    openCost.stop();
    const qint64 faults = pageFaults() - faultsBefore;
    const qint64 peak = bench::statusBytes("VmHWM:");
    const qint64 grown = std::max<qint64>(peak - rssBefore, 0);
    std::printf("  open %.0f ms with %lld page faults (%.1f MB on disk); peak memory %.0f MiB, grown by %.0f MiB; first touch of as much "
                "fresh memory %.0f ms (%s)\n",
                openMs, faults, double(diskBytes) / 1e6, mib(peak), mib(grown), firstTouchMs(grown),
                hugePagesOff() ? "huge pages off" : "huge pages where given");
    printPerRecord("open", openCost, allRecords);
    QTemporaryDir saved;
    for (int i = 0; i < saves; ++i) {
        bench::PhaseCost saveCost;
        saveCost.start();
        QElapsedTimer save;
        save.start();
        if (bench::saveFirm(saved.path() + u'/') != 0) {
            std::fprintf(stderr, "save failed\n");
            return 1;
        }
        const double ms = double(save.nsecsElapsed()) / 1e6;
        saveCost.stop();
        std::printf("  save %.0f ms\n", ms);
        printPerRecord("save", saveCost, allRecords);
        std::fflush(stdout);
    }
    return 0;
}

double processCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// The decoder alone, on what the open reads: each data file's root
// dictionary encoded once, then decoded `rounds` times, each result let go
// outside the timed part.
int decodeFirm(const QString &folder, int rounds)
{
    bench::freshFirm();
    for (const DataFile &f : dataFiles()) {
        RecordStore *store = f.store();
        store->setFilepath(folder + f.fileName());
        if (store->load() != 0) {
            std::fprintf(stderr, "%s did not load\n", qPrintable(f.fileName()));
            return 1;
        }
        if (store->data().count() == 0)
            continue;
        const std::optional<QByteArray> bytes = archive(Value(store->baseDic()), true);
        if (!bytes)
            return 1;
        double bestMs = 0, bestCpuMs = 0;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer t;
            t.start();
            const double cpu = processCpuMs();
            std::optional<Value> decoded = decodeArchive(*bytes);
            const double cpuMs = processCpuMs() - cpu;
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (!decoded || archive(*decoded, true) != *bytes) {
                std::fprintf(stderr, "%s: the decoded dictionary does not encode to its bytes\n",
                             qPrintable(f.fileName()));
                return 1;
            }
            if (round == 0 || ms < bestMs)
                bestMs = ms, bestCpuMs = cpuMs;
        }
        std::printf("  %-13s %6.1f MB archive  decoded in %6.0f ms (CPU %6.0f ms), best of %d\n",
                    qPrintable(f.fileName()), double(bytes->size()) / 1e6, bestMs, bestCpuMs, rounds);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (hugePagesOff())
        prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
    platform::prepareHeap(); // measured as the program runs
    QCoreApplication app(argc, argv);
    initGlobals();
    const QStringList args = app.arguments();
    if ((args.size() == 3 || args.size() == 4) && args.at(1) == QStringLiteral("--open"))
        return openFirm(QDir(args.at(2)).absolutePath() + u'/', args.size() == 4 ? std::max(1, args.at(3).toInt()) : 1);
    if (args.size() >= 3 && args.at(1) == QStringLiteral("--decode"))
        return decodeFirm(QDir(args.at(2)).absolutePath() + u'/', args.size() > 3 ? std::max(1, args.at(3).toInt()) : 5);
    if (args.size() >= 3 && args.at(1) == QStringLiteral("--write")) {
        bench::freshFirm();
        QDir().mkpath(args.at(2));
        return writeFirm(QDir(args.at(2)).absolutePath() + u'/', args.size() > 3 ? std::max(1, args.at(3).toInt()) : 1,
                         args.size() > 4 && args.at(4) == QStringLiteral("bookings"));
    }

    const int runs = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 3;
    QTemporaryDir dir;
    const QString folder = dir.path() + u'/';
    bench::freshFirm();
    QElapsedTimer t;
    t.start();
    if (writeFirm(folder) != 0) {
        std::fprintf(stderr, "writing the firm failed\n");
        return 1;
    }
    std::printf("firm of %d contacts, %d articles, %d documents written in %.1f s\n", kContacts, kArticles, kDocuments,
                double(t.elapsed()) / 1000.0);
    std::fflush(stdout);
    replaceFirmStores();
    for (const bool off : {false, true}) {
        for (int run = 1; run <= runs; ++run) {
            std::printf("run %d%s\n", run, off ? ", huge pages off" : "");
            std::fflush(stdout);
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            if (off)
                env.insert(QString::fromLatin1(kNoHugePages), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            child.start(app.applicationFilePath(), {QStringLiteral("--open"), folder});
            if (!child.waitForFinished(-1) || child.exitCode() != 0)
                return 1;
        }
    }
    return 0;
}
