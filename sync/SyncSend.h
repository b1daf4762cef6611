#pragma once
// The send side of the record bookkeeping: a changed record goes to every
// accepted connection whose station still has to receive it ("ChangeSet"),
// each send waits in the record's "SyncArray" for its answer, and a send
// left unanswered goes again after "SecNextSync" seconds. The per-partner
// counters of "ClientsArray" ("Unsync", "AnzUnsyncTO", "LastSyncTime")
// follow every step. All of it works on one station's preferences.

#include "core/record/Value.h"
#include "core/time/TimeBase.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace orv {

class ClSyncServer;

// The partner's entry of "ClientsArray"; null when there is none.
Dict syncPartner(const Dict &stationPrefs, qint64 clientNo);

// Sends the record (with its fixed record bytes, when given, under
// "StructData") on every connection that is due to receive it; true when
// at least one block went out. The record is archived once per call.
bool sendRecord(ClSyncServer &station, QByteArrayView structData, const Dict &record, quint32 bef, quint32 link,
                quint32 fileId, const QString &description);

// The pass can send nothing more: it has sent its share, or no connection
// takes a block now (their output is full). The senders stop there and ask
// no further record.
bool passOver(ClSyncServer &station);

// True when sendRecord would send the record on a connection now (or has
// a sync mark of it to clear); changes nothing but the pass's count of
// records asked, and a record that cannot be due before a later time (its
// sends wait for their answers, its stations are not connected) rests in
// its list of changed records until then (ChangedRecords.h).
bool sendDue(ClSyncServer &station, const Dict &record);

// "SecNextSync": the seconds an unanswered send waits before it goes again.
qint64 resendSeconds(const ClSyncServer &station);

// The record's "ChangeTime" as the header of its block carries it.
quint32 headerChangeTime(const Dict &record);

// Notes a send (sent) or an acknowledgement of the send at `sendtime`;
// true when an acknowledgement settled the send.
bool markSent(ClSyncServer &station, const Dict &record, qint64 clientNo, Seconds1904 sendtime, bool sent);

// A replayed answer of a peer to a send made before a stop: the peer has
// the version the record holds, so the record's mark for it goes (the
// replay of the record itself marked it again for every peer). True when
// there was one.
bool markTakenIn(ClSyncServer &station, const Dict &record, qint64 clientNo);

// Counts the record's pending change and unanswered sends into the
// partners' "Unsync" and "AnzUnsyncTO" ("AnzUnsyncTO2" with second); the
// number of entries counted.
qint64 recountChanged(const Dict &stationPrefs, const Dict &record, bool second);
qint64 recountChangedArray(const Dict &stationPrefs, const Array &records, bool second);

// Before the preferences are saved: one entry per station number (the last
// one wins), and only the partners this role can have (a client keeps the
// server's entry 1, the server the clients from 2 on).
void cleanClientsArray(const Dict &stationPrefs);

} // namespace orv
