#pragma once
// The bookings of the bookkeeping benchmarks: `accounts` accounts (the first
// `money` of them money accounts, every third other one income) and n
// bookings over the year from `day0`, each from a money account to another
// account at one of three VAT rates.

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/Konten.h"
#include "core/record/Accessors.h"
#include "core/recordfile/StoreDesc.h"

namespace orv::bench {

// Fills the set-up journal and account stores.
inline void fillBookings(int n, int accounts, int money, DayNumber day0)
{
    ClBuchung &journal = *ClBuchung::adr4c();
    journal.markConverted(); // a file this program wrote: the old-data conversions are behind it
    ClKonto &konten = *ClKonto::adr4c();
    for (int a = 0; a < accounts; ++a) {
        const qint64 i = konten.newKonto(nullptr, Dict(), false);
        KontoStruct &k = konten.konto(i);
        k.setKtoLink(a + 1);
        k.setDatev_nr(1000 + a);
        k.setB(quint16(kKontoAnfEuro | (a < money ? kKontoGeld : (a % 3 == 0 ? kKontoEinnahme : 0))));
        k.setUmst_satz(quint16(a % 3));
        setDicLong(konten.kontoDic(i), QStringLiteral("Link"), a + 1);
        setDicStr(konten.kontoDic(i), QStringLiteral("Name"), QStringLiteral("Konto %1").arg(a + 1));
    }
    BuchRecords records = journal.table();
    growStore(&journal.slotDesc(kBookingsSlot), n); // room for all at once
    const qint16 rates[] = {0, 700, 1900};
    for (int b = 0; b < n; ++b) {
        const qint64 i = records.append();
        BuchStruct &r = records.at(i);
        r.setB_link(b + 1);
        r.setBuch_nr(b + 1);
        r.setDate(DayNumber(day0 + (qint64(b) * 7919) % 365));
        r.setGeldLinkNew(1 + b % money);
        r.setGegenLinkNew(money + 1 + (b * 31) % (accounts - money));
        r.setUmst(rates[b % 3]);
        r.setEuro(true);
        r.setWert_brutto(100 + (qint64(b) * 7919) % 500000);
        const Dict d = records.dic(i);
        setDicLong(d, QStringLiteral("Link"), b + 1);
        setDicStr(d, QStringLiteral("Name"), QStringLiteral("Buchung %1").arg(b % 977));
    }
}

} // namespace orv::bench
