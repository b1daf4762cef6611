/*
 * Keeps the journal and the recurring rules, two tables with the same record layout, and creates,
 * numbers, changes, deletes and finds their bookings. The records of both lie in slots of this
 * store, but the dictionaries of the rules belong to ClRegel, so each access picks slot and
 * dictionary list by the table asked for. A new booking gets its Link first, then its record, its
 * defaults and last its change mark. Bookings name their accounts by Link, which ClKonto resolves
 * to an index. Indexes and references hold only until records are added, removed or sorted; Links
 * last.
 */
#include "bookkeeping/ClBuchung.h"

#include "bookkeeping/BookkeepingHooks.h"
#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ClRegel.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/money/Currency.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/record/Utilities.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/text/Format.h"
#include "framework/FirmStores.h"

#include <QSet>
#include <limits>

namespace orv {

// The slots are listed in the order of the constants kBookingsSlot to kAssetsSlot, which are
// positions in this list. Moving an entry without its constant would make the accessors read
// another table's records.
ClBuchung::ClBuchung()
    : RecordStore(QStringLiteral("Buchungen"),
                  {QStringLiteral("Buchungen"),
                   recordformat::kTagBuchungen,
                   quint32(kDataVersion),
                   {{kSlotBuchungen, buchfield::kSize, 100, true, SavedCount::Count},
                    {kSlotRegel, buchfield::kSize, 100, true, SavedCount::Count},
                    {kSlotKonten, kontofield::kSize, 10},
                    {kSlotKontengruppen, 256, 10},
                    {kSlotAfa, 512, 20}},
                   {QStringLiteral("AfaArray")},
                   QStringLiteral("BuchArray")})
{
    attachList(ClRegel::adr4c(), QStringLiteral("RegelArray"));
    attachList(ClKonto::adr4c(), QStringLiteral("KontoArray"));
    attachList(ClProfit::adr4c(), QStringLiteral("ProfitArray"));
    attachList(ClAfa::adr4c(), QStringLiteral("AfaArray"));
}

ClBuchung *ClBuchung::adr4c() { return firmStore<ClBuchung>(); }

void ClBuchung::calcDisp(int full)
{
    // Only full recalculations are counted, but the redraw is requested in either case, provided a
    // window has set the callback.
    if (full)
        ++calcDispCount_;
    if (redrawList)
        redrawList();
}

void ClBuchung::afterSetUp()
{
    slotDesc(kAssetsSlot).sortKey = 0;
    lastBuchung = BuchStruct{};
    balanceValid = false;
    sortCountdown = 0;
    editorOpen = false;
    sortTable_ = BuchTable::Buchungen;
    // Until a period is set, isBuchungInZeitraum accepts nothing but day 0.
    periodStart = periodEnd = 0;
}

BuchRecords ClBuchung::table(BuchTable t)
{
    if (t == BuchTable::Regeln)
        return BuchRecords(*this, kRulesSlot, ClRegel::adr4c()->data());
    return BuchRecords(*this, kBookingsSlot, data());
}

qint64 ClBuchung::count(BuchTable t) const
{
    const int slot = t == BuchTable::Regeln ? kRulesSlot : kBookingsSlot;
    // The smaller of the stated count and the whole records present wins. A slot that states 5 but
    // holds bytes for 3 gives 3, so no index below the count reaches past the data.
    return qMin(slotDesc(slot).count, qint64(slotRecords(slot).size() / buchfield::kSize));
}

// The reference points straight into the bytes of the slot. Appending or removing records can move
// them, so fetch it again afterwards. The index is checked by an assertion only, which release
// builds usually drop.
BuchStruct &ClBuchung::buch(qint64 index, BuchTable t)
{
    Q_ASSERT(index >= 0 && index < count(t));
    const int slot = t == BuchTable::Regeln ? kRulesSlot : kBookingsSlot;
    return *reinterpret_cast<BuchStruct *>(slotRecords(slot).data() + index * buchfield::kSize);
}

const BuchStruct &ClBuchung::buch(qint64 index, BuchTable t) const
{
    Q_ASSERT(index >= 0 && index < count(t));
    const int slot = t == BuchTable::Regeln ? kRulesSlot : kBookingsSlot;
    return *reinterpret_cast<const BuchStruct *>(slotRecords(slot).constData() + index * buchfield::kSize);
}

Dict ClBuchung::buchDic(qint64 index, BuchTable t) const
{
    // The range test has to come first, because buch() below requires a valid index.
    if (index < 0 || index >= count(t))
        return {};
    const Array dics = t == BuchTable::Regeln ? ClRegel::adr4c()->data() : data();
    return dics.at(buch(index, t).dicIdx()).toDict();
}

qint64 ClBuchung::newBuchung(const BuchStruct *source, const Dict &sourceDic, bool makeNew, BuchTable t)
{
    if (makeNew)
        warnBookkeepingNumbers(QStringLiteral("Buchungsnummern"));
    // The Link first: a table whose count is used up gets no record at all.
    const qint64 link = makeNew ? newBuchungLink(t) : 0;
    if (link < 0)
        return -1;
    // The kept count goes up by hand, without the station byte, since nextTableLink adds that byte
    // itself. If the append below fails, this Link is merely skipped.
    if (makeNew && t == BuchTable::Buchungen && batchHighestLink_ >= 0)
        batchHighestLink_ = link & 0xFFFFFF;
    const qint64 index = table(t).append();
    ++layoutVersion;
    if (index < 0) {
        errorBox(QStringLiteral("Für eine neue Buchung ist nicht genug Speicher frei."));
        return -1;
    }
    BuchStruct &b = buch(index, t);
    // Copying the source replaces the whole record, its dictionary index included. The index is
    // saved here and put back, otherwise two records would share the source's dictionary.
    const qint32 dicIdx = b.dicIdx();
    Dict d = buchDic(index, t);
    if (source) {
        b = *source;
        b.setDicIdx(dicIdx);
    }
    if (sourceDic) {
        // A deep copy keeps the source's dictionary untouched by the changes that follow. It also
        // has to replace the entry in the list, as d alone would not be stored.
        d = deepCopyDictionary(sourceDic);
        clearSyncData(d);
        (t == BuchTable::Regeln ? ClRegel::adr4c()->data() : data()).replace(dicIdx, Value(d));
    }
    if (!source) {
        const ClKonto &konten = *ClKonto::adr4c();
        b.setEuro(firmIsEuro());
        const DayNumber today = todayDayNumber();
        const DayNumber start = DayNumber(prefLong(QStringLiteral("TimeStart"), 0));
        const DayNumber end = DayNumber(prefLong(QStringLiteral("TimeEnd"), kOpenEndDay));
        // Today is used when it lies in the period, otherwise the period's start. For days 100 to
        // 200, day 150 stays 150 and day 250 becomes 100. A start of 0 means today in any case,
        // and an end of 0 leaves the period open.
        b.setDate(start != 0 && (today < start || (end != 0 && today > end)) ? start : today);
        b.setGeldLinkNew(qint32(konten.firstKontoOfKind(kKontoKindGeld)));
        b.setGegenLinkNew(qint32(konten.firstKontoOfKind(kKontoKindGegen)));
        // The accounts marked in the open account list come first.
        if (bookkeepingHooks().kontenListShown && bookkeepingHooks().kontenListShown()) {
            // The first marked account of each kind in table order wins; further marked ones are
            // ignored. A kind without a marked account keeps the default set above.
            bool geldSet = false, gegenSet = false;
            for (qint64 i = 0, n = konten.count(); i < n; ++i) {
                const KontoStruct &k = konten.konto(i);
                if (k.deleted() || !k.mark())
                    continue;
                if (k.geldkto() && !geldSet) {
                    b.setGeldLinkNew(k.ktoLink());
                    geldSet = true;
                } else if (!k.geldkto() && !gegenSet) {
                    b.setGegenLinkNew(k.ktoLink());
                    gegenSet = true;
                }
            }
        }
        // The VAT rate comes from the counter account, so this must follow the choice of accounts.
        // If the account is not found, the rate is 0.
        const qint64 gegen = gegenKontoIdxForBuchung(b);
        b.setUmst(qint16(gegen >= 0 ? vatRateOfSlot(konten.konto(gegen).umst_satz()) : 0));
    }
    d.remove(QStringLiteral("OpenDialog"));
    if (!makeNew)
        return index;
    // A copy must not pass for its source: number, document link, Link, attachments and calendar
    // id are cleared or renewed here. The change mark comes last, when the Link it logs is already
    // in the dictionary.
    b.setBuch_nr(0);
    b.setB_faktLink(0);
    b.setB_link(qint32(link));
    setDicLong(d, reckey::kLink, link);
    for (const char *key : {"IcalId", "AnhangArray", "Deleted"})
        d.remove(QString::fromLatin1(key));
    b.setDeleted(false);
    setDicDate(d, QStringLiteral("CreateTime"), nowDate());
    setDicLong(d, QStringLiteral("Mitarbeiter"), dicLong(secData, QStringLiteral("MitarbeiterLink")));
    setBuchungChanged(index, t);
    return index;
}

qint64 ClBuchung::newBuchungLink(BuchTable t) const
{
    // Only the journal uses the count kept by a batch; rules look up their highest Link each time.
    // The cast is needed because table() is not const.
    const qint64 highest = t == BuchTable::Buchungen && batchHighestLink_ >= 0
                               ? batchHighestLink_
                               : const_cast<ClBuchung *>(this)->table(t).highestLinkCount();
    return nextTableLink(highest, t == BuchTable::Regeln
                                      ? QStringLiteral("Regelmäßige Buchungen-Zähler am Anschlag. Bitte Kelvardt "
                                                       "Software anrufen")
                                      : QStringLiteral("Buchungs-Zähler am Anschlag. Bitte Kelvardt Software anrufen"));
}

void ClBuchung::beginLinkBatch() { batchHighestLink_ = table(BuchTable::Buchungen).highestLinkCount(); }

// Without "NextBuchNr" the result is one above the highest number in use, so gaps stay open and an
// empty table gives 1. With it, the first free number from there on is taken: start 10 with 10, 11
// and 13 used gives 12. When numbering restarts yearly, only bookings of the given year count.
qint32 ClBuchung::nextFreeBuchNr(int year) const
{
    const qint64 next = prefLong(QStringLiteral("NextBuchNr"), 0);
    const bool perYear = prefBool(QStringLiteral("BuchNr1NewYear"), true);
    QSet<qint32> used;
    qint32 highest = 0;
    for (qint64 i = 0, n = count(); i < n; ++i) {
        const BuchStruct &b = buch(i);
        if (b.deleted() || (perYear && yearOfDayNumber(b.date()) != year))
            continue;
        if (next != 0)
            used.insert(b.buch_nr());
        highest = qMax(highest, b.buch_nr());
    }
    // The numbers end at the highest a booking holds; an old file may hold
    // it already, and the next number must not wrap to a negative one.
    constexpr qint32 kLast = std::numeric_limits<qint32>::max();
    if (next == 0)
        return highest < kLast ? highest + 1 : kLast;
    qint32 number = qint32(qBound(qint64(1), next, qint64(kLast)));
    while (used.contains(number) && number < kLast)
        ++number;
    return number;
}

void ClBuchung::setBuchungChanged(qint64 index, BuchTable t)
{
    const Dict d = buchDic(index, t);
    setDicBool(d, QStringLiteral("Changed"), true);
    // The list that holds the dictionary is the one flagged, and for rules that is ClRegel.
    if (t == BuchTable::Regeln)
        ClRegel::adr4c()->setListChanged(true);
    else
        setListChanged(true);
    if (prefBool(QStringLiteral("Protocol"), false))
        protocolLog("Buchung %lX geändert", dicLong(d, reckey::kLink));
    markChanged(d, 0);
}

void ClBuchung::deleteBuchung(qint64 index, bool soft, BuchTable t)
{
    if (index < 0 || index >= count(t))
        return;
    BuchStruct &b = buch(index, t);
    b.setMark(false);
    const Dict d = buchDic(index, t);
    // Record bit and dictionary entry are set together, and the booking keeps its place. A second
    // soft delete finds the bit set and goes on to the removal below.
    if (soft && !b.deleted()) {
        b.setDeleted(true);
        setDicBool(d, reckey::kDeleted, true);
        setBuchungChanged(index, t);
        return;
    }
    if (d)
        clearChanged(d);
    table(t).removeWhere([index](qint64 i) { return i == index; });
    // Records behind the removed one change their index, so lookups from Link to index have to be
    // built anew.
    clearLinkIndex();
    ++layoutVersion;
    setListChanged(true);
}

qint64 ClBuchung::geldKontoIdxForBuchung(const BuchStruct &b) const
{
    return ClKonto::adr4c()->findKontoIdx(b.geldLinkNew());
}

qint64 ClBuchung::gegenKontoIdxForBuchung(const BuchStruct &b) const
{
    return ClKonto::adr4c()->findKontoIdx(b.gegenLinkNew());
}

Amount ClBuchung::buchBruttoDisp(const BuchStruct &b) const
{
    Amount gross = b.wert_brutto();
    // Halving needs the account setting, the preference and a household booking together. It comes
    // before the conversion, as in GrossShown::of, so that both show the same amount.
    if (b.haushalt() && ClKonto::adr4c()->bruttoHaushalt && prefBool(QStringLiteral("HaushaltBuchungen"), false))
        gross /= 2;
    return convertCurrency(gross, b.euro(), firmIsEuro());
}

ClBuchung::GrossShown ClBuchung::grossShown()
{
    // The values are a snapshot: a later change of the settings or the main currency needs a new
    // call.
    return {ClKonto::adr4c()->bruttoHaushalt && prefBool(QStringLiteral("HaushaltBuchungen"), false), firmIsEuro()};
}

qint64 ClBuchung::searchBuchNr(qint32 number, bool tell, qint64 skip, int year) const
{
    // The search runs from the end, so among equal numbers the booking placed last is found. A
    // skip of -1 leaves none out.
    for (qint64 i = count() - 1; i >= 0; --i) {
        const BuchStruct &b = buch(i);
        if (i != skip && !b.deleted() && b.buch_nr() == number && (year == 0 || yearOfDayNumber(b.date()) == year))
            return i;
    }
    if (tell)
        errorBox(fmt("Buchung Nr. %ld|ist nicht in der Liste", qint64(number)));
    return -1;
}

bool ClBuchung::isBuchungInZeitraum(qint64 index) const
{
    const DayNumber day = buch(index).date();
    return day >= periodStart && day <= periodEnd;
}

// A Link carries the station in its top byte and a count in the lower 24 bits: station 1 with
// highest count 0x2A gives 0x0100002B. From 0xFF0000 on each call shows the message but still
// gives a Link; at 0xFFFFFF it returns -1, which callers must test before they append.
qint64 nextTableLink(qint64 highest, const QString &exhaustedText)
{
    // One more than 0xFFFFFF would carry into the station byte and repeat
    // another station's Links.
    if (highest >= 0xFF0000)
        errorBox(exhaustedText);
    if (highest >= 0xFFFFFF)
        return -1;
    const qint64 station = prefLong(QStringLiteral("ClientServer"), 0) & 0xFF;
    return qint64(qint32(quint32((station << 24) + highest + 1)));
}

} // namespace orv
