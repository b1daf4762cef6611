#pragma once
// What the account list does to the chart of accounts, without widgets:
// its rows for a filter and search, the test before an account is
// deleted, moving accounts by drag in the user's order (and, in a
// network, the order record the other stations reorder by), and putting
// accounts into a group.

#include "core/record/Value.h"

#include <QList>
#include <QString>

namespace orv {

// The filters of the account list.
enum KontoFilter : qint64 {
    kKontoFilterGeld = 0,
    kKontoFilterGegen = 1,
    kKontoFilterChanged = 2,
    kKontoFilterNotSynced = 3,
    kKontoFilterDeleted = 4,
};

// The account list's own settings in the root of "Buchungen"
// ("KontoBaseDic": its sort, its list output formats), made when missing.
Dict kontoListRoot();

// Writes the rows of the filter (the display slots of the account table)
// and returns their number. Money and counter accounts: the live, visible
// accounts of the kind (inactive ones only while "ShowKontoInaktive");
// changed: live ones with "Changed"; not synchronised: live ones changed or
// (in a network) with sync data; deleted: the deleted ones. The search
// keeps the accounts whose "Name" or "Abk" holds it, case-insensitive.
qint64 calcKontoRows(qint64 tag, const QString &search);

// The live bookings and live recurring rules whose money or counter
// account is the account's.
struct KontoUse {
    qint64 bookings = 0;
    qint64 rules = 0;
};
KontoUse kontoUse(qint32 kontoLink);

// Why the account may not be deleted (the message), or empty.
QString kontoDeleteRefusal(qint64 index);

// Moves the accounts with the Links, in their order, in front of the
// account at index target (the end for an index past the last) and
// renumbers the user's order. In a network the order record then carries
// the new order to the other stations.
void moveKontenBefore(const QList<qint32> &links, qint64 target);

// The deleted account "---- Order Tab ----" whose "Order" holds the Links
// of all accounts in table order, made when there is none; marked changed.
void writeKontoOrderRecord();

// Puts the accounts into the group (marked changed). The MwstSolo account
// belongs to no group: it is left out and false returned.
bool setKontengruppeOfKonten(const QList<qint64> &indexes, qint32 groupLink);

} // namespace orv
