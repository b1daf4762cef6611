/*
 * Rebuilds the variable middle part of a menu or a combo box from an array of records, leaving the
 * fixed items before and after it in place. Both fillers skip deleted records, tag each item with
 * a position or a link and return the index of the selected one. The menu gets its records already
 * sorted, while the combo box is filled in array order and sorted afterwards.
 */
#include "core/ui/RecordMenus.h"

#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/GermanOrder.h"
#include "core/ui/ChoiceOrder.h"
#include "core/ui/ColorConvert.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPixmap>

namespace orv {

using reckey::kColor;
using reckey::kDeleted;
using reckey::kLink;

namespace {

const QString kNoName = QStringLiteral("Kein Name");

QString titleOf(const Dict &record, const QString &titleKey)
{
    // Only an absent key gives the substitute name; a title stored as empty text stays empty.
    const QString title = dicString(record, titleKey);
    return title.isEmpty() && !dicHas(record, titleKey) ? kNoName : title;
}

QIcon swatch(const QColor &color)
{
    QPixmap pm(12, 12);
    pm.fill(color);
    return QIcon(pm);
}

// The positions of the records not flagged "Deleted", in German order of their titles.
QList<qsizetype> inGermanOrder(const Array &records, const QString &titleKey)
{
    QList<qsizetype> order;
    for (qsizetype i = 0; i < records.count(); ++i)
        if (!dicBool(records.at(i).toDict(), kDeleted))
            order << i;
    // Sorts positions rather than records, so a caller still knows where each record stands in the
    // array.
    sortByGermanTitle(order, [&](qsizetype i) { return titleOf(records.at(i).toDict(), titleKey); });
    return order;
}

} // namespace

qsizetype fillRecordMenu(QMenu *menu, qsizetype first, qsizetype trailing, const Array &records,
                         const QString &titleKey, const RecordMenuAction &action, bool byPosition, qint64 selectedLink,
                         QObject *target)
{
    // The item at index first goes each time, because the later ones move up; the loop ends when
    // only the fixed items are left.
    while (menu->actions().size() > first + trailing)
        menu->removeAction(menu->actions().at(first));
    qsizetype result = 0;
    qsizetype inserted = 0;
    for (const qsizetype i : inGermanOrder(records, titleKey)) {
        const Dict record = records.at(i).toDict();
        const qsizetype pos = first + inserted;
        auto *item = new QAction(titleOf(record, titleKey), menu);
        // A coloured record shows its colour; a menu item's title cannot
        // carry a text colour on every desktop, so it gets a swatch.
        if (dicHas(record, kColor)) {
            // The text of a coloured record comes from "Name" whatever titleKey says, though its
            // place in the order was found by titleKey.
            item->setText(dicString(record, QStringLiteral("Name")));
            item->setIcon(swatch(toQColor(dicColor(record, kColor))));
        }
        // The positional tag counts in the array and not in the sorted menu: with first = 2, the
        // record at array position 3 gets tag 5 wherever it ends up.
        item->setData(byPosition ? first + i : dicLong(record, kLink));
        if (action)
            QObject::connect(item, &QAction::triggered, target ? target : menu, [action, item] { action(item); });
        // A link of 0 means no selection, and the items then stay without a tick box.
        if (selectedLink != 0) {
            item->setCheckable(true);
            if (dicLong(record, kLink) == selectedLink) {
                item->setChecked(true);
                result = pos;
            }
        }
        // Inserting before null appends, which is the case when no trailing items follow.
        QAction *before = pos < menu->actions().size() ? menu->actions().at(pos) : nullptr;
        menu->insertAction(before, item);
        ++inserted;
    }
    return result;
}

qsizetype fillRecordCombo(QComboBox *popup, qsizetype first, qsizetype trailing, const Array &records,
                          const QString &titleKey, bool byPosition, qint64 selectedLink)
{
    // Keeps the pop-up's signals from reaching its listeners while items come and go; they resume
    // when the function returns.
    const QSignalBlocker block(popup);
    while (popup->count() > first + trailing)
        popup->removeItem(int(first));
    qsizetype result = 0;
    qsizetype inserted = 0;
    QVariant selectedTag;
    for (qsizetype i = 0; i < records.count(); ++i) {
        const Dict record = records.at(i).toDict();
        if (dicBool(record, kDeleted))
            continue;
        const int pos = int(first + inserted);
        QString title = titleOf(record, titleKey);
        if (dicHas(record, kColor))
            title = dicString(record, QStringLiteral("Name"));
        popup->insertItem(pos, title, byPosition ? first + i : dicLong(record, kLink));
        if (dicHas(record, kColor))
            popup->setItemData(pos, toQColor(dicColor(record, kColor)), Qt::ForegroundRole);
        // Remembers the tag and not the index, since the sort below moves the items.
        if (selectedLink != 0 && dicLong(record, kLink) == selectedLink)
            selectedTag = popup->itemData(pos);
        ++inserted;
    }
    sortChoices(popup, int(first), int(first + inserted));
    // The index is looked up only after the sort; without a selected record the result stays 0.
    if (selectedTag.isValid())
        result = popup->findData(selectedTag);
    return result;
}

} // namespace orv
