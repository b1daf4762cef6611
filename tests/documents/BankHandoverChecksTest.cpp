// The checks before a document's payment goes to a banking program: IBANs
// of several countries by length and check digits, amounts the interface
// carries, the mandate of a direct debit, and what each problem says.

#include "core/record/Accessors.h"
#include "documents/BankHandoverChecks.h"
#include "documents/FakturKinds.h"
#include "tests/documents/DocumentsFixture.h"

namespace orv::test {
namespace {

TEST(BankHandoverChecks, IbansByCountryLengthAndCheckDigits)
{
    const struct {
        const char *iban;
        bool valid;
    } cases[] = {
        {"DE89 3704 0044 0532 0130 00", true},
        {"de89370400440532013000", true},   // small letters, no blanks
        {"DE88 3704 0044 0532 0130 00", false}, // check digits wrong
        {"DE89 3704 0044 0532 0130 0", false},  // one digit short
        {"DE89 3704 0044 0532 0130 000", false}, // one too many
        {"AT61 1904 3002 3457 3201", true},
        {"CH93 0076 2011 6238 5295 7", true},
        {"GB29 NWBK 6016 1331 9268 19", true},
        {"FR14 2004 1010 0505 0001 3M02 606", true},
        {"NL91 ABNA 0417 1643 00", true},
        {"NO93 8601 1117 947", true},
        {"BE68 5390 0754 7034", true},
        {"IT60 X054 2811 1010 0000 0123 456", true},
        {"GB29 NWBK 6016 1331 9268 18", false},
        {"XX89 3704 0044 0532 0130 00", false}, // no such country
        {"DE89-3704-0044-0532-0130-00", false},
        {"12345678901234567890", false}, // the old length-only test took this
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ibanValid(QString::fromLatin1(c.iban)), c.valid) << c.iban;
}

class BankProblemsTest : public DocumentsTest {
protected:
    qint64 document(int kind, Amount gross, const Dict &person)
    {
        const qint64 i = addDoc(kind, day(2026, 3, 1), 7, 7);
        store().fakt(i).setFSum_brutto(gross);
        store().fakt(i).setFlag(kEuro, true);
        store().fakt(i).setFPersLink(qint32(dicLong(person, QStringLiteral("Link"))));
        return i;
    }
    QStringList problems(qint64 i)
    {
        QStringList texts;
        for (const BankProblem &p : bankHandoverProblems(store(), i))
            texts << p.message;
        return texts;
    }
};

TEST_F(BankProblemsTest, EachProblemIsNamedBeforeAnythingIsHandedOver)
{
    const Dict good = addPerson(7, QStringLiteral("Anna Meier"));
    setDicStr(good, QStringLiteral("Konto"), QStringLiteral("DE89370400440532013000"));
    setDicStr(good, QStringLiteral("MandatId"), QStringLiteral("M-1"));
    setDicDate(good, QStringLiteral("MandatDatum"), dateOfDayNumber(day(2025, 1, 1)));
    const Dict bad = addPerson(8, QStringLiteral("Bernd Krause"));
    setDicStr(bad, QStringLiteral("Konto"), QStringLiteral("DE00370400440532013000"));

    EXPECT_TRUE(problems(document(kRechnung, 11900, good)).isEmpty());
    // A credit note is a transfer: no mandate needed.
    const qint64 credit = document(kGutschrift, 5000, bad);
    setDicStr(bad, QStringLiteral("Konto"), QStringLiteral("DE89370400440532013000"));
    EXPECT_TRUE(problems(credit).isEmpty());
    EXPECT_TRUE(isBankTransfer(kGutschrift));
    EXPECT_FALSE(isBankTransfer(kRechnung));

    setDicStr(bad, QStringLiteral("Konto"), QStringLiteral("DE00370400440532013000"));
    const qint64 debit = document(kRechnung, 0, bad);
    store().fakt(debit).setFlag(kBankx, true);
    const QStringList all = problems(debit);
    ASSERT_EQ(all.size(), 4) << all.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(all[0].startsWith(QStringLiteral("IBAN fehlt oder ist ungültig bei||Bernd Krause")));
    EXPECT_TRUE(all[1].startsWith(QStringLiteral("Der Betrag 0,00 EUR kann nicht übergeben werden")));
    EXPECT_TRUE(all[2].startsWith(QStringLiteral("Mandats-ID oder Mandatsdatum fehlt")));
    EXPECT_TRUE(all[3].contains(QStringLiteral("wurde bereits an die Bank übergeben")));
    EXPECT_TRUE(bankHandoverProblems(store(), debit).last().handedOver);

    // Above the interface's 32-bit count of cents; a down payment counts off.
    EXPECT_EQ(problems(document(kRechnung, kBankAmountLimit + 1, good)).size(), 1);
    const qint64 paid = document(kRechnung, kBankAmountLimit + 1, good);
    const Dict payment = Dict::make();
    setDicLong(payment, QStringLiteral("Betrag"), 1);
    dicArray(store().faktDic(paid), QStringLiteral("AnzahlungArray")).append(Value(payment));
    EXPECT_TRUE(problems(paid).isEmpty());

    // No contact (named by its number with its year), no date.
    const qint64 orphan = addDoc(kRechnung, day(2026, 3, 2), 9, 9);
    EXPECT_EQ(problems(orphan), QStringList{QStringLiteral("||Kunde zu Faktur Nr. 9/26 fehlt")});
    const qint64 undated = document(kRechnung, 100, good);
    store().fakt(undated).setDateOld(kRechnung, 0);
    EXPECT_EQ(problems(undated),
              QStringList{QStringLiteral("Rechnung an||Anna Meier||Kunden-Nr.  hat noch kein Datum")});
}

} // namespace
} // namespace orv::test
