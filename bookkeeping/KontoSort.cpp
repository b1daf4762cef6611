/*
 * Puts accounts in order by one chosen key. An identifier is first translated into a key number;
 * the comparison then reads the table's current key, forms one difference from the fixed records
 * or their dictionaries, and turns its sign into the result. Negative means the first account
 * comes first. Ties fall back to the display slot, whatever the direction.
 */
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/GermanOrder.h"
#include "core/time/TimeBase.h"

#include <algorithm>
#include <vector>

namespace orv {

namespace {

// The number of the live group with the Link; 0 for an account without one.
qint64 kontoSortGroupNumber(qint32 link)
{
    if (link == 0)
        return 0;
    // A deleted group is passed over, so its accounts sort at 0 together with those that have no
    // group. The search is linear and runs for both accounts in each comparison by group.
    const ClProfit &gruppen = *ClProfit::adr4c();
    for (qint64 i = 0, n = gruppen.count(); i < n; ++i)
        if (gruppen.gruppe(i).p_link() == link && !gruppen.gruppe(i).deleted())
            return gruppen.gruppe(i).nr();
    return 0;
}

// Only the sign is kept: casting the difference to int could overflow on large amounts.
int kontoSortSign(double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

} // namespace

int kontoSortKeyOf(const QString &ident)
{
    static const QList<std::pair<const char *, int>> keys = {
        {"Pos", kKontoSortPos},
        {"ChangeTime", kKontoSortChangeTime},
        {"Nr", kKontoSortNr},
        {"Name", kKontoSortName},
        {"Abkuerzung", kKontoSortAbk},
        {"Gruppe", kKontoSortGruppe},
        {"Aktuell", kKontoSortStand},
        {"Anfang", kKontoSortAnfang},
        {"Gesamt", kKontoSortSumme},
        {"Geschaeft", kKontoSortGeschaeft},
        {"Privat", kKontoSortPrivat},
        {"Anteil", kKontoSortAnteil},
        {"Mwst", kKontoSortMwst},
        {"Mwstbetrag", kKontoSortMwstBetrag},
        {"Remark", kKontoSortRemark},
        {"Einnahmetyp", kKontoSortEinnahmetyp},
        {"CreateTime", kKontoSortCreateTime},
        {"Link", kKontoSortLink},
        {"ProzAnteil", kKontoSortProzAnteil},
        {"SumDividende", kKontoSortSumDividende},
        {"Performance1", kKontoSortPerformance1},
        {"Performance3", kKontoSortPerformance3},
        {"Performance10", kKontoSortPerformance10},
        {"Performance15", kKontoSortPerformance15},
    };
    // The match is exact, including case; an unknown identifier gives -1.
    for (const auto &[name, key] : keys)
        if (ident == QLatin1String(name))
            return key;
    return -1;
}

int ClKonto::compareRecords(const KontoStruct &a, const KontoStruct &b) const
{
    if (&a == &b)
        return 0;
    const int key = sortKey();
    const Dict da = data().at(a.kDicIdx()).toDict();
    const Dict db = data().at(b.kDicIdx()).toDict();
    const auto seconds = [](const Dict &d, const char *k) {
        return double(secondsOfDate(dicDate(d, QString::fromLatin1(k))));
    };
    // The arguments are swapped, b before a, so that texts follow the same b minus a rule as the
    // numbers.
    const auto text = [&](const char *k) {
        return double(compareGerman(dicString(db, QString::fromLatin1(k)), dicString(da, QString::fromLatin1(k))));
    };
    // The difference is scaled by 100 and cut to a whole number, so values less than 0.01 apart
    // count as equal: 1.239 against 1.234 gives 0.5, which becomes 0.
    const auto real = [&](const char *k) {
        return double(qint64((dicDouble(db, QString::fromLatin1(k)) - dicDouble(da, QString::fromLatin1(k))) * 100));
    };
    // d is b minus a.
    double d = 0;
    switch (key) {
    case kKontoSortPos: d = b.listPosition() - a.listPosition(); break;
    case kKontoSortChangeTime: d = double(fixedstore::compareChangeMarks(db, da)); break;
    case kKontoSortNr: d = double(b.datev_nr()) - a.datev_nr(); break;
    case kKontoSortName: d = text("Name"); break;
    case kKontoSortAbk: d = text("Abk"); break;
    case kKontoSortRemark: d = text("Bemerk"); break;
    case kKontoSortGruppe:
        d = double(kontoSortGroupNumber(b.gruppeLink()) - kontoSortGroupNumber(a.gruppeLink()));
        break;
    // The subtraction is done in 64-bit integers before the conversion, so a small difference
    // between large balances is not lost to rounding.
    case kKontoSortStand: d = double(b.stand() - a.stand()); break;
    case kKontoSortAnfang: d = double(kontoAnfang(b) - kontoAnfang(a)); break;
    case kKontoSortSumme: d = double(b.summe() - a.summe()); break;
    // The private share is in hundredths of a percent, so 10000 is the whole. A sum of 5000 with a
    // share of 2500 weighs 7500 * 5000 = 37500000; dividing by 10000 is left out because both
    // sides carry the same factor.
    case kKontoSortGeschaeft:
        d = double(
            qint64((10000.0 - b.priv_proz()) * double(b.summe()) - (10000.0 - a.priv_proz()) * double(a.summe())));
        break;
    case kKontoSortPrivat:
        d = double(qint64(double(b.priv_proz()) * double(b.summe()) - double(a.priv_proz()) * double(a.summe())));
        break;
    case kKontoSortAnteil:
        // The same key means two things: the private flag while sortGeldTab is set, otherwise the
        // private percentage.
        d = sortGeldTab ? int(b.privatGeld()) - int(a.privatGeld()) : b.priv_proz() - a.priv_proz();
        break;
    case kKontoSortMwst: d = int(b.umst_satz()) - int(a.umst_satz()); break;
    case kKontoSortMwstBetrag: d = double(b.umst_betrag() - a.umst_betrag()); break;
    case kKontoSortCreateTime: d = seconds(db, "CreateTime") - seconds(da, "CreateTime"); break;
    case kKontoSortLink: d = double(b.ktoLink()) - a.ktoLink(); break;
    case kKontoSortProzAnteil: d = real("ProzAnteil"); break;
    case kKontoSortSumDividende: d = real("SumDividende"); break;
    case kKontoSortPerformance1: d = real("Performance1"); break;
    case kKontoSortPerformance3: d = real("Performance3"); break;
    case kKontoSortPerformance10: d = real("Performance10"); break;
    case kKontoSortPerformance15: d = real("Performance15"); break;
    default: break;
    }
    // The user's own order ignores the descending setting.
    const bool descending = key != kKontoSortPos && sortDescending();
    // As d is b minus a, ascending needs the negated sign. Numbers 1000 for a and 1200 for b give
    // d = 200, so ascending returns -1 and a comes first; descending returns 1.
    const int result = descending ? kontoSortSign(d) : -kontoSortSign(d);
    if (result != 0)
        return result;
    // Equal keys go by the smaller slot in both directions, so reversing the sort does not reverse
    // accounts that tie.
    return a.disp() < b.disp() ? -1 : a.disp() > b.disp() ? 1 : 0;
}

} // namespace orv
