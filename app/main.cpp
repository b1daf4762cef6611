// The entry point: huge pages for the heap, the application object and
// its prompter, the program's wiring (app/Program.h), the termination
// signals, the power notifications, then the event loop.

#include "app/Program.h"
#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/boxes/Prompter.h"
#include "core/log/Protocol.h"
#include "core/text/Format.h"
#include "core/ui/ClApp.h"
#include "core/ui/EventLoops.h"
#include "core/ui/QtPrompter.h"
#include "platform/CrashHandler.h"
#include "platform/HugePages.h"
#include "platform/ProgramFile.h"
#include "platform/TerminationSignal.h"

int main(int argc, char **argv)
{
    using namespace orv;
    // Before anything else: the heap grows in big steps (see HugePages.h).
    platform::prepareHeap();
    ClApp app(argc, argv);
    theApp = &app;
    platform::programFolder(); // where the program lies, read before anything changes the working folder
    // A crash leaves a report that the next start offers to mail.
    const QString name = QString::fromLatin1(kDisplayName);
    platform::installCrashHandler(
        platform::crashReportFolder(), name,
        fmt("Programm: %@ %@   %@\n", name, versionString(kProgVersion, false), QString::fromLatin1(kBuildDate)));
    QtPrompter screenPrompter;
    setDefaultPrompter(&screenPrompter);
    installPrompterFromEnvironment();

    // SIGTERM, SIGINT and SIGHUP run the same quit sequence as the menu;
    // installed before the firm starts (inside the program's wiring), so that
    // a stop during the start, a box of the start up or not, ends it in order.
    // The handler stays to the process's end: a further signal while the
    // program takes itself apart after its quit changes nothing.
    platform::TerminationSignal termination;
    answerStopSignals(termination);

    int code = 0;
    {
        Program program(app);

        QString detail;
        if (!app.registerForPower(&detail)) {
            protocolError("Die Anmeldung für die Energie-Meldungen des Systems ist fehlgeschlagen (%@); das Programm "
                          "wird beendet.",
                          detail);
            return 1;
        }
        program.openCommandLineFiles(app.arguments().mid(1));
        code = runMainEventLoop();
        // The quit has run: a further stop signal has nothing left to do.
        QObject::disconnect(&termination, nullptr, nullptr, nullptr);
    }
    protocolRollover();
    setDefaultPrompter(nullptr);
    return code;
}
