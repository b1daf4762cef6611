#include "articles/ArtikelImport.h"
#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/TextEncoding.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

struct ArtikelImport : ::testing::Test {
    void SetUp() override
    {
        test::freshArticleFirm();
        firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
    }
    void TearDown() override { ClPerson::adr4c()->setData(Array::make()); }
    static Dict byNr(const char *nr)
    {
        for (const Value &v : ClArtikel::adr4c()->data().items())
            if (dicString(v.toDict(), artkey::kNr) == QString::fromUtf8(nr))
                return v.toDict();
        return {};
    }
    static qsizetype count() { return ClArtikel::adr4c()->data().count(); }
    test::FakeClock clock;
    test::TestPrompter prompter;
};

const QByteArray kDatanorm = "A;N;4711;00;D\x81"
                             "bel;6x30;2;2;Stk;1234;;\r\n"
                             "B;N;4711;;4006381333931\r\n"
                             "A;N;4712;00;Schraube;M6;1;0;Stk;250;;\r\n";

} // namespace

TEST_F(ArtikelImport, DatanormMakesTheSuppliersArticlesOnce)
{
    // Another supplier's article of the same number is never touched.
    const Dict foreign = test::stored(test::article({{"ArtklNr", Value(QStringLiteral("4711"))}}));
    setLiefLong(foreign, 0, artkey::kLiefLink, 99);
    setLiefString(foreign, 0, artkey::kBestellNr, QStringLiteral("4711"));
    setDicStr(foreign, artkey::kBezeich, QStringLiteral("Fremd"));

    const QString text = decodeText(kDatanorm, TextEncoding::Cp850);
    const ArtikelImportCount first = importDatanorm(text, 42);
    EXPECT_EQ(first.created, 2);
    EXPECT_EQ(count(), 3);
    Dict a;
    for (const Value &v : ClArtikel::adr4c()->data().items())
        if (getLiefLong(v.toDict(), 0, artkey::kLiefLink) == 42 && dicString(v.toDict(), artkey::kNr) == "4711")
            a = v.toDict();
    ASSERT_TRUE(a);
    EXPECT_EQ(dicString(a, artkey::kBezeich), QStringLiteral("Dübel/6x30"));
    EXPECT_EQ(dicString(a, QStringLiteral("ArtkllEinheit")), QStringLiteral("Stk"));
    EXPECT_EQ(getEkPreis(a, 0, 0), 1234);
    EXPECT_EQ(dicLong(a, artkey::kPreiseinheit), 100);
    EXPECT_EQ(getLiefLong(a, 0, artkey::kLiefPE), 100);
    EXPECT_EQ(dicString(a, QStringLiteral("ArtklEAN")), QStringLiteral("4006381333931"));
    const Dict b = byNr("4712");
    EXPECT_EQ(getVkPreis(b, 0), 250);
    EXPECT_TRUE(dicBool(b, artkey::kNetto));
    EXPECT_FALSE(dicHas(b, artkey::kPreiseinheit));
    EXPECT_EQ(dicString(foreign, artkey::kBezeich), QStringLiteral("Fremd"));

    const ArtikelImportCount again = importDatanorm(text, 42);
    EXPECT_EQ(again.created, 0);
    EXPECT_EQ(again.changed, 2);
    EXPECT_EQ(count(), 3);
}

TEST_F(ArtikelImport, DatanormNeedsASupplierAndAsksForUnknownPrices)
{
    prompter.expect(QStringLiteral("Bitte erst in der Personen-Liste einen Lieferanten markieren"),
                    QStringLiteral("OK"));
    EXPECT_EQ(importDatanorm(decodeText(kDatanorm, TextEncoding::Cp850), 0).created, 0);
    EXPECT_EQ(count(), 0);

    const QString text = QStringLiteral("B;N;1;;400\r\nA;N;1;00;a;b;1;0;Stk;100\r\n"
                                        "P;A;9;1;500;;;;;;;1;1;700;;;;;;;8;1;1\r\nA;N;2;00;c;d;1;0;Stk;1");
    prompter.expect(QStringLiteral("Keine Stammdaten für Artikel-Nr.\n\n9"), QStringLiteral("Überspringen"));
    prompter.expect(QStringLiteral("Keine Stammdaten für Artikel-Nr.\n\n8"), QStringLiteral("Abbrechen"));
    EXPECT_EQ(importDatanorm(text, 42).created, 1); // the last A record is not reached
    EXPECT_EQ(getVkPreis(byNr("1"), 0), 700);
    EXPECT_FALSE(dicHas(byNr("1"), QStringLiteral("ArtklEAN"))); // B before any A changes nothing
}

TEST_F(ArtikelImport, TextImportRatesNumbersAndLines)
{
    g.fieldSeparator = QStringLiteral(";");
    const struct {
        const char *text;
        bool newNumbers;
        const char *box;
        QStringList numbers;
    } cases[] = {
        {"Dübel;1,50;;;0,80;;;19;4711;;;;;\nSchraube;0,25;;;;;;7;4712", false, nullptr, {"4711", "4712"}},
        {"Dübel;1,50;;;;;;19;4711\nSchraube;1;;;;;;18;4712\nMutter;1;;;;;;19;4713",
         false,
         "Mwstsatz 18% in Zeile 2 ist nicht eingestellt",
         {"4711"}},
        {"Dübel;1;;;;;;19;4711\r\nSchraube;1;;;;;;19;4711\r\n",
         false,
         "Artikelnummer 4711 in Zeile 2 ist doppelt",
         {"4711"}},
        {"Dübel;1;;;;;;19;4711\r\nSchraube;1;;;;;;19;4711\r\n", true, nullptr, {"1", "2"}},
        {"Dübel;zwölf;;;;;;19;4711", false, "Zeile 1: VK1 „zwölf“ ist keine Zahl", {"4711"}},
    };
    for (const auto &c : cases) {
        test::freshArticleFirm();
        firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
        g.fieldSeparator = QStringLiteral(";");
        test::TestPrompter boxes;
        if (c.box)
            boxes.expect(QString::fromUtf8(c.box), QStringLiteral("OK"));
        importArtikelText(QString::fromUtf8(c.text), c.newNumbers);
        QStringList numbers;
        for (const Value &v : ClArtikel::adr4c()->data().items())
            numbers << dicString(v.toDict(), artkey::kNr);
        EXPECT_EQ(numbers, c.numbers) << c.text;
    }
    const Dict a = byNr("4711");
    EXPECT_EQ(getVkPreis(a, 0), 0); // the unreadable price was not stored
    EXPECT_EQ(dicLong(a, artkey::kMwstIdx), 2);
}
