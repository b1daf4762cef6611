#pragma once
// Whom a price row of an article is for: the items of the customer pop-up of
// the price-row editor and the assignment of one of them to a row. An item
// names its contact or contact group by Link, never by its position in a
// store: the contact store re-sorts itself on the timer while the editor is
// open, and a position would then name another contact. The Link is
// resolved when the choice is taken, and a contact or group that is gone by
// then is refused.

#include "core/record/Value.h"

#include <QList>
#include <QString>

namespace orv {

struct PriceRowChoice {
    QString title;
    // 0 a general row, a contact's Link, kPriceGroupOff + a group's Link, or
    // kSeparatorChoice for a heading that chooses nothing.
    qint64 id = 0;
};
inline constexpr qint64 kSeparatorChoice = -1;

// The items: a general item, the priced contacts of the rows that the
// contact list does not show, the contact groups, then the contacts the
// contact list shows (every contact without a list), each not deleted;
// headings between the parts.
QList<PriceRowChoice> priceRowChoices(const Array &vkArray);

// The index of the item that stands for the row's customer id; 0 (the
// general item) when none does.
int priceRowChoiceIndex(const QList<PriceRowChoice> &choices, qint64 kundenId);

// Gives the row the chosen contact or group. Returns the message when the
// row may not take it (one of the five general rows, a contact or group
// gone meanwhile); a heading leaves the row unchanged.
QString assignPriceRowChoice(const Dict &row, qsizetype rowIndex, qint64 choiceId);

} // namespace orv
