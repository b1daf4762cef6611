/*
 * Builds a member's statement from the marked bookings and later records that it went out.
 * drawListe sorts the bookings into a settled and an announced part, fills o.statement and places
 * the format's rows one by one; the placeholder functions read the booking named by
 * o.context.moduleRecord and the running sums in o.statement. Both must therefore be set before
 * the row that prints them is placed. writeBackStatement takes the PexoStatement that drawListe
 * returned, and its indexes hold only while the store's bookings keep their order.
 */
#include "modules/pexo/PexoStatement.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "modules/pexo/ClPexo.h"
#include "modules/pexo/PexoMembers.h"
#include "output/engine/OutputEngine.h"
#include "output/engine/Providers.h"
#include "output/lists/ListOutput.h"

#include <QDate>

namespace orv {

namespace {

// Day 0 is 1 January 1904; as 1904 has 366 days, day 366 is the first one that gives 1905.
int yearOf(DayNumber day) { return QDate(1904, 1, 1).addDays(day).year(); }

// Without the valuta flag the result is 0, whatever the date field holds, so such a booking is
// never later than today and falls into the settled part.
DayNumber valueDay(const PexoStruct &r) { return r.valuta() ? r.valuta_date() : 0; }

// ---- placeholders of the current booking ----

bool pexoActive(const OutputState &o)
{
    // The placeholder functions below index the store with moduleRecord unchecked and rely on this
    // test. drawListe sets moduleRecord to -1 after each block of booking rows, which makes the
    // test fail there.
    const ClPexo *s = ClPexo::adr4c();
    return s && o.context.moduleRecord >= 0 && o.context.moduleRecord < s->count();
}
const PexoStruct &current(const OutputState &o) { return ClPexo::adr4c()->rec(o.context.moduleRecord); }
Dict currentDic(const OutputState &o) { return ClPexo::adr4c()->pexoDic(o.context.moduleRecord); }
// True only while a first settlement is drawn; for a repeat the list stays empty and the
// placeholders show what the record holds.
bool settling(const OutputState &o) { return o.statement.settling.contains(o.context.moduleRecord); }

bool pexoText(OutputState &o, Placeholder &ph, qsizetype e, const char *key)
{
    putStringVar(o, ph, e, dicString(currentDic(o), QString::fromLatin1(key)));
    return true;
}
bool pexoDate(OutputState &o, Placeholder &ph, qsizetype e, DayNumber day)
{
    putDateVar(o, ph, e, day);
    return true;
}
bool pexoMoney(OutputState &o, Placeholder &ph, qsizetype e, Amount amount)
{
    putMoneyVar(o, ph, e, amount, current(o).euro(), false);
    return true;
}

const QList<ProviderName> &pexoNames()
{
    // Built once and kept. The functions capture nothing and take all they need from o, so the
    // same list serves every drawing.
    static const QList<ProviderName> names = {
        {QStringLiteral("<VKDNR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return pexoText(o, ph, e, "PexoKundNr"); }},
        {QStringLiteral("<VNAME"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return pexoText(o, ph, e, "PexoName"); }},
        {QStringLiteral("<VORT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return pexoText(o, ph, e, "PexoOrt"); }},
        {QStringLiteral("<VRECHNR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const qint64 nr = current(o).rech_nr();
             // A booking settled for the first time still holds 0, because its number is written
             // only by writeBackStatement; the row shows the number drawn for this statement
             // instead.
             putLongVar(o, ph, e, nr == 0 && settling(o) ? o.statement.settlementNumber : nr);
             return true;
         }},
        {QStringLiteral("<VCREATEDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return pexoDate(o, ph, e, current(o).create_date()); }},
        {QStringLiteral("<VRECHDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return pexoDate(o, ph, e, current(o).rech_date()); }},
        {QStringLiteral("<VVALDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return pexoDate(o, ph, e, current(o).valuta_date()); }},
        {QStringLiteral("<VDRUCKDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const PexoStruct &r = current(o);
             // The same holds for the print date: an unprinted booking being settled shows the
             // statement's date, any other booking its own.
             return pexoDate(o, ph, e, !r.druck() && settling(o) ? o.statement.printDate : r.druck_date());
         }},
        {QStringLiteral("<VDTAUSDATUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return pexoDate(o, ph, e, current(o).dtaus_date()); }},
        {QStringLiteral("<VLIEFERANT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return pexoText(o, ph, e, "PexoLiefNr"); }},
        {QStringLiteral("<VBRUTTO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return pexoMoney(o, ph, e, current(o).brutto()); }},
        {QStringLiteral("<VSKONTOSATZ"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putDoubleVar(o, ph, e, current(o).skonto());
             return true;
         }},
        {QStringLiteral("<VSKONTOBETRAG"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // Shows the gross amount less pexoSkontoBetrag, while "<VSKONTO" shows
             // pexoSkontoBetrag itself.
             return pexoMoney(o, ph, e, current(o).brutto() - pexoSkontoBetrag(current(o)));
         }},
        {QStringLiteral("<VHERSTKDNR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putLongVar(o, ph, e, current(o).herst_kd_nr());
             return true;
         }},
        {QStringLiteral("<VHERSTRECHNR"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return pexoText(o, ph, e, "PexoHerstRechNr"); }},
        {QStringLiteral("<VBEMERK"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return pexoText(o, ph, e, "PexoBemerk"); }},
        {QStringLiteral("<VSKONTO"), [](OutputState &o, Placeholder &ph,
                                        qsizetype e) { return pexoMoney(o, ph, e, pexoSkontoBetrag(current(o))); }},
        {QStringLiteral("<VLIEFSUM"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return pexoMoney(o, ph, e, o.statement.supplierSum); }},
        {QStringLiteral("<VHERSTNAME"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Dict supplier = pexoContact(dicString(currentDic(o), QStringLiteral("PexoLiefNr")));
             if (!supplier)
                 return false;
             putStringVar(o, ph, e, PersonView(supplier).bemerk2());
             return true;
         }},
    };
    return names;
}

bool placeRequired(OutputState &o, const char *code, qint64 record)
{
    // A negative result of place_row means the row was not placed; drawListe then gives up the
    // whole statement.
    return place_row(o, QString::fromLatin1(code), RowMode::Required, u'=', record) >= 0;
}

} // namespace

QString pexoStatementPath() { return g.dataFolder + QStringLiteral("Formate/Pexo/Für Kunden.Form"); }

qint32 nextSettlementNumber(const ClPexo &store, DayNumber day)
{
    const int year = yearOf(day);
    qint32 highest = 0;
    // The year is that of the invoice date, so numbering starts again at 1 each year. With 0, 4
    // and 7 in the year the result is 8; unsettled bookings hold 0 and do not raise it.
    for (qint64 i = 0, n = store.count(); i < n; ++i)
        if (yearOf(store.rec(i).rech_date()) == year)
            highest = qMax(highest, store.rec(i).rech_nr());
    return highest + 1;
}

QList<QPair<QString, int>> pexoSupplierList(const ClPexo &store, const QString &kundNr)
{
    QList<QPair<QString, int>> list;
    for (qint64 i = 0, n = store.count(); i < n; ++i) {
        if (!store.rec(i).mark() || dicString(store.pexoDic(i), QStringLiteral("PexoKundNr")) != kundNr)
            continue;
        const QString lief = dicString(store.pexoDic(i), QStringLiteral("PexoLiefNr"));
        // The linear search keeps the order of first appearance: suppliers A, B, A give (A, 2),
        // (B, 1).
        auto it = std::find_if(list.begin(), list.end(), [&lief](const auto &e) { return e.first == lief; });
        if (it == list.end())
            list.append({lief, 1});
        else
            ++it->second;
    }
    return list;
}

std::optional<PexoStatement> drawListe(OutputState &o, ClPexo &store, const Dict &member, const QString &kundNr,
                                       const QString &liefNr)
{
    if (!openFormat(o, pexoStatementPath(), QStringLiteral("Übersicht für Kunden"), -1).ready())
        return std::nullopt;
    o.formZoom = 1.0;
    installPexoProviders();
    PexoStatement s;
    s.printDate = g.date;
    o.context.person = member;
    // Clears sums, settling list and numbers of an earlier drawing, which would otherwise run on
    // into this one.
    o.statement = StatementValues{};
    const auto ofMember = [&](qint64 i) {
        return store.rec(i).mark() && dicString(store.pexoDic(i), QStringLiteral("PexoKundNr")) == kundNr;
    };
    const auto ofSupplier = [&](qint64 i) {
        return liefNr.isEmpty() || dicString(store.pexoDic(i), QStringLiteral("PexoLiefNr")) == liefNr;
    };
    // The settled part: the marked bookings due by today, all of one settlement number.
    QList<qint64> taken;
    QList<qint64> announced; // of every supplier
    bool announcesOwn = false;
    DayNumber valueDate = 0;
    for (qint64 i = 0, n = store.count(); i < n; ++i) {
        if (!ofMember(i))
            continue;
        const PexoStruct &r = store.rec(i);
        // Only a value date after today is announced; one that falls on today is settled. The
        // booking is collected before the supplier test, as the announcement may cover other
        // suppliers too.
        if (valueDay(r) > g.date) {
            announced << i;
            announcesOwn = announcesOwn || ofSupplier(i);
            continue;
        }
        if (!ofSupplier(i))
            continue;
        // 0 counts as a number here, so unsettled bookings cannot be mixed with settled ones. The
        // check is needed because repeat and the number are taken from the first booking alone.
        if (!taken.isEmpty() && r.rech_nr() != store.rec(taken.first()).rech_nr()) {
            errorBox(QStringLiteral("Alle markierten Rechnungsnummern||müssen gleich sein!"));
            return std::nullopt;
        }
        if (taken.isEmpty()) {
            s.repeat = r.rech_nr() != 0;
            // A repeat keeps the old number. A new one follows the invoice year of the first
            // booking taken, not today's year, and is not reserved in the store until it is
            // written back.
            s.settlementNumber = s.repeat ? r.rech_nr() : nextSettlementNumber(store, r.rech_date());
        }
        taken << i;
        // A date already printed replaces today's; if several bookings have one, the last in store
        // order counts. The value date below is chosen the same way.
        if (r.druck())
            s.printDate = r.druck_date();
        if (r.valuta())
            valueDate = r.valuta_date();
    }
    // The announcement shows the coming bookings of all suppliers, when the
    // statement's own suppliers have any.
    if (announcesOwn)
        s.announced = announced;
    o.statement.settlementNumber = s.settlementNumber;
    o.statement.printDate = s.printDate;
    o.statement.valueDate = valueDate;
    // For a first settlement this makes the placeholders show the new number and date in place of
    // the empty fields.
    if (!s.repeat)
        o.statement.settling = taken;
    // The suppliers in the order first met.
    QStringList suppliers;
    for (const qint64 i : taken)
        if (const QString lief = dicString(store.pexoDic(i), QStringLiteral("PexoLiefNr")); !suppliers.contains(lief))
            suppliers << lief;

    if (place_row(o, QStringLiteral("#K"), RowMode::Optional, u'=', -1) < 0)
        return std::nullopt;
    if (!taken.isEmpty()) {
        if (!placeRequired(o, "#A", -1))
            return std::nullopt;
        bool sumRowMissing = false;
        for (const QString &lief : suppliers) {
            // Only the supplier sum starts anew; the gross and discounted sums run on over all
            // suppliers. Discounted amounts of 9800 and 4900 for A and 2000 for B give supplier
            // sums of 14700 and 2000 and a total of 16700.
            o.statement.supplierSum = 0;
            for (const qint64 i : taken) {
                if (dicString(store.pexoDic(i), QStringLiteral("PexoLiefNr")) != lief)
                    continue;
                // Must come before the row is placed, since its placeholders read the booking
                // through this index and the sums already include it.
                o.context.moduleRecord = i;
                o.statement.grossSum += store.rec(i).brutto();
                o.statement.discountedSum += pexoDiscounted(store.rec(i));
                o.statement.supplierSum += pexoDiscounted(store.rec(i));
                s.settled << i;
                if (!placeRequired(o, "#B", i))
                    return std::nullopt;
            }
            // A format without the supplier sum row is reported once; the
            // statement goes on without it.
            const bool reportedBefore = o.rowMissingReported;
            // Cleared so that the test after place_row sees only this row's outcome: a failure
            // with the flag set is a missing row and is tolerated, one without it ends the
            // drawing. The earlier state is joined in again below.
            o.rowMissingReported = false;
            // After the first miss the row is asked for as optional, so the next suppliers raise
            // no second message.
            const RowMode sumMode = sumRowMissing ? RowMode::Optional : RowMode::Required;
            if (place_row(o, QStringLiteral("#SU"), sumMode, u'=', -1) < 0) {
                if (!o.rowMissingReported)
                    return std::nullopt;
                sumRowMissing = true;
            }
            o.rowMissingReported = reportedBefore || o.rowMissingReported;
        }
        o.context.moduleRecord = -1;
        if (!placeRequired(o, "#C", -1))
            return std::nullopt;
        const qint64 einzug = PersonView(member).einzugsart();
        // The sign is tested first: a sum of -500 takes "#D3" whatever the payment type. A sum of
        // 0 or more takes "#D1" for types 1 and 2 and "#D2" for the others.
        const char *payment = o.statement.discountedSum < 0 ? "#D3" : einzug == 1 || einzug == 2 ? "#D1" : "#D2";
        if (!placeRequired(o, payment, -1))
            return std::nullopt;
    }
    // The announcement adds up its own bookings, so the settled sums must be gone before "#E", but
    // not before the payment row above, which depends on them.
    o.statement.grossSum = 0;
    o.statement.discountedSum = 0;
    if (!s.announced.isEmpty()) {
        if (!placeRequired(o, "#E", -1))
            return std::nullopt;
        for (const qint64 i : s.announced) {
            o.context.moduleRecord = i;
            o.statement.grossSum += store.rec(i).brutto();
            o.statement.discountedSum += pexoDiscounted(store.rec(i));
            if (!placeRequired(o, "#F", i))
                return std::nullopt;
        }
        o.context.moduleRecord = -1;
        if (!placeRequired(o, "#G", -1))
            return std::nullopt;
    }
    if (place_row(o, QStringLiteral("#Z"), RowMode::Optional, u'=', -1) < 0)
        return std::nullopt;
    return s;
}

void writeBackStatement(ClPexo &store, const PexoStatement &statement, const Dict &member)
{
    for (const qint64 i : statement.announced) {
        PexoStruct &r = store.rec(i);
        // A booking printed before keeps its first print date. Announced bookings are handled for
        // a repeat as well.
        if (!r.druck()) {
            r.setFlag(kPexoDruck, true);
            r.setDruck_date(g.date);
        }
    }
    // A repeat skips this part, otherwise the same amounts would be added to the member a second
    // time. Without a settled part the list is empty, and the number -1 is never written.
    if (!statement.repeat) {
        for (const qint64 i : statement.settled) {
            PexoStruct &r = store.rec(i);
            // May already be set, for example when the booking was announced on an earlier
            // statement; that date then stays.
            if (!r.druck()) {
                r.setFlag(kPexoDruck, true);
                r.setDruck_date(g.date);
            }
            r.setRech_nr(statement.settlementNumber);
            // With a null member the bookings still get number and print date; only the contact's
            // figures are left out.
            if (member) {
                PersonView(member).addGewinn(pexoDiscounted(r));
                PersonView(member).setLastBuy(r.rech_date());
            }
        }
        if (member && !statement.settled.isEmpty())
            ClPerson::adr4c()->setChanged(member);
    }
    store.setListChanged(true);
}

void installPexoProviders()
{
    // drawListe calls this before it places the first row, so the "<V…" names are known by the
    // time rows are filled.
    addValueProvider({QStringLiteral("Pexo Buchungen"), &pexoActive, &pexoNames, {}, 50});
    registerModuleList(QStringLiteral("Pexo Buchungen"));
}

} // namespace orv
