#pragma once
// Bookkeeping with documents: the contact and document stores, a payment
// method with 2 % cash discount (Link 1), and documents for "Meier GmbH"
// with their gross sums per VAT slot.

#include "contacts/ClPerson.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "tests/bookkeeping/BookkeepingFixture.h"

#include <QList>
#include <utility>

namespace orv::test {

class FakturBookkeepingTest : public BookkeepingTest {
protected:
    FakturBookkeepingTest()
    {
        ClPerson::adr4c()->setUp();
        ClFaktur::adr4c()->setUp();
        const Dict zahlart = Dict::make();
        setDicLong(zahlart, QStringLiteral("Link"), 1);
        setDicLong(zahlart, QStringLiteral("SkontoProz"), 200);
        dicArray(ClPerson::adr4c()->baseDic(), QStringLiteral("ZahlartArray")).append(Value(zahlart));
    }

    // A document of the kind, dated on the day (1 March 2026 unless given),
    // with the gross sums per VAT slot.
    static qint64 addInvoice(int kind, QList<std::pair<int, Amount>> slotSums, DayNumber date = 0)
    {
        if (date == 0)
            date = day(2026, 3, 1);
        ClFaktur &s = faktur();
        const qint64 i = s.newFaktur(nullptr, Dict(), true);
        FaktStruct &f = s.fakt(i);
        f.setFStatus(qint16(kind));
        f.setDateOld(kind, date);
        f.setDateOld(kRechnung, kind == kBestellung ? 0 : date);
        f.setFFakt_nr(17);
        f.setFRech_nr(kind == kBestellung ? 0 : 42);
        f.setFZahlartLink(1);
        f.setFlag(kEuro, true);
        setDicStr(s.faktDic(i), QStringLiteral("Name"), QStringLiteral("Meier GmbH"));
        Amount sum = 0;
        for (const auto &[slot, amount] : slotSums) {
            ClFaktur::setMwstBrutto(s.faktDic(i), slot, amount);
            sum += amount;
        }
        f.setFSum_brutto(sum);
        return i;
    }
    static void addDownPayment(qint64 doc, Amount amount)
    {
        const Dict payment = Dict::make();
        setDicLong(payment, QStringLiteral("Betrag"), amount);
        dicArray(faktur().faktDic(doc), QStringLiteral("AnzahlungArray")).append(Value(payment));
    }
    static ClFaktur &faktur() { return *ClFaktur::adr4c(); }
};

} // namespace orv::test
