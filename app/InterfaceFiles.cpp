#include "app/InterfaceFiles.h"

#include "app/DocumentHooks.h"
#include "app/MenuCommands.h"

#include "articles/ClArtikel.h"
#include "articles/ui/ArticlesWiring.h"
#include "articles/ui/ClArtikelHistory.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClScanner.h"
#include "bookkeeping/BookkeepingHooks.h"
#include "bookkeeping/ui/BookkeepingWiring.h"
#include "bookkeeping/ui/ClKontoList.h"
#include "contacts/ClPerson.h"
#include "contacts/ui/ClDialPhone.h"
#include "contacts/ui/ContactsWiring.h"
#include "controller/ClCrashlog.h"
#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"
#include "controller/NetworkLists.h"
#include "controller/NetworkMenu.h"
#include "controller/NetworkPairing.h"
#include "core/Globals.h"
#include "core/time/Period.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClDownload.h"
#include "core/ui/ClEditDatum.h"
#include "core/ui/ClEditDatumGrafik.h"
#include "core/ui/ClEditName.h"
#include "core/ui/ClEditPassword.h"
#include "core/ui/ClErrorWindow.h"
#include "core/ui/ClInfoWindow.h"
#include "core/ui/ClTimebarWindow.h"
#include "core/ui/ClUpdateWindow.h"
#include "core/ui/TextPrefPage.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/DocumentWiring.h"
#include "framework/ui/ClAnhangBox.h"
#include "framework/ui/ClTrennfeld.h"
#include "framework/ui/ClZeitraum.h"
#include "modules/bundles/ui/BundlesWiring.h"
#include "modules/extras/ui/BagPrefPage.h"
#include "modules/extras/ui/ExtrasActions.h"
#include "modules/extras/ui/PaymentCodePrefPage.h"
#include "modules/pexo/ui/PexoWiring.h"
#include "modules/printjob/ui/PrintJobWiring.h"
#include "output/documents/PersonTextExpansion.h"
#include "output/ui/TextEditorWindow.h"
#include "sync/SyncPass.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace orv {

namespace {

// A call of the controller kept by the subsystems' services and openers:
// these outlive the controller (a program taken apart and started again
// in one process), so the call holds it guarded and does nothing once it
// is gone.
template <class R, class... Args>
std::function<void(Args...)> whileThere(ClOrVi *controller, R (ClOrVi::*call)(Args...))
{
    return [main = QPointer<ClOrVi>(controller), call](Args... args) {
        if (main)
            (main.data()->*call)(args...);
    };
}

QObjectList buildAll(ClApp &app)
{
    auto *bar = new QMenuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    buildStandardMenus(app, bar);
    app.netzwerkMenuTitle = app.netzwerkMenu->menuAction();
    // Named: its title changes with the network's state.
    app.netzwerkMenuTitle->setObjectName(QStringLiteral("netzwerkMenu"));
    app.clearSyncMenuItem = app.netzwerkMenu->addAction(QStringLiteral("Abgleichdaten löschen"));
    // Only for maintenance, from the start on (the timer keeps it in step).
    app.clearSyncMenuItem->setVisible(g.master);
    installPairingCodeItems(app.netzwerkMenu);
    installNetworkMenu(app);
    // Goes into the function menu when the main window is set up.
    app.optimizePicMenuItem = new QAction(QStringLiteral("Bilder optimieren"), bar);
    app.optimizePicMenuItem->setObjectName(QStringLiteral("optimizePics"));
    app.headerContextMenu = new QMenu();
    app.headerContextMenu->setObjectName(QStringLiteral("headerContextMenu"));
    app.headerContextMenu->addAction(QStringLiteral("Spalten …"));
    app.headerContextMenu->addAction(QStringLiteral("Spaltenfarben löschen"));
    app.menuBar = bar;
    // The shared windows and small dialogs; the application object owns them.
    app.ErrorWin = new ClErrorWindow();
    app.timebar = new ClTimebarWindow();
    app.InfoWin = new ClInfoWindow();
    app.EditPassword = new ClEditPassword();
    app.EditNameBox = new ClEditName();
    app.EditDatum = new ClEditDatum();
    app.EditDatumGrafik = new ClEditDatumGrafik();
    // The update check's panel and download, and the crash report dialog.
    app.UpdateWin = new ClUpdateWindow();
    app.Download = new ClDownload(&app);
    app.CrashlogBox = new ClCrashlog();
    // The network's maintenance lists (the update check's item with Alt).
    app.ConnectionBox = new ClConnectionListbox();
    app.BonjourBox = new ClBonjourListbox();
    // The shared attachment list, the period dialog behind choosePeriod and
    // the separator dialog of the text imports.
    app.AnhangBox = new ClAnhangBox();
    auto *period = new ClZeitraum();
    setPeriodDialog(period);
    auto *separator = new ClTrennfeld();
    setSeparatorDialog(separator);
    app.fillAppMenu();
    return {bar,
            app.headerContextMenu,
            app.ErrorWin,
            app.timebar,
            app.InfoWin,
            app.EditPassword,
            app.EditNameBox,
            app.EditDatum,
            app.EditDatumGrafik,
            app.UpdateWin,
            app.CrashlogBox,
            app.ConnectionBox,
            app.BonjourBox,
            app.AnhangBox,
            period,
            separator};
}

// The saving items of the menu "Datei": before the page setup, and the
// quit without saving beside the quit.
void addSavingItems(QMenuBar *bar, ClOrVi *controller)
{
    QMenu *fileMenu = nullptr;
    for (QAction *a : bar->actions())
        if (a->menu() && a->text() == QStringLiteral("Datei"))
            fileMenu = a->menu();
    if (!fileMenu)
        return;
    QAction *pageSetup = fileMenu->findChild<QAction *>(QStringLiteral("pageSetup"));
    QAction *quit = fileMenu->findChild<QAction *>(QStringLiteral("quit"));
    const auto insert = [fileMenu](QAction *before, const QString &title) {
        auto *item = new QAction(title, fileMenu);
        fileMenu->insertAction(before, item);
        return item;
    };
    QAction *save = insert(pageSetup, QStringLiteral("Sichern"));
    save->setShortcut(QKeySequence::Save);
    QObject::connect(save, &QAction::triggered, controller, &ClOrVi::saveAll);
    QObject::connect(insert(pageSetup, QStringLiteral("Alles sichern unter …")), &QAction::triggered, controller,
                     &ClOrVi::saveAllAs);
    controller->setNewFileIDItem = insert(pageSetup, QStringLiteral("Neue Datei-ID …"));
    QObject::connect(controller->setNewFileIDItem, &QAction::triggered, controller, &ClOrVi::newFileID);
    fileMenu->insertSeparator(pageSetup);
    QObject::connect(insert(quit, QStringLiteral("Ende ohne Sichern")), &QAction::triggered, controller,
                     &ClOrVi::quitNoSave);
}

// What the contacts, articles and documents reach above them, through the
// main controller and the network.
ContactServices contactServices(ClOrVi *controller)
{
    ContactServices services;
    services.checkPassword = [main = QPointer<ClOrVi>(controller)](bool force) {
        return main && main->checkPassword(force);
    };
    services.warnNotConnected = [](const QString &what) { warnNotConnected(what); };
    services.expandText = expandPersonText;
    services.documentUsingZahlart = [docs = controller->Faktur](qint64 link) {
        return docs->documentUsingZahlart(link);
    };
    return services;
}

ArticleServices articleServices(ClOrVi *controller)
{
    ArticleServices services;
    services.warnNotConnected = [](const QString &what) { warnNotConnected(what); };
    services.openDocument = whileThere(controller, &ClOrVi::getFormularWindow);
    services.openArticleList = whileThere(controller, &ClOrVi::openArtikelWindow);
    return services;
}

DocumentOpeners documentOpeners(ClOrVi *controller)
{
    DocumentOpeners open;
    open.openDocument = whileThere(controller, &ClOrVi::getFormularWindow);
    open.newDocument = whileThere(controller, &ClOrVi::newFormular);
    open.openDocumentList = whileThere(controller, &ClOrVi::openFakturWindow);
    open.openArticleList = whileThere(controller, &ClOrVi::openArtikelWindow);
    open.mayGiveNumbers = [](const QString &what) { return warnNotConnected(what); };
    return open;
}

// The bookkeeping windows, behind the data password; the day journal of
// the function menu is the account list's output.
void installBookkeeping(ClOrVi *controller)
{
    bookkeepingHooks().warnNotConnected = [](const QString &what) { warnNotConnected(what); };
    BookkeepingOpeners openers;
    openers.openJournal = whileThere(controller, &ClOrVi::openBuchungWindow);
    openers.openAccounts = whileThere(controller, &ClOrVi::openKontoWindow);
    ClKontoList *konten = installBookkeepingWindows(*controller, openers);
    controller->tagesjournalAction = [konten = QPointer<ClKontoList>(konten)] {
        if (konten)
            konten->printTagesjournal();
    };
}

// The main controller and its window; the controller starts the firm. Each
// subsystem and module plugs its windows and hooks in; the list windows
// view their stores, which a firm start fills.
QObjectList buildMain(ClApp &app)
{
    auto *controller = new ClOrVi(&app);
    auto *window = new QMainWindow();
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setWindowTitle(g.displayName);
    if (app.menuBar)
        addSavingItems(app.menuBar, controller);
    const InstalledContacts contacts =
        installContacts(app, *controller, controller->Person, contactServices(controller));
    controller->personActions = contacts.actions;
    controller->addressBookActions = contacts.addressBook;
    const InstalledArticles articles = installArticles(app, *controller, controller->Artikel, controller->Faktur,
                                                       contacts, articleServices(controller));
    controller->artikelActions = articles.actions;
    const InstalledDocuments documents = installDocuments(*controller, controller, app.menuBar, controller->Faktur,
                                                          contacts.list, articles.list, documentOpeners(controller));
    controller->documentWindows = documents.windows;
    controller->frontDocumentWindow = [windows = documents.windows]() -> QWidget * { return windows->frontWindow(); };
    installBookkeeping(controller);
    // The trade modules plug in.
    installPexo(*controller);
    installExtras(controller->Faktur, documents.list);
    installBundles(articles.actions, articles.list);
    installPrintJob(controller->Faktur);
    // What the document windows and the document output reach elsewhere.
    installDocumentHooks(*controller);
    // The menu bar, the firm and function menus and the toolbar.
    controller->setupMainWindow(window, app.menuBar);
    // A bar across the top of the screen: menus and the main windows'
    // buttons; the record windows open below it.
    window->resize(1000, std::max(window->minimumSizeHint().height(), 80));
    window->move(0, 0);
    window->show();
    controller->awakeFromNib();
    return {controller, window, articles.list, articles.history, articles.scanner, contacts.dialPhone};
}

// A fresh editor window each time; the outlet follows the newest one.
QObjectList buildEditor(ClApp &app)
{
    auto *editor = new TextEditorWindow();
    app.Editor = editor;
    QObject::connect(editor, &QObject::destroyed, &app, [&app, editor] {
        if (app.Editor == editor)
            app.Editor = nullptr;
    });
    return {editor};
}

// The settings window, made once at the first firm start; its button for
// the invoice print formats opens the one format list.
QObjectList buildOrViPrefs(QObject *owner)
{
    auto *controller = qobject_cast<ClOrVi *>(owner);
    if (!controller)
        controller = ClOrVi::adr4c();
    if (!controller || controller->OrViPrefs)
        return {};
    auto *prefsWindow = new ClOrViPrefs(controller);
    prefsWindow->openInvoiceFormats = [controller] { openFormatList(kRechnung, controller->documentWindows); };
    prefsWindow->addModulePage(makePaymentCodePrefPage());
    prefsWindow->addModulePage(makeBagPrefPage());
    controller->OrViPrefs = prefsWindow;
    return {prefsWindow};
}

} // namespace

void registerInterfaceFiles(ClApp &app)
{
    app.registerNib(QStringLiteral("All"), [&app](QObject *) { return buildAll(app); });
    app.registerNib(QStringLiteral("Listbox"), [](QObject *) { return QObjectList{}; });
    app.registerNib(QStringLiteral("Main"), [&app](QObject *) { return buildMain(app); });
    app.registerNib(QStringLiteral("Editor"), [&app](QObject *) { return buildEditor(app); });
    app.registerNib(QStringLiteral("OrViPrefs"), [](QObject *owner) { return buildOrViPrefs(owner); });
}

} // namespace orv
