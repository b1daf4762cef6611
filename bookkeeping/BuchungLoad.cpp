// Loading "Buchungen": the file, the refusal of too old data, the purge of
// deleted records, the conversions of older data in all tables and the
// first balance and profit run.

#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ClRegel.h"
#include "bookkeeping/DefaultChart.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/text/ConsistencyText.h"
#include "core/text/CountText.h"
#include "core/text/Format.h"
#include "framework/ListEntries.h"

#include <QFileInfo>

namespace orv {

namespace {
// Compared with "<", so a file of exactly 12.0 still loads; the major version sits in the top
// byte, 0x0C being 12.
inline constexpr qint64 kOldestReadable = 0x0C000000; // 12.0
// How many bookings ahead the purge asks for a dictionary.
inline constexpr qint64 kPurgeAhead = 16;

// The conversions of older data, each named by its marker in the root.
const char *const kConversions[] = {"Conv11_1_5_2", "Conv11_5", "Conv11_7_6_7"};

bool marked(const Dict &root, const char *marker) { return dicBool(root, QString::fromLatin1(marker)); }
void setMarker(const Dict &root, const char *marker) { setDicBool(root, QString::fromLatin1(marker), true); }

// An old record's colour (three 16-bit components) becomes "Color".
template <class R> void convertOldColor(R &r, const Dict &d)
{
    // Three zeros count as no old colour, which leaves an existing "Color" entry alone. A record
    // that was already converted ends here too, because its components are zeroed below.
    if (r.colorOld(0) == 0 && r.colorOld(1) == 0 && r.colorOld(2) == 0)
        return;
    // The components run from 0 to 65535 and the colour from 0.0 to 1.0, so 65535 gives exactly
    // 1.0.
    d.insert(QStringLiteral("Color"),
             Value(Color::rgba(r.colorOld(0) / 65535.0, r.colorOld(1) / 65535.0, r.colorOld(2) / 65535.0)));
    for (int c = 0; c < 3; ++c)
        r.setColorOld(c, 0);
}

// The link comes in as a parameter because each record type has its own accessor for it.
template <class R> void convertDeletedAndLink(R &r, const Dict &d, qint32 link)
{
    if (r.deleted())
        setDicBool(d, reckey::kDeleted, true);
    if (link != 0)
        setDicLong(d, reckey::kLink, link);
}
} // namespace

// Returns -1 when the file cannot be read or is too old, otherwise the result of loadConversions.
// The purge comes before the check and the conversions, so both work on the remaining records.
int ClBuchung::loadData()
{
    // A firm without the file (a new one) starts with the chart of accounts.
    const bool fresh = !QFileInfo::exists(filepath());
    Dict root;
    qint64 version = 0;
    if (readFile(&root, &version) < 0)
        return -1;
    // A version still at 0 skips both the log line and the age test.
    if (version != 0) {
        protocolLog("Buchungen Version %@ geladen", versionString(version, false));
        if (version < kOldestReadable) {
            errorBox(fmt("Buchungsdaten von Versionen vor %@ können nicht automatisch konvertiert werden.|Die Daten "
                         "sind von Version %@|Bitte wenden Sie sich an Kelvardt Software",
                         QStringLiteral("12.0"), versionString(version, false)));
            // Leaving before adoptRoot means that neither the purge nor a conversion touches data
            // this old.
            return -1;
        }
    }
    // Has to come first: the conversions and their markers go through baseDic(), not through the
    // local root.
    adoptRoot(root);
    purgeDeleted();
    cleanListArray(dicArray(dicDic(root, QStringLiteral("FormateDic")), QStringLiteral("Formate")));
    if (g.master)
        consistencyCheck();
    if (fresh) {
        // The chart is made the same way at every start until the file is
        // first written.
        addDefaultChart();
        // The chart is made in today's form, so the markers are set at once and loadConversions
        // goes straight on to the balances.
        markConverted();
    }
    return loadConversions();
}

void ClBuchung::purgeDeleted()
{
    for (BuchTable t : {BuchTable::Buchungen, BuchTable::Regeln}) {
        BuchRecords records = table(t);
        // One pass over a million bookings: marks cleared, deleted ones
        // dropped. The dictionaries some places ahead are asked of the
        // memory first, so that the waits for them overlap.
        // The records and dictionaries are read in place: removeWhere asks
        // about every record before it moves any.
        const qint64 n = records.count();
        // An empty table has no first record; the null is not read, since there is then no index
        // to ask about.
        BuchStruct *const first = n > 0 ? records.first() : nullptr;
        const QList<Value> &dics = records.dics().items();
        // An index outside the list yields one shared empty dictionary, so a damaged record can
        // still be asked about here. For bookings, consistencyCheck reports such an index later.
        const auto dicOf = [first, &dics](qint64 i) -> const Dict & {
            static const Dict none;
            const qint32 d = first[i].dicIdx();
            return d >= 0 && d < dics.size() ? dics.at(d).dictRef() : none;
        };
        // The test also does work on the side, so it has to see every record once. With 20
        // records, record 3 still prefetches number 19, and from record 4 on nothing lies far
        // enough ahead.
        records.removeWhere([first, n, &dicOf](qint64 i) {
            if (i + kPurgeAhead < n)
                dicOf(i + kPurgeAhead).prefetch();
            first[i].setMark(false);
            return fixedstore::purgeable(dicOf(i));
        });
    }
    ClKonto::adr4c()->purgeDeleted();
    ClProfit &gruppen = *ClProfit::adr4c();
    gruppen.purgeDeleted();
    GruppeRecords groups = gruppen.table();
    // Runs after the purge, so the numbers follow the remaining groups: the third group without
    // "Pos" gets 3. Entries already there are kept and not renumbered.
    for (qint64 i = 0, n = groups.count(); i < n; ++i)
        if (!dicHas(groups.dic(i), QStringLiteral("Pos")))
            setDicLong(groups.dic(i), QStringLiteral("Pos"), i + 1);
    // A deleted asset must not come back with the next start.
    ClAfa::adr4c()->purgeDeleted();
}

void ClBuchung::markConverted()
{
    // A new conversion needs its marker in this list as well, or a new firm would run it over its
    // fresh chart.
    for (const char *marker : kConversions)
        setMarker(baseDic(), marker);
}

// Each block runs once per data set: its marker is set only after its loops, and the list is then
// flagged as changed. The markers live in the root of the bookings but also stand for accounts,
// groups and assets. The balances at the end are calculated at every load.
int ClBuchung::loadConversions()
{
    const Dict root = baseDic();
    ClKonto &konten = *ClKonto::adr4c();
    ClProfit &gruppen = *ClProfit::adr4c();
    KontoRecords accounts = konten.table();
    GruppeRecords groups = gruppen.table();

    if (!marked(root, "Conv11_1_5_2")) {
        for (BuchTable t : {BuchTable::Buchungen, BuchTable::Regeln}) {
            for (qint64 i = 0, n = count(t); i < n; ++i) {
                BuchStruct &b = buch(i, t);
                const Dict d = buchDic(i, t);
                // The same old field means two things: for a booking the day of its reminder,
                // valid only with the flag set, for a rule the day it was last booked.
                if (t == BuchTable::Buchungen && b.remindOld())
                    setDicDate(d, QStringLiteral("RemindTime"), dateOfDayNumber(b.remind_date_old()));
                else if (t == BuchTable::Regeln && b.remind_date_old() != 0)
                    setDicLong(d, QStringLiteral("RegelLastBuchDate"), b.remind_date_old());
                // Cleared only now, because the two cases above still read them.
                b.setRemindOld(false);
                b.setRemind_date_old(0);
            }
        }
        setMarker(root, "Conv11_1_5_2");
        setListChanged(true);
    }
    if (!marked(root, "Conv11_5")) {
        for (BuchTable t : {BuchTable::Buchungen, BuchTable::Regeln})
            for (qint64 i = 0, n = count(t); i < n; ++i)
                convertDeletedAndLink(buch(i, t), buchDic(i, t), buch(i, t).b_link());
        for (qint64 i = 0, n = accounts.count(); i < n; ++i)
            convertDeletedAndLink(accounts.at(i), accounts.dic(i), accounts.at(i).ktoLink());
        for (qint64 i = 0, n = groups.count(); i < n; ++i)
            convertDeletedAndLink(groups.at(i), groups.dic(i), groups.at(i).p_link());
        AfaRecords assets = ClAfa::adr4c()->table();
        for (qint64 i = 0, n = assets.count(); i < n; ++i)
            convertDeletedAndLink(assets.at(i), assets.dic(i), assets.at(i).afaLink());
        setMarker(root, "Conv11_5");
        setListChanged(true);
    }
    if (!marked(root, "Conv11_7_6_7")) {
        const QString createTime = QStringLiteral("CreateTime");
        for (BuchTable t : {BuchTable::Buchungen, BuchTable::Regeln}) {
            for (qint64 i = 0, n = count(t); i < n; ++i) {
                const Dict d = buchDic(i, t);
                // A booking without a creation time takes its own day as a substitute; with day 0
                // it stays without one. Rules get none.
                if (t == BuchTable::Buchungen && !dicHas(d, createTime) && buch(i, t).date() != 0)
                    setDicDate(d, createTime, dateOfDayNumber(buch(i, t).date()));
                const QString oldText = QStringLiteral("BuchText");
                if (d.contains(oldText)) {
                    // The text moves to "Name", the key that the sort by name reads; the old key
                    // goes only after its value is copied.
                    d.insert(QStringLiteral("Name"), d.value(oldText));
                    d.remove(oldText);
                }
            }
        }
        for (qint64 i = 0, n = accounts.count(); i < n; ++i) {
            KontoStruct &k = accounts.at(i);
            convertOldColor(k, accounts.dic(i));
            // The private money flag stays only on money accounts.
            if (k.privatGeld() && !k.geldkto())
                k.setFlag(kKontoPrivatGeld, false);
        }
        for (qint64 i = 0, n = groups.count(); i < n; ++i)
            convertOldColor(groups.at(i), groups.dic(i));
        setMarker(root, "Conv11_7_6_7");
        setListChanged(true);
    }

    const DayNumber end = DayNumber(prefLong(QStringLiteral("TimeEnd"), kOpenEndDay));
    konten.calcKontoSalden(end);
    gruppen.calcGewinnMwst();
    return 0;
}

// Finds dictionaries that are shared or unused by leaving a temporary "Test" entry in each one a
// booking points to. It covers the bookings only, not the rules, and reports without repairing.
void ClBuchung::consistencyCheck()
{
    protocolInfo("Buchungs-Daten Konsistenz-Check");
    const Array dics = data();
    const QString test = QStringLiteral("Test");
    const QString area = QStringLiteral("Buchungsdaten");
    auto named = [this](qint64 k) { return fmt("Buchung %ld (Nr. %ld)", k + 1, qint64(buch(k).buch_nr())); };
    // A differing count is only reported; the checks below still run and show which records are
    // concerned.
    if (count() != dics.count())
        errList(consistencyCountText(area, count(), QStringLiteral("Buchung"), QStringLiteral("Buchungen"),
                                     dics.count()));
    for (qint64 i = 0, n = count(); i < n; ++i) {
        const BuchStruct &b = buch(i);
        const qint64 idx = b.dicIdx();
        if (idx < 0 || idx >= dics.count()) {
            errorBox(fmt("Die Buchungsdatei ist beschädigt: Buchung %ld hat keine Daten (%@ vorhanden). "
                         "Sie wird übergangen.",
                         i + 1, countText(dics.count(), QStringLiteral("Datensatz"), QStringLiteral("Datensätze"))));
            continue;
        }
        const Dict d = dics.at(idx).toDict();
        if (dicHas(d, test)) {
            // The entry holds the position counted from 1. If bookings 3 and 7 share a dictionary,
            // the third writes 3, and the seventh reads it back as index 2, which is named as
            // "Buchung 3".
            const qint64 first = dicLong(d, test) - 1;
            errList(consistencySharedText(area, named(i), idx + 1, named(first)), MessageColor::Red);
            continue;
        }
        setDicLong(d, test, i + 1);
    }
    for (qsizetype j = 0; j < dics.count(); ++j) {
        const Dict d = dics.at(j).toDict();
        if (!dicHas(d, test))
            errList(consistencyUnusedText(area, j + 1, QStringLiteral("keiner Buchung")));
        // Must reach every dictionary, since a leftover entry would look like a shared one at the
        // next check.
        d.remove(test);
    }
    protocolInfo("End Buchungs-Daten Konsistenz-Check");
}

} // namespace orv
