#include "bookkeeping/ClBuchung.h"

#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ClRegel.h"
#include "bookkeeping/Konten.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/money/Currency.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/recordfile/RecordFileFormat.h"
#include "framework/FirmStores.h"

#include <QSet>

namespace orv {

ClBuchung::ClBuchung()
    : RecordStore(QStringLiteral("Buchungen"), {QStringLiteral("Buchungen"),
                                                recordformat::kTagBuchungen,
                                                quint32(kDataVersion),
                                                {{kSlotBuchungen, 96, 100, true, SavedCount::Count},
                                                 {kSlotRegel, 96, 100, true, SavedCount::Count},
                                                 {kSlotKonten, 96, 10},
                                                 {kSlotKontengruppen, 256, 10},
                                                 {kSlotAfa, 512, 20}},
                                                {},
                                                QStringLiteral("BuchArray")})
{
    attachList(ClRegel::adr4c(), QStringLiteral("RegelArray"));
    attachList(ClKonto::adr4c(), QStringLiteral("KontoArray"));
    attachList(ClProfit::adr4c(), QStringLiteral("ProfitArray"));
    attachList(ClAfa::adr4c(), QString());
}

ClBuchung *ClBuchung::adr4c() { return firmStore<ClBuchung>(); }

void ClBuchung::calcDisp(int full)
{
    if (full)
        ++calcDispCount_;
}

void ClBuchung::afterSetUp()
{
    slotDesc(4).sortKey = 0;
    lastBuchung = BuchStruct{};
}

qint64 ClBuchung::count() const
{
    // Only records that lie wholly inside the bytes count.
    return qMin(slotDesc(kBookingsSlot).count, qint64(slotRecords(kBookingsSlot).size() / buchfield::kSize));
}

BuchStruct &ClBuchung::buch(qint64 index)
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<BuchStruct *>(slotRecords(kBookingsSlot).data() + index * buchfield::kSize);
}

const BuchStruct &ClBuchung::buch(qint64 index) const
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<const BuchStruct *>(slotRecords(kBookingsSlot).constData() + index * buchfield::kSize);
}

Dict ClBuchung::buchDic(qint64 index) const
{
    if (index < 0 || index >= count())
        return {};
    return data().at(buch(index).dicIdx()).toDict();
}

qint64 ClBuchung::newBuchung()
{
    const qint64 link = newBuchungLink();
    if (link < 0)
        return -1;
    StoreDesc &w = slotDesc(kBookingsSlot);
    if (growStore(&w, 1) < 0) {
        errorBox(QStringLiteral("Für eine neue Buchung ist nicht genug Speicher frei."));
        return -1;
    }
    const qint64 index = w.count;
    w.count = index + 1;
    BuchStruct &b = buch(index);
    b = BuchStruct{};
    const Dict d = Dict::make();
    const Array dics = data();
    b.setDicIdx(qint32(dics.count()));
    dics.append(Value(d));

    b.setEuro(firmIsEuro());
    const DayNumber today = todayDayNumber();
    const DayNumber start = DayNumber(prefLong(QStringLiteral("TimeStart"), 0));
    const DayNumber end = DayNumber(prefLong(QStringLiteral("TimeEnd"), 0));
    b.setDate(start != 0 && (today < start || (end != 0 && today > end)) ? start : today);
    b.setGeldLinkNew(qint32(firstKontoOfKind(kKontoKindGeld)));
    b.setGegenLinkNew(qint32(firstKontoOfKind(kKontoKindGegen)));
    b.setUmst(qint16(vatRateOfSlot(kontoVatSlot(b.gegenLinkNew()))));

    b.setB_link(qint32(link));
    setDicLong(d, reckey::kLink, link);
    setDicDate(d, QStringLiteral("CreateTime"), nowDate());
    setDicLong(d, QStringLiteral("Mitarbeiter"), dicLong(secData, QStringLiteral("MitarbeiterLink")));
    setBuchungChanged(index);
    return index;
}

qint64 ClBuchung::newBuchungLink() const
{
    qint64 c = 0;
    for (qint64 i = 0; i < count(); ++i) {
        const BuchStruct &b = buch(i);
        c = qMax(c, qint64(quint32(b.b_link())) & 0xFFFFFF);
    }
    // One more than 0xFFFFFF would carry into the station byte and repeat
    // another station's Links.
    if (c >= 0xFF0000)
        errorBox(QStringLiteral("Buchungs-Zähler am Anschlag. Bitte Kelvardt Software anrufen"));
    if (c >= 0xFFFFFF)
        return -1;
    const qint64 station = prefLong(QStringLiteral("ClientServer"), 0) & 0xFF;
    return qint64(qint32(quint32((station << 24) + c + 1)));
}

qint32 ClBuchung::nextFreeBuchNr(int year) const
{
    const qint64 next = prefLong(QStringLiteral("NextBuchNr"), 0);
    const bool perYear = prefBool(QStringLiteral("BuchNr1NewYear"), true);
    QSet<qint32> used;
    qint32 highest = 0;
    for (qint64 i = 0; i < count(); ++i) {
        const BuchStruct &b = buch(i);
        if (b.deleted() || (perYear && yearOfDayNumber(b.date()) != year))
            continue;
        used.insert(b.buch_nr());
        highest = qMax(highest, b.buch_nr());
    }
    if (next == 0)
        return highest + 1;
    qint32 n = qint32(next);
    while (used.contains(n))
        ++n;
    return n;
}

void ClBuchung::setBuchungChanged(qint64 index)
{
    const Dict d = buchDic(index);
    setDicBool(d, QStringLiteral("Changed"), true);
    setListChanged(true);
    if (g.protocol)
        protocolLog("Buchung %lX geändert", dicLong(d, reckey::kLink));
    markChanged(d, 0);
}

qint64 dueRegelCount(int, int) { return 0; }

} // namespace orv
