#pragma once
// The documents of the document benchmarks: a fresh store filled with n
// quotes and invoices over about eight years, each with a customer name,
// customer number and three lines of the same article.

#include "core/Globals.h"
#include "contacts/ClPerson.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/StoreDesc.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "framework/FirmStores.h"

namespace orv::bench {

inline void fillDocuments(int n)
{
    prefs = Dict::make();
    secData = Dict::make();
    replaceFirmStores();
    ClFaktur::adr4c()->setUp();
    ClFaktur::adr4c()->markNew();
    ClFaktur &f = *ClFaktur::adr4c();
    const QStringList names = {QStringLiteral("Bäckerei Krüger"), QStringLiteral("Gärtnerei Wagner"),
                               QStringLiteral("Hoffmann, Anna"), QStringLiteral("Schulz, Peter"),
                               QStringLiteral("Bürobedarf Schneider")};
    growStore(&storeTable()[kSlotFaktur], n); // room for all at once
    for (int i = 0; i < n; ++i) {
        const qint64 at = f.newFaktur(nullptr, Dict(), false);
        FaktStruct &r = f.fakt(at);
        r.setF_link(i + 1);
        const int kind = i % 3 == 0 ? kAngebot : kRechnung;
        r.setFStatus(qint16(kind));
        r.setDateOld(kind, DayNumber(43000 + i % 3000)); // about eight years
        r.setFFakt_nr(i + 1);
        r.setFRech_nr(kind == kRechnung ? i + 1 : 0);
        r.setFSum_netto(1000 + (i * 7919) % 500000);
        r.setFSum_brutto(r.fSum_netto() * 119 / 100);
        const Dict d = f.faktDic(at);
        setDicLong(d, QStringLiteral("Link"), i + 1);
        setDicStr(d, QStringLiteral("Name"), names.at(i % 5) + QString::number(i % 977));
        setDicStr(d, QStringLiteral("FaktKundenNr"), QString::number(10000 + i % 977));
        const Array lines = dicArray(d, QStringLiteral("FormArtklArray"));
        for (int l = 0; l < 3; ++l) {
            const Dict line = Dict::make();
            setDicLong(line, QStringLiteral("ArtklLink"), l + 1);
            setDicStr(line, QStringLiteral("ArtklBezeich"), QStringLiteral("Kopierpapier A4, 500 Blatt"));
            setDicLong(line, QStringLiteral("ArtklAnzahl"), 100 * (l + 1));
            setDicLong(line, QStringLiteral("FormArtklBrutto"), 595);
            lines.append(Value(line));
        }
    }
}

// The terms the due filter reads: a payment method of 14 days and 10 for
// reminders, quotes valid 30 days; every third invoice is paid, every 40th
// document has a value date and every 50th a reminder date.
inline void makeSomeDue()
{
    if (ClPerson::adr4c()->baseDic().isNull())
        ClPerson::adr4c()->setUp();
    const Dict z = Dict::make();
    setDicLong(z, QStringLiteral("Link"), 1);
    setDicLong(z, QStringLiteral("Zahlfrist"), 14);
    setDicLong(z, QStringLiteral("Mahnfrist"), 10);
    ClPerson::adr4c()->zahlartArray().append(Value(z));
    setPrefLong(QStringLiteral("FristAngebot"), 30);
    ClFaktur &f = *ClFaktur::adr4c();
    for (qint64 i = 0; i < f.count(); ++i) {
        FaktStruct &r = f.fakt(i);
        r.setFZahlartLink(1);
        r.setFlag(kErledigt, r.fStatus() == kRechnung && i % 3 == 1);
        const Dict d = f.faktDic(i);
        if (i % 40 == 0)
            setDicDate(d, QStringLiteral("ValutaDate"), dateOfDayNumber(DayNumber(r.dateOld(r.fStatus()) + 30)));
        if (i % 50 == 0)
            setDicDate(d, QStringLiteral("RemindTime"), dateOfDayNumber(DayNumber(r.dateOld(r.fStatus()) + 7)));
    }
}

} // namespace orv::bench
