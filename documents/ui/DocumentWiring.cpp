#include "documents/ui/DocumentWiring.h"

#include "articles/ArticleDocuments.h"
#include "contacts/ClPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/FakturListFilter.h"
#include "documents/ui/ArticleTaking.h"
#include "documents/ui/ClEditZusatzText.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/DocumentWindows.h"
#include "documents/ui/FakturListActions.h"
#include "documents/ui/FakturOutput.h"
#include "documents/ui/FakturOutputSetup.h"
#include "documents/ui/OrderImportActions.h"
#include "framework/ui/WindowRegistry.h"
#include "output/ui/ClFormularListbox.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

namespace orv {

namespace {

// The entries of the menu "Formular": a new document of each kind.
QList<std::pair<int, QString>> newDocumentItems()
{
    return {{kRechnung, QStringLiteral("Neue Rechnung")},
            {kAngebot, QStringLiteral("Neues Angebot")},
            {kBestaetigung, QStringLiteral("Neue Auftragsbestätigung")},
            {kLieferschein, QStringLiteral("Neuer Lieferschein")},
            {kGutschrift, QStringLiteral("Neue Gutschrift")},
            {kBestellung, QStringLiteral("Neue Bestellung")},
            {kBrief, QStringLiteral("Neuer Brief")}};
}

// The document list and what it shares with the contact list and the
// document windows: the marked contacts and the contact's row, the opened
// document, the rows the output marks, and the group entries.
ClFakturList *makeFakturList(WindowRegistry &registry, ClFaktur *docs, ClPersonList *personen,
                             const DocumentOpeners &open)
{
    auto *list = new ClFakturList(docs);
    registry.registerWindow(QStringLiteral("Fakturierung"), list);
    list->openDocument = open.openDocument;
    list->markedContacts = [personen = QPointer<ClPersonList>(personen)] {
        QSet<qint64> links;
        if (personen)
            for (const Value &v : personen->disp().items())
                if (dicBool(v.toDict(), QStringLiteral("Mark")))
                    links.insert(dicLong(v.toDict(), QStringLiteral("Link")));
        return links;
    };
    list->selectContact = [personen = QPointer<ClPersonList>(personen)](qint64 link) {
        if (!personen || link == 0)
            return;
        for (qsizetype row = 0; row < personen->numberOfRows(); ++row)
            if (dicLong(personen->rowRecord(row), QStringLiteral("Link")) == link) {
                personen->markRow(row, false);
                return;
            }
    };
    fakturOutputHooks().markInList = [list = QPointer<ClFakturList>(list)](qint64 fPos) {
        if (list)
            list->markOneEntry(fPos, list->fixedRecords());
    };
    fakturOutputHooks().redrawList = [list = QPointer<ClFakturList>(list)] {
        if (list)
            list->calcDisp(0);
    };
    // The contact list's filter of the marked documents' customers asks
    // once per pass: the set is kept until the event loop turns.
    personen->customerOfMarkedDocument = [docs, kept = std::make_shared<std::optional<QSet<qint64>>>()](qint64 link) {
        if (!*kept) {
            *kept = customersOfMarkedDocuments(*docs);
            QTimer::singleShot(0, [kept] { kept->reset(); });
        }
        return (*kept)->contains(link);
    };
    personen->showDocumentsOfMarked = [openList = open.openDocumentList, list] {
        openList();
        list->listFilter().contactFilterLink = 0;
        list->setFilter(kFilterContacts);
    };
    QObject::connect(personen, &ClPersonList::groupsChanged, list, &ClFakturList::reload);
    return list;
}

} // namespace

// The one list of print formats, opened on a document kind; the open
// document windows take its changes when it closes.
void openFormatList(int kind, DocumentWindows *documents)
{
    static QPointer<ClFormularListbox> box;
    if (!box)
        box = new ClFormularListbox();
    box->formatsChanged = [documents = QPointer<DocumentWindows>(documents)] {
        if (documents)
            documents->formatsChanged();
    };
    box->openFormateBox(kind);
}

InstalledDocuments installDocuments(WindowRegistry &registry, QObject *owner, QMenuBar *bar, ClFaktur *store,
                                    ClPersonList *personen, ClBase *articleList, const DocumentOpeners &open)
{
    auto *documents = new DocumentWindows(store, owner);
    // The hooks outlive the document windows' owner (a program taken apart
    // and started again in one process): they hold it guarded.
    const QPointer<DocumentWindows> guarded(documents);
    formularHooks().openFaktur = [guarded](qint64 fPos) {
        if (guarded)
            guarded->openFaktur(fPos);
    };
    // The document print formats, from the window menu and a document's format menu.
    if (bar) {
        for (QAction *a : bar->actions())
            if (a->menu() && a->text() == QStringLiteral("Fenster")) {
                QAction *item = a->menu()->addAction(QStringLiteral("Formular-Formate / Grafiken"));
                item->setObjectName(QStringLiteral("openFormateBox"));
                QObject::connect(item, &QAction::triggered, item,
                                 [documents] { openFormatList(kRechnung, documents); });
            }
    }
    formularHooks().editFormats = [store, guarded](qint64 fPos) {
        if (guarded)
            openFormatList(store->fakt(fPos).fStatus(), guarded);
    };
    // The additional texts above and below a document's lines.
    installZusatztextEditor(store);
    // A document's rows and page graphics come from its print format; its
    // booking at output goes into the firm's journal.
    installFakturOutput();
    fakturOutputHooks().mayGiveNumbers = open.mayGiveNumbers;
    // The line editor of the document windows (double click on a line's
    // row, the line menu, articles inserted with the editor).
    installLineEditor(store, articleList);
    // Articles taken from the article list or the scanner: an issued
    // document asks before they alter its totals.
    static std::unique_ptr<ArticleTaking> articleTaking;
    articleTaking = std::make_unique<ArticleTaking>(store);
    setArticleDocuments(articleTaking.get());
    // New documents of every kind from the menu "Formular".
    if (bar) {
        QMenu *formMenu = new QMenu(QStringLiteral("Formular"), bar);
        formMenu->setObjectName(QStringLiteral("formularMenu"));
        for (const auto &[kind, title] : newDocumentItems()) {
            QAction *item = formMenu->addAction(title);
            item->setObjectName(QStringLiteral("newFaktur%1").arg(kind));
            QObject::connect(item, &QAction::triggered, owner,
                             [newDocument = open.newDocument, kind = kind] { newDocument(kind); });
        }
        QAction *before = nullptr;
        for (QAction *a : bar->actions())
            if (a->menu() && a->text() == QStringLiteral("Fenster"))
                before = a;
        bar->insertMenu(before, formMenu);
    }
    // The document list, opened from the window menu, the main toolbar and at the firm start.
    ClFakturList *fakturList = makeFakturList(registry, store, personen, open);
    fakturList->printAction = [&registry, fakturList, store] {
        registry.openListOutput(fakturList->fixedRecords(), fakturList, QStringLiteral("Faktur drucken/exportieren"),
                                store->baseDic());
    };
    // The document list's actions: a new document takes the contact
    // marked in the contact list and opens the article list beside it.
    FakturListActions *fakturActions = installFakturListActions(fakturList);
    fakturActions->markedContact = [personen = QPointer<ClPersonList>(personen)]() -> Dict {
        if (personen)
            for (const Value &v : personen->disp().items())
                if (dicBool(v.toDict(), QStringLiteral("Mark")))
                    return v.toDict();
        return Dict();
    };
    fakturActions->openArticleList = open.openArticleList;
    fakturActions->closeDocumentWindows = [guarded] {
        if (guarded)
            guarded->closeDocumentWindows();
    };
    // Orders from shop exports, the shop's order service and reports become
    // contacts and documents (the list's action menu).
    installOrderImport(fakturList, documents, personen);
    QObject::connect(fakturList, &ClFakturList::groupsChanged, personen, [personen] {
        if (ClPerson *persons = ClPerson::adr4c())
            personen->setGroupArray(persons->groupArray());
        personen->setFilterMenu(false);
    });
    return {documents, fakturList};
}

} // namespace orv
