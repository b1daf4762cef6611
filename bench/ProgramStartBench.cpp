// The program's own start on a large firm, through its real wiring as
// main() runs it: the application object, the program's seams and
// interface files, the controller's firm start (preferences, lock, stores,
// data files, checks, windows), then the event loop. The firm is one that
// `firm_bench --write <folder>` wrote; the program finds it as its standard
// firm (a fresh home folder whose "Documents/Orvidan" leads to it), as on a
// first start, and writes its own files beside the data files (preferences,
// protocol, forms). Reported, in wall-clock and CPU time of the process:
// from the process's start to the loaded firm with the event loop idle,
// and the memory then; then the first key typed into the contact,
// article, document and booking lists the instant each opens (the list
// reads what it searches as the key waits, as a user who types at once
// finds it) and the memory after the first searches; then, as the
// baseline, the same in a second start whose first keys come only after
// the program's timer has read the lists' search texts (`waited`). The
// program ends without saving; with `quit`, instead of the searches, every
// data file counts as changed and the program quits as from its menu: the
// time to the end of its event loop (the save included) and to the end of
// its teardown, as main() does them. The quit saves into the firm's
// folder: give it a copy. The start and the quit report their page faults
// and fresh memory per record of the firm's data files.
//   program_start_bench <folder> [nosearch|quit|waited]
#include "app/Program.h"
#include "bench/ProgramStart.h"
#include "controller/ClOrVi.h"
#include "controller/DataFiles.h"
#include "core/Globals.h"
#include "core/recordfile/DataLock.h"
#include "core/system/QuitRequest.h"
#include "core/ui/ClApp.h"
#include "framework/ui/ClBase.h"
#include "platform/HugePages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <optional>

using namespace orv;
using bench::cpuMs;

namespace {

void report(const char *what) { bench::reportSinceStart(what); }

qint64 recordsOfFirm()
{
    qint64 records = 0;
    for (const DataFile &f : dataFiles())
        records += f.store()->data().count();
    return records;
}

// The whole process up to the loaded firm, per record of its data files.
void printStartPerRecord()
{
    const qint64 records = recordsOfFirm();
    if (records == 0)
        return;
    const auto per = [records](qint64 amount) { return double(amount) / double(records); };
    std::printf("start per record (%lld): %.3f page faults, %.0f B peak memory, %.0f B heap in use\n", records,
                per(bench::pageFaults()), per(bench::statusBytes("VmHWM:")), per(bench::heapInUse()));
    std::fflush(stdout);
}

// The lists searched and the word typed into each; the first key is its first letter.
// The timer reads the search texts of all four ahead (the journal's while
// its window is still hidden).
struct Search {
    const char *window;
    const char *word;
    bool readAhead;
};
constexpr Search kSearches[] = {{"Personen", "meier", true},
                                {"Artikel", "kopierpapier", true},
                                {"Fakturierung", "papier", true},
                                {"Buchungen", "12", true}};

// Opens the list as its menu item does and types the word into it, the
// first key timed from its press to the repainted window.
void searchIn(ClBase *list, const QString &word)
{
    list->show();
    QApplication::setActiveWindow(list);
    QCoreApplication::processEvents();
    const double cpu0 = cpuMs();
    QElapsedTimer key;
    key.start();
    QTest::keyClicks(list->searchField, word.left(1));
    QCoreApplication::processEvents();
    std::printf("  %-14s first key %6.1f ms (CPU %6.1f ms)\n",
                qPrintable(list->objectName().isEmpty() ? QString::fromUtf8(list->metaObject()->className())
                                                        : list->objectName()),
                double(key.nsecsElapsed()) / 1e6, cpuMs() - cpu0);
    std::fflush(stdout);
    QTest::keyClicks(list->searchField, word.mid(1));
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "program_start_bench <firm folder> [nosearch|quit|waited]\n");
        return 2;
    }
    const QString firm = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    const bool quit = mode == "quit";
    const bool waited = mode == "waited";
    const bool search = mode.isEmpty() || waited;
    const auto home = bench::privateHomeFor(firm);

    // What main() does up to the event loop.
    report("main entered");
    platform::prepareHeap();
    ClApp app(argc, argv);
    theApp = &app;
    report("application object made");
    std::optional<Program> program;
    program.emplace(app);
    report("firm started (the start's own work done)");
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    report("event loop idle");
    ClOrVi *controller = program->controller();
    if (!controller || !ClOrVi::firmLoaded()) {
        std::fprintf(stderr, "the firm did not start\n");
        std::_Exit(1);
    }
    printStartPerRecord();
    if (search) {
        QList<std::pair<ClBase *, QString>> lists;
        for (const Search &k : kSearches)
            if (auto *list = qobject_cast<ClBase *>(controller->window(QString::fromLatin1(k.window)));
                list && (k.readAhead || !waited))
                lists.append({list, QString::fromUtf8(k.word)});
        if (waited) {
            QElapsedTimer waiting;
            waiting.start();
            const bool read = QTest::qWaitFor(
                [&] {
                    for (const auto &[list, word] : std::as_const(lists))
                        if (!list->searchTextsRead())
                            return false;
                    return true;
                },
                60000);
            std::printf("the timer read the lists' search texts %s after %.1f s\n", read ? "" : "NOT",
                        double(waiting.elapsed()) / 1000.0);
            report("search texts read");
        } else {
            std::printf("each list opened and typed into at once:\n");
        }
        for (const auto &[list, word] : std::as_const(lists))
            searchIn(list, word);
        report("after the first searches in the lists");
        if (!waited) {
            // The baseline in the same run: a second start, its first keys
            // after the timer has read the texts.
            std::printf("baseline: a second start, the first keys after the timer read the lists' texts:\n");
            std::fflush(stdout);
            // The first start ends without saving: its data lock goes
            // first, or the second start finds the folder in use.
            unlockDataFolder();
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), {firm, QStringLiteral("waited")});
            child.waitForFinished(-1);
        }
    }
    if (quit) {
        for (const DataFile &f : dataFiles())
            f.store()->setFileChanged(true);
        const qint64 records = recordsOfFirm(); // before the teardown empties the stores
        bench::PhaseCost cost;
        cost.start();
        QElapsedTimer t;
        t.start();
        QTimer::singleShot(0, &app, [] { requestQuit(); });
        app.exec();
        const double loopMs = double(t.nsecsElapsed()) / 1e6;
        program.reset();
        cost.stop();
        std::printf("quit per record (%lld): %.3f page faults, %.0f B fresh memory touched at the peak\n", records,
                    cost.faultsPerRecord(records), cost.touchedPerRecord(records));
        std::printf("quit with save: event loop ended after %.0f ms, teardown done after %.0f ms\n", loopMs,
                    double(t.nsecsElapsed()) / 1e6);
        report("quit");
    }
    // No save, no teardown: the data files stay as they were written.
    std::fflush(stdout);
    std::_Exit(0);
}
