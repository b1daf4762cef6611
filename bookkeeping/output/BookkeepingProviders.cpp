// The bookkeeping placeholders: bookings and rules, accounts, account
// groups, the period totals and fixed assets.
#include "bookkeeping/output/BookkeepingProviders.h"

#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "core/Globals.h"
#include "core/money/Money.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "output/documents/DocumentRows.h"

namespace orv {

namespace {

// ---- shared writers ----

bool text(OutputState &o, Placeholder &ph, qsizetype e, const QString &value)
{
    // The true says that the name was handled. The writers below return it too, so that a provider
    // can end in "return money(...)".
    putStringVar(o, ph, e, value);
    return true;
}
bool money(OutputState &o, Placeholder &ph, qsizetype e, Amount amount, bool isEuro)
{
    // The currency flag comes from the record the amount was read from, such as a booking's euro()
    // or an account's anfEuro().
    putMoneyVar(o, ph, e, amount, isEuro, false);
    return true;
}
// An amount in the display currency of the bookkeeping (euroMode).
bool money(OutputState &o, Placeholder &ph, qsizetype e, Amount amount)
{
    putMoneyVar(o, ph, e, amount);
    return true;
}
bool integer(OutputState &o, Placeholder &ph, qsizetype e, qint64 value)
{
    putLongVar(o, ph, e, value);
    return true;
}
// An integer written with at least `width` digits.
bool padded(OutputState &o, Placeholder &ph, qsizetype e, qint64 value, qint64 width)
{
    // The width belongs to the output state and applies to whatever integer is written next, so it
    // is put back afterwards. With width 4, account 420 takes four digits.
    const qint64 before = o.longWidth;
    o.longWidth = width;
    putLongVar(o, ph, e, value);
    o.longWidth = before;
    return true;
}
bool hundredths(OutputState &o, Placeholder &ph, qsizetype e, qint64 value)
{
    // The value counts hundredths: a share of 10000 is 100 percent, a rate of 1900 is 19 percent.
    putDoubleVar(o, ph, e, value);
    return true;
}

// ---- bookings and rules ----

bool isRule(const OutputState &o) { return o.context.bookingRule >= 0; }
// A rule in the context wins over a booking. Table and index must both be chosen by isRule, or the
// index of one table would be used to read the other.
BuchTable bookingTable(const OutputState &o) { return isRule(o) ? BuchTable::Regeln : BuchTable::Buchungen; }
qint64 bookingIndex(const OutputState &o) { return isRule(o) ? o.context.bookingRule : o.context.booking; }

// The booking or rule of the context; null when its index lies outside its table.
const BuchStruct *booking(const OutputState &o)
{
    const ClBuchung &store = *ClBuchung::adr4c();
    const qint64 i = bookingIndex(o);
    return i >= 0 && i < store.count(bookingTable(o)) ? &store.buch(i, bookingTable(o)) : nullptr;
}
// Fields such as name, remark and reminder are read from this dictionary, the fixed fields from
// the record that booking() returns.
Dict bookingDic(const OutputState &o) { return ClBuchung::adr4c()->buchDic(bookingIndex(o), bookingTable(o)); }

// A name whose value needs the record of the context; unknown without it.
// The value is a lambda without captures, so each name gets a plain function.
template <class Value> ProviderName bookingName(const char *name, Value)
{
    // The argument is there for its type alone: Value{} makes a fresh lambda at each call, which
    // C++20 allows for lambdas without captures. A lambda with a capture would not compile here.
    return {QString::fromUtf8(name), [](OutputState &o, Placeholder &ph, qsizetype e) {
                const BuchStruct *r = booking(o);
                // Without a record the lambda is not run and false leaves the name unhandled, so
                // the lambdas may use their record without a check.
                return r && Value{}(o, ph, e, *r);
            }};
}

// The label serves <BGELD and <BGEGEN; the bare number for <BGELDNR and <BGEGENNR comes from
// accountNumber.
QString accountNumberLabel(qint64 index)
{
    return ClKonto::adr4c()->kontoLabelForIdx(index);
}
qint64 accountNumber(qint64 index)
{
    const ClKonto &konten = *ClKonto::adr4c();
    // A booking whose account is not found arrives here with an index outside the chart and prints
    // 0.
    return index >= 0 && index < konten.count() ? konten.konto(index).datev_nr() : 0;
}

// The position is the stored interval value: 0 reads "1M", 5 reads "1x". Reordering the list would
// relabel existing rules.
const char *const kIntervals[] = {"1M", "2M", "3M", "6M", "1J", "1x"};

QList<ProviderName> makeBuchungNames()
{
    // Where one name is the beginning of another, the longer one stands first, as <BBRUTTO- before
    // <BBRUTTO and <BGELDNR before <BGELD. Keep this order when adding names, in the other lists
    // too, so that a search by beginnings cannot stop at the shorter name.
    return {
        {QStringLiteral("<BTEXT"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, dicString(bookingDic(o), QStringLiteral("Name")));
         }},
        {QStringLiteral("<BBEMERK"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             return text(o, ph, e, dicString(bookingDic(o), QStringLiteral("Remark")));
         }},
        bookingName("<BDATUM",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        putDateVar(o, ph, e, b.date());
                        return true;
                    }),
        {QStringLiteral("<BERINNERUNG"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const Dict d = bookingDic(o);
             // A missing reminder is told apart by its key, not by its date. It is handed on as
             // day 0 with the last argument true, and the name still counts as handled.
             const bool has = dicHas(d, QStringLiteral("RemindTime"));
             putDateVar(o, ph, e, has ? dayNumberOfDate(dicDate(d, QStringLiteral("RemindTime"))) : 0, !has);
             return true;
         }},
        bookingName("<BBRUTTO-",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        // The minus in the name turns the sign: a gross amount of -50,00 is handed
                        // on as 50,00.
                        return money(o, ph, e, -b.wert_brutto(), b.euro());
                    }),
        bookingName("<BBRUTTO",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        return money(o, ph, e, b.wert_brutto(), b.euro());
                    }),
        bookingName("<BNETTO-",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        // The sign is turned after the net amount is computed, so the result is
                        // exactly the opposite of <BNETTO, however the net is rounded.
                        return money(o, ph, e, -netFromGross(b.wert_brutto(), b.umst()), b.euro());
                    }),
        bookingName("<BNETTO",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        return money(o, ph, e, netFromGross(b.wert_brutto(), b.umst()), b.euro());
                    }),
        bookingName("<BMWST",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        return money(o, ph, e, vatOfGross(b.wert_brutto(), b.umst()), b.euro());
                    }),
        bookingName("<BGEGENNR",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        // The counter account is looked up from the booking each time the name is
                        // used; no index is kept between calls.
                        return integer(o, ph, e, accountNumber(ClBuchung::adr4c()->gegenKontoIdxForBuchung(b)));
                    }),
        bookingName("<BGELDNR",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        return integer(o, ph, e, accountNumber(ClBuchung::adr4c()->geldKontoIdxForBuchung(b)));
                    }),
        bookingName("<BGELD",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        return text(o, ph, e, accountNumberLabel(ClBuchung::adr4c()->geldKontoIdxForBuchung(b)));
                    }),
        bookingName("<BGEGEN",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        return text(o, ph, e, accountNumberLabel(ClBuchung::adr4c()->gegenKontoIdxForBuchung(b)));
                    }),
        bookingName("<BSATZ",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        return hundredths(o, ph, e, b.umst());
                    }),
        // Only bookings have a number and a running balance, only rules an interval.
        bookingName("<BNR",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        // For a rule the false comes before anything is written, so the name stays
                        // unhandled instead of showing a number that rules do not have.
                        return !isRule(o) && integer(o, ph, e, b.buch_nr());
                    }),
        bookingName("<BSALDO",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        if (isRule(o))
                            return false;
                        // The balance is written with the firm's main currency, not with the
                        // booking's own flag as the gross amount is. The last argument is true
                        // while the journal's balances are not valid.
                        putMoneyVar(o, ph, e, b.saldo(), firmState.euroIsMain != 0, !ClBuchung::adr4c()->balanceValid);
                        return true;
                    }),
        bookingName("<BINTERVAL",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        if (!isRule(o))
                            return false;
                        const quint16 i = b.interval();
                        // Values from 6 up have no text and print empty; the bound keeps them from
                        // reading past the list.
                        return text(o, ph, e, i < std::size(kIntervals) ? QString::fromLatin1(kIntervals[i]) : QString());
                    }),
        bookingName("<BHAUSHALT",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const BuchStruct &b) {
                        // The number is a preference shared by all bookings with the flag. A
                        // booking without the flag prints 0, as does a flagged one when the
                        // preference is not set.
                        return integer(o, ph, e, b.haushalt() ? prefLong(QStringLiteral("HaushaltNr"), 0) : 0);
                    }),
        {QStringLiteral("<BANTEILE"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The shares are kept as a floating-point number in the dictionary, not as
             // hundredths, hence putNumberVar rather than the writer for rates.
             putNumberVar(o, ph, e, dicDouble(bookingDic(o), QStringLiteral("Anteile")));
             return true;
         }},
        {QStringLiteral("<BKURS"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             putNumberVar(o, ph, e, dicDouble(bookingDic(o), QStringLiteral("Kurs")));
             return true;
         }},
    };
}

// ---- accounts ----

const KontoStruct *account(const OutputState &o)
{
    const ClKonto &konten = *ClKonto::adr4c();
    const qint64 i = o.context.account;
    // Null for a context without an account, so that the names made by accountName stay unhandled
    // there.
    return i >= 0 && i < konten.count() ? &konten.konto(i) : nullptr;
}

template <class Value> ProviderName accountName(const char *name, Value)
{
    // The same pattern as bookingName, with the record taken from the account of the context.
    return {QString::fromUtf8(name), [](OutputState &o, Placeholder &ph, qsizetype e) {
                const KontoStruct *r = account(o);
                return r && Value{}(o, ph, e, *r);
            }};
}

// The business and the private share of an account's value.
Amount businessShare(const KontoStruct &k, Amount value) { return amountTimesQuantity(value, 10000 - k.priv_proz()); }
// The factors of the two shares add up to 10000, the whole: a priv_proz of 2500 leaves 7500 for
// the business. <GPROZ and <GPRIV_PROZ print these same two factors as percentages.
Amount privateShare(const KontoStruct &k, Amount value) { return amountTimesQuantity(value, k.priv_proz()); }
Dict accountDic(const OutputState &o) { return ClKonto::adr4c()->kontoDic(o.context.account); }

QList<ProviderName> makeKontoNames()
{
    // <GDATEV and <GKTONR give the same number, both with at least four digits.
    return {
        accountName("<GDATEV", [](OutputState &o, Placeholder &ph, qsizetype e,
                                   const KontoStruct &k) { return padded(o, ph, e, k.datev_nr(), 4); }),
        accountName("<GKTONR", [](OutputState &o, Placeholder &ph, qsizetype e,
                                   const KontoStruct &k) { return padded(o, ph, e, k.datev_nr(), 4); }),
        accountName("<GNAME",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const KontoStruct &) {
                        return text(o, ph, e, dicString(accountDic(o), QStringLiteral("Name")));
                    }),
        accountName("<GABK",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const KontoStruct &) {
                        const Dict d = accountDic(o);
                        const QString abk = dicString(d, QStringLiteral("Abk"));
                        // An account without a short form shows its full name, so the column is
                        // not left blank.
                        return text(o, ph, e, abk.isEmpty() ? dicString(d, QStringLiteral("Name")) : abk);
                    }),
        accountName("<GBEMERK",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const KontoStruct &) {
                        return text(o, ph, e, dicString(accountDic(o), QStringLiteral("Bemerk")));
                    }),
        accountName("<GANFANG",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const KontoStruct &k) {
                        // The opening balance has a currency flag of its own and is therefore not
                        // written like <GSTAND, which goes out in the display currency.
                        return money(o, ph, e, dicLongLong(accountDic(o), QStringLiteral("Anfang")), k.anfEuro());
                    }),
        accountName("<GSTAND", [](OutputState &o, Placeholder &ph, qsizetype e,
                                   const KontoStruct &k) { return money(o, ph, e, k.stand()); }),
        accountName("<GPRIV_GELD",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const KontoStruct &k) {
                        // Other accounts get an empty text, and the name still counts as handled.
                        return text(o, ph, e, k.privatGeld() ? QStringLiteral("(Privat)") : QString());
                    }),
        accountName("<GPRIV_SUMME", [](OutputState &o, Placeholder &ph, qsizetype e,
                                        const KontoStruct &k) { return money(o, ph, e, privateShare(k, k.summe())); }),
        accountName("<GSUMME", [](OutputState &o, Placeholder &ph, qsizetype e,
                                   const KontoStruct &k) { return money(o, ph, e, businessShare(k, k.summe())); }),
        accountName("<GPROZ", [](OutputState &o, Placeholder &ph, qsizetype e,
                                  const KontoStruct &k) { return hundredths(o, ph, e, 10000 - k.priv_proz()); }),
        accountName("<GPRIV_PROZ", [](OutputState &o, Placeholder &ph, qsizetype e,
                                       const KontoStruct &k) { return hundredths(o, ph, e, k.priv_proz()); }),
        accountName("<GNETTO",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const KontoStruct &k) {
                        // The preference tells how the period sum is to be read. When it is on,
                        // the sum contains the tax, which is taken off here: with no private
                        // share, 119,00 with 19,00 of tax gives 100,00. When it is off, the sum is
                        // net already.
                        const bool brutto = prefBool(QStringLiteral("ShowKontoBrutto"), false);
                        return money(o, ph, e, businessShare(k, k.summe()) - (brutto ? k.umst_betrag() : 0));
                    }),
        accountName("<GBRUTTO",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const KontoStruct &k) {
                        // The mirror of <GNETTO: the tax is added when the preference is off, so
                        // 100,00 and 19,00 give 119,00, and the sum is used as it stands when it
                        // is on. Both names must read the preference with the same default.
                        const bool brutto = prefBool(QStringLiteral("ShowKontoBrutto"), false);
                        return money(o, ph, e, businessShare(k, k.summe()) + (brutto ? 0 : k.umst_betrag()));
                    }),
        accountName("<GUMSTSATZ",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const KontoStruct &k) {
                        // An account stores a place in the firm's VAT table, not the rate itself
                        // as a booking does. A place beyond the table prints a rate of 0.
                        const quint16 slot = k.umst_satz();
                        return hundredths(o, ph, e, slot < firmState.vatTable.size() ? firmState.vatTable[slot] : 0);
                    }),
        accountName("<GUMST", [](OutputState &o, Placeholder &ph, qsizetype e, const KontoStruct &k) {
            return money(o, ph, e, businessShare(k, k.umst_betrag()));
        }),
        accountName("<GGRUPPENR",
                    [](OutputState &o, Placeholder &ph, qsizetype e, const KontoStruct &k) {
                        const ClProfit &groups = *ClProfit::adr4c();
                        // The VAT-only account is given no group, and the lookup is skipped for
                        // it. It then prints group number 0, like an account whose group is not
                        // found.
                        const qint64 g = k.ktoLink() == kMwstSoloLink ? -1
                                                                       : groups.kontengruppeIdxForLink(k.gruppeLink(), -1);
                        return padded(o, ph, e, g >= 0 && g < groups.count() ? groups.gruppe(g).nr() : 0, 2);
                    }),
    };
}

// ---- account groups ----

const KontengruppeStruct *group(const OutputState &o)
{
    const ClProfit &groups = *ClProfit::adr4c();
    const qint64 i = o.context.accountGroup;
    // Null when the context names no group or one outside the list; the group names then stay
    // unhandled.
    return i >= 0 && i < groups.count() ? &groups.gruppe(i) : nullptr;
}

template <class Value> ProviderName groupName(const char *name, Value)
{
    return {QString::fromUtf8(name), [](OutputState &o, Placeholder &ph, qsizetype e) {
                const KontengruppeStruct *r = group(o);
                return r && Value{}(o, ph, e, *r);
            }};
}

QList<ProviderName> makeKontoGruppeNames()
{
    using P = const KontengruppeStruct &;
    // The amounts are read from the group as they were last computed. Nothing is summed here, so
    // the period's figures must be up to date before a format is filled.
    return {
        groupName("<GHABEN", [](OutputState &o, Placeholder &ph, qsizetype e, P p) { return money(o, ph, e, p.haben_sum()); }),
        groupName("<GSOLL", [](OutputState &o, Placeholder &ph, qsizetype e, P p) { return money(o, ph, e, p.soll_sum()); }),
        groupName("<GPRIV_HABEN",
                  [](OutputState &o, Placeholder &ph, qsizetype e, P p) { return money(o, ph, e, p.haben_sum_privat()); }),
        groupName("<GPRIV_SOLL",
                  [](OutputState &o, Placeholder &ph, qsizetype e, P p) { return money(o, ph, e, p.soll_sum_privat()); }),
        {QStringLiteral("<GGRUPPENAME"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The group is checked first because the name comes from the dictionary, which is
             // fetched by the bare context index.
             return group(o) &&
                    text(o, ph, e, dicString(ClProfit::adr4c()->gruppeDic(o.context.accountGroup), QStringLiteral("Name")));
         }},
        groupName("<GGELDGRUPPESUM", [](OutputState &o, Placeholder &ph, qsizetype e, P p) { return money(o, ph, e, p.summe()); }),
        groupName("<GAKTIVA", [](OutputState &o, Placeholder &ph, qsizetype e, P p) { return money(o, ph, e, p.summe_aktiva()); }),
        groupName("<GPASSIVA",
                  [](OutputState &o, Placeholder &ph, qsizetype e, P p) { return money(o, ph, e, p.summe_passiva()); }),
    };
}

// ---- period totals ----

const ProfitResults &results() { return ClProfit::adr4c()->results; }
// There is no range check here. The callers pass constants of ProfitResults, or a VAT slot they
// have already checked.
Amount slot(int s) { return results().slot[size_t(s)]; }

// The period sum of the VAT-only account; 0 when the chart has none.
Amount mwstSoloSumme()
{
    const ClKonto &konten = *ClKonto::adr4c();
    const qint64 i = konten.findKontoIdx(kMwstSoloLink);
    return i >= 0 ? konten.konto(i).summe() : 0;
}

// The slot is a template argument, not a captured value, so that each total has a plain function
// whose address can stand in the list.
template <int Slot> bool slotValue(OutputState &o, Placeholder &ph, qsizetype e) { return money(o, ph, e, slot(Slot)); }

QList<ProviderName> makeProfitNames()
{
    using R = ProfitResults;
    return {
        {QStringLiteral("<PGES_HABEN"), &slotValue<R::kHabenSum>},
        {QStringLiteral("<PGES_SOLL"), &slotValue<R::kSollSum>},
        {QStringLiteral("<PPRIV_GES_HABEN"), &slotValue<R::kHabenSumPrivat>},
        {QStringLiteral("<PPRIV_GES_SOLL"), &slotValue<R::kSollSumPrivat>},
        {QStringLiteral("<PGES_AKTIVA"), &slotValue<R::kAktiva>},
        {QStringLiteral("<PGES_PASSIVA"), &slotValue<R::kPassiva>},
        {QStringLiteral("<PVERMOEGEN"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return money(o, ph, e, slot(R::kAktiva) - slot(R::kPassiva)); }},
        // Only a VAT row names a slot.
        {QStringLiteral("<PEIN_NETTOX"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const qint64 s = o.context.vatSlot;
             // A VAT row carries a slot from 0 to 6, and slot 2 reads kNetto0 + 2. Outside such a
             // row the name stays unhandled, and the bound keeps the index within the seven net
             // totals.
             return s >= 0 && s < 7 && money(o, ph, e, slot(int(R::kNetto0 + s)));
         }},
        {QStringLiteral("<PEIN_NETTO0"), &slotValue<R::kNetto0>},
        {QStringLiteral("<PEIN_MWSTX"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             const qint64 s = o.context.vatSlot;
             // The same slot number as for <PEIN_NETTOX picks the tax, so net and tax of one row
             // belong to the same rate.
             return s >= 0 && s < 7 && money(o, ph, e, slot(int(R::kMwst0 + s)));
         }},
        {QStringLiteral("<PEIN_BRUTTO"), &slotValue<R::kUmsatzBrutto>},
        {QStringLiteral("<PAUS_NETTO"), &slotValue<R::kAufwandNetto>},
        {QStringLiteral("<PAUS_BRUTTO"), &slotValue<R::kAufwandBrutto>},
        {QStringLiteral("<PGEWINN"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return money(o, ph, e, results().gewinn()); }},
        {QStringLiteral("<PUMST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             Amount vat = 0;
             // Adds the tax of slots 1 to 6; slot 0 is not part of the sum.
             for (int s = R::kMwst0 + 1; s <= R::kMwst0 + 6; ++s)
                 vat += slot(s);
             // Tax on revenue less input tax: 260,00 less 60,00 gives 200,00, and a negative
             // result means more input tax than tax owed. The amount must be written before the
             // mark, which is appended to the finished text.
             money(o, ph, e, vat - slot(R::kVorsteuer));
             // A statement must not pass off a VAT payable as complete
             // while revenue at a rate outside the VAT table is missing
             // from it.
             ph.value += results().vatIncompleteMark();
             return true;
         }},
        {QStringLiteral("<PAUS_MWSTSOLO"),
         [](OutputState &o, Placeholder &ph, qsizetype e) { return money(o, ph, e, mwstSoloSumme()); }},
        {QStringLiteral("<PAUS_MWSTREST"),
         [](OutputState &o, Placeholder &ph, qsizetype e) {
             // The input tax that did not go through the VAT-only account. Together with
             // <PAUS_MWSTSOLO it makes up <PAUS_MWST: 300,00 with 80,00 on that account leaves
             // 220,00.
             return money(o, ph, e, slot(R::kVorsteuer) - mwstSoloSumme());
         }},
        {QStringLiteral("<PAUS_MWST"), &slotValue<R::kVorsteuer>},
    };
}

// ---- fixed assets ----

const AfaStruct *asset(const OutputState &o)
{
    const ClAfa &assets = *ClAfa::adr4c();
    const qint64 i = o.context.asset;
    // Null for an asset index of -1 or one beyond the list, which leaves the asset names
    // unhandled.
    return i >= 0 && i < assets.count() ? &assets.afa(i) : nullptr;
}

template <class Value> ProviderName assetName(const char *name, Value)
{
    return {QString::fromUtf8(name), [](OutputState &o, Placeholder &ph, qsizetype e) {
                const AfaStruct *r = asset(o);
                return r && Value{}(o, ph, e, *r);
            }};
}
Dict assetDic(const OutputState &o) { return ClAfa::adr4c()->afaDic(o.context.asset); }

QList<ProviderName> makeAfaNames()
{
    using A = const AfaStruct &;
    return {
        assetName("<AF_DATUM",
                  [](OutputState &o, Placeholder &ph, qsizetype e, A a) {
                      putDateVar(o, ph, e, a.kaufdatum());
                      return true;
                  }),
        assetName("<AF_BEZEICH",
                  [](OutputState &o, Placeholder &ph, qsizetype e, A) {
                      return text(o, ph, e, dicString(assetDic(o), QStringLiteral("Name")));
                  }),
        assetName("<AF_NETTO", [](OutputState &o, Placeholder &ph, qsizetype e, A a) { return money(o, ph, e, a.nettopreis()); }),
        assetName("<AF_MWST",
                  [](OutputState &o, Placeholder &ph, qsizetype e, A a) {
                      // The tax is the difference between gross and net, so both printed amounts
                      // add up to the gross price whatever the rounding. A net price of 1000,00 at
                      // 19 percent gives 1190,00 less 1000,00, or 190,00.
                      return money(o, ph, e, grossFromNet(a.nettopreis(), a.mwst()) - a.nettopreis());
                  }),
        assetName("<AF_JAHRE", [](OutputState &o, Placeholder &ph, qsizetype e, A a) { return integer(o, ph, e, a.jahre()); }),
        assetName("<AF_BEMERK",
                  [](OutputState &o, Placeholder &ph, qsizetype e, A) {
                      return text(o, ph, e, dicString(assetDic(o), QStringLiteral("Remark")));
                  }),
    };
}

} // namespace

const QList<ProviderName> &buchungNames()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The lists below work the same way, and since the entries hold functions, not values,
    // they need no rebuilding when records change.
    static const QList<ProviderName> names = makeBuchungNames();
    return names;
}
const QList<ProviderName> &kontoNames()
{
    static const QList<ProviderName> names = makeKontoNames();
    return names;
}
const QList<ProviderName> &kontoGruppeNames()
{
    static const QList<ProviderName> names = makeKontoGruppeNames();
    return names;
}
const QList<ProviderName> &profitNames()
{
    static const QList<ProviderName> names = makeProfitNames();
    return names;
}
const QList<ProviderName> &afaNames()
{
    static const QList<ProviderName> names = makeAfaNames();
    return names;
}

// These functions go straight to one list, without the context conditions that the installed
// providers are registered with. The check for a missing record inside the names still applies.
bool putBuchungVar(OutputState &o, Placeholder &ph) { return matchNames(buchungNames(), o, ph); }
bool putKontoVar(OutputState &o, Placeholder &ph) { return matchNames(kontoNames(), o, ph); }
bool putKontoGruppeVar(OutputState &o, Placeholder &ph) { return matchNames(kontoGruppeNames(), o, ph); }
bool putProfitVar(OutputState &o, Placeholder &ph) { return matchNames(profitNames(), o, ph); }
bool putAfaVar(OutputState &o, Placeholder &ph) { return matchNames(afaNames(), o, ph); }

namespace {

// The booking made from the document: the one of its number that names the
// document, else (older bookings name none) the one of its number in the
// year of the invoice date.
qint64 documentBooking(qint64 documentIndex)
{
    const ClFaktur *docs = ClFaktur::adr4c();
    const ClBuchung *journal = ClBuchung::adr4c();
    // The stores may not exist yet and the index may be outside the list; either way there is no
    // booking to name.
    if (!docs || !journal || documentIndex < 0 || documentIndex >= docs->count())
        return -1;
    const FaktStruct &f = docs->fakt(documentIndex);
    // Number 0 means that the document has not been booked. Without this check the search could
    // hit a booking that has no number either.
    if (f.fBuch_nr() == 0)
        return -1;
    // Runs from the end, so if several bookings match, the one placed last in the journal is
    // taken.
    for (qint64 i = journal->count() - 1; i >= 0; --i) {
        const BuchStruct &b = journal->buch(i);
        // The number alone is not enough, as numbering is by year and the same number can occur
        // again; the link ties the booking to this very document.
        if (!b.deleted() && b.buch_nr() == f.fBuch_nr() && b.b_faktLink() == f.f_link())
            return i;
    }
    // The fallback needs a year to tell equal numbers apart: number 17 of an invoice dated in 2023
    // is searched in 2023. A document without an invoice date is searched in the current year.
    const DayNumber day = f.dateOld(kRechnung) != 0 ? f.dateOld(kRechnung) : todayDayNumber();
    return journal->searchBuchNr(f.fBuch_nr(), false, -1, yearOfDayNumber(day));
}

} // namespace

void installBookkeepingProviders()
{
    // Lets the document rows find a document's booking through a function pointer, without
    // depending on the journal themselves.
    setDocumentBookingLookup(&documentBooking);
    // The condition lets bookings and rules share one provider; the names tell the two apart
    // through isRule.
    addValueProvider({QStringLiteral("Buchungen"),
                      [](const OutputState &o) { return o.context.booking >= 0 || o.context.bookingRule >= 0; },
                      &buchungNames,
                      {},
                      40});
    addValueProvider(
        {QStringLiteral("Konten"), [](const OutputState &o) { return o.context.account >= 0; }, &kontoNames, {}, 41});
    addValueProvider({QStringLiteral("Kontengruppen"), [](const OutputState &o) { return o.context.accountGroup >= 0; },
                      &kontoGruppeNames, {}, 42});
    // The totals belong to the period and not to a record, so they are offered in every context.
    addValueProvider({QStringLiteral("Gewinn"), [](const OutputState &) { return true; }, &profitNames, {}, 43});
    addValueProvider(
        {QStringLiteral("AfA"), [](const OutputState &o) { return o.context.asset >= 0; }, &afaNames, {}, 44});
}

} // namespace orv
