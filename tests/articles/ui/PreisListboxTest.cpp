#include "articles/ArtikelRecord.h"
#include "articles/PriceLookup.h"
#include "articles/ui/ClPreisListbox.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonStore.h"
#include "contacts/ui/ClPersonList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

struct PreisListbox : ::testing::Test {
    void SetUp() override
    {
        freshArticleFirm();
        g.decimalSeparator = QStringLiteral(",");
        iniPersonStore();
        contact(7, "Meier<Hans");
        contact(8, "Albers<Anna");
        const Dict group = Dict::make();
        setDicLong(group, QStringLiteral("Link"), 3);
        setDicStr(group, QStringLiteral("Name"), QStringLiteral("Händler"));
        ClPerson::adr4c()->groupArray().append(Value(group));
        schraube = stored(article({{"Link", Value(qint64(1))}, {"MwstIdx", Value(qint64(2))}, {"Euro", Value(true)}}));
        setVkPreis(schraube, 0, 1190);
        setVkPreis(schraube, 1, 1000);
        setEkPreis(schraube, 0, 0, 1000);
        ClArtikel::adr4c()->clearLinkIndex();
    }
    static void contact(qint64 link, const char *name)
    {
        const Dict p = Dict::make();
        setDicLong(p, QStringLiteral("Link"), link);
        const Dict e = Dict::make();
        setDicStr(e, QStringLiteral("Name1"), QString::fromUtf8(name));
        dicArray(p, QStringLiteral("PersAdrArray")).append(Value(e));
        ClPerson::adr4c()->data().append(Value(p));
        ClPerson::adr4c()->clearLinkIndex();
    }
    bool setCell(ClPreisListbox &box, int row, const char *ident, const QVariant &value)
    {
        return box.model()->setData(box.model()->index(row, box.model()->columnOf(QString::fromLatin1(ident))), value,
                                    Qt::EditRole);
    }
    QString cell(ClPreisListbox &box, int row, const char *ident)
    {
        return box.model()->data(box.model()->index(row, box.model()->columnOf(QString::fromLatin1(ident)))).toString();
    }
    Dict schraube;
    TestPrompter prompter;
};

} // namespace

TEST_F(PreisListbox, CustomerRowsNameTheirContactByLinkAcrossAResort)
{
    ClPreisListbox box;
    QAbstractItemModelTester tester(box.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    box.preparePreisBox(schraube);
    box.calcDisp(0);
    const Array rows = dicObject(schraube, artkey::kVkArray).toArray();
    EXPECT_EQ(rows.count(), 5); // two rows became five
    rows.append(Value(Dict::make()));
    box.preparePreisBox(schraube);
    box.calcDisp(0);
    // The pop-up offers the contact by its Link; the store then re-sorts.
    const QList<PriceRowChoice> choices = box.choices();
    const auto meier = std::find_if(choices.cbegin(), choices.cend(),
                                    [](const PriceRowChoice &c) { return c.title == QStringLiteral("Hans Meier"); });
    ASSERT_NE(meier, choices.cend());
    ClPerson::adr4c()->sortData(QStringLiteral("Link"), false);
    ASSERT_TRUE(setCell(box, 5, "ArtklVkKundenID", meier->id));
    EXPECT_EQ(dicLong(rows.at(5).toDict(), artkey::kKundenId), 7);
    EXPECT_EQ(cell(box, 5, "ArtklVkKundenID"), QStringLiteral("Hans Meier"));

    // A group row stores the group offset; the first five rows take none.
    ASSERT_TRUE(setCell(box, 5, "ArtklVkKundenID", kPriceGroupOff + 3));
    EXPECT_EQ(dicLong(rows.at(5).toDict(), artkey::kKundenId), kPriceGroupOff + 3);
    prompter.expect(QStringLiteral("Den ersten 5 VK-Preisen"), QStringLiteral("OK"));
    EXPECT_FALSE(setCell(box, 2, "ArtklVkKundenID", meier->id));
    EXPECT_FALSE(dicHas(rows.at(2).toDict(), artkey::kKundenId));

    // A contact gone since the pop-up was filled is refused.
    removePerson(persDicForLink(7), false);
    prompter.expect(QStringLiteral("Der Kunde ist nicht mehr vorhanden"), QStringLiteral("OK"));
    EXPECT_FALSE(setCell(box, 5, "ArtklVkKundenID", meier->id));
    EXPECT_EQ(dicLong(rows.at(5).toDict(), artkey::kKundenId), kPriceGroupOff + 3);
}

// The customers offered are those the contact list shows; a priced
// customer the list filters out stays on top of the pop-up.
TEST_F(PreisListbox, CustomerChoicesFollowTheContactList)
{
    ClPersonList persons(ClPerson::adr4c());
    persons.searchstring = QStringLiteral("albers");
    persons.calcDisp(0);
    ASSERT_EQ(persons.disp().count(), 1);
    ClPreisListbox box;
    box.preparePreisBox(schraube);
    const Array rows = dicObject(schraube, artkey::kVkArray).toArray();
    rows.append(Value(Dict::make()));
    setDicLong(rows.at(5).toDict(), artkey::kKundenId, 7);
    box.preparePreisBox(schraube);
    QStringList titles;
    for (const PriceRowChoice &c : box.choices())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Alle Kunden"), QStringLiteral("Hans Meier"),
                                   QStringLiteral("--------- Gruppe ---------"), QStringLiteral("Händler"),
                                   QStringLiteral("--------- Kunde ---------"), QStringLiteral("Anna Albers")}));
}

TEST_F(PreisListbox, PricesNetAndGrossAndTheMarginAsPercent)
{
    ClPreisListbox box;
    box.preparePreisBox(schraube);
    box.calcDisp(0);
    // A gross article at 19 %: 12,50 net is stored as 14,88 gross.
    ASSERT_TRUE(setCell(box, 1, "Netto", QStringLiteral("12,50")));
    EXPECT_EQ(getVkPreis(schraube, 1), 1488);
    EXPECT_EQ(cell(box, 0, "Anzahl"), QString());
    const struct {
        bool onEk;
        Amount net;
    } cases[] = {{false, 1333}, {true, 1250}};
    setDicBool(schraube, artkey::kNetto, true);
    for (const auto &c : cases) {
        setPrefBool(QStringLiteral("GewinnProzAufEK"), c.onEk);
        box.markRow(0, false);
        box.spanneProzField->setText(QStringLiteral("25"));
        box.changeGewinnspanne(true);
        EXPECT_EQ(getVkPreis(schraube, 0), c.net) << c.onEk;
        box.calcGewinnspanne();
        EXPECT_EQ(box.spanneEuroField->text(), c.onEk ? QStringLiteral("2,50") : QStringLiteral("3,33"));
    }
}

// A price cell handed back as it showed (the editor passed through with
// Tab) keeps the stored price; one typed anew is taken. By hand at 19 %: a
// gross 1.234,50 shows net 1.037,39, whose gross would be 1.234,49; a net
// 1.037,40 typed is gross 1.234,51.
TEST_F(PreisListbox, ACellPassedThroughKeepsItsPrice)
{
    ClPreisListbox box;
    box.preparePreisBox(schraube);
    box.calcDisp(0);
    setVkPreis(schraube, 1, 123450);
    const struct {
        const char *typed; // null: what the cell shows
        Amount stored;
    } cases[] = {{nullptr, 123450}, {"1037,39", 123450}, {"1037,40", 123451}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "as shown");
        setVkPreis(schraube, 1, 123450);
        EXPECT_EQ(cell(box, 1, "Netto"), QStringLiteral("1.037,39"));
        ASSERT_TRUE(setCell(box, 1, "Netto", c.typed ? QString::fromLatin1(c.typed) : cell(box, 1, "Netto")));
        EXPECT_EQ(getVkPreis(schraube, 1), c.stored);
    }
}

// The margin of the first row, which starts at no quantity, is taken on
// the purchase price of one piece, also where the supplier's scales start
// at 1 piece. By hand: 11,90 gross at 19 % is 10,00 net; 8,00 purchase
// leaves 2,00, 20 % of the sale price.
TEST_F(PreisListbox, TheFirstRowsMarginIsOnThePurchasePriceOfOnePiece)
{
    setEkPreis(schraube, 0, 0, 800);
    const Array scales = dicArray(dicArray(schraube, artkey::kLiefArray).at(0).toDict(), artkey::kEkArray);
    setDicLong(scales.at(0).toDict(), artkey::kEkAnzahl, 1);
    ClPreisListbox box;
    box.preparePreisBox(schraube);
    box.calcDisp(0);
    box.markRow(0, false);
    box.calcGewinnspanne();
    EXPECT_EQ(box.spanneEuroField->text(), QStringLiteral("2,00"));
    EXPECT_EQ(box.spanneProzField->text(), QStringLiteral("20"));
}
