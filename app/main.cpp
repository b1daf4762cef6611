// The entry point: the application object, the global state, the interface
// files, the power notifications, then the event loop.

#include "app/InterfaceFiles.h"
#include "bookkeeping/Konten.h"
#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/boxes/Prompter.h"
#include "core/files/Bookmarks.h"
#include "core/log/Protocol.h"
#include "core/system/QuitRequest.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClTimebarWindow.h"
#include "core/ui/QtPrompter.h"
#include "output/FormularInCalc.h"
#include "output/documents/DocumentProviders.h"
#include "output/ui/FormatFilePanel.h"
#include "platform/Beep.h"
#include "platform/TerminationSignal.h"
#include "sync/ClBonjour.h"

int main(int argc, char **argv)
{
    using namespace orv;
    ClApp app(argc, argv);
    theApp = &app;
    QtPrompter screenPrompter;
    setDefaultPrompter(&screenPrompter);
    installPrompterFromEnvironment();
    setErrorBoxRedrawHook(&redrawFormularInCalc);
    installFormatFilePanel();
    installDocumentProviders();
    platform::setBeeper(&QApplication::beep);
    installPeriodRefresh();
    setBookmarkProgress([](const QString &text) { theApp->showTimebar(text, 1); },
                        [] {
                            if (theApp->timebar)
                                theApp->timebar->hideTimebar(QString());
                        });

    initGlobals();

    // SIGTERM, SIGINT and SIGHUP run the same quit sequence as the menu;
    // installed before the firm starts (inside loading "Main"), so that a
    // stop during the start, a box of the start up or not, ends it in order.
    platform::TerminationSignal termination;
    QObject::connect(&termination, &platform::TerminationSignal::requested, &app, [](int) {
        if (ClOrVi *controller = ClOrVi::adr4c())
            controller->requestTermination();
        else
            requestQuit();
    });

    app.setDiscoveryFactory([] { return std::make_unique<ClBonjour>(); });
    registerInterfaceFiles(app);
    for (const char *name : {"All", "Listbox", "Main"})
        app.loadNib(QString::fromLatin1(name), &app);

    QString detail;
    if (!app.registerForPower(&detail)) {
        protocolError("IORegisterForSystemPower failed");
        return 1;
    }
    const int code = app.exec();
    if (ClOrVi *controller = ClOrVi::adr4c()) {
        delete controller->mainWindow;
        delete controller;
    }
    protocolRollover();
    setDefaultPrompter(nullptr);
    return code;
}
