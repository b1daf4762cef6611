#include "sync/FakturSync.h"

#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/SyncMarks.h"
#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/FakturHeader.h"
#include "documents/FakturKinds.h"
#include "sync/ChangedRecords.h"
#include "sync/ClSyncServer.h"
#include "sync/LinkStation.h"
#include "sync/SyncSend.h"

#include <QHash>
#include <cstring>

namespace orv {

namespace {
const QString kStore = QStringLiteral("Faktur");

// The documents' positions by Link, kept beside each store while it holds
// the same documents (its Link generation and count stand): a received
// document or answer costs no pass over all documents. The receiver's own
// changes (a document replaced in place or appended) keep it; a position
// that no longer holds its Link (a sort) is found the long way once and
// the index is built anew at the next look-up.
struct FakturLinks {
    QHash<quint32, qint64> at;
    quint64 generation = 0;
    qint64 count = -1;

    bool current(const ClFaktur &f) const { return generation == f.linkGeneration() && count == f.count(); }
};

// One index per store: tests run several firms' stores side by side. An
// address used again by a new store brings a new Link generation.
FakturLinks &keptFakturLinks(const ClFaktur &f)
{
    static QHash<const ClFaktur *, FakturLinks> kept;
    if (!kept.contains(&f) && kept.size() >= 8)
        kept.clear();
    return kept[&f];
}

FakturLinks &fakturLinks(const ClFaktur &f)
{
    FakturLinks &k = keptFakturLinks(f);
    if (!k.current(f)) {
        k.at.clear();
        k.at.reserve(f.count());
        for (qint64 i = 0, n = f.count(); i < n; ++i)
            k.at.insert(quint32(f.fakt(i).f_link()), i);
        k.generation = f.linkGeneration();
        k.count = f.count();
    }
    return k;
}

qint64 findFaktur(const ClFaktur &f, quint32 link)
{
    FakturLinks &k = fakturLinks(f);
    const auto it = k.at.constFind(link);
    if (it == k.at.constEnd())
        return -1;
    if (*it < f.count() && quint32(f.fakt(*it).f_link()) == link)
        return *it;
    k.count = -1; // moved under the index: look again the long way
    for (qint64 i = 0, n = f.count(); i < n; ++i)
        if (quint32(f.fakt(i).f_link()) == link)
            return i;
    return -1;
}

// The receiver's own change of the store (a document replaced in place or
// appended at index): an index that was current before it stays current.
void keepFakturLink(const ClFaktur &f, bool wasCurrent, quint32 link, qint64 index)
{
    FakturLinks &k = keptFakturLinks(f);
    if (!wasCurrent)
        return;
    k.at.insert(link, index);
    k.generation = f.linkGeneration();
    k.count = f.count();
}

int yearOf(DayNumber day) { return day == 0 || day == 65535 ? 0 : ClFaktur::yearOfDay(day); }

// Two stations that numbered a document alike are told; the document stays.
void reportDoubleNumbers(ClFaktur &f, qint64 index)
{
    const FaktStruct &r = f.fakt(index);
    const Dict d = f.faktDic(index);
    const QString name = dicString(d, faktkey::kName);
    if (r.fFakt_nr() != 0) {
        const int year = ClFaktur::faktNumberYear(r, d);
        const qint64 other = f.searchFaktNr(r.fFakt_nr(), false, index, year);
        if (other >= 0)
            errList(fmt("Fakturierungs-Nr. %d aus %ld an \"%@\" ist doppelt vergeben. (%ld&%ld) --> Bitte korrigieren",
                        qint64(r.fFakt_nr()), qint64(year), name, stationOfLink(r.f_link()),
                        stationOfLink(f.fakt(other).f_link())),
                    MessageColor::Red);
    }
    if (r.fRech_nr() != 0) {
        int year = yearOf(r.dateOld(kRechnung));
        if (year < 1980)
            year = yearOf(r.dateOld(kGutschrift));
        const qint64 other = f.checkRechNr(r.fRech_nr(), index, year);
        if (other >= 0)
            errList(fmt("Rechnungs-Nr. %d aus %ld an \"%@\" ist doppelt vergeben. (%ld&%ld) --> Bitte korrigieren",
                        qint64(r.fRech_nr()), qint64(year), name, stationOfLink(r.f_link()),
                        stationOfLink(f.fakt(other).f_link())),
                    MessageColor::Red);
    }
}
} // namespace

ChangedRecords &changedFakturRecords()
{
    ClFaktur *f = ClFaktur::adr4c();
    ChangedRecords::Access access;
    access.store = f;
    access.array = [f] { return f->data(); };
    access.count = [f] { return f->count(); };
    access.dic = [f](qint64 i) { return f->faktDic(i); };
    return ChangedRecords::of(0x30400, access);
}

qint64 sendChangedFaktur(ClSyncServer &station)
{
    ClFaktur &f = *ClFaktur::adr4c();
    const quint32 fileId = quint32(dicLong(f.baseDic(), QStringLiteral("FileId")));
    const auto due = [&station](const Dict &d) {
        return (!dicHas(d, QStringLiteral("OpenDialog")) || dicBool(d, faktkey::kSyncAlways)) &&
               sendDue(station, d);
    };
    if (passOver(station))
        return 0;
    const std::vector<ChangedRecords::Listed> changed = changedFakturRecords().take();
    qint64 sent = 0;
    // The deleted documents first.
    for (const bool deleted : {true, false})
        for (const ChangedRecords::Listed &l : changed) {
            if (passOver(station))
                return sent;
            if (f.isDeleted(l.index) != deleted || !due(l.record))
                continue;
            const FaktStruct &r = f.fakt(l.index);
            const int year = ClFaktur::faktNumberYear(r, l.record);
            if (sendRecord(station, QByteArrayView(r.bytes(), faktfield::kSize), l.record, 0x30400,
                           quint32(r.f_link()), fileId, fmt("F%ld/%ld", qint64(r.fFakt_nr()), qint64(year % 100)))) {
                ++sent;
                f.setListChanged(true);
            }
        }
    return sent;
}

int receiveFaktur(const SyncReceipt &r)
{
    if ((r.header.bef & ~0xFu) != 0x30400) {
        protocolError("fakt::handleBonjour: Wrong bef=%lX", qint64(r.header.bef));
        return SyncNoAnswer;
    }
    ClFaktur &f = *ClFaktur::adr4c();
    if (isAnswerBef(r.header.bef)) {
        const qint64 i = findFaktur(f, r.header.recId);
        return settleAnswer(r, i >= 0 ? f.faktDic(i) : Dict());
    }
    const std::optional<QByteArray> bytes = takeStructData(r, faktfield::kSize, kStore);
    if (!bytes)
        return SyncNoAnswer;
    if (!sameDataBase(r, f.baseDic(), kStore,
                      QStringLiteral("Falsche Faktur-Daten-Basis!\nDie Datei Fakturierung wurde nicht vom Server auf "
                                     "den Client kopiert")))
        return SyncWrongFileId;
    FaktStruct received;
    std::memcpy(received.bytes(), bytes->constData(), faktfield::kSize);
    if (!linkMatchesBlock(r, received.f_link(), kStore) ||
        !linkMatchesBlock(r, dicLong(r.data, QStringLiteral("Link")), kStore))
        return SyncNoAnswer;
    if (!isValidFormArt(received.fStatus())) {
        protocolError("Faktur: Beleg %07lX von Client %ld mit unbekannter Belegart %ld abgewiesen",
                      qint64(r.header.recId), r.sender, qint64(received.fStatus()));
        return SyncNoAnswer;
    }

    qint64 index = findFaktur(f, r.header.recId);
    const Dict local = index >= 0 ? f.faktDic(index) : Dict();
    if (index >= 0 && !local) {
        protocolError("Faktur: Beleg %07lX ohne Datensatz; nicht übernommen", qint64(r.header.recId));
        return SyncNoAnswer;
    }
    const int refused = yieldLocalCopy(r, local, QStringLiteral("Formular is open"), [&] {
        const FaktStruct &own = f.fakt(index);
        return fmt("Geänderter Fakturierungs-Datensatz an \"%@\" (Nr. %ld in %ld) wurde von neuerem Datensatz "
                   "überschrieben.",
                   dicString(local, QStringLiteral("Name")), qint64(own.fFakt_nr()),
                   qint64(ClFaktur::faktNumberYear(own, local)));
    });
    if (refused)
        return refused;

    const Dict d = r.data;
    const bool linksCurrent = keptFakturLinks(f).current(f);
    if (index >= 0) {
        // The peer's bytes, but this station's list slot, dictionary index and mark.
        FaktStruct &own = f.fakt(index);
        const qint32 disp = own.disp();
        const qint32 dicIdx = own.fDicIdx();
        const bool mark = own.mark();
        own = received;
        own.setDisp(disp);
        own.setFDicIdx(dicIdx);
        own.setMark(mark);
        f.data().replace(dicIdx, Value(d));
        setDicLong(d, faktkey::kStructIdx, index);
    } else {
        index = f.newFaktur(&received, d, false);
        if (index < 0)
            return SyncNoAnswer;
    }
    const Dict stored = f.faktDic(index);
    finishReceived(r, stored);
    setDicBool(stored, QStringLiteral("Changed"), true);
    f.setListChanged(true);
    f.clearLinkIndex();
    keepFakturLink(f, linksCurrent, r.header.recId, index);
    // The reminder follows the received "RemindTime"; a new event marks the
    // document changed again, so its "IcalId" reaches the other stations.
    updateFakturReminder(f, stored, index);
    ClFaktur::calcFakturPeriod(stored);
    if (!f.fakt(index).deleted())
        reportDoubleNumbers(f, index);
    const qint16 kind = f.fakt(index).fStatus();
    if (kind == kAuftrag || kind == kBestaetigung || kind == kBestellung)
        f.recalcOrderedQuantities(false);
    f.sortDelay = 1000;
    return SyncApplied;
}

} // namespace orv
