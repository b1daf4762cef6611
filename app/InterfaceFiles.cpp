#include "app/InterfaceFiles.h"

#include "app/DocumentHooks.h"
#include "app/MenuCommands.h"

#include "articles/ClArtikel.h"
#include "articles/ui/ArtikelActions.h"
#include "articles/ui/ArtikelBundleActions.h"
#include "articles/ui/ArtikelImportAction.h"
#include "articles/ui/ClArtikelHistory.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClScanner.h"
#include "articles/ui/EditArtikelOpen.h"
#include "bookkeeping/BookkeepingHooks.h"
#include "bookkeeping/ui/BookkeepingWiring.h"
#include "bookkeeping/ui/ClKontoList.h"
#include "contacts/ClPerson.h"
#include "contacts/ui/AddressBookActions.h"
#include "contacts/ui/ClDialPhone.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "contacts/ui/EditPersonOpen.h"
#include "contacts/ui/PersonActions.h"
#include "contacts/ui/PersonImportAction.h"
#include "contacts/ui/PersonWindow.h"
#include "controller/ClCrashlog.h"
#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"
#include "controller/NetworkLists.h"
#include "controller/NetworkMenu.h"
#include "controller/NetworkPairing.h"
#include "core/Globals.h"
#include "desktop/calendar/CalendarEvents.h"
#include "core/record/Accessors.h"
#include "core/system/QuitRequest.h"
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
#include "core/ui/ImportTimebar.h"
#include "core/ui/TextPrefPage.h"
#include "documents/ClFaktur.h"
#include "documents/DocumentsForArticles.h"
#include "documents/FakturArticleStore.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/DocumentWiring.h"
#include "documents/ui/FakturOutput.h"
#include "framework/ui/ClAnhangBox.h"
#include "modules/extras/ui/BagPrefPage.h"
#include "modules/extras/ui/ExtrasActions.h"
#include "modules/extras/ui/PaymentCodePrefPage.h"
#include "framework/ui/ClRecordEditor.h"
#include "framework/ui/ClTrennfeld.h"
#include "framework/ui/ClZeitraum.h"
#include "modules/bundles/ui/ClQuilBundle.h"
#include "modules/printjob/ui/PrintJobWiring.h"
#include "modules/pexo/ui/PexoWiring.h"
#include "output/documents/PersonTextExpansion.h"
#include "output/ui/TextEditorWindow.h"
#include "sync/SyncPass.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace orv {

namespace {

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

// The main controller and its window; the controller starts the firm.
// Every record list prints, previews and exports through its list output,
// whose formats its data file's root keeps.
void installListOutput(ClOrVi *controller, ClPersonList *personen, ClArtikelWindow *artikel, ClFakturList *faktur)
{
    const auto wire = [controller](ClBase *list, const QString &header, RecordStore *store) {
        list->printAction = [controller, list, header, store] {
            controller->openAusgabeWindow(list->fixedRecords(), list, header, store->baseDic());
        };
    };
    wire(personen, QStringLiteral("Personen/Firmen drucken/exportieren"), controller->Person);
    wire(artikel, QStringLiteral("Artikel drucken/exportieren"), controller->Artikel);
    wire(faktur, QStringLiteral("Faktur drucken/exportieren"), controller->Faktur);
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

QObjectList buildMain(ClApp &app)
{
    auto *controller = new ClOrVi(&app);
    auto *window = new QMainWindow();
    window->setObjectName(QStringLiteral("mainWindow"));
    window->setWindowTitle(g.displayName);
    if (app.menuBar)
        addSavingItems(app.menuBar, controller);
    // The list windows view their stores; a firm start fills the stores.
    controller->Artikel->hooks.warnNotConnected = [](const QString &what) { warnNotConnected(what); };
    bookkeepingHooks().warnNotConnected = [](const QString &what) { warnNotConnected(what); };
    fakturOutputHooks().mayGiveNumbers = [](const QString &what) { return warnNotConnected(what); };
    controller->Artikel->hooks.progress = [&app](const QString &text, bool show) {
        if (show)
            app.showTimebar(text, 1);
        else if (app.timebar)
            app.timebar->hideTimebar(text);
    };
    // An article removed while its editor is open: the editor goes without saving.
    controller->Artikel->hooks.closeEditor = ClRecordEditor::discardEditorOf;
    controller->Artikel->hooks.importProgress = importTimebar(app);
    auto *artikel = new ClArtikelWindow(controller->Artikel);
    controller->registerWindow(QStringLiteral("Artikel"), artikel, [artikel] { artikel->setCheckboxes(); });
    // The documents reach the article store, and the article list the documents.
    controller->Faktur->articles = articleStoreServices();
    controller->Faktur->articles.redrawArticleList = [list = QPointer<ClArtikelWindow>(artikel)] {
        if (list)
            list->redrawTable();
    };
    static DocumentsForArticles documentsForArticles(controller->Faktur);
    setArticleDocuments(&documentsForArticles);
    addArtikelImportActions(artikel);
    // Reminders of contacts and articles become events of the calendar
    // chosen in the preferences.
    controller->Person->hooks.saveCalendarEvent = saveReminderEvent;
    // A payment method that a document uses stays; numbers given while not
    // connected to the server are warned about.
    controller->Person->hooks.documentUsingZahlart = [docs = controller->Faktur](qint64 link) {
        return docs->documentUsingZahlart(link);
    };
    controller->Person->hooks.warnNotConnected = [](const QString &what) { warnNotConnected(what); };
    // "Erzeugen" writes the salutation with its placeholders filled.
    controller->Person->hooks.expandText = expandPersonText;
    controller->Artikel->hooks.saveCalendarEvent = saveReminderEvent;
    // The contact list, opened from the window menu and at the firm start.
    ClPersonList *personen = makePersonWindow(app);
    editPersonServices().checkPassword = [controller](bool force) { return controller->checkPassword(force); };
    // The one dialling dialog of the contact list and the contact editor.
    auto *dialPhone = new ClDialPhone();
    editPersonServices().dialPhone = [dialPhone](const QString &name1, const QString &name2, const QString &tel) {
        return dialPhone->openDialPhone(name1, name2, tel);
    };
    addPersonImportAction(personen);
    artikel->followContactList(personen);
    controller->registerWindow(QStringLiteral("Personen"), personen);
    // Document windows and new documents of every kind from the menu
    // "Formular", the print formats, the document list and its actions.
    DocumentOpeners documentOpeners;
    documentOpeners.openDocument = [controller](qint64 fPos) { controller->getFormularWindow(fPos); };
    documentOpeners.newDocument = [controller](int kind) { controller->newFormular(kind); };
    documentOpeners.openDocumentList = [controller] { controller->openFakturWindow(); };
    documentOpeners.openArticleList = [controller] { controller->openArtikelWindow(); };
    const InstalledDocuments installed =
        installDocuments(*controller, controller, app.menuBar, controller->Faktur, personen, documentOpeners);
    DocumentWindows *documents = installed.windows;
    ClFakturList *fakturList = installed.list;
    controller->frontDocumentWindow = [documents]() -> QWidget * { return documents->frontWindow(); };
    controller->documentWindows = documents;
    // The list actions and the editors they open.
    controller->personActions = new PersonActions(personen);
    controller->personActions->openEditor =
        [list = QPointer<ClPersonList>(personen)](const Dict &person, qint64 dispPos, bool isNew, qint64 ansprech,
                                                  qint64 faktLink, bool modal) {
            openNewEditPerson(list, person, dispPos, isNew, ansprech, faktLink, modal);
        };
    // The exchange with the address book: the list's actions, the export at
    // saving, the sync after loading and the editor's link to a person.
    auto *addressBook = new AddressBookActions(personen);
    controller->addressBookActions = addressBook;
    controller->Person->hooks.exportToAddressBook = [addressBook](const Dict &person) {
        addressBook->exportContact(person);
    };
    controller->Person->hooks.syncAddressBook = [addressBook] { addressBook->syncAfterLoad(); };
    editPersonServices().pickAddressBookPerson = [addressBook](const std::function<void(const QString &)> &setId) {
        addressBook->pickForEditor(setId);
    };
    controller->artikelActions = new ArtikelActions(artikel);
    controller->artikelActions->openEditor =
        [list = QPointer<ClArtikelWindow>(artikel)](const Dict &article, qint64 dispPos, bool isNew, bool modal) {
            openEditArtikel(list, article, dispPos, isNew, modal);
        };
    controller->artikelActions->personList = personen;
    // "Bundles erstellen …": mixture bundles from the marked articles.
    controller->artikelActions->openQuilBundle =
        [list = QPointer<ClArtikelWindow>(artikel)](const QList<Dict> &components) {
            ClQuilBundle dialog(list);
            dialog.editQuilBundle(components);
        };
    // The sales history of the marked articles or of one customer; a double
    // click opens the document in its window.
    auto *history = new ClArtikelHistory(controller->Faktur);
    history->openDocument = [controller](qint64 fPos) { controller->getFormularWindow(fPos); };
    controller->artikelActions->history = history;
    // The scanner types article codes into the document in front.
    auto *scanner = new ClScanner(artikel);
    controller->registerWindow(QStringLiteral("Scanner"), scanner, [scanner] { scanner->openScanner(); });
    controller->personActions->openCustomerHistory = [controller, history](qint64 customerLink) {
        controller->openArtikelWindow();
        history->openHistory({}, customerLink);
    };
    // The line editor of the document windows (double click on a line's row,
    // the line menu, articles inserted with the editor) and what their line
    // operations need of the other windows.
    installLineEditor(controller->Faktur, artikel);
    // Print-job lines open the print-job calculation instead.
    formularHooks().openKalkulation = [store = controller->Faktur](qint64 fPos, qint64 lineIndex) {
        return openPrintJobCalculation(store, fPos, lineIndex);
    };
    formularHooks().openFaktur = [documents](qint64 fPos) { documents->openFaktur(fPos); };
    // The bookkeeping windows, behind the data password; the day journal of
    // the function menu is the account list's output.
    BookkeepingOpeners openers;
    openers.openJournal = [controller] { controller->openBuchungWindow(); };
    openers.openAccounts = [controller] { controller->openKontoWindow(); };
    ClKontoList *konten = installBookkeepingWindows(*controller, openers);
    controller->tagesjournalAction = [konten = QPointer<ClKontoList>(konten)] {
        if (konten)
            konten->printTagesjournal();
    };
    // The trade modules plug in.
    installPexo(*controller);
    installListOutput(controller, personen, artikel, fakturList);
    auto *bundleActions = new ArtikelBundleActions(artikel);
    bundleActions->openEditor = controller->artikelActions->openEditor;
    // What the document windows and the document output reach elsewhere.
    installDocumentHooks(*controller);
    // The trade extras in the document window, header editor and document list.
    installExtras(controller->Faktur, fakturList);
    // The menu bar, the firm and function menus and the toolbar.
    controller->setupMainWindow(window, app.menuBar);
    // A bar across the top of the screen: menus and the main windows'
    // buttons; the record windows open below it.
    window->resize(1000, std::max(window->minimumSizeHint().height(), 80));
    window->move(0, 0);
    window->show();
    controller->awakeFromNib();
    return {controller, window, artikel, history, scanner, dialPhone};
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
