#pragma once
// The generic sync of shared lists: small lists of the data files (groups,
// payment methods, list formats, texts, states), the serial mail texts of
// the preferences, and the contacts and articles themselves. A `SyncList`
// binds one data code to its entries, the root that names the data base,
// the store whose file keeps it, and the hooks of the list's owner.

#include "core/record/Value.h"
#include "sync/SyncReceive.h"

#include <QString>
#include <functional>

namespace orv {

class ChangedRecords;
class ClSyncServer;
class RecordNumberIndex;
class RecordStore;

struct SyncList {
    quint32 bef = 0;
    QString displayName; // in messages: "Personen", "Zahlarten", ...
    // The entries; with create, a missing list is made in its place.
    std::function<Array(bool create)> entries;
    std::function<Dict()> root;                  // its "FileId" names the data base
    RecordStore *owner = nullptr;                // its file is saved with the list
    bool recordStore = false;                    // the entries are the owner's records (Link index)
    QString nameKey;                             // "Name" when empty
    // How a message names an entry (number and name); by its name key when unset.
    std::function<QString(const Dict &)> describe;
    std::function<void(const Dict &)> preTrans;  // before an entry is sent
    std::function<void(const Dict &)> postTrans; // after an entry was stored
    std::function<void()> afterReceive;          // the list's windows follow
    // The owner's modal editor has the entries open: nothing is sent.
    std::function<bool()> openInEditor;
    // A big list's numbers, kept between received records: postTrans looks
    // a received record's number up there instead of passing over every
    // record. Null for lists without numbers.
    std::function<RecordNumberIndex *()> numbers;
    // A big list's changed records (sync/ChangedRecords.h): the sender looks
    // at those instead of walking every entry. Unset for the small lists.
    std::function<ChangedRecords &()> changed;
    // The owner's fixed records that a pass sends right before this list
    // (the bookkeeping stores before the booking formats, the documents
    // before the special mail texts); the number sent.
    std::function<qint64(ClSyncServer &)> recordsBefore;
};

// Receives one block for the list: the receiver contract of every store.
int receiveListEntry(const SyncList &list, const SyncReceipt &r);

// Sends the list's changed entries, deleted ones first; the number sent.
qint64 sendSyncList(ClSyncServer &station, const SyncList &list);

// Arranges the entries in the order of the Links in "Order" (as far as
// both reach); Links that name no entry leave their place alone.
void applyListOrder(const Array &entries, const Array &order);

} // namespace orv
