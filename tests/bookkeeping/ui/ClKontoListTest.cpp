// The account list headless, its model under QAbstractItemModelTester: the
// two tabs with their columns (balances of money accounts, business and
// private shares of counter accounts), the info line's sums of the marked
// rows, a deleted account moving to the deleted filter and the refusal of
// an account still in use.

#include "bookkeeping/ui/ClKontoList.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/KontoListActions.h"
#include "core/money/AmountText.h"
#include "framework/ui/ListTableModel.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>

using namespace orv;
using namespace orv::test;

namespace {

// Builds four accounts and two bookings, then drives a real list window through its marking,
// filter and delete calls and reads the cells back as text. Each test gets a fresh fixture whose
// bookings are recalculated before the window exists. Dialogs are answered from a queue on the
// prompter, so a test must queue its answers before the call that asks. Rows are addressed by
// display position, which shifts whenever the filter or the data changes.
enum : qint32 { kKlKasse = 1, kKlBank = 2, kKlMiete = 3, kKlTelefon = 4 };

class ClKontoListTest : public BookkeepingTest {
protected:
    ClKontoListTest()
    {
        addKonto(kKlKasse, kKontoGeld, 0, 0, QStringLiteral("Kasse"), 10000);
        addKonto(kKlBank, kKontoGeld, 0, 0, QStringLiteral("Bank"));
        addKonto(kKlMiete, 0, 0, 0, QStringLiteral("Miete"));
        addKonto(kKlTelefon, 0, 2, 0, QStringLiteral("Telefon"));
        // Private share in hundredths of a percent: 3000 shows as "30%" and leaves 7000 for the
        // business share.
        konten().konto(konten().findKontoIdx(kKlTelefon)).setPriv_proz(3000);
        addBuchung(day(2026, 2, 1), 50000, kKlBank, kKlMiete);
        addBuchung(day(2026, 2, 2), 11900, kKlKasse, kKlTelefon, 1900);
        recalcKonten(false);
        // Set before the list is built, so that the tests start on the money accounts.
        setPrefBool(QStringLiteral("ShowGeldkonten"), true);
        list = std::make_unique<ClKontoList>();
        // Attached before the first show, so the resets and row changes of each test are checked;
        // in Fatal mode an inconsistent model aborts the run.
        tester = std::make_unique<QAbstractItemModelTester>(list->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        list->show();
    }
    ~ClKontoListTest() override
    {
        // The tester watches the list's model, so it goes first; both go while the prompter still
        // exists.
        tester.reset();
        list.reset();
    }
    QStringList column(const char *ident) const
    {
        QStringList out;
        for (qsizetype r = 0; r < list->numberOfRows(); ++r)
            out << list->objectValue(QString::fromLatin1(ident), r).toString();
        return out;
    }
    static QString money(Amount a) { return amountText(a, QString(), true); }
    std::unique_ptr<ClKontoList> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
    TestPrompter prompter;
};

} // namespace

TEST_F(ClKontoListTest, TabsColumnsAndInfoLine)
{
    EXPECT_EQ(column("Name"), (QStringList{"Kasse", "Bank"}));
    // Kasse opens with 10000 and pays 11900, leaving -1900; the equal VAT rate of 1900 is a
    // coincidence. Bank opens at zero and pays 50000.
    EXPECT_EQ(column("Aktuell"), (QStringList{money(-1900), money(-50000)}));
    EXPECT_EQ(column("Gesamt"), (QStringList{QString(), QString()}));

    list->setFilter(kKontoFilterGegen);
    // The fallback is true, so false can only come from the setting that the filter change stored.
    EXPECT_FALSE(prefBool(QStringLiteral("ShowGeldkonten"), true));
    EXPECT_EQ(column("Name"), (QStringList{"Miete", "Telefon"}));
    const QStringList sums = column("Gesamt");
    ASSERT_EQ(sums.size(), 2);
    const Amount telefon = konten().konto(konten().findKontoIdx(kKlTelefon)).summe();
    // With a sum of zero both share checks below would compare zeros and prove nothing.
    EXPECT_NE(telefon, 0);
    EXPECT_EQ(column("Geschaeft").at(1), money(amountTimesQuantity(telefon, 7000)));
    EXPECT_EQ(column("Privat").at(1), money(amountTimesQuantity(telefon, 3000)));
    EXPECT_EQ(column("Anteil").at(1), QStringLiteral("30%"));
    EXPECT_EQ(column("Aktuell"), (QStringList{QString(), QString()}));

    list->markRow(0, false);
    // True adds to the marking, false starts it anew, hence two marked rows.
    list->markRow(1, true);
    list->showInfoline();
    EXPECT_TRUE(list->infoLine().contains(QStringLiteral("Markiert: 2")));
    EXPECT_TRUE(list->infoLine().contains(QStringLiteral("Geschäft: ")));
}

TEST_F(ClKontoListTest, DeleteMovesAFreeAccountAndRefusesOneInUse)
{
    const qint64 fresh = konten().newKonto();
    konten().konto(fresh).setFlag(kKontoGeld, true);
    setDicStr(konten().kontoDic(fresh), QStringLiteral("Name"), QStringLiteral("Sparbuch"));
    // Rebuilds the rows; the account was added behind the list's back.
    list->calcDisp(0);
    ASSERT_EQ(list->numberOfRows(), 3);
    list->markRow(1, false); // Bank, in use
    list->markRow(2, true);  // Sparbuch
    // One question covers both marked accounts; the refusal then names Bank alone, and Sparbuch is
    // still deleted.
    prompter.expect(QStringLiteral("wirklich löschen"), QStringLiteral("Ja"));
    prompter.expect(QStringLiteral("Konto \"Bank\"|kann nicht gelöscht werden, weil es noch 1 Buchung enthält."),
                    QStringLiteral("OK"));
    list->deleteEntry(nullptr);
    EXPECT_EQ(column("Name"), (QStringList{"Kasse", "Bank"}));
    list->setFilter(kKontoFilterDeleted);
    EXPECT_EQ(column("Name"), QStringList{"Sparbuch"});
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(ClKontoListTest, InactiveOnlyAfterAskingAndThenHidden)
{
    list->markRow(1, false); // Bank
    // This handle shares the account's data, so the flags set later show through it.
    const Dict bank = konten().kontoDic(konten().findKontoIdx(kKlBank));
    prompter.expect(QStringLiteral("Alle markierten Konten auf Inaktiv setzen?"), QStringLiteral("Escape"));
    list->setInaktiv();
    EXPECT_FALSE(dicBool(bank, QStringLiteral("Inaktiv")));
    EXPECT_FALSE(dicBool(bank, QStringLiteral("Changed")));
    // The marking outlives the dismissed question, so Bank needs no second markRow.
    prompter.expect(QStringLiteral("Alle markierten Konten auf Inaktiv setzen?"), QStringLiteral("Ja"));
    list->setInaktiv();
    EXPECT_TRUE(dicBool(bank, QStringLiteral("Inaktiv")));
    EXPECT_TRUE(dicBool(bank, QStringLiteral("Changed")));
    EXPECT_EQ(column("Name"), QStringList{"Kasse"});
    EXPECT_EQ(prompter.pendingSteps(), 0);
}
