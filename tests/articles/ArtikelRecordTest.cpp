/*
 * Checks the accessors for the nested parts of an article record: sales prices, supplier rows with
 * their purchase prices, info texts and stock figures. Records are sparse, so getters answer a
 * missing row or key with 0 or an empty string, and setters create rows only for a value worth
 * storing. The preferences decide which target stock counts, hence the fresh firm before each
 * test.
 */
#include "articles/ArtikelRecord.h"
#include "core/Globals.h"
#include "core/record/PrefAccessors.h"
#include "tests/articles/ArticleFixtures.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
struct ArtikelRecordTest : ::testing::Test {
    void SetUp() override { test::freshArticleFirm(); }
};
} // namespace

TEST_F(ArtikelRecordTest, PriceRowsAreCreatedOnlyBySetters)
{
    const Dict a = Dict::make();
    for (int i = 0; i < 3; ++i)
        setVkPreis(a, i, 1000 + i);
    EXPECT_EQ(getVkPreis(a, 7), 0);
    EXPECT_EQ(getVkPreis(a, -1), 0);
    // Writing 0 beyond the last row stores nothing, so the count stays at 3. The 500 that follows
    // fills the array up to index 7, which makes 8 rows, and the rows between read as 0.
    setVkPreis(a, 7, 0);
    EXPECT_EQ(dicArray(a, artkey::kVkArray).count(), 3);
    setVkPreis(a, 7, 500);
    EXPECT_EQ(dicArray(a, artkey::kVkArray).count(), 8);
    EXPECT_EQ(getVkPreis(a, 7), 500);
    EXPECT_EQ(getVkPreis(a, 4), 0);
    setVkAnzahl(a, 1, 1000);
    EXPECT_EQ(getVkAnzahl(a, 1), 1000);
    // A price of 0 on an existing row removes the key (sparse).
    setVkPreis(a, 7, 0);
    EXPECT_FALSE(dicArray(a, artkey::kVkArray).at(7).toDict().contains(artkey::kPreis));

    // Reading never adds rows or arrays.
    const Dict b = Dict::make();
    EXPECT_EQ(getEkPreis(b, 2, 3), 0);
    EXPECT_EQ(getLiefString(b, 0, artkey::kBestellNr), QString());
    EXPECT_EQ(b.count(), 0);
    // Both levels grow at once: supplier index 1 needs two supplier rows, price index 2 needs
    // three price rows inside the second.
    setEkPreis(b, 1, 2, 750);
    EXPECT_EQ(dicArray(b, artkey::kLiefArray).count(), 2);
    EXPECT_EQ(dicArray(dicArray(b, artkey::kLiefArray).at(1).toDict(), artkey::kEkArray).count(), 3);
    EXPECT_EQ(getEkPreis(b, 1, 2), 750);
    setLiefDouble(b, 0, artkey::kLiefFaktor, 2.5);
    EXPECT_DOUBLE_EQ(getLiefDouble(b, 0, artkey::kLiefFaktor), 2.5);
    // Setting 0.0 takes the key out again, while the row itself stays.
    setLiefDouble(b, 0, artkey::kLiefFaktor, 0.0);
    EXPECT_FALSE(dicArray(b, artkey::kLiefArray).at(0).toDict().contains(artkey::kLiefFaktor));
    setLiefSaveEkBrutto(b, 3, true);
    EXPECT_EQ(getLiefLong(b, 3, artkey::kSaveEkBrutto), 1);
}

TEST_F(ArtikelRecordTest, OrderNumberOfASupplier)
{
    const Dict a = Dict::make();
    setLiefLong(a, 0, artkey::kLiefLink, 11);
    setLiefString(a, 0, artkey::kBestellNr, QStringLiteral("A-1"));
    setLiefLong(a, 1, artkey::kLiefLink, 22);
    setLiefString(a, 1, artkey::kBestellNr, QStringLiteral("B-2"));
    setDicLong(a, artkey::kAktLiefPos, 1);
    // A known link picks its own row. An unknown link such as 99, or 0, falls back to the row in
    // kAktLiefPos, here row 1 with B-2.
    const struct {
        qint64 link;
        const char *number;
        qsizetype row;
    } cases[] = {{11, "A-1", 0}, {22, "B-2", 1}, {99, "B-2", 1}, {0, "B-2", 1}};
    for (const auto &c : cases) {
        // Starts at -1 so that a row left unwritten would show.
        qsizetype row = -1;
        EXPECT_EQ(getLiefBestellNr(a, c.link, &row), QString::fromLatin1(c.number)) << c.link;
        EXPECT_EQ(row, c.row);
    }
}

TEST_F(ArtikelRecordTest, InfoTextsAndStock)
{
    const Dict a = Dict::make();
    // Link 0 means the first text. As there is none yet, the setter creates it with Link 1 and a
    // default name.
    setArtklInfotext(a, 0, AttrString{QStringLiteral("Erster Text"), {}});
    const Dict first = dicArray(a, artkey::kTextArray).at(0).toDict();
    EXPECT_EQ(dicLong(first, artkey::kLink), 1);
    EXPECT_EQ(dicString(first, QStringLiteral("Name")), QStringLiteral("Infotext Name 1"));
    const Dict second = Dict::make();
    setDicLong(second, artkey::kLink, 4);
    dicArray(a, artkey::kTextArray).append(Value(second));
    // Any other number is looked up by the Link of the row, not by its index: 4 reaches the second
    // row, and 9 reads as empty.
    setArtklInfotext(a, 4, AttrString{QStringLiteral("Vierter"), {}});
    EXPECT_EQ(getArtklInfotext(a, 0).text, QStringLiteral("Erster Text"));
    EXPECT_EQ(getArtklInfotext(a, 4).text, QStringLiteral("Vierter"));
    EXPECT_EQ(getArtklInfotext(a, 9).text, QString());

    // Figures are hundredths shown without trailing zeros, as stock, minus Auftrag, plus Bestellt;
    // parts that are 0 drop out. So 100, 50, 200 gives 1-0,5+2. A negative SollMan suppresses the
    // text altogether.
    const struct {
        qint64 bestand, auftrag, bestellt, sollMan;
        const char *text;
    } cases[] = {
        {1250, 300, 0, 0, " (12,5-3)"},    {1250, 0, 0, 0, " (12,5)"}, {0, 0, 0, 0, " (0)"},
        {100, 50, 200, 500, " (1-0,5+2)"}, {1250, 300, 0, -100, ""},
    };
    // The stock in the user's figures.
    const QString separator = g.decimalSeparator;
    g.decimalSeparator = QStringLiteral(",");
    for (const auto &c : cases) {
        const Dict s = test::article({{"Bestand", Value(c.bestand)},
                                      {"Auftrag", Value(c.auftrag)},
                                      {"Bestellt", Value(c.bestellt)},
                                      {"SollMan", Value(c.sollMan)}});
        EXPECT_EQ(bestandText(s).toStdString(), c.text);
    }
    // The separator is global and would otherwise stay changed for later tests.
    g.decimalSeparator = separator;

    const Dict soll = test::article({{"SollMan", Value(qint64(500))}, {"SollAuto", Value(qint64(800))}});
    EXPECT_EQ(getSollBestand(soll), 500);
    // With this preference set the computed SollAuto of 800 replaces the manual 500.
    setPrefLong(QStringLiteral("SollIntervall"), 3);
    EXPECT_EQ(getSollBestand(soll), 800);
}
