// The entry point: the application object and its prompter, the program's
// wiring (app/Program.h), the termination signals, the power
// notifications, then the event loop.

#include "app/Program.h"
#include "controller/ClOrVi.h"
#include "core/boxes/Prompter.h"
#include "core/log/Protocol.h"
#include "core/system/QuitRequest.h"
#include "core/ui/ClApp.h"
#include "core/ui/QtPrompter.h"
#include "platform/TerminationSignal.h"

int main(int argc, char **argv)
{
    using namespace orv;
    ClApp app(argc, argv);
    theApp = &app;
    QtPrompter screenPrompter;
    setDefaultPrompter(&screenPrompter);
    installPrompterFromEnvironment();

    int code = 0;
    {
        Program program(app);

        // SIGTERM, SIGINT and SIGHUP run the same quit sequence as the menu.
        platform::TerminationSignal termination;
        QObject::connect(&termination, &platform::TerminationSignal::requested, &app, [](int) {
            if (ClOrVi *controller = ClOrVi::adr4c())
                controller->requestTermination();
            else
                requestQuit();
        });

        QString detail;
        if (!app.registerForPower(&detail)) {
            protocolError("IORegisterForSystemPower failed");
            return 1;
        }
        code = app.exec();
    }
    protocolRollover();
    setDefaultPrompter(nullptr);
    return code;
}
