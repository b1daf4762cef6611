#pragma once
// What the account-group window does to the group table, without widgets:
// its rows, the test before a group is deleted and moving groups by drag
// in the user's order.

#include "core/record/Value.h"

#include <QList>
#include <QString>

namespace orv {

// The group window's own settings in the root of "Buchungen"
// ("ProfitBaseDic": its sort), made when missing.
Dict profitListRoot();

// Writes the rows (the display slots of the group table) and returns their
// number: the live groups in table order, inactive ones only with
// showInaktive; with onlyUnsynced (a maintenance view) instead the live
// groups that are changed or, in a network, still have sync data.
qint64 calcGruppeRows(bool showInaktive, bool onlyUnsynced = false);

// The live accounts that belong to the group.
qint64 gruppeMemberCount(qint64 index);

// Why the group may not be deleted (the message), or empty.
QString gruppeDeleteRefusal(qint64 index);

// Moves the groups with the Links, in their order, in front of the group
// at index target (the end for an index past the last) and renumbers the
// user's order.
void moveGruppenBefore(const QList<qint32> &links, qint64 target);

// Marks exactly the live accounts of the group (all other account marks
// cleared); how many were marked.
qint64 markKontenOfGruppe(qint64 index);

} // namespace orv
