/*
 * Moves five bookkeeping tables between stations through generic senders and one generic receiver,
 * driven by a Table of callbacks that hides the store behind it. Sending walks a whole table or
 * its list of changed records and hands each record's bytes and dictionary to sendRecord.
 * Receiving checks the packet, settles answers, asks whether the local copy yields, then
 * overwrites or appends; the receive functions add what their own table needs, such as warnings
 * about duplicate numbers. Record and dictionary are tied by an index inside the record, which
 * belongs to this station and must survive an overwrite.
 */
#include "sync/BookkeepingSync.h"

#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ClRegel.h"
#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/SyncMarks.h"
#include "core/text/Format.h"
#include "core/time/TimeBase.h"
#include "desktop/calendar/CalendarEvents.h"
#include "sync/ChangedRecords.h"
#include "sync/ClSyncServer.h"
#include "sync/LinkStation.h"
#include "sync/SyncSend.h"

#include <cstring>
#include <functional>

namespace orv {

namespace {

const QString kWrongBase = QStringLiteral("Falsche Buchungen-Daten-Basis!\nDie Datei Buchungen wurde nicht vom Server "
                                          "auf den Client kopiert");

quint32 bookingsFileId() { return quint32(dicLong(ClBuchung::adr4c()->baseDic(), QStringLiteral("FileId"))); }

// One table of fixed records as the sender and the receiver see it.
template <class R> struct Table {
    QString store; // in log entries
    // The lowest hex digit has to be 0, because receiveRecord clears that digit in the incoming
    // code before comparing.
    quint32 bef = 0;
    RecordStore *list = nullptr; // its window's list is marked changed
    std::function<qint64()> count;
    std::function<R &(qint64)> at;
    std::function<Dict(qint64)> dic;
    std::function<qint32(const R &)> link;
    // The place of the record's dictionary in list->data(), valid on this station alone.
    std::function<qint32(const R &)> dicIdx;
    std::function<void(R &, qint32)> setDicIdx;
    std::function<bool(qint64)> deleted;                   // for the deleted pass
    std::function<QString(qint64)> describe;               // the block's description
    // Gives the new index, or a negative number when nothing was stored.
    std::function<qint64(const R &, const Dict &)> append; // a received record not present here
    // What stays of the local record when the peer's bytes replace it.
    std::function<void(R &own, const R &local)> keepLocal;
};

template <class R> qint64 findIndex(const Table<R> &t, quint32 link)
{
    // Searches from the front, so the first record wins if a Link occurs twice. The cast makes a
    // signed Link with its top bit set comparable with the unsigned argument.
    for (qint64 i = 0, n = t.count(); i < n; ++i)
        if (quint32(t.link(t.at(i))) == link)
            return i;
    return -1;
}

// deletedPass: nullopt sends every changed record (the assets know no deleted pass).
template <class R>
qint64 sendTable(ClSyncServer &station, const Table<R> &t, std::optional<bool> deletedPass, bool stopAtChunk)
{
    const quint32 fileId = bookingsFileId();
    qint64 sent = 0;
    for (qint64 i = 0; i < t.count(); ++i) {
        // Records behind this point are untouched and keep their sync data for a later call.
        if (stopAtChunk && passOver(station))
            break;
        if (deletedPass && t.deleted(i) != *deletedPass)
            continue;
        const Dict d = t.dic(i);
        // The presence of "OpenDialog" holds a record back, whatever its value; its sync data
        // stays, so it goes out once the key is gone.
        if (!d || dicHas(d, QStringLiteral("OpenDialog")) || !hasSyncData(d))
            continue;
        const R &r = t.at(i);
        if (sendRecord(station, QByteArrayView(r.bytes(), R::kSize), d, t.bef, quint32(t.link(r)), fileId,
                       t.describe(i))) {
            ++sent;
            t.list->setListChanged(true);
        }
    }
    return sent;
}

// The same over the table's list of changed records: the deleted ones
// first, then the others, each in the table's order.
template <class R> qint64 sendListed(ClSyncServer &station, const Table<R> &t, ChangedRecords &changed)
{
    const quint32 fileId = bookingsFileId();
    const auto due = [&station](const Dict &d) {
        return !dicHas(d, QStringLiteral("OpenDialog")) && sendDue(station, d);
    };
    // Asked before take(), which wakes, filters and sorts the list, so that a pass already over
    // does not pay for that.
    if (passOver(station))
        return 0;
    // The result holds indexes into the table, so nothing may move the table's records until both
    // rounds below are done.
    const std::vector<ChangedRecords::Listed> records = changed.take();
    qint64 sent = 0;
    // Two rounds over the same records: with 2, 5 and 7 listed and 5 deleted, the order sent is 5,
    // 2, 7.
    for (const bool deleted : {true, false})
        for (const ChangedRecords::Listed &l : records) {
            // Leaving midway loses nothing, since take() keeps the records it returned in the list
            // and the next pass gets them again.
            if (passOver(station))
                return sent;
            // The deletion test comes first, so a record of the other round is not put to sendDue
            // here.
            if (t.deleted(l.index) != deleted || !due(l.record))
                continue;
            const R &r = t.at(l.index);
            if (sendRecord(station, QByteArrayView(r.bytes(), R::kSize), l.record, t.bef, quint32(t.link(r)), fileId,
                           t.describe(l.index))) {
                ++sent;
                t.list->setListChanged(true);
            }
        }
    return sent;
}

// The receiver contract up to the stored record; its index, or the result
// to answer (as a negative number).
template <class R>
qint64 receiveRecord(const SyncReceipt &r, const Table<R> &t, const QString &dialogLog,
                     const std::function<QString(qint64)> &overwritten)
{
    // Compares without the lowest hex digit, so 0x3010A counts as 0x30100; isAnswerBef below still
    // gets the full code.
    if ((r.header.bef & ~0xFu) != t.bef) {
        protocolError("%@::handleBonjour: Wrong bef=%lX", t.store, qint64(r.header.bef));
        // Results go back negated and the callers tell them from an index by the sign. This rests
        // on their being above zero, as 0 is a valid index.
        return -SyncNoAnswer;
    }
    if (isAnswerBef(r.header.bef)) {
        // An answer stores nothing. It is settled against the record it names, or against an empty
        // dictionary when that record is not here.
        const qint64 i = findIndex(t, r.header.recId);
        return -settleAnswer(r, i >= 0 ? t.dic(i) : Dict());
    }
    const std::optional<QByteArray> bytes = takeStructData(r, R::kSize, t.store);
    if (!bytes)
        return -SyncNoAnswer;
    // Comes before the lookup, so that a packet of another data base touches no local record.
    if (!sameDataBase(r, ClBuchung::adr4c()->baseDic(), t.store, kWrongBase))
        return -SyncWrongFileId;
    R received;
    std::memcpy(received.bytes(), bytes->constData(), size_t(R::kSize));
    // The lookup goes by the header's recId, but the stored record is found later by the Link in
    // its bytes. If the two differed, the next packet for this record would miss it.
    if (!linkMatchesBlock(r, t.link(received), t.store))
        return -SyncNoAnswer;
    qint64 index = findIndex(t, r.header.recId);
    const Dict local = index >= 0 ? t.dic(index) : Dict();
    // Has to be split off here: yieldLocalCopy would get the same empty dictionary as for a record
    // that is new on this station.
    if (index >= 0 && !local) {
        protocolError("%@: Datensatz %07lX ohne Dictionary; nicht übernommen", t.store, qint64(r.header.recId));
        return -SyncNoAnswer;
    }
    // Zero lets the peer's record in. The log text is built by a callback that reads the local
    // record, so this must run before the overwrite.
    if (const int refused = yieldLocalCopy(r, local, dialogLog, [&] { return overwritten(index); }))
        return -refused;
    if (index >= 0) {
        // A reference into the table: assigning to it changes the stored record, hence the copy in
        // `before`, from which keepLocal restores this station's fields.
        R &own = t.at(index);
        const R before = own;
        const qint32 dicIdx = t.dicIdx(own);
        own = received;
        // The received bytes bring the peer's dictionary index, which would point at an unrelated
        // dictionary here. With 12 here and 40 in the packet, the record keeps 12 and slot 12
        // takes the new dictionary.
        t.setDicIdx(own, dicIdx);
        t.keepLocal(own, before);
        t.list->data().replace(dicIdx, Value(r.data));
    } else {
        index = t.append(received, r.data);
        if (index < 0)
            return -SyncNoAnswer;
    }
    // Fetched again by index, because after a replacement `local` is still the old dictionary.
    // ChangedRecords goes by identity and drops the old one at its next take().
    const Dict stored = t.dic(index);
    finishReceived(r, stored);
    setDicBool(stored, QStringLiteral("Changed"), true);
    t.list->setListChanged(true);
    return index;
}

Table<BuchStruct> buchTable(BuchTable which)
{
    // Bookings and recurring bookings both live in ClBuchung and are told apart by `which`; the
    // rules differ in their list, their code and where a deletion is noted. The callbacks hold a
    // reference to the store, not a copy.
    ClBuchung &b = *ClBuchung::adr4c();
    const bool rules = which == BuchTable::Regeln;
    Table<BuchStruct> t;
    t.store = QStringLiteral("buch");
    t.bef = rules ? 0x30600 : 0x30100;
    // The cast gives both branches a common type; two unrelated derived pointers would not convert
    // to each other.
    t.list = rules ? static_cast<RecordStore *>(ClRegel::adr4c()) : &b;
    t.count = [&b, which] { return b.count(which); };
    // The return type is spelled out because the lambda would otherwise deduce a plain BuchStruct,
    // which cannot serve as the reference the receiver writes through.
    t.at = [&b, which](qint64 i) -> BuchStruct & { return b.buch(i, which); };
    t.dic = [&b, which](qint64 i) { return b.buchDic(i, which); };
    t.link = [](const BuchStruct &r) { return r.b_link(); };
    t.dicIdx = [](const BuchStruct &r) { return r.dicIdx(); };
    t.setDicIdx = [](BuchStruct &r, qint32 v) { r.setDicIdx(v); };
    // A rule notes its deletion in the dictionary, a booking in the fixed record.
    t.deleted = [&b, which, rules](qint64 i) {
        return rules ? dicBool(b.buchDic(i, which), QStringLiteral("Deleted")) : b.buch(i, which).deleted();
    };
    t.describe = [&b, which, rules](qint64 i) {
        if (rules)
            return fmt("Rgl%@", dicString(b.buchDic(i, which), QStringLiteral("Name")));
        const BuchStruct &r = b.buch(i, which);
        // Number 17 of 2024 gives "B17/24"; the year is not padded, so 2005 gives "B17/5", and an
        // undated booking gives "B17/0".
        return fmt("B%ld/%ld", qint64(r.buch_nr()), qint64(r.date() ? yearOfDayNumber(r.date()) % 100 : 0));
    };
    t.append = [&b, which](const BuchStruct &r, const Dict &d) {
        const qint64 i = b.newBuchung(&r, d, false, which);
        // The peer's bytes also carry its row and mark, which are reset for a record new here. A
        // negative index must not reach buch().
        if (i >= 0) {
            b.buch(i, which).setDisp(0);
            b.buch(i, which).setMark(false);
        }
        return i;
    };
    t.keepLocal = [](BuchStruct &own, const BuchStruct &local) {
        own.setDisp(local.disp());
        own.setMark(local.mark());
    };
    return t;
}

// The part every table of a fixed-table store shares: its records and
// dictionaries through the store, a received record keeping this
// station's row and mark.
template <class Store> Table<typename Store::Record> storeTable(Store &s, const QString &name, quint32 bef)
{
    using R = typename Store::Record;
    using Kind = typename Store::Kind;
    // `describe` and `append` stay empty here and the caller has to set them; calling an empty
    // std::function throws.
    Table<R> t;
    t.store = name;
    t.bef = bef;
    t.list = &s;
    t.count = [&s] { return s.count(); };
    t.at = [&s](qint64 i) -> R & { return s.rec(i); };
    t.dic = [&s](qint64 i) { return s.recDic(i); };
    // Kind supplies the accessors as member pointers, so the template does not depend on what a
    // record type calls them.
    t.link = [](const R &r) { return (r.*Kind::kGetLink)(); };
    t.dicIdx = [](const R &r) { return (r.*Kind::kGetDic)(); };
    t.setDicIdx = [](R &r, qint32 v) { (r.*Kind::kSetDic)(v); };
    t.deleted = [&s](qint64 i) { return s.rec(i).deleted(); };
    t.keepLocal = [](R &own, const R &local) {
        own.setDisp(local.disp());
        own.setMark(local.mark());
    };
    return t;
}

// A kind kept in the user's order: a record new here takes the peer's
// place when it lies in the table, else the end; one known here keeps its
// own place.
template <class Store>
void keepUserOrder(Table<typename Store::Record> &t, Store &s,
                   std::function<qint64(const typename Store::Record &, const Dict &)> add)
{
    using R = typename Store::Record;
    t.append = [&s, add = std::move(add)](const R &r, const Dict &d) {
        const qint64 i = add(r, d);
        if (i >= 0) {
            R &own = s.rec(i);
            own.setDisp(0);
            own.setMark(false);
            // The count already includes the new record. If it is now 9, a peer's place of 9
            // stays, while 0 or 12 becomes 9.
            if (own.listPosition() < 1 || own.listPosition() > s.count())
                own.setListPosition(qint16(s.count()));
        }
        return i;
    };
    // Replaces the callback set by storeTable, so row and mark have to be kept here as well as the
    // place.
    t.keepLocal = [](R &own, const R &local) {
        own.setDisp(local.disp());
        own.setMark(local.mark());
        own.setListPosition(local.listPosition());
    };
}

Table<AfaStruct> afaTable()
{
    ClAfa &a = *ClAfa::adr4c();
    Table<AfaStruct> t = storeTable(a, QStringLiteral("afa"), 0x30130);
    t.describe = [&a](qint64 i) { return fmt("AfA%@", dicString(a.afaDic(i), QStringLiteral("Name"))); };
    t.append = [&a](const AfaStruct &r, const Dict &d) { return a.newAfa(r, d); };
    return t;
}

Table<KontoStruct> kontoTable()
{
    ClKonto &k = *ClKonto::adr4c();
    Table<KontoStruct> t = storeTable(k, QStringLiteral("konto"), 0x30110);
    t.describe = [&k](qint64 i) { return fmt("Kto%ld", qint64(k.konto(i).datev_nr())); };
    keepUserOrder<ClKonto>(t, k, [&k](const KontoStruct &r, const Dict &d) { return k.newKonto(&r, d, false); });
    return t;
}

Table<KontengruppeStruct> gruppeTable()
{
    ClProfit &p = *ClProfit::adr4c();
    Table<KontengruppeStruct> t = storeTable(p, QStringLiteral("profit"), 0x30120);
    t.describe = [&p](qint64 i) { return fmt("Prf%ld", qint64(p.gruppe(i).nr())); };
    keepUserOrder<ClProfit>(
        t, p, [&p](const KontengruppeStruct &r, const Dict &d) { return p.newKontengruppe(&r, d, false); });
    return t;
}

// The account order another station arranged: record k gets the k-th Link.
void reorderKonten(const Array &order)
{
    ClKonto &k = *ClKonto::adr4c();
    const qint64 n = k.count();
    // Settles one place after another. Links 10, 20, 30 with the order 30, 10, 20 become 30, 20,
    // 10 and then 30, 10, 20. A Link not found leaves the record at that place, and places beyond
    // a shorter order are not searched for.
    for (qint64 pos = 0; pos < order.count() && pos < n; ++pos) {
        const qint32 link = qint32(order.at(pos).toLongLong());
        if (k.konto(pos).ktoLink() == link)
            continue;
        // Starts behind pos, so places already settled are not disturbed.
        for (qint64 j = pos + 1; j < n; ++j)
            if (k.konto(j).ktoLink() == link) {
                // The dictionaries can stay where they are, as each record takes its dictionary
                // index along.
                std::swap(k.konto(pos), k.konto(j));
                break;
            }
    }
    // Every account is renumbered from 1, including those the order did not name, so the places
    // have no gaps or duplicates.
    for (qint64 i = 0; i < n; ++i)
        k.konto(i).setListPosition(qint16(i + 1));
    // After the swaps, anything remembered about where a Link lies would point at the wrong
    // account.
    k.clearLinkIndex();
    k.setListChanged(true);
}

} // namespace

ChangedRecords &changedBookingRecords(bool rules)
{
    const Table<BuchStruct> t = buchTable(rules ? BuchTable::Regeln : BuchTable::Buchungen);
    // Copied out of the table because the lambda below is kept in the list and outlives `t`.
    RecordStore *store = t.list;
    ChangedRecords::Access access;
    access.store = store;
    access.array = [store] { return store->data(); };
    // For the rules, count and dictionaries come through ClBuchung while the array is ClRegel's;
    // that array is what decides whether the list is filled anew.
    access.count = t.count;
    access.dic = t.dic;
    return ChangedRecords::of(t.bef, access);
}

qint64 sendSyncBuchungen(ClSyncServer &station)
{
    const qint64 sent = sendListed(station, buchTable(BuchTable::Buchungen), changedBookingRecords(false));
    // Left until sendListed has returned, and skipped when nothing went out.
    if (sent)
        ClBuchung::adr4c()->calcDisp(1);
    return sent;
}

qint64 sendSyncRegeln(ClSyncServer &station)
{
    const qint64 sent = sendListed(station, buchTable(BuchTable::Regeln), changedBookingRecords(true));
    if (sent)
        ClRegel::adr4c()->calcDisp(1);
    return sent;
}

// Deleted and other assets go out in one walk in table order, and the walk does not stop at a
// chunk.
qint64 sendSyncAfa(ClSyncServer &station) { return sendTable(station, afaTable(), std::nullopt, false); }

// Also a single walk, but one that passOver may end early.
qint64 sendSyncKonten(ClSyncServer &station) { return sendTable(station, kontoTable(), std::nullopt, true); }

qint64 sendSyncKontengruppen(ClSyncServer &station) { return sendTable(station, gruppeTable(), std::nullopt, true); }

int receiveBuchung(const SyncReceipt &r, bool rule)
{
    ClBuchung &b = *ClBuchung::adr4c();
    const BuchTable which = rule ? BuchTable::Regeln : BuchTable::Buchungen;
    const qint64 index = receiveRecord(r, buchTable(which), QStringLiteral("Buchungs-Dialog is open"), [&](qint64 i) {
        const Dict d = b.buchDic(i, which);
        if (rule)
            return fmt("Geänderte regelmäßige Buchung \"%@\" wurde von neuerem Datensatz überschrieben.",
                       dicString(d, QStringLiteral("Name")));
        const BuchStruct &own = b.buch(i, which);
        return fmt("Geänderte Buchung \"%@\" (Nr. %d aus %ld) wurde von neuerem Datensatz überschrieben.",
                   dicString(d, QStringLiteral("Name")), qint64(own.buch_nr()),
                   qint64(own.date() ? yearOfDayNumber(own.date()) : 0));
    });
    // Turns the negated result back into the one to answer.
    if (index < 0)
        return int(-index);
    const Dict stored = b.buchDic(index, which);
    // Stays empty without a "RemindTime"; saveReminderEvent is called in either case, so it also
    // learns of a missing reminder.
    std::optional<Date> remind;
    if (dicHas(stored, QStringLiteral("RemindTime")))
        remind = dicDate(stored, QStringLiteral("RemindTime"));
    // A new event marks the booking changed again, so its "IcalId" reaches the other stations.
    if (saveReminderEvent(stored, dicString(stored, QStringLiteral("Name")), remind, QString()))
        markChanged(stored, 0);
    // Rules end here: the balance, the delayed sort and the number check below concern bookings
    // alone.
    if (rule) {
        ClRegel::adr4c()->calcDisp(1);
        return SyncApplied;
    }
    // Many bookings in a row cost one sort, a second after the last.
    b.balanceValid = false;
    b.sortCountdown = 1000;
    const BuchStruct &own = b.buch(index, which);
    // A deleted booking no longer claims its number, so it cannot cause a warning.
    if (own.deleted())
        return SyncApplied;
    const int year = own.date() ? yearOfDayNumber(own.date()) : 0;
    // The booking's own index is passed along so that it is not reported as its own duplicate; the
    // year is 0 when it has no date. A clash is only logged, and the record stays stored.
    const qint64 other = b.searchBuchNr(own.buch_nr(), false, index, year);
    if (other >= 0)
        errList(fmt("Buchungs-Nr. %d aus %ld \"%@\" ist doppelt vergeben. (%ld&%ld) --> Bitte korrigieren",
                    qint64(own.buch_nr()), qint64(year), dicString(b.buchDic(index, which), QStringLiteral("Name")),
                    stationOfLink(own.b_link()), stationOfLink(b.buch(other, which).b_link())),
                MessageColor::Red);
    return SyncApplied;
}

int receiveAfa(const SyncReceipt &r)
{
    ClAfa &a = *ClAfa::adr4c();
    const qint64 index = receiveRecord(r, afaTable(), QStringLiteral("AfA-Dialog is open"), [&](qint64 i) {
        return fmt("Geänderter %@-Datensatz \"%@\" wurde von neuerem Datensatz überschrieben.", QStringLiteral("AfA"),
                   dicString(a.afaDic(i), QStringLiteral("Name")));
    });
    // A stored asset needs no further work, so just the sign is evaluated.
    return index < 0 ? int(-index) : SyncApplied;
}

int receiveKonto(const SyncReceipt &r)
{
    ClKonto &k = *ClKonto::adr4c();
    const qint64 index = receiveRecord(r, kontoTable(), QStringLiteral("Konto-Dialog is open"), [&](qint64 i) {
        return fmt("Geändertes Konto \"%@\" (Nr. %d) wurde von neuerem Datensatz überschrieben.",
                   dicString(k.kontoDic(i), QStringLiteral("Name")), qint64(k.konto(i).datev_nr()));
    });
    if (index < 0)
        return int(-index);
    const KontoStruct &own = k.konto(index);
    // As with bookings, a clash is reported and not resolved, and a deleted account is not
    // checked.
    if (!own.deleted()) {
        const qint64 other = k.indexOfNumber(own.datev_nr(), false, index);
        if (other >= 0)
            errList(fmt("Konto-Nr. %d \"%@\" ist doppelt vergeben. (%ld&%ld) --> Bitte korrigieren",
                        qint64(own.datev_nr()), dicString(k.kontoDic(index), QStringLiteral("Name")),
                        stationOfLink(own.ktoLink()), stationOfLink(k.konto(other).ktoLink())),
                    MessageColor::Red);
    }
    // The complete account order travels in the dictionary of a single account. It is handled last
    // because the swaps can put another account at `index`, after which neither `index` nor `own`
    // stands for the received one.
    const Array order = dicArray(k.kontoDic(index), QStringLiteral("Order"));
    if (r.station.role() >= 1 && order.count() > 0)
        reorderKonten(order);
    return SyncApplied;
}

int receiveKontengruppe(const SyncReceipt &r)
{
    ClProfit &p = *ClProfit::adr4c();
    const qint64 index = receiveRecord(r, gruppeTable(), QStringLiteral("Kontengruppe-Dialog is open"), [&](qint64 i) {
        return fmt("Geänderte Kontengruppe \"%@\" (Nr. %d) wurde von neuerem Datensatz überschrieben.",
                   dicString(p.gruppeDic(i), QStringLiteral("Name")), qint64(p.gruppe(i).nr()));
    });
    if (index < 0)
        return int(-index);
    const KontengruppeStruct &own = p.gruppe(index);
    // The group's own index is excluded from the search, and the received group stays stored even
    // when its number is taken.
    if (!own.deleted() && p.indexOfNumber(own.nr(), false, index) >= 0)
        errList(fmt("Kontengruppen-Nr. %d \"%@\" ist doppelt vergeben. --> Bitte korrigieren", qint64(own.nr()),
                    dicString(p.gruppeDic(index), QStringLiteral("Name"))),
                MessageColor::Red);
    return SyncApplied;
}

} // namespace orv
