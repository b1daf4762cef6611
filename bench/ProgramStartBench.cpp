// The program's own start on a large firm, through its real wiring as
// main() runs it: the application object, the program's seams and
// interface files, the controller's firm start (preferences, lock, stores,
// data files, checks, windows), then the event loop. The firm is one that
// `firm_bench --write <folder>` wrote; the program finds it as its standard
// firm (a fresh home folder whose "Documents/Orvidan" leads to it), as on a
// first start, and writes its own files beside the data files (preferences,
// protocol, forms). Reported, in wall-clock and CPU time of the process:
// from the process's start to the loaded firm with the event loop idle,
// and the memory then; then until the program's timer has read the search
// texts of the contact, article and document lists, and the memory after
// the first search in each of them (typed into the windows the program
// made). The program ends without saving; with `quit`, instead of the
// searches, every data file counts as changed and the program quits as
// from its menu: the time to the end of its event loop (the save
// included) and to the end of its teardown, as main() does them. The quit
// saves into the firm's folder: give it a copy.
//   program_start_bench <folder> [nosearch|quit]
#include "app/Program.h"
#include "bench/ProcessStatus.h"
#include "controller/ClOrVi.h"
#include "controller/DataFiles.h"
#include "core/Globals.h"
#include "core/system/QuitRequest.h"
#include "core/ui/ClApp.h"
#include "framework/ui/ClBase.h"
#include "platform/HugePages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <ctime>
#include <unistd.h>

using namespace orv;

namespace {

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Milliseconds since the process started (to the kernel's clock ticks).
double sinceProcessStartMs()
{
    QFile f(QStringLiteral("/proc/self/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // The fields after the command name in parentheses; the start time is the 22nd field.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double nowMs = double(boot.tv_sec) * 1e3 + double(boot.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

void report(const char *what)
{
    std::printf("%-44s %7.0f ms from the process start (CPU %7.0f ms); %4.0f MiB (peak %4.0f MiB)\n", what,
                sinceProcessStartMs(), cpuMs(), bench::statusMiB("VmRSS:"), bench::statusMiB("VmHWM:"));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "program_start_bench <firm folder> [nosearch]\n");
        return 2;
    }
    const QString firm = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const bool quit = argc > 2 && QByteArray(argv[2]) == "quit";
    const bool search = !(argc > 2 && (QByteArray(argv[2]) == "nosearch" || quit));
    // A home of its own: the program's settings start empty and its
    // standard firm folder is the given one.
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("Documents"));
    QFile::link(firm, home.path() + QStringLiteral("/Documents/Orvidan"));
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    qunsetenv("XDG_DOCUMENTS_DIR");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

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
    if (search) {
        QList<ClBase *> lists;
        for (const char *name : {"Personen", "Artikel", "Fakturierung"})
            if (auto *list = qobject_cast<ClBase *>(controller->window(QString::fromLatin1(name))))
                lists << list;
        QElapsedTimer waited;
        waited.start();
        const bool read = QTest::qWaitFor(
            [&] {
                for (ClBase *list : std::as_const(lists))
                    if (!list->searchTextsRead())
                        return false;
                return true;
            },
            60000);
        std::printf("the timer read the lists' search texts %s after %.1f s\n", read ? "" : "NOT", double(waited.elapsed()) / 1000.0);
        report("search texts read");
        const char *words[] = {"meier", "kopierpapier", "papier"};
        for (qsizetype k = 0; k < lists.size(); ++k) {
            ClBase *list = lists.at(k);
            list->show();
            QApplication::setActiveWindow(list);
            QCoreApplication::processEvents();
            const double cpu0 = cpuMs();
            QElapsedTimer key;
            key.start();
            QTest::keyClicks(list->searchField, QString::fromUtf8(words[k]).left(1));
            QCoreApplication::processEvents();
            std::printf("  %-14s first key %6.1f ms (CPU %6.1f ms)\n", qPrintable(list->objectName().isEmpty() ? QString::fromUtf8(list->metaObject()->className()) : list->objectName()),
                        double(key.nsecsElapsed()) / 1e6, cpuMs() - cpu0);
            QTest::keyClicks(list->searchField, QString::fromUtf8(words[k]).mid(1));
            QCoreApplication::processEvents();
        }
        report("after the first searches in the three lists");
    }
    if (quit) {
        for (const DataFile &f : dataFiles())
            f.store()->setFileChanged(true);
        QElapsedTimer t;
        t.start();
        QTimer::singleShot(0, &app, [] { requestQuit(); });
        app.exec();
        const double loopMs = double(t.nsecsElapsed()) / 1e6;
        program.reset();
        std::printf("quit with save: event loop ended after %.0f ms, teardown done after %.0f ms\n", loopMs,
                    double(t.nsecsElapsed()) / 1e6);
        report("quit");
    }
    // No save, no teardown: the data files stay as they were written.
    std::fflush(stdout);
    std::_Exit(0);
}
