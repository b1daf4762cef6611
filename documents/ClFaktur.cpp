/*
 * Holds the documents as fixed-size records in one byte slot, each pointing by fDicIdx to a
 * dictionary with its variable data. An index names a position in the slot and may change, whereas
 * the Link stays with the document. Searches run straight through the records and read a
 * dictionary only where a record does not suffice. Amounts due are computed from the record's
 * total and the down payments in the dictionary, both in the document's currency. The store also
 * keeps the open views in front-to-back order, with the front one last, and gives them new
 * positions after the records have moved.
 */
#include "documents/ClFaktur.h"

#include "articles/ClArtikel.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/recordfile/RecordFileFormat.h"
#include "core/recordfile/StoreFile.h"
#include "core/text/Format.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "framework/FirmStores.h"

#include <array>

namespace orv {

namespace {
using reckey::kLink;
const QString kMwstArray = faktkey::kMwstArray;
// The low 24 bits of a Link count the documents, the byte above them names the station. The
// warning starts 65535 numbers before the end.
inline constexpr qint64 kLinkCountMask = 0xFFFFFF;
inline constexpr qint64 kLinkCountWarn = 0xFF0000;

StoreDesc &slot() { return storeTable()[kSlotFaktur]; }

// Neither an unset day nor the open end belongs to a year; both give 0.
int yearOf(DayNumber day) { return day == 0 || day == kOpenEndDay ? 0 : ClFaktur::yearOfDay(day); }
} // namespace

ClFaktur::ClFaktur()
    : RecordStore(QStringLiteral("Fakturierung"),
                  {QStringLiteral("Fakturierung"),
                   recordformat::kTagFaktur,
                   quint32(kDataVersion),
                   {{kSlotFaktur, faktfield::kSize, 100, true, SavedCount::Count},
                    {kSlotFaktur2, 96, 1000, false, SavedCount::CountUnlessCopy}},
                   {faktkey::kArray, QStringLiteral("FormArtArray"), QStringLiteral("FormularFormatArray"),
                    QStringLiteral("PramselDruckerArray"), QStringLiteral("SubStatusArray"),
                    QStringLiteral("ZusatztextArray"), QStringLiteral("LieferzeitArray")},
                   faktkey::kArray})
{}

ClFaktur *ClFaktur::adr4c() { return firmStore<ClFaktur>(); }

void iniFakturStore() { ClFaktur::adr4c()->setUp(); }

// Besides reading the period from the preferences, this drops what belonged to the store before:
// views, due dates and the serial letter state. A view left in the list would be asked for a
// dictionary of the old store.
void ClFaktur::afterSetUp()
{
    for (const char *marker : {"Conv11_6", "Conv11_7", "Conv11_7_6_7", "Conv15_4_0_1"})
        setDicBool(baseDic(), QString::fromLatin1(marker), true);
    sortDelay = 0;
    dialogIsOpen = false;
    views_.clear();
    serialLetterActive = false;
    sortKey_ = kSortDatum;
    ascending_ = false;
    dueDates_ = FakturDueDates(); // holds no dictionary of the store before
    periodStart = DayNumber(prefLong(QStringLiteral("FaktTimeStart"), 0));
    periodEnd = DayNumber(prefLong(QStringLiteral("FaktTimeEnd"), kOpenEndDay));
}

qint64 ClFaktur::count() const
{
    // Only records that lie wholly inside the bytes count.
    return qMin(slot().count, qint64(slotRecords(0).size() / faktfield::kSize));
}

// The reference points straight into the slot's bytes. Fetch it again after anything that adds or
// moves records, since the bytes may then lie elsewhere.
FaktStruct &ClFaktur::fakt(qint64 index)
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<FaktStruct *>(slotRecords(0).data() + index * faktfield::kSize);
}

const FaktStruct &ClFaktur::fakt(qint64 index) const
{
    Q_ASSERT(index >= 0 && index < count());
    return *reinterpret_cast<const FaktStruct *>(slotRecords(0).constData() + index * faktfield::kSize);
}

// An index outside the list gives an empty dictionary, so callers can pass the -1 of a failed
// search.
Dict ClFaktur::faktDic(qint64 index) const
{
    if (index < 0 || index >= count())
        return {};
    return data().at(fakt(index).fDicIdx()).toDict();
}

bool ClFaktur::isDeleted(qint64 index) const { return index >= 0 && index < count() && fakt(index).deleted(); }

DayNumber ClFaktur::dateOld(qint64 index, int kind) const
{
    return index >= 0 && index < count() ? fakt(index).dateOld(kind) : 0;
}

void ClFaktur::setDateOld(qint64 index, int kind, DayNumber day)
{
    if (index >= 0 && index < count())
        fakt(index).setDateOld(kind, day);
}

qint64 ClFaktur::link(qint64 index) const { return index >= 0 && index < count() ? fakt(index).f_link() : 0; }

// Finds the highest count in use and adds one under this station's number. For station 2 and a
// highest count of 0x41 the result is 0x02000042. Deleted records are included, so their Links are
// not given out again while they are in the list. At the limit it returns -1, which callers must
// check.
qint64 ClFaktur::calc_next_f_link()
{
    const quint64 t0 = msTimer();
    qint64 c = 0;
    // The Link passes through an unsigned type before the mask, which then drops the station, so
    // counts of different stations are compared with each other.
    for (qint64 i = 0; i < count(); ++i)
        c = qMax(c, qint64(quint32(fakt(i).f_link())) & kLinkCountMask);
    if (c >= kLinkCountMask) {
        // One more would carry into the station byte and repeat another
        // station's Links.
        errorBox(QStringLiteral("Faktur-Zähler am Anschlag. Bitte Kelvardt Software anrufen"));
        return -1;
    }
    // Near the limit the user is warned each time, but still gets a Link.
    if (c >= kLinkCountWarn)
        errorBox(QStringLiteral("Faktur-Zähler am Anschlag. Bitte Kelvardt Software anrufen"));
    const qint64 station = prefLong(QStringLiteral("ClientServer"), 0) & 0xFF;
    if (g.debug)
        protocolLog("calc_next_f_link: %ld = %lld ms", count(), qint64(msTimer() - t0));
    // The value is narrowed to 32 signed bits, as Links are stored; stations from 128 on therefore
    // have negative Links.
    return qint64(qint32(quint32((station << 24) + c + 1)));
}

// Call this after each edit of a document's dictionary: it marks the list for saving and the
// document itself with a flag and a time.
void ClFaktur::markFakturChanged(const Dict &dic)
{
    setListChanged(true);
    setDicBool(dic, QStringLiteral("Changed"), true);
    setDicDate(dic, QStringLiteral("ChangeTime"), nowDate());
    if (g.protocol)
        protocolLog("Faktur %lX geändert", dicLong(dic, kLink));
    markChanged(dic, 0);
}

qint64 ClFaktur::faktIdxForLink(qint64 link)
{
    for (qint64 i = 0; i < count(); ++i)
        if (fakt(i).f_link() == link)
            return i;
    if (g.master || g.debug)
        errorBox(QStringLiteral("Das verknüpfte Formular wurde nicht gefunden."));
    return 0;
}

// Searches from the end, so of several documents with the number the last in the list is found.
// skipIndex leaves out a document being compared with the others, and year 0 accepts any year.
// Returns -1 when nothing matches.
qint64 ClFaktur::searchFaktNr(qint64 number, bool showError, qint64 skipIndex, int year)
{
    const quint64 t0 = msTimer();
    qint64 found = -1;
    for (qint64 i = count() - 1; i >= 0; --i) {
        const FaktStruct &r = fakt(i);
        if (i == skipIndex || r.deleted() || r.fFakt_nr() != number)
            continue;
        // The year is worked out after the number has matched, which spares fetching the
        // dictionary for the other records.
        if (year != 0 && faktNumberYear(r, faktDic(i)) != year)
            continue;
        found = i;
        break;
    }
    if (g.debug)
        protocolLog("searchFaktNr: %lld ms", qint64(msTimer() - t0));
    if (found < 0 && showError)
        errorBox(year ? fmt("Faktur Nr. %ld aus dem Jahr %ld ist nicht in der Liste", number, qint64(year))
                      : fmt("Faktur Nr. %ld|ist nicht in der Liste", number));
    return found;
}

// A document without a delivery note counts as delivered on its invoice date.
DayNumber ClFaktur::deliveryDay(const FaktStruct &record)
{
    const DayNumber delivered = record.dateOld(kLieferschein);
    return delivered != 0 ? delivered : record.dateOld(kRechnung);
}

std::optional<ZahlartDocumentUse> ClFaktur::documentUsingZahlart(qint64 zahlartLink)
{
    for (qint64 i = 0; i < count(); ++i) {
        const FaktStruct &r = fakt(i);
        // The record's Link is widened without its sign, so the argument must be the unsigned
        // value too: a stored -1 matches 4294967295.
        if (!r.deleted() && qint64(quint32(r.fZahlartLink())) == zahlartLink)
            return ZahlartDocumentUse{faktNrText(i)};
    }
    return std::nullopt;
}

// Looks for another document with this invoice number in the given year. Invoices and credit notes
// share one range of numbers, so the year of either date is enough for a match. Returns -1 when
// the number is free.
qint64 ClFaktur::checkRechNr(qint64 number, qint64 skipIndex, int year)
{
    const quint64 t0 = msTimer();
    qint64 found = -1;
    for (qint64 i = count() - 1; i >= 0; --i) {
        const FaktStruct &r = fakt(i);
        if (i == skipIndex || r.deleted() || r.fRech_nr() != number)
            continue;
        if (yearOf(r.dateOld(kRechnung)) == year || yearOf(r.dateOld(kGutschrift)) == year) {
            found = i;
            break;
        }
    }
    if (g.debug)
        protocolLog("checkRechNr: %lld ms", qint64(msTimer() - t0));
    return found;
}

// A document gets its number later; until then it is 0. The index must be valid.
bool ClFaktur::isFakturDraft(qint64 index) const { return fakt(index).fFakt_nr() == 0; }

// Unset dates are 0 and passed over, as they would otherwise always be the earliest. A document
// without a date gives kOpenEndDay.
DayNumber ClFaktur::earliestFormArtDate(const FaktStruct &record)
{
    DayNumber earliest = kOpenEndDay;
    for (int k = 0; k <= kFormArt13; ++k) {
        const DayNumber d = record.dateOld(k);
        if (d != 0 && d < earliest)
            earliest = d;
    }
    return earliest;
}

// The table has a place for each 16-bit day and is filled on demand; 0 stands for a year not
// worked out yet.
int ClFaktur::yearOfDay(DayNumber day)
{
    // A day number is a local calendar day, so its year never changes.
    static std::array<qint16, 65536> years{};
    qint16 &year = years[day];
    if (year == 0)
        year = qint16(yearOfDayNumber(day));
    return year;
}

qint64 ClFaktur::fakturBrutto(qint64 index, bool wantEuro) const
{
    const FaktStruct &r = fakt(index);
    return convertCurrency(r.fSum_brutto(), r.flag(kEuro), wantEuro);
}

qint64 ClFaktur::getMwstBrutto(const Dict &dic, int slot)
{
    return dicLongLong(dicObject(dic, kMwstArray).toArray().at(slot).toDict(), faktkey::kMwstBrutto);
}

qint64 ClFaktur::sumAnzahlung(const Dict &faktDic)
{
    // Read only: a document without down payments keeps no empty array,
    // which would count as a change of it each time a list paints its row.
    qint64 sum = 0;
    // A down payment marked deleted remains in the array but no longer counts.
    for (const Value &v : dicObject(faktDic, faktkey::kAnzahlungArray).toArray().items())
        if (!dicBool(v.toDict(), reckey::kDeleted))
            sum += dicLongLong(v.toDict(), QStringLiteral("Betrag"));
    return sum;
}

// With a total of 11900 and down payments of 5000 and a deleted 2000, 6900 is due. An overpaid
// document gives a negative amount.
qint64 ClFaktur::amountDue(const FaktStruct &record, const Dict &faktDic)
{
    return record.fSum_brutto() - sumAnzahlung(faktDic);
}

void ClFaktur::setMwstBrutto(const Dict &dic, int slot, qint64 amount)
{
    if (slot < 0 || slot > 6)
        return;
    const Array a = dicArray(dic, kMwstArray);
    // The array is filled up to seven entries, so the slot exists whichever is written first.
    while (a.count() < 7)
        a.append(Value(Dict::make()));
    const Dict entry = a.at(slot).toDict();
    // A zero amount is stored as a missing key, which keeps the dictionary free of empty values.
    if (amount == 0)
        entry.remove(faktkey::kMwstBrutto);
    else
        entry.insert(faktkey::kMwstBrutto, Value(amount));
}

Array ClFaktur::formArtArray() const { return dicArray(baseDic(), QStringLiteral("FormArtArray")); }

void ClFaktur::clean(bool quit)
{
    // Within a run the list keeps its working keys; at quit they go.
    if (!quit)
        return;
    const quint64 t0 = msTimer();
    for (const Value &v : data().items()) {
        const Dict faktDic = v.toDict();
        // Lines keep copies of their articles' bundle members; those lose
        // what an article loses when it is tidied. Lines not built since
        // the load and holding no bundle are left as they were read.
        const Array lines = dicObject(faktDic, line::kLines).toArray();
        if (lines.mayHold(line::kBundle))
            for (const Value &l : lines.items())
                ClArtikel::cleanBundle(l.toDict());
        // The general tidying follows the bundles, while the lines still have their working keys.
        cleanAllQuit(faktDic);
    }
    if (g.debug)
        protocolLog("Faktur.clean: %lld ms", qint64(msTimer() - t0));
}

void ClFaktur::addView(FakturView *view)
{
    if (view && !views_.contains(view))
        views_.append(view);
}

void ClFaktur::removeView(FakturView *view) { views_.removeAll(view); }

// Taking the view out and adding it again puts it last, which makes it the front one. A view not
// yet in the list is registered by this.
void ClFaktur::raiseView(FakturView *view)
{
    views_.removeAll(view);
    addView(view);
}

qint64 ClFaktur::frontFaktur() const
{
    if (views_.isEmpty())
        return -1;
    // The front document is recognised by its dictionary being the same object, not by a stored
    // position, which sorting could have made wrong.
    const Dict front = views_.last()->viewedFaktDic();
    for (qint64 i = 0; i < count(); ++i)
        if (faktDic(i).same(front))
            return i;
    return -1;
}

// Call this after records have changed places. Each view keeps its dictionary and gets the index
// where that now lies; a view whose dictionary is no longer in the list keeps its old position.
void ClFaktur::repointFakturDialogs()
{
    if (views_.isEmpty())
        return;
    for (qint64 i = 0; i < count(); ++i) {
        const Dict d = faktDic(i);
        for (FakturView *v : views_)
            if (v->viewedFaktDic().same(d))
                v->setF_pos(i);
    }
}

// Adds a document whose dictionary already exists. newFaktur makes the record and a default
// dictionary first; -1 means that this failed and nothing was taken over.
qint64 ClFaktur::appendDocument(const Dict &dic)
{
    const qint64 i = newFaktur(nullptr, Dict(), true);
    if (i < 0)
        return -1;
    const Dict created = faktDic(i);
    // Values the caller brings win; the defaults fill the gaps, including a Link if dic has none.
    for (auto it = created.entries().cbegin(); it != created.entries().cend(); ++it)
        if (!dic.contains(it.key()))
            dic.insert(it.key(), it.value());
    // The merged dictionary takes the place of the default one, so the record's fDicIdx stays
    // valid.
    data().replace(fakt(i).fDicIdx(), Value(dic));
    return i;
}

} // namespace orv
