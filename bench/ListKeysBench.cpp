// From a key typed into a list window's search field to the window painted
// again, in the real list windows (offscreen) over a large firm: 100,000
// contacts, 100,000 articles, 200,000 documents (unfiltered and under the
// due filter, on which the list opens when something is due, then
// unfiltered) and 1,000,000 bookings. The firm is made, saved and opened
// again from its data files, as a user finds it after the program's start:
// what the open leaves for later (arrays decoded when first read) is paid
// by the lists as in the program. Each window gets a long word and short
// ones (two letters, a number) typed key by key and taken back with
// Backspace, several times; every key is timed from the press until the
// event loop has repainted the window as the program does (once, what
// changed; the paints of the rows are counted to show it), and again after
// a forced repaint of the whole window on top (the figure of earlier runs);
// the time to the rows recalculated, before any paint, is reported apart.
// Reported: the first key of the first search (the search texts are read
// then), and the median, 95th percentile and slowest of every later key,
// per word and over all of them, in wall-clock time and in the CPU time of
// the process (which a loaded machine does not stretch).
//   list_keys_bench [--memory | --firm <folder>] [rounds [list [keys|ahead|ticks|open]]]
//   (5, every list; --memory: the firm made in memory is searched as it
//   is, without the save and the open; --firm: a firm folder that
//   `firm_bench --write <folder>` wrote is opened instead of making one,
//   with the preferences the firm start gives a firm without its own, and
//   its lists are searched, the journal too (a million bookings after
//   `firm_bench --write <folder> 1 bookings`);
//   list = contacts, articles, documents, due (the documents under the due
//   filter alone) or bookings, or "all"; keys: every
//   key's time besides (also "ahead,keys"); ahead: the shown window gets the program's timer
//   ticks, which read the search texts ahead a part per tick, before the
//   first key, as a list opened a moment before the user types does;
//   ticks: the big lists' windows are made hidden before the firm's first
//   tick, as the program's start makes them, and get the program's ticks
//   until their texts are read, as in the seconds after a firm opened;
//   each is then opened and typed into at once; open: the window opened
//   gets the turns of the event loop until the parts its opening reads
//   are through, as before a person's first key, and the time from the
//   show to the first paint of its rows and to the texts read is printed;
//   without it the first key comes right after the first turn). The
//   windows stay open (hidden) after their searches, as in the program,
//   and the process's memory is printed after them.
#include "bench/Articles.h"
#include "bench/Bookings.h"
#include "bench/Contacts.h"
#include "bench/Documents.h"
#include "bench/FirmFiles.h"
#include "bench/ProcessStatus.h"
#include "articles/ui/ClArtikelWindow.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/DataFiles.h"
#include "controller/TimerRules.h"
#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/ClApp.h"
#include "framework/FirmStores.h"
#include "documents/FakturListFilter.h"
#include "documents/ui/ClFakturList.h"
#include "platform/HugePages.h"

#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace orv;

namespace {

constexpr int kContacts = 100000;
constexpr int kArticles = 100000;
constexpr int kDocuments = 200000;
constexpr int kBookings = 1000000;

void buildFirm()
{
    bench::fillDocuments(kDocuments); // a new set of stores, the documents' set up
    for (const DataFile &f : dataFiles())
        if (f.store() != ClFaktur::adr4c()) {
            f.store()->setUp();
            f.store()->markNew(); // to be saved, as a new firm's
        }
    bench::makeSomeDue();
    bench::fillContacts(kContacts);
    bench::fillArticles(kArticles);
    const DayNumber day0 = dayNumberOfDate(dateOfDayMonthYear(1, 1, 2026));
    setPrefLong(QStringLiteral("TimeStart"), day0);
    setPrefLong(QStringLiteral("TimeEnd"), day0 + 364);
    bench::fillBookings(kBookings, 50, 4, day0);
}

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Counts the paints of the list's rows while on.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool on = true;
    QElapsedTimer sinceShow; // started at the show
    double firstPaint_ms = -1;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && firstPaint_ms < 0 && sinceShow.isValid())
            firstPaint_ms = double(sinceShow.nsecsElapsed()) / 1e6;
        if (on && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

bool gEveryKey = false; // print every key's time
bool gAhead = false;    // timer ticks on the shown window before the first key
bool gTicks = false;    // timer ticks on the hidden windows before they open
bool gOpen = false;     // the event loop's turns after the show until the texts are read

// The program's timer ticks' reading of the search texts until `read()`:
// their count, the slowest and all of them together.
void runTicks(const char *name, const std::function<void()> &tick, const std::function<bool()> &read)
{
    int ticks = 0;
    double slowest = 0, wall = 0;
    const double cpu0 = cpuMs();
    while (!read() && ticks < 10000) {
        QElapsedTimer t;
        t.start();
        tick();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        slowest = std::max(slowest, ms);
        wall += ms;
        ++ticks;
    }
    std::printf("  %-22s %d timer ticks read the search texts ahead: slowest tick %6.1f ms, all %7.1f ms (CPU %7.1f)\n",
                name, ticks, slowest, wall, cpuMs() - cpu0);
}

struct Time {
    double wall = 0; // ms
    double cpu = 0;  // ms
};

struct KeyTime {
    Time recalculated; // the key handled: the rows recalculated, nothing painted yet
    Time shown;  // the event loop's repaint ended
    Time forced; // a repaint of the whole window after it ended
};

// From the key press to the end of the window's repaint.
KeyTime keyToRepaint(ClBase &window, PaintCounter &counter, int key, QChar text)
{
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuMs();
    if (text.isNull())
        QTest::keyClick(window.searchField, Qt::Key(key));
    else if (text.unicode() < 128)
        QTest::keyClicks(window.searchField, QString(text));
    else // beyond the keys QTest names: the key event with its text
        QTest::sendKeyEvent(QTest::Click, window.searchField, Qt::Key_unknown, QString(text), Qt::NoModifier);
    const Time recalculated{double(t.nsecsElapsed()) / 1e6, cpuMs() - cpu0};
    QCoreApplication::processEvents();
    const Time shown{double(t.nsecsElapsed()) / 1e6, cpuMs() - cpu0};
    counter.on = false;
    window.repaint();
    counter.on = true;
    return {recalculated, shown, {double(t.nsecsElapsed()) / 1e6, cpuMs() - cpu0}};
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Types each of `words` key by key and takes it back with Backspace,
// `rounds` times; the first key of the first word is the list's first key.
void measure(const char *name, ClBase &window, const QStringList &words, int rounds,
             const std::function<void()> &prepare = {})
{
    window.resize(1100, 700);
    PaintCounter counter;
    window.listView()->viewport()->installEventFilter(&counter);
    counter.sinceShow.start();
    const double openCpu0 = cpuMs();
    window.show();
    if (prepare)
        prepare();
    QCoreApplication::processEvents();
    if (gOpen) {
        for (int turn = 0; turn < 1000 && !window.searchTextsRead(); ++turn)
            QCoreApplication::processEvents();
        std::printf("  %-22s opened: rows painted after %6.1f ms, texts read after %6.1f ms (CPU %6.1f)%s\n", name,
                    counter.firstPaint_ms, double(counter.sinceShow.nsecsElapsed()) / 1e6, cpuMs() - openCpu0,
                    window.searchTextsRead() ? "" : " (not read)");
    }
    if (gAhead) // each tick's own time: a key typed during it waits that long
        runTicks(name, [] { ClBase::readSearchTextsOfLists(kSearchTextsPerTick_ms); },
                 [&window] { return window.searchTextsRead(); });
    std::printf("  %-22s %lld rows before the first key\n", name, qint64(window.numberOfRows()));
    window.repaint();
    counter.paints = 0;
    std::optional<KeyTime> first;
    std::vector<KeyTime> later;
    size_t keys = 0;
    const auto add = [&](const KeyTime &k) {
        ++keys;
        if (!first) {
            first = k;
            return;
        }
        later.push_back(k);
        if (gEveryKey)
            std::printf("    %-16s %6.1f ms  CPU %6.1f ms (recalculated at %5.1f ms, CPU %5.1f)   forced repaint %6.1f ms  "
                        "CPU %6.1f ms\n",
                        qPrintable(u'"' + window.searchField->text() + u'"'), k.shown.wall, k.shown.cpu,
                        k.recalculated.wall, k.recalculated.cpu, k.forced.wall, k.forced.cpu);
    };
    const auto report = [&](const QString &what, const std::vector<KeyTime> &times, Time KeyTime::*part) {
        std::vector<double> wall, cpu;
        for (const KeyTime &k : times) {
            wall.push_back((k.*part).wall);
            cpu.push_back((k.*part).cpu);
        }
        std::printf("  %-22s %-26s later keys: median %5.1f  p95 %5.1f  max %6.1f ms   CPU: median %5.1f  p95 %5.1f  "
                    "max %6.1f ms\n",
                    name, qPrintable(what), percentile(wall, 0.5), percentile(wall, 0.95), percentile(wall, 1.0),
                    percentile(cpu, 0.5), percentile(cpu, 0.95), percentile(cpu, 1.0));
    };
    for (const QString &word : words) {
        const size_t from = later.size();
        for (int round = 0; round < rounds; ++round) {
            for (const QChar c : word)
                add(keyToRepaint(window, counter, 0, c));
            for (qsizetype k = 0; k < word.size(); ++k)
                add(keyToRepaint(window, counter, Qt::Key_Backspace, QChar()));
        }
        report(u'"' + word + QStringLiteral("\" repainted"), std::vector<KeyTime>(later.begin() + std::ptrdiff_t(from), later.end()),
               &KeyTime::shown);
    }
    std::printf("  %-22s first key: recalculated %6.1f ms (CPU %6.1f), repainted %6.1f ms (CPU %6.1f), + whole window "
                "%6.1f ms (CPU %6.1f)\n",
                name, first->recalculated.wall, first->recalculated.cpu, first->shown.wall, first->shown.cpu,
                first->forced.wall, first->forced.cpu);
    report(QStringLiteral("all words, recalculated"), later, &KeyTime::recalculated);
    report(QStringLiteral("all words, repainted"), later, &KeyTime::shown);
    report(QStringLiteral("all words, + whole window"), later, &KeyTime::forced);
    std::printf("  %-22s %zu keys, the event loop's paints of the rows per key %.2f, %lld rows at the end\n", name, keys,
                double(counter.paints) / double(keys), qint64(window.numberOfRows()));
    std::fflush(stdout);
    window.hide();
}

} // namespace

int main(int argc, char **argv)
{
    platform::prepareHeap();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ClApp app(argc, argv);
    theApp = &app;
    initGlobals();
    QByteArrayList args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    const bool inMemory = !args.isEmpty() && args.first() == "--memory";
    const bool fromFolder = args.size() > 1 && args.first() == "--firm";
    const QString folder = fromFolder ? QDir(QString::fromLocal8Bit(args.at(1))).absolutePath() + u'/' : QString();
    args.remove(0, fromFolder ? 2 : inMemory ? 1 : 0);
    const int rounds = args.size() > 0 ? std::max(1, args.at(0).toInt()) : 5;
    const QByteArray only = args.value(1);
    const QByteArrayList mode = args.value(2).split(',');
    gEveryKey = mode.contains("keys");
    gAhead = mode.contains("ahead");
    gTicks = mode.contains("ticks");
    gOpen = mode.contains("open");
    const auto wanted = [&](const char *list) {
        return only.isEmpty() || only == "all" || only == list || (only == "due" && QByteArray(list) == "documents");
    };
    QElapsedTimer t;
    t.start();
    if (fromFolder) {
        // The preferences the firm start gives a firm that has none of its
        // own (the due filter reads the quotes' term).
        prefs = Dict::make();
        setPrefLong(QStringLiteral("FristAngebot"), 14);
        if (!bench::loadFirm(folder))
            return 1;
        std::printf("firm of %lld contacts, %lld articles, %lld documents, %lld bookings opened in %.1f s; %.0f MiB "
                    "(peak %.0f MiB)\n",
                    qint64(ClPerson::adr4c()->data().count()), qint64(ClArtikel::adr4c()->data().count()),
                    qint64(ClFaktur::adr4c()->data().count()), qint64(ClBuchung::adr4c()->count()),
                    double(t.elapsed()) / 1000.0,
                    bench::statusMiB("VmRSS:"), bench::statusMiB("VmHWM:"));
    } else {
        buildFirm();
        std::printf("firm of %d contacts, %d articles, %d documents, %d bookings made in %.1f s; %.0f MiB\n", kContacts,
                    kArticles, kDocuments, kBookings, double(t.elapsed()) / 1000.0, bench::statusMiB("VmRSS:"));
        if (!inMemory) {
            // Saved and opened again, as the user finds it after a start:
            // what the open leaves for later (arrays not yet decoded) is
            // paid by the lists, as in the program.
            QTemporaryDir saved;
            t.restart();
            if (!saved.isValid() || bench::saveFirm(saved.path() + u'/') != 0) {
                std::fprintf(stderr, "the firm was not saved\n");
                return 1;
            }
            const double saveS = double(t.elapsed()) / 1000.0;
            t.restart();
            if (!bench::loadFirm(saved.path() + u'/'))
                return 1;
            std::printf("saved in %.1f s and opened from disk in %.1f s; %.0f MiB (peak %.0f MiB)\n", saveS,
                        double(t.elapsed()) / 1000.0, bench::statusMiB("VmRSS:"), bench::statusMiB("VmHWM:"));
        }
    }
    std::fflush(stdout);
    // The windows of an opened firm stay open, as in the program.
    std::vector<std::unique_ptr<ClBase>> kept;
    std::unique_ptr<ClPersonList> contacts;
    std::unique_ptr<ClArtikelWindow> articles;
    std::unique_ptr<ClFakturList> documents;
    const auto makeWindows = [&] {
        if (wanted("contacts") && !contacts)
            contacts = std::make_unique<ClPersonList>(ClPerson::adr4c());
        if (wanted("articles") && !articles)
            articles = std::make_unique<ClArtikelWindow>(ClArtikel::adr4c());
        if (wanted("documents") && !documents)
            documents = std::make_unique<ClFakturList>(ClFaktur::adr4c());
    };
    if (gTicks) {
        makeWindows();
        runTicks("hidden lists", [] { ClBase::readSearchTextsOfLists(kSearchTextsPerTick_ms); }, [&] {
            return (!contacts || contacts->searchTextsRead()) && (!articles || articles->searchTextsRead()) &&
                   (!documents || documents->searchTextsRead());
        });
        std::printf("memory after the ticks %.0f MiB (peak %.0f MiB)\n", bench::statusMiB("VmRSS:"),
                    bench::statusMiB("VmHWM:"));
    }
    // A long word (most keys find few rows), then short ones: one and two
    // letters and a number, where most rows stay.
    if (wanted("contacts")) {
        makeWindows();
        measure("contacts", *contacts, {QStringLiteral("meier berlin"), QStringLiteral("me"), QStringLiteral("12")},
                rounds);
        kept.push_back(std::move(contacts));
    }
    if (wanted("articles")) {
        makeWindows();
        measure("articles", *articles, {QStringLiteral("kopierpapier"), QStringLiteral("ko"), QStringLiteral("12")},
                rounds);
        kept.push_back(std::move(articles));
    }
    if (wanted("documents")) {
        makeWindows();
        ClFakturList *list = documents.get();
        const QStringList words = {QStringLiteral("krüger papier"), QStringLiteral("kr"), QStringLiteral("12")};
        // The list opens on the due filter when something is due, as here.
        measure("documents, due filter", *list, words, rounds, [list] { list->setFilter(kFilterDue); });
        if (only != "due")
            measure("documents, all", *list, words, rounds, [list] { list->setFilter(kFilterAll); });
        kept.push_back(std::move(documents));
    }
    if (wanted("bookings")) {
        ClBuchungList bookings(BuchTable::Buchungen);
        measure("bookings", bookings, {QStringLiteral("buchung 12"), QStringLiteral("bu"), QStringLiteral("12")},
                rounds);
    }
    std::printf("memory after the searches %.0f MiB (peak %.0f MiB)\n", bench::statusMiB("VmRSS:"), bench::statusMiB("VmHWM:"));
    return 0;
}
