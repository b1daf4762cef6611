#include "bookkeeping/ui/BookkeepingWiring.h"

#include "bookkeeping/BookkeepingHooks.h"
#include "bookkeeping/BuchungListFilter.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ClRegel.h"
#include "bookkeeping/KontoListActions.h"
#include "bookkeeping/ui/ClAfaList.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "bookkeeping/ui/ClEditBuchung.h"
#include "bookkeeping/ui/ClKontoList.h"
#include "bookkeeping/ui/ClProfitList.h"
#include "framework/ui/WindowRegistry.h"

#include <QPointer>

namespace orv {

namespace {

// The journal and the list of recurring bookings, opened from the window
// menu behind the data password. The stores redraw them after changes made
// elsewhere (a sort, the period, received bookings); their account filters
// and gestures reach the account list through the window registry.
std::pair<ClBuchungList *, ClBuchungList *> makeBookkeepingWindows(WindowRegistry &windows,
                                                                  const BookkeepingOpeners &open)
{
    auto *journal = new ClBuchungList(BuchTable::Buchungen);
    auto *rules = new ClBuchungList(BuchTable::Regeln);
    windows.registerWindow(QStringLiteral("Buchungen"), journal);
    windows.registerWindow(QStringLiteral("Regel"), rules);
    for (ClBuchungList *list : {journal, rules}) {
        list->kontenListShown = [&windows] {
            const QWidget *w = windows.window(QStringLiteral("Konten"));
            return w && w->isVisible();
        };
        list->openKontenList = open.openAccounts;
    }
    const auto redraw = [](ClBuchungList *list) {
        return [list = QPointer<ClBuchungList>(list)] {
            if (list && list->isVisible())
                list->calcDisp(0);
        };
    };
    ClBuchung::adr4c()->redrawList = redraw(journal);
    ClRegel::adr4c()->redrawList = redraw(rules);
    // Bookings made from documents are shown in the booking editor.
    installFakturBookingEditor();
    return {journal, rules};
}

// The chart of accounts, behind the data password like the journal: its
// gesture and menu command show the journal on the marked accounts, and
// every change of accounts reaches the journal's account items.
ClKontoList *makeKontoList(WindowRegistry &windows, const BookkeepingOpeners &open, ClBuchungList *journal,
                           ClBuchungList *rules)
{
    auto *konten = new ClKontoList();
    windows.registerWindow(QStringLiteral("Konten"), konten);
    konten->showBuchungenOfMarked = [openJournal = open.openJournal, journal = QPointer<ClBuchungList>(journal)] {
        openJournal();
        if (journal && journal->isVisible())
            journal->setFilter(kBuchFilterMarkedKonten);
    };
    for (ClBuchungList *list : {journal, rules})
        list->showKontenTab = [konten = QPointer<ClKontoList>(konten)](bool geld) {
            if (konten)
                konten->setFilter(geld ? kKontoFilterGeld : kKontoFilterGegen);
        };
    bookkeepingHooks().kontenListShown = [konten = QPointer<ClKontoList>(konten)] {
        return konten && konten->isVisible();
    };
    konten->kontenChanged = [journal = QPointer<ClBuchungList>(journal)] {
        if (journal && journal->isVisible()) {
            journal->setKontoFilterItems();
            journal->calcDisp(0);
        }
    };
    konten->markedKontenChanged = [journal = QPointer<ClBuchungList>(journal), rules = QPointer<ClBuchungList>(rules)] {
        for (ClBuchungList *list : {journal.data(), rules.data()})
            if (list && list->isVisible() &&
                list->filter() == (list->isRules() ? qint64(kRegelFilterMarkedKonten) : qint64(kBuchFilterMarkedKonten)))
                list->calcDisp(0);
    };
    return konten;
}

// The account groups with the profit and VAT figures, behind the data
// password: the Option click on a group marks its accounts in the account
// list and shows their bookings in the journal, where those are shown.
void makeProfitList(WindowRegistry &windows, ClKontoList *konten, ClBuchungList *journal)
{
    auto *profit = new ClProfitList();
    windows.registerWindow(QStringLiteral("Profit"), profit);
    // Every recalculation of the balances shows in the open window.
    ClProfit::adr4c()->redrawList = [profit = QPointer<ClProfitList>(profit)] {
        if (profit && profit->isVisible()) {
            profit->calcDisp(0);
            profit->drawValues();
        }
    };
    profit->kontenListsShown = [konten = QPointer<ClKontoList>(konten), journal = QPointer<ClBuchungList>(journal)] {
        return (konten && konten->isVisible()) || (journal && journal->isVisible());
    };
    profit->kontenMarked = [konten = QPointer<ClKontoList>(konten), journal = QPointer<ClBuchungList>(journal)] {
        if (konten && konten->isVisible())
            konten->calcDisp(0);
        if (journal && journal->isVisible())
            journal->setFilter(kBuchFilterMarkedKonten);
    };
}

// Both booking lists keep their output settings in the root of
// "Buchungen"; the account list's formats sit beside its sort state,
// apart from the journal's.
void installListOutputs(WindowRegistry &windows, ClBuchungList *journal, ClBuchungList *rules, ClKontoList *konten)
{
    const auto wire = [&windows](ClBuchungList *list, const QString &header) {
        list->printAction = [&windows, list, header] {
            windows.openListOutput(list->fixedRecords(), list, header, ClBuchung::adr4c()->baseDic());
        };
    };
    wire(journal, QStringLiteral("Buchungen drucken/exportieren"));
    wire(rules, QStringLiteral("Regelmäßige Buchungen drucken/exportieren"));
    konten->printAction = [&windows, konten] {
        windows.openListOutput(konten->fixedRecords(), konten, QStringLiteral("Konten drucken/exportieren"),
                               kontoListRoot());
    };
}

} // namespace

ClKontoList *installBookkeepingWindows(WindowRegistry &windows, const BookkeepingOpeners &open)
{
    const auto [journal, rules] = makeBookkeepingWindows(windows, open);
    ClKontoList *konten = makeKontoList(windows, open, journal, rules);
    makeProfitList(windows, konten, journal);
    // The fixed assets print their own table from the window.
    windows.registerWindow(QStringLiteral("AfA"), new ClAfaList());
    installListOutputs(windows, journal, rules, konten);
    return konten;
}

} // namespace orv
