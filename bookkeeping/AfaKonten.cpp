/*
 * Turns a recorded fixed asset into bookkeeping entries: an asset account, a depreciation account,
 * recurring rules that write the price off month by month, and two bookings for the purchase.
 * createAfaKonten drives the other functions. The accounts come first because the rules and
 * bookings refer to them by Link; the purchase bookings and the first month's depreciation follow.
 * The asset is marked as set up only after all that. The steps share the stores reached through
 * adr4c() and address records there by index.
 */
#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClRegel.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/RegelBooking.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/time/TimeBase.h"

#include <QDate>
#include <QSet>

namespace orv {

namespace {

// The interval of a monthly rule and of a rule booked once.
constexpr quint16 kAfaMonthlyInterval = 0;
constexpr quint16 kAfaOnceInterval = 5;

// Caps the day at the month's length: day 31 in February 2023 gives the 28th.
DayNumber afaDayOf(int year, int month, int day)
{
    return dayNumberOfDate(dateOfDayMonthYear(qMin(day, QDate(year, month, 1).daysInMonth()), month, year));
}

// A recurring rule of the asset from its asset account to its
// depreciation account; its index, or -1.
qint64 newAfaRegel(const AfaStruct &asset, const Dict &assetDic, qint32 geld, qint32 gegen, DayNumber last,
                   Amount amount, quint16 interval)
{
    ClBuchung &s = *ClBuchung::adr4c();
    const qint64 r = s.newBuchung(nullptr, Dict(), true, BuchTable::Regeln);
    if (r < 0)
        return -1;
    BuchStruct &rule = s.buch(r, BuchTable::Regeln);
    // A rule's date is the last day it may book, not its first.
    rule.setDate(last);
    rule.setGeldLinkNew(geld);
    rule.setGegenLinkNew(gegen);
    rule.setWert_brutto(amount);
    rule.setEuro(asset.euro());
    rule.setUmst(0);
    rule.setInterval(interval);
    setDicStr(s.buchDic(r, BuchTable::Regeln), QStringLiteral("Name"), dicString(assetDic, QStringLiteral("Name")));
    s.setBuchungChanged(r, BuchTable::Regeln);
    return r;
}

// A booking of the asset on its purchase day, numbered with the next free
// number of that year and moved to its sorted place.
void newAfaBuchung(const AfaStruct &asset, const Dict &assetDic, qint32 gegen, Amount amount)
{
    ClBuchung &s = *ClBuchung::adr4c();
    const qint64 i = s.newBuchung();
    if (i < 0)
        return;
    BuchStruct &b = s.buch(i);
    b.setDate(asset.kaufdatum());
    b.setGeldLinkNew(asset.vongeldkontoLink());
    b.setGegenLinkNew(gegen);
    b.setWert_brutto(amount);
    b.setUmst(0);
    b.setEuro(asset.euro());
    b.setBuch_nr(s.nextFreeBuchNr(yearOfDayNumber(asset.kaufdatum())));
    b.setMark(false);
    setDicStr(s.buchDic(i), QStringLiteral("Name"), dicString(assetDic, QStringLiteral("Name")));
    // Comes before the resort, after which index i may stand for another booking.
    s.setBuchungChanged(i);
    s.resortBuchung(BuchTable::Buchungen, i);
}

} // namespace

// The purchase month counts as the first, so the end lies one month before the anniversary: 15
// March 2020 with 3 years gives 15 February 2023, the 36th month. A January purchase wraps into
// the previous year: 10 January 2020 gives 10 December 2022.
DayNumber afaFinalDay(DayNumber kaufdatum, int jahre)
{
    int year = yearOfDayNumber(kaufdatum) + jahre;
    int month = monthOfDayNumber(kaufdatum) - 1;
    if (month == 0) {
        month = 12;
        --year;
    }
    return afaDayOf(year, month, dayOfDayNumber(kaufdatum));
}

Amount afaMonthly(Amount netto, int jahre)
{
    const qint64 months = qint64(jahre) * 12;
    if (months <= 0)
        return 0;
    // Half up: a remainder of half a month's hundredth or more rounds up.
    const qint64 sign = netto < 0 ? -1 : 1;
    // Rounding works on the absolute value because integer division truncates toward zero; a
    // negative price so mirrors a positive one. 100000 over 36 months gives (200000 + 36) / 72 =
    // 2778.
    const qint64 magnitude = netto * sign;
    return sign * ((magnitude * 2 + months) / (2 * months));
}

// Passing -1 as the number asks for a free one; any other number is stored as given.
qint64 newAfaKonto(bool geld, const QString &name, qint32 number, qint32 groupLink)
{
    ClKonto &k = *ClKonto::adr4c();
    const qint64 index = k.newKonto();
    if (index < 0)
        return -1;
    if (number == -1) {
        number = geld ? 1000 : 4000;
        // After the group's accounts, when it has any.
        for (qint64 i = 0, n = k.count(); i < n; ++i)
            if (i != index && !k.konto(i).deleted() && groupLink != 0 && k.konto(i).gruppeLink() == groupLink)
                number = k.konto(i).datev_nr();
        // Deleted accounts are left out, so their numbers can be used again. If the group's last
        // account in store order has 1200 and 1201 is taken elsewhere, the new account gets 1202.
        QSet<qint32> used;
        for (qint64 i = 0, n = k.count(); i < n; ++i)
            if (i != index && !k.konto(i).deleted())
                used.insert(k.konto(i).datev_nr());
        while (used.contains(number))
            ++number;
    }
    KontoStruct &konto = k.konto(index);
    konto.setFlag(kKontoGeld, geld);
    konto.setFlag(kKontoAnfEuro, firmIsEuro());
    konto.setDatev_nr(number);
    konto.setGruppeLink(groupLink);
    const Dict d = k.kontoDic(index);
    setDicStr(d, QStringLiteral("Name"), name);
    setDicStr(d, QStringLiteral("Abk"), name);
    k.setRecordChanged(index);
    return index;
}

int createAfaKonten(qint64 index)
{
    ClAfa &assets = *ClAfa::adr4c();
    if (index < 0 || index >= assets.count())
        return -1;
    const Dict assetDic = assets.afaDic(index);
    // This is a copy, so the mark at the end has to be set through the store instead.
    const AfaStruct asset = assets.afa(index);
    const qint64 geld = newAfaKonto(true, dicString(assetDic, QStringLiteral("GeldName")), -1, asset.geldgruppeLink());
    const qint64 gegen =
        geld < 0 ? -1
                 : newAfaKonto(false, dicString(assetDic, QStringLiteral("GegenName")), -1, asset.gegengruppeLink());
    recalcKonten(false);
    if (geld < 0 || gegen < 0)
        return -1;
    ClKonto &k = *ClKonto::adr4c();
    const qint32 geldLink = k.konto(geld).ktoLink();
    const qint32 gegenLink = k.konto(gegen).ktoLink();

    // The monthly rule over every month but the last, which books what is
    // left of the price: the rounded months never sum to more or less than
    // the price.
    const qint64 months = qint64(asset.jahre()) * 12;
    Amount monthly = afaMonthly(asset.nettopreis(), asset.jahre());
    // Rounding up can overshoot a very small price: 20 over 36 months rounds to 1, and 35 months
    // would already book 35. Truncating gives 0 and leaves the whole 20 to the last month.
    if (months > 0 && monthly * (months - 1) > asset.nettopreis())
        monthly = asset.nettopreis() / months;
    // For 100000 over 36 months, 35 times 2778 is 97230, which leaves 2770.
    const Amount last = asset.nettopreis() - monthly * (months - 1);
    const DayNumber finalDay = afaFinalDay(asset.kaufdatum(), asset.jahre());
    qint64 rule = -1;
    if (last == monthly) {
        rule = newAfaRegel(asset, assetDic, geldLink, gegenLink, finalDay, monthly, kAfaMonthlyInterval);
    } else {
        const int finalYear = yearOfDayNumber(finalDay), finalMonth = monthOfDayNumber(finalDay);
        // The day comes from the purchase again because finalDay may be capped: bought on 31 March
        // 2020 for 3 years, the asset ends on 28 February 2023, but its monthly rule on 31
        // January.
        const DayNumber beforeFinal = finalMonth == 1
                                          ? afaDayOf(finalYear - 1, 12, dayOfDayNumber(asset.kaufdatum()))
                                          : afaDayOf(finalYear, finalMonth - 1, dayOfDayNumber(asset.kaufdatum()));
        rule = newAfaRegel(asset, assetDic, geldLink, gegenLink, beforeFinal, monthly, kAfaMonthlyInterval);
        newAfaRegel(asset, assetDic, geldLink, gegenLink, finalDay, last, kAfaOnceInterval);
    }

    ClBuchung &s = *ClBuchung::adr4c();
    newAfaBuchung(asset, assetDic, geldLink, asset.nettopreis());
    // Taking the VAT as gross less net makes both bookings together equal the gross exactly.
    newAfaBuchung(asset, assetDic, kMwstSoloLink, grossFromNet(asset.nettopreis(), asset.mwst()) - asset.nettopreis());
    // The first month's depreciation; the later months come with the other rules.
    if (rule >= 0)
        bookRegel(rule, asset.kaufdatum());
    ClRegel::adr4c()->calcDisp(1);
    s.calcDisp(1);
    assets.afa(index).setAngelegt(1);
    assets.setRecordChanged(index);
    recalcKonten(false);
    return 0;
}

} // namespace orv
