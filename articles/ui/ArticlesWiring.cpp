#include "articles/ui/ArticlesWiring.h"

#include "articles/ClArtikel.h"
#include "articles/ui/ArtikelActions.h"
#include "articles/ui/ArtikelBundleActions.h"
#include "articles/ui/ArtikelImportAction.h"
#include "articles/ui/ClArtikelHistory.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClScanner.h"
#include "articles/ui/EditArtikelOpen.h"
#include "contacts/ui/ContactsWiring.h"
#include "contacts/ui/PersonActions.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClTimebarWindow.h"
#include "core/ui/ImportTimebar.h"
#include "desktop/calendar/CalendarEvents.h"
#include "documents/ClFaktur.h"
#include "documents/DocumentsForArticles.h"
#include "documents/FakturArticleStore.h"
#include "framework/ui/ClRecordEditor.h"
#include "framework/ui/WindowRegistry.h"

#include <QPointer>

namespace orv {

namespace {

// The store's services: the progress window, the import's progress, the
// calendar and the network's warning; an article removed while its editor
// is open takes the editor with it, unsaved.
void wireStore(ClApp &app, ClArtikel *store, const ArticleServices &services)
{
    store->hooks.warnNotConnected = services.warnNotConnected;
    store->hooks.progress = [&app](const QString &text, bool show) {
        if (show)
            app.showTimebar(text, 1);
        else if (app.timebar)
            app.timebar->hideTimebar(text);
    };
    store->hooks.closeEditor = ClRecordEditor::discardEditorOf;
    store->hooks.importProgress = importTimebar(app);
    store->hooks.saveCalendarEvent = saveReminderEvent;
}

// The documents reach the article store, and the article list the documents.
void linkDocuments(ClFaktur *documents, ClArtikelWindow *list)
{
    documents->articles = articleStoreServices();
    documents->articles.redrawArticleList = [list = QPointer<ClArtikelWindow>(list)] {
        if (list)
            list->redrawTable();
    };
    static DocumentsForArticles documentsForArticles(documents);
    setArticleDocuments(&documentsForArticles);
}

// The list's actions with the editor they open, and the bundle actions.
ArtikelActions *makeActions(ClArtikelWindow *list, const InstalledContacts &contacts, ClArtikelHistory *history)
{
    auto *actions = new ArtikelActions(list);
    actions->openEditor = [list = QPointer<ClArtikelWindow>(list)](const Dict &article, qint64 dispPos, bool isNew,
                                                                   bool modal) {
        openEditArtikel(list, article, dispPos, isNew, modal);
    };
    actions->personList = contacts.list;
    actions->history = history;
    auto *bundleActions = new ArtikelBundleActions(list);
    bundleActions->openEditor = actions->openEditor;
    return actions;
}

} // namespace

InstalledArticles installArticles(ClApp &app, WindowRegistry &windows, ClArtikel *store, ClFaktur *documents,
                                  const InstalledContacts &contacts, const ArticleServices &services)
{
    wireStore(app, store, services);
    auto *list = new ClArtikelWindow(store);
    windows.registerWindow(QStringLiteral("Artikel"), list, [list] { list->setCheckboxes(); });
    list->printAction = [&windows, list, store] {
        windows.openListOutput(list->fixedRecords(), list, QStringLiteral("Artikel drucken/exportieren"),
                               store->baseDic());
    };
    linkDocuments(documents, list);
    addArtikelImportActions(list);
    list->followContactList(contacts.list);
    // The sales history of the marked articles or of one customer; a double
    // click opens the document in its window.
    auto *history = new ClArtikelHistory(documents);
    history->openDocument = services.openDocument;
    ArtikelActions *actions = makeActions(list, contacts, history);
    contacts.actions->openCustomerHistory = [openList = services.openArticleList, history](qint64 customerLink) {
        openList();
        history->openHistory({}, customerLink);
    };
    // The scanner types article codes into the document in front.
    auto *scanner = new ClScanner(list);
    windows.registerWindow(QStringLiteral("Scanner"), scanner, [scanner] { scanner->openScanner(); });
    return {list, actions, history, scanner};
}

} // namespace orv
