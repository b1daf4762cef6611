/*
 * Puts the process-wide bookkeeping state into a known condition before each test and drops its
 * stores afterwards. The helpers are static and write straight into the journal, account and group
 * stores, so tests share no data of their own with them. Accounts, groups and bookings refer to
 * each other by link number, while the helpers return the index in the store. Balances are worked
 * out separately, once a test has added its data.
 */
#pragma once
// A firm with empty bookkeeping stores, the VAT table 0 / 7 / 19 %, the
// period 2026 and helpers that add accounts, groups and bookings.

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "framework/FirmStores.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

namespace orv::test {

// Takes the year first, unlike the call it wraps: day(2026, 2, 1) is 1 February 2026.
inline DayNumber day(int year, int month, int d) { return dayNumberOfDate(dateOfDayMonthYear(d, month, year)); }

class BookkeepingTest : public ::testing::Test {
protected:
    BookkeepingTest()
    {
        resetProcessState();
        initGlobals();
        prefs = Dict::make();
        secData = Dict::make();
        // Rates are hundredths of a percent, so 1900 is 19 %. Accounts name a slot of this table,
        // bookings carry the rate itself.
        firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
        replaceFirmStores();
        journal().setUp();
        setPrefLong(QStringLiteral("TimeStart"), day(2026, 1, 1));
        setPrefLong(QStringLiteral("TimeEnd"), day(2026, 12, 31));
    }
    ~BookkeepingTest() override { replaceFirmStores(); }

    static ClBuchung &journal() { return *ClBuchung::adr4c(); }
    static ClKonto &konten() { return *ClKonto::adr4c(); }
    static ClProfit &gruppen() { return *ClProfit::adr4c(); }

    // An account with the Link, flags, VAT slot, group and name.
    static qint64 addKonto(qint32 link, quint16 flags, quint16 vatSlot = 0, qint32 group = 0,
                           const QString &name = QString(), Amount anfang = 0)
    {
        const qint64 i = konten().newKonto(nullptr, Dict(), false);
        KontoStruct &k = konten().konto(i);
        k.setKtoLink(link);
        k.setB(flags | kKontoAnfEuro);
        k.setUmst_satz(vatSlot);
        k.setGruppeLink(group);
        k.setDatev_nr(link);
        // The link goes into the record and its dictionary alike; both must hold the same number.
        setDicLong(konten().kontoDic(i), QStringLiteral("Link"), link);
        setDicStr(konten().kontoDic(i), QStringLiteral("Name"), name);
        setDicLong(konten().kontoDic(i), QStringLiteral("Anfang"), anfang);
        return i;
    }

    static qint64 addGruppe(qint32 link, bool geld)
    {
        const qint64 i = gruppen().newKontengruppe(nullptr, Dict(), false);
        gruppen().gruppe(i).setP_link(link);
        gruppen().gruppe(i).setGeld(geld ? 1 : 0);
        return i;
    }

    // A booking in Euro from the money account to the counter account.
    static qint64 addBuchung(DayNumber date, Amount gross, qint32 geld, qint32 gegen, qint16 rate = 0,
                             qint32 number = 0)
    {
        const qint64 i = journal().newBuchung();
        BuchStruct &b = journal().buch(i);
        b.setDate(date);
        // Amounts are in cents: 11900 is 119,00.
        b.setWert_brutto(gross);
        b.setGeldLinkNew(geld);
        b.setGegenLinkNew(gegen);
        b.setUmst(rate);
        b.setEuro(true);
        b.setBuch_nr(number);
        return i;
    }

    // As a member it is constructed before the constructor body runs, so the setup already sees
    // this fixed time.
    FakeClock clock{QDateTime(QDate(2026, 3, 20), QTime(10, 0))};
};

} // namespace orv::test
