#pragma once
// The steps every record receiver shares, in the order it takes them: an
// answer only settles this station's own send; a data block from another
// data base is refused (6); a record open in a dialog is refused (5); a
// pending local change more than a second newer wins (4); otherwise the
// received record replaces the local one, the user is told when a local
// change is overwritten (its former version goes to the protocol), and on
// the server the record is passed on to every other client.

#include "core/record/Value.h"
#include "sync/SyncBlock.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace orv {

class ClSyncServer;

struct SyncReceipt {
    ClSyncServer &station;
    qint64 sender; // the station number of the peer
    const SyncBlockHeader &header;
    Dict data; // the received record; null for an answer
};

// An answer to one of this station's sends: an acknowledgement settles the
// send of the local record (null: nothing here) while the record is still
// the version the answer names by its change time. Always SyncNoAnswer.
int settleAnswer(const SyncReceipt &r, const Dict &local);

// Takes "StructData" out of the received record. Nothing, with an error
// entry, unless it holds exactly one record of `size` bytes.
std::optional<QByteArray> takeStructData(const SyncReceipt &r, qsizetype size, const QString &store);

// True when the block belongs to the data base of `root`; else the log
// entry ("Falsche <logName>-Daten-Basis ...") and the message.
bool sameDataBase(const SyncReceipt &r, const Dict &root, const QString &logName, const QString &message);

// The record's own Link ("Link") is the block's record id; else an error entry.
bool linkMatchesBlock(const SyncReceipt &r, qint64 link, const QString &store);

// Whether the local record may be replaced: 0 to go on, else the result
// (5 open in a dialog, 4 the local pending change is newer). When a
// pending local change gives way, `overwritten` says which record (for the
// message) and the change is withdrawn.
int yieldLocalCopy(const SyncReceipt &r, const Dict &local, const QString &dialogLog,
                   const std::function<QString()> &overwritten);

// After the received record was stored: no sync keys, the partner's last
// sync time, and on the server the record marked for every other client
// (its "ChangeTime" stays the received one).
void finishReceived(const SyncReceipt &r, const Dict &stored);

} // namespace orv
