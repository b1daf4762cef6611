/*
 * Orders two account group records for a sorted list. A column identifier is turned into a numeric
 * sort key, and the comparison picks the field for the current key, takes the difference, applies
 * the sort direction and settles ties by display position.
 */
#include "bookkeeping/ClBuchung.h"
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

// Keeps a difference such as 0.4 from being cut to 0, as a plain conversion to int would do.
int gruppeSortSign(double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

} // namespace

// The match is exact, case included; an unlisted identifier gives -1.
int gruppeSortKeyOf(const QString &ident)
{
    static const QList<std::pair<const char *, int>> keys = {
        {"Typ", kGruppeSortTyp},
        {"ChangeTime", kGruppeSortChangeTime},
        {"Gruppe", kGruppeSortNr},
        {"Summe", kGruppeSortSumme},
        {"Name", kGruppeSortName},
        {"Aktiva", kGruppeSortAktiva},
        {"Passiva", kGruppeSortPassiva},
        {"Soll", kGruppeSortSoll},
        {"Haben", kGruppeSortHaben},
        {"Soll Priv", kGruppeSortSollPriv},
        {"Haben Priv", kGruppeSortHabenPriv},
        {"Remark", kGruppeSortRemark},
        {"Pos", kGruppeSortPos},
    };
    for (const auto &[name, key] : keys)
        if (ident == QLatin1String(name))
            return key;
    return -1;
}

int ClProfit::compareRecords(const KontengruppeStruct &a, const KontengruppeStruct &b) const
{
    if (&a == &b)
        return 0;
    const int key = sortKey();
    // Both records' pDicIdx must be places in data(), whatever the key, though only the change
    // time and the two texts read the dictionaries.
    const Dict da = data().at(a.pDicIdx()).toDict();
    const Dict db = data().at(b.pDicIdx()).toDict();
    // Takes b first, so that its sign agrees with the numeric differences.
    const auto text = [&](const char *k) {
        return double(compareGerman(dicString(db, QString::fromLatin1(k)), dicString(da, QString::fromLatin1(k))));
    };
    // d is b minus a.
    double d = 0;
    switch (key) {
    case kGruppeSortTyp: d = double(b.geld()) - a.geld(); break;
    case kGruppeSortChangeTime: d = double(fixedstore::compareChangeMarks(db, da)); break;
    case kGruppeSortNr: d = double(b.nr()) - a.nr(); break;
    case kGruppeSortSumme: d = double(b.summe() - a.summe()); break;
    case kGruppeSortName: d = text("Name"); break;
    case kGruppeSortAktiva: d = double(b.summe_aktiva() - a.summe_aktiva()); break;
    case kGruppeSortPassiva: d = double(b.summe_passiva() - a.summe_passiva()); break;
    case kGruppeSortSoll: d = double(b.soll_sum() - a.soll_sum()); break;
    case kGruppeSortHaben: d = double(b.haben_sum() - a.haben_sum()); break;
    case kGruppeSortSollPriv: d = double(b.soll_sum_privat() - a.soll_sum_privat()); break;
    case kGruppeSortHabenPriv: d = double(b.haben_sum_privat() - a.haben_sum_privat()); break;
    case kGruppeSortRemark: d = text("Bemerk"); break;
    case kGruppeSortPos: d = double(b.listPosition()) - a.listPosition(); break;
    // An unknown key leaves d at 0, so disp alone decides.
    default: break;
    }
    // Positions sort ascending whatever direction is set.
    const bool descending = key != kGruppeSortPos && sortDescending();
    // With sums a = 100 and b = 250, d is 150: descending gives 1 (a after b), ascending -1.
    const int result = descending ? gruppeSortSign(d) : -gruppeSortSign(d);
    if (result != 0)
        return result;
    // Ties run by ascending disp in both directions.
    return a.disp() < b.disp() ? -1 : a.disp() > b.disp() ? 1 : 0;
}

} // namespace orv
