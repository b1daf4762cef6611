#include "app/Program.h"

#include "app/InterfaceFiles.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/output/BookkeepingListOutput.h"
#include "bookkeeping/output/BookkeepingProviders.h"
#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/Bookmarks.h"
#include "core/log/Protocol.h"
#include "core/system/QuitRequest.h"
#include "core/time/Period.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClDownload.h"
#include "core/ui/ClTimebarWindow.h"
#include "framework/ui/ClColumnBox.h"
#include "framework/ui/ClTrennfeld.h"
#include "modules/pexo/PexoStatement.h"
#include "output/FormularInCalc.h"
#include "output/documents/DocumentProviders.h"
#include "output/ui/FormatFilePanel.h"
#include "platform/Beep.h"
#include "platform/ServiceDiscovery.h"
#include "platform/TerminationSignal.h"
#include "sync/ClBonjour.h"
#include "sync/SyncPass.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace orv {

namespace {

// The seams of the lower layers that only the entry point may set.
void installSeams(ClApp &app)
{
    setErrorBoxRedrawHook(&redrawFormularInCalc);
    installFormatFilePanel();
    installDocumentProviders();
    installBookkeepingProviders();
    installBookkeepingListOutput();
    installPexoProviders();
    platform::setBeeper(&QApplication::beep);
    installPeriodRefresh();
    setBookmarkProgress([](const QString &text) { theApp->showTimebar(text, 1); },
                        [] {
                            if (theApp->timebar)
                                theApp->timebar->hideTimebar(QString());
                        });
    app.setDiscoveryFactory([] { return std::make_unique<ClBonjour>(platform::makeAvahiDiscovery()); });
}

// Texts, prints and exports are German whatever the process locale (a fresh
// machine often runs with "C.UTF-8"), and so are Qt's own dialogs.
void useGermanForms(ClApp &app)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    const QString name = QStringLiteral("qtGerman");
    if (app.findChild<QTranslator *>(name))
        return;
    auto *translator = new QTranslator(&app);
    translator->setObjectName(name);
    if (translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        protocolLog("Qt-Übersetzungen nicht gefunden: %@", QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace

Program::Program(ClApp &app) : app_(app)
{
    theApp = &app;
    useGermanForms(app);
    installSeams(app);
    initGlobals();
    registerInterfaceFiles(app);
    for (const char *name : {"All", "Listbox", "Main"})
        for (QObject *object : app.loadNib(QString::fromLatin1(name), &app))
            objects_.append(object);
}

ClOrVi *Program::controller() const { return ClOrVi::adr4c(); }

Program::~Program()
{
    // The windows the wiring made: the main window, the record windows
    // registered with the controller (each owns the small lists it opened),
    // then what the interface files returned. Windows opened later and
    // owned elsewhere (editors, dialogs made on demand) are only closed.
    QList<QPointer<QObject>> owned;
    if (ClOrVi *main = ClOrVi::adr4c()) {
        for (const QString &name : ClOrVi::windowNames())
            owned.append(main->window(name));
        owned.append(main->mainWindow);
        delete main;
    }
    owned.append(objects_);
    for (const QPointer<QObject> &object : std::as_const(owned))
        delete object.data();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->hide();
    // The application object's outlets pointed into what just went.
    app_.Editor = nullptr;
    app_.ErrorWin = nullptr;
    app_.timebar = nullptr;
    app_.InfoWin = nullptr;
    app_.EditPassword = nullptr;
    app_.EditNameBox = nullptr;
    app_.EditDatum = nullptr;
    app_.EditDatumGrafik = nullptr;
    app_.UpdateWin = nullptr;
    delete app_.Download; // a check under way ends with it
    app_.Download = nullptr;
    app_.CrashlogBox = nullptr;
    app_.checkUpdateMenuItem = nullptr;
    app_.menuBar = nullptr;
    app_.aboutMenuItem = app_.quitMenuItem = nullptr;
    app_.clearSyncMenuItem = app_.optimizePicMenuItem = app_.netzwerkMenuTitle = nullptr;
    app_.netzwerkMenu = app_.headerContextMenu = nullptr;
    app_.AnhangBox = nullptr;
    delete app_.ColumnBox; // made on demand, shared by all lists of this program
    app_.ColumnBox = nullptr;
    app_.ConnectionBox = nullptr;
    app_.BonjourBox = nullptr;
    app_.openNetworkLists = nullptr;
    networkViews() = NetworkViews();
    app_.Listbox = nullptr;
    setPeriodDialog(nullptr);
    setSeparatorDialog(nullptr);
    // The main timer works no more for a program that went.
    g.running = false;
}

void Program::openCommandLineFiles(const QStringList &arguments)
{
    for (const QString &argument : arguments)
        if (!argument.startsWith(u'-') && QFileInfo(argument).isFile())
            app_.openTextFile(QFileInfo(argument).absoluteFilePath(), false);
}

void answerStopSignals(platform::TerminationSignal &signal)
{
    QObject::connect(&signal, &platform::TerminationSignal::requested, &signal, [](int) {
        if (ClOrVi *controller = ClOrVi::adr4c())
            controller->requestTermination();
        else
            requestQuit();
    });
}

} // namespace orv
