/*
 * Runs the order imports of the document list's menu and links them to the windows that show the
 * results. File imports share one path: the panel yields the files, one OrderImportState goes
 * through importOrderFile for each in turn, and finishOrderImport ends the run. With the matching
 * setting the orders are fetched from the shop service instead. installOrderImport puts its
 * callbacks into the shared hooks, so it has to run before an import needs them.
 */
#include "documents/ui/OrderImportActions.h"

#include "core/boxes/Boxes.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/ClApp.h"
#include "core/ui/ImportTimebar.h"
#include "core/ui/Panels.h"
#include "documents/import/OrderImport.h"
#include "documents/import/OrderImportHooks.h"
#include "documents/import/ShopOrderFetch.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/DocumentWindows.h"
#include "framework/ui/ClBase.h"
#include "output/documents/DocumentRows.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace orv {

namespace {

// Imports the files chosen in the panel, in the panel's order, with the mode.
void importChosenFiles(const QString &title, const QStringList &types, int mode)
{
    const auto files = openPanel(QStringLiteral("LastEmailDirectory"), title, types);
    if (!files || files->isEmpty())
        return;
    OrderImportState state;
    const ImportProgress progress = theApp ? importTimebar(*theApp) : ImportProgress{};
    progress.started(title);
    const qint64 count = files->size();
    qint64 file = 0;
    // The bar covers the files, each by the share of it read.
    state.progress = [&progress, &file, count](qint64 done, qint64 whole) {
        // Gives each file an equal share of the bar: in the third of four files (file = 2) with 50
        // of 100 read, this reports 250 of 400. Since file is captured by reference, the value
        // follows the loop below; qMax keeps the total above zero when whole is 0.
        return progress.advance(file * whole + done, count * qMax<qint64>(whole, 1));
    };
    // A negative result or a cancelled state leaves the remaining files unread, but the bar is
    // still closed and finishOrderImport still runs.
    for (; file < count; ++file)
        if (!state.advance(file, count) || importOrderFile(state, files->at(file), mode) < 0 || state.cancelled)
            break;
    progress.finished(title);
    finishOrderImport(state);
}

} // namespace

void importAuftrag()
{
    // 1 and 2 take the same path here; the default 0 ends in the message box, as does a number
    // without a case.
    switch (prefLong(QStringLiteral("OrderImportFormat"), 0)) {
    case 1:
    case 2:
        importChosenFiles(QStringLiteral("Aufträge importieren"),
                          {QStringLiteral("TXT"), QStringLiteral("TEXT"), QStringLiteral("txt"), QStringLiteral("csv"),
                           QStringLiteral("xml"), QStringLiteral("hrxml")},
                          kImportOrderFile);
        return;
    case 3: {
        OrderImportState state;
        fetchShopOrders(state);
        return;
    }
    default: break;
    }
    errorBox(QStringLiteral("|Fragen Sie nach einer Anpassung||für Ihr eigenes Import-Format"));
}

void importStrato()
{
    importChosenFiles(QStringLiteral("Strato Bestellungen importieren"), {QStringLiteral("XML"), QStringLiteral("xml")},
                      kImportStrato);
}

void importQuandeltAmazon()
{
    importChosenFiles(QStringLiteral("Amazon importieren"),
                      {QStringLiteral("TXT"), QStringLiteral("TEXT"), QStringLiteral("txt"), QStringLiteral("csv")},
                      kImportMarketplace);
}

void installOrderImport(ClFakturList *list, DocumentWindows *documents, ClBase *contactList)
{
    // The hooks are set before the menu is looked at, so the import is connected even without a
    // list or menu.
    OrderImportHooks &hooks = orderImportHooks();
    hooks.calcTotals = [](qint64 fPos) { calcFakturTotals(fPos); };
    // A QPointer turns null when its window is destroyed, so a hook called later skips that
    // window.
    hooks.openDocument = [documents = QPointer<DocumentWindows>(documents)](qint64 fPos) {
        if (documents)
            documents->openFaktur(fPos);
    };
    hooks.refreshLists = [list = QPointer<ClFakturList>(list), contacts = QPointer<ClBase>(contactList)] {
        if (list)
            list->calcDisp(0);
        if (contacts)
            contacts->calcDisp(0);
    };
    QMenu *menu = list ? list->contextMenu : nullptr;
    if (!menu)
        return;
    menu->addSeparator();
    const auto add = [list, menu](const QString &title, const QString &name, void (*command)()) {
        QAction *a = menu->addAction(title);
        a->setObjectName(name);
        QObject::connect(a, &QAction::triggered, list, command);
        list->listWideItems << name;
    };
    add(QStringLiteral("Text-Datei(E-Mail) mit Aufträgen importieren …"), QStringLiteral("importAuftrag"),
        importAuftrag);
    add(QStringLiteral("Strato Bestellungen importieren …"), QStringLiteral("importStrato"), importStrato);
    add(QStringLiteral("Amazon importieren …"), QStringLiteral("importQuandeltAmazon"), importQuandeltAmazon);
}

} // namespace orv
