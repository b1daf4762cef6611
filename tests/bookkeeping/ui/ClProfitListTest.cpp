// The account-group window headless, its model under
// QAbstractItemModelTester, on a journal checked by hand: the cash box
// 1000, revenue and an expense at 19 %, the VAT-only account. The figures
// beside the list, the VAT table, the group rows with a private share, the
// sort by a column and the refusal to delete a group that holds accounts.

#include "bookkeeping/ui/ClProfitList.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/ProfitListActions.h"
#include "bookkeeping/ui/ClEditKontengruppe.h"
#include "core/money/AmountText.h"
#include "framework/ui/ListTableModel.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QTableWidget>

using namespace orv;
using namespace orv::test;

namespace {

enum : qint32 { kPlKasse = 1, kPlErloese = 2, kPlAufwand = 3, kPlKfz = 4 };
enum : qint32 { kPlGeld = 100, kPlErloesGruppe = 101, kPlKosten = 102, kPlKfzGruppe = 103 };

class ClProfitListTest : public BookkeepingTest {
protected:
    ClProfitListTest()
    {
        const struct {
            qint32 link;
            bool geld;
            int nr;
            const char *name;
        } groups[] = {{kPlGeld, true, 1, "Kasse"},
                      {kPlKfzGruppe, false, 4, "Fahrzeug"},
                      {kPlErloesGruppe, false, 2, "Erlöse"},
                      {kPlKosten, false, 3, "Kosten"}};
        for (const auto &grp : groups) {
            const qint64 i = addGruppe(grp.link, grp.geld);
            gruppen().gruppe(i).setNr(grp.nr);
            gruppen().gruppe(i).setListPosition(qint16(i + 1));
            setDicStr(gruppen().gruppeDic(i), QStringLiteral("Name"), QString::fromUtf8(grp.name));
        }
        konten().konto(addKonto(kPlKasse, kKontoGeld, 0, kPlGeld, QStringLiteral("Kasse"))).setDatev_nr(1000);
        addKonto(kPlErloese, kKontoEinnahme, 2, kPlErloesGruppe, QStringLiteral("Erlöse 19 %"));
        addKonto(kPlAufwand, 0, 2, kPlKosten, QStringLiteral("Bürobedarf"));
        addKonto(kMwstSoloLink, 0, 0, 0, QStringLiteral("Mehrwertsteuer Solo"));
        addBuchung(day(2026, 2, 1), 11900, kPlKasse, kPlErloese, 1900);
        addBuchung(day(2026, 2, 2), 5950, kPlKasse, kPlAufwand, 1900);
        addBuchung(day(2026, 2, 3), 5000, kPlKasse, kMwstSoloLink);
        list = std::make_unique<ClProfitList>();
        tester = std::make_unique<QAbstractItemModelTester>(list->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        list->show();
    }
    ~ClProfitListTest() override
    {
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
    std::unique_ptr<ClProfitList> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
    TestPrompter prompter;
};

} // namespace

TEST_F(ClProfitListTest, FiguresOfAJournalCheckedByHand)
{
    const struct {
        QLabel *label;
        const char *text;
    } figures[] = {
        {list->einnahmen, "119,00"},   {list->ausgaben, "109,50"}, {list->mwst_einText, "19,00"},
        {list->mwst_ausText, "59,50"}, {list->gewinn, "9,50"},     {list->umstText, "-40,50"},
        {list->aktiva, "9,50"},        {list->passiva, "0,00"},    {list->vermoegen, "9,50"},
    };
    for (const auto &f : figures)
        EXPECT_EQ(f.label->text(), QString::fromLatin1(f.text)) << qPrintable(f.label->objectName());
    // More input VAT than VAT collected: the payable VAT is shown red, the profit is not.
    EXPECT_TRUE(list->umstText->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(list->gewinn->styleSheet().contains(QStringLiteral("red")));
    // The 19 % row of the VAT table (slot 2).
    QTableWidget *vat = list->mwstTable;
    ASSERT_EQ(vat->rowCount(), 7);
    EXPECT_EQ(vat->item(2, 0)->text(), QStringLiteral("19%"));
    EXPECT_EQ(vat->item(2, 1)->text(), QStringLiteral("100,00"));
    EXPECT_EQ(vat->item(2, 2)->text(), QStringLiteral("19,00"));
    EXPECT_EQ(vat->item(1, 1)->text(), QStringLiteral("0,00"));
    EXPECT_EQ(column("Name"), (QStringList{"Kasse", "Fahrzeug", "Erlöse", "Kosten"}));
    EXPECT_EQ(column("Typ"), (QStringList{"G", " ", " ", " "}));
    EXPECT_EQ(column("Summe").at(0), QStringLiteral("9,50"));
    EXPECT_EQ(column("Haben").at(2), QStringLiteral("100,00"));
    EXPECT_EQ(column("Soll").at(3), QStringLiteral("50,00"));

    // A counter account with 30 % private share and a period sum of 100,00.
    konten().konto(addKonto(kPlKfz, 0, 0, kPlKfzGruppe, QStringLiteral("Kfz"))).setPriv_proz(3000);
    addBuchung(day(2026, 3, 1), 10000, kPlKasse, kPlKfz);
    list->reload();
    EXPECT_EQ(column("Soll").at(1), QStringLiteral("70,00"));
    EXPECT_EQ(column("Soll Priv").at(1), QStringLiteral("30,00"));
    EXPECT_EQ(list->gewinn->text(), QStringLiteral("-60,50"));
    EXPECT_TRUE(list->gewinn->styleSheet().contains(QStringLiteral("red")));

    list->markRow(1, false);
    list->markRow(3, true);
    list->showInfoline();
    EXPECT_TRUE(list->infoLine().startsWith(QStringLiteral("Summe: "))) << qPrintable(list->infoLine());
    EXPECT_TRUE(list->infoLine().contains(QStringLiteral(" 150,00   Markiert: 2"))) << qPrintable(list->infoLine());
}

TEST_F(ClProfitListTest, SortByColumnAndPositionAndDeleteOnlyEmptyGroups)
{
    list->tableViewSortDescriptorsDidChange(QStringLiteral("Gruppe"), true);
    EXPECT_EQ(column("Gruppe"), (QStringList{"1", "2", "3", "4"}));
    // A new number in the editor: the group goes to its place.
    {
        ClEditKontengruppe editor;
        ASSERT_TRUE(editor.prepare(list->recordIndexOfRow(0), 0, false));
        editor.gruppenNrField->setText(QStringLiteral("9"));
        EXPECT_FALSE(editor.collectData());
    }
    list->calcDisp(0);
    EXPECT_EQ(column("Name"), (QStringList{"Erlöse", "Kosten", "Fahrzeug", "Kasse"}));
    list->tableViewSortDescriptorsDidChange(QStringLiteral("Name"), false);
    EXPECT_EQ(column("Name"), (QStringList{"Kosten", "Kasse", "Fahrzeug", "Erlöse"}));
    // The position always sorts ascending.
    list->tableViewSortDescriptorsDidChange(QStringLiteral("Pos"), false);
    EXPECT_EQ(column("Name"), (QStringList{"Kasse", "Fahrzeug", "Erlöse", "Kosten"}));
    EXPECT_EQ(column("Gruppe"), (QStringList{"9", "4", "2", "3"}));

    // Inactive groups only on request; the maintenance view shows the changed ones.
    setDicBool(gruppen().gruppeDic(list->recordIndexOfRow(1)), QStringLiteral("Inaktiv"), true);
    EXPECT_EQ(calcGruppeRows(false), 3);
    EXPECT_EQ(calcGruppeRows(true), 4);
    setDicBool(gruppen().gruppeDic(0), QStringLiteral("Changed"), true);
    EXPECT_EQ(calcGruppeRows(false, true), 1);
    gruppen().gruppeDic(list->recordIndexOfRow(1)).remove(QStringLiteral("Inaktiv"));
    list->calcDisp(0);

    list->markRow(0, false); // Kasse holds the cash box
    list->markRow(1, true);  // Fahrzeug is empty
    prompter.expect(QStringLiteral("löschen"), QStringLiteral("Ja"));
    prompter.expect(QStringLiteral("Kontogruppe \"Kasse\"|kann nicht gelöscht werden, weil sie noch 1 Konto enthält."),
                    QStringLiteral("OK"));
    list->deleteEntry(nullptr);
    EXPECT_EQ(column("Name"), (QStringList{"Kasse", "Erlöse", "Kosten"}));
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

// A revenue booking at a rate the firm does not have: the window says so
// beside the figures and marks the VAT payable incomplete, without a box
// at each recalculation; a known rate again clears both.
TEST_F(ClProfitListTest, AnUnknownRateIsWarnedInTheWindow)
{
    const qint64 odd = addBuchung(day(2026, 2, 4), 11600, kPlKasse, kPlErloese, 1600, 9);
    for (int k = 0; k < 2; ++k)
        recalcKonten(true);
    list->drawValues();
    EXPECT_FALSE(list->mwstWarnung->isHidden());
    EXPECT_TRUE(list->mwstWarnung->text().contains(
        QStringLiteral("1 Einnahmebuchung mit unbekanntem Mwst-Satz (zuerst #9 mit 16 %)")))
        << qPrintable(list->mwstWarnung->text());
    EXPECT_TRUE(list->umstText->text().endsWith(QStringLiteral("(unvollständig)")));
    EXPECT_TRUE(prompter.shown().isEmpty());

    journal().buch(odd).setUmst(1900);
    recalcKonten(true);
    list->drawValues();
    EXPECT_TRUE(list->mwstWarnung->isHidden());
    EXPECT_FALSE(list->umstText->text().contains(QStringLiteral("unvollständig")));
}
