/*
 * Refills two choosers from the contact data while keeping their fixed entries: an employee menu
 * whose first item stays, and a payment-method pop-up whose last two items stay. Both can be
 * called again on the same widget, since each first removes what an earlier call added. Each entry
 * carries its record's Link as data, and the given Link decides which one is marked.
 */
#include "contacts/ui/PersonMenus.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/SmallListValues.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/GermanOrder.h"
#include "core/ui/ChoiceOrder.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

namespace orv {

int fillMitarbeiterMenu(QMenu *menu, qint64 selectedLink, const std::function<void(qint64 link)> &setMitarbeiter)
{
    const QList<QAction *> actions = menu->actions();
    // actions is a copy of the menu's list, so removing and deleting items does not disturb the
    // loop.
    for (qsizetype i = 1; i < actions.size(); ++i) {
        menu->removeAction(actions.at(i));
        delete actions.at(i);
    }
    int checked = -1;
    if (!actions.isEmpty()) {
        actions.first()->setCheckable(true);
        actions.first()->setChecked(selectedLink == 0);
        if (selectedLink == 0)
            checked = 0;
    }
    QList<Dict> staff = staffMembers();
    sortByGermanTitle(staff, [](const Dict &p) { return getPersName1(p, 0); });
    for (const Dict &p : staff) {
        const qint64 link = dicLong(p, reckey::kLink);
        QAction *item = menu->addAction(getPersName1(p, 0));
        item->setData(link);
        item->setCheckable(true);
        item->setChecked(link == selectedLink);
        // The new item is the last one: with the fixed item and two employees, the second employee
        // has index 2.
        if (link == selectedLink)
            checked = int(menu->actions().size() - 1);
        if (setMitarbeiter)
            QObject::connect(item, &QAction::triggered, menu, [setMitarbeiter, link] { setMitarbeiter(link); });
    }
    return checked;
}

int fillZahlartMenu(QComboBox *popup, qint64 selectedLink)
{
    while (popup->count() > 2)
        popup->removeItem(0);
    int pos = 0, selected = 0;
    for (const Value &v : ClPerson::adr4c()->zahlartArray().items()) {
        const Dict z = v.toDict();
        if (dicBool(z, reckey::kDeleted))
            continue;
        const qint64 link = dicLong(z, reckey::kLink);
        popup->insertItem(pos, zahlartMenuTitle(z), link);
        if (link == selectedLink)
            selected = pos;
        ++pos;
    }
    // Selected before sorting; the index is read back afterwards because the sort may move the
    // selected row.
    popup->setCurrentIndex(selected);
    sortChoices(popup, 0, pos);
    return popup->currentIndex();
}

} // namespace orv
