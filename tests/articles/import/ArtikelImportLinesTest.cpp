/*
 * Checks how single lines of import files are split into fields and turned into numbers, for the
 * article text format, the shorter match format and Datanorm records. The readers take a text and
 * a range and return a plain result. A value that cannot be read leaves its field at 0 and adds a
 * German reason to the unreadable list, which the tests compare word for word or by its start. The
 * text and match formats split at the global field separator, so the tests set it before they
 * read.
 */
#include "articles/ArtikelImportLines.h"
#include "core/Globals.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

TextRange whole(const QString &text) { return {0, text.size()}; }

} // namespace

TEST(ArtikelImportLines, TextLineOfFourteenFields)
{
    g.fieldSeparator = QStringLiteral(";");
    // The quoted name contains the separator and must still be one field. After it come VK1 to
    // VK3, the purchase price, the minimum quantities of VK2 and VK3, the VAT rate, the article,
    // order and supplier numbers, the stock and the manual target stock. Prices, quantities and
    // the rate are scaled by 100, so 12,5 in stock gives 1250 and 19 % gives 1900.
    const QString line = QStringLiteral("\"Dübel; 6 mm\";1,50;1,40;1,30;0,80;10;100;19;4711;B-77;7001;12,5;-1;9");
    const ArticleTextLine a = readArticleTextLine(line, whole(line));
    EXPECT_EQ(a.bezeich, QStringLiteral("Dübel; 6 mm"));
    EXPECT_EQ(a.vk, (std::array<qint64, 3>{150, 140, 130}));
    EXPECT_EQ(a.ek, 80);
    EXPECT_EQ(a.vkAnzahl, (std::array<qint64, 2>{1000, 10000}));
    EXPECT_EQ(a.vatRate, 1900);
    EXPECT_EQ(a.nr, QStringLiteral("4711"));
    EXPECT_EQ(a.bestellNr, QStringLiteral("B-77"));
    EXPECT_EQ(a.liefNr, QStringLiteral("7001"));
    EXPECT_EQ(a.bestand, 1250);
    EXPECT_EQ(a.sollMan, -100);
    EXPECT_TRUE(a.unreadable.isEmpty());
}

// Grouped thousands read alike in every column, and a value the field
// cannot hold exactly is named instead of rounded or guessed.
TEST(ArtikelImportLines, NumbersAreReadExactlyOrNamed)
{
    g.fieldSeparator = QStringLiteral(";");
    // A single point before three digits, as in 1.000, may group thousands or mark decimals, so it
    // is refused. In 1.299,00 the comma settles it, and 1299.5 has only one digit after the point.
    // 12,340 fits because its third decimal is zero, while 12,345 would lose a digit.
    const struct {
        const char *line;
        qint64 vk1, bestand;
        const char *named; // the start of the one reason given, or none
    } cases[] = {
        {"Rad;1.299,00;;;;;;19;;;;1000", 129900, 100000, nullptr},
        {"Rad;1299.5;;;;;;19;;;;1.000,00", 129950, 100000, nullptr},
        {"Rad;1.299,00;;;;;;19;;;;1.000", 129900, 0, "Bestand „1.000“ ist mehrdeutig"},
        {"Rad;12,345;;;;;;19;;;;1", 0, 100, "VK1 „12,345“ hat mehr als zwei Nachkommastellen"},
        {"Rad;12,340;;;;;;19;;;;1", 1234, 100, nullptr},
        {"Rad;1;;;;;;150;;;;1", 100, 100, "Mwstsatz „150“ liegt außerhalb"},
        {"Rad;1;;;;;;19;;;;123456789012345678901234567890", 100, 0, "Bestand „123456789012345678901234567890“ liegt"},
        {"Rad;1.000.000.000,00;;;;;;19;;;;1", 0, 100, "VK1 „1.000.000.000,00“ liegt außerhalb"},
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf8(c.line);
        const ArticleTextLine a = readArticleTextLine(line, whole(line));
        EXPECT_EQ(a.vk[0], c.vk1) << c.line;
        EXPECT_EQ(a.bestand, c.bestand) << c.line;
        if (c.named) {
            // Exactly one reason: a bad value must not cause further messages about the other
            // columns.
            ASSERT_EQ(a.unreadable.size(), 1) << c.line;
            EXPECT_TRUE(a.unreadable.first().startsWith(QString::fromUtf8(c.named))) << a.unreadable.first().toStdString();
        } else {
            EXPECT_TRUE(a.unreadable.isEmpty()) << c.line << a.unreadable.join(u'/').toStdString();
        }
    }
}

TEST(ArtikelImportLines, UnreadableNumbersAreNamed)
{
    g.fieldSeparator = QStringLiteral(";");
    // Reasons come in column order. Minimum quantities take whole numbers only, so 2,5 is refused
    // there although the stock column accepts decimals. A line that ends early gives no reason.
    const struct {
        const char *line;
        QStringList unreadable;
    } cases[] = {
        {"Dübel;zwölf;;;;;;19", {"VK1 „zwölf“ ist keine Zahl"}},
        {"Dübel;;;;1.5x;2,5;;7", {"Einkaufspreis „1.5x“ ist keine Zahl", "Mindestmenge VK2 „2,5“ ist keine Zahl"}},
        {"Dübel", {}}, // missing fields are empty
    };
    for (const auto &c : cases) {
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(readArticleTextLine(line, whole(line)).unreadable, c.unreadable) << c.line;
    }
    // Reported as left empty, so nothing of it is kept: not 1000,00 nor 200,00.
    const QString exponent = QStringLiteral("Dübel;1e3;;;2e2;;;19");
    const ArticleTextLine e = readArticleTextLine(exponent, whole(exponent));
    EXPECT_EQ(e.unreadable, (QStringList{QStringLiteral("VK1 „1e3“ ist keine Zahl"),
                                         QStringLiteral("Einkaufspreis „2e2“ ist keine Zahl")}));
    EXPECT_EQ(e.vk[0], 0);
    EXPECT_EQ(e.ek, 0);
    g.fieldSeparator = QStringLiteral("\t");
    // The match format has three columns: article number, name and purchase price. Its bad price
    // is reported in the same words as in the article text format.
    const QString match = QStringLiteral("4711\tDübel\t12x");
    const ArticleMatchLine m = readArticleMatchLine(match, whole(match));
    EXPECT_EQ(m.nr, QStringLiteral("4711"));
    EXPECT_EQ(m.bezeich, QStringLiteral("Dübel"));
    EXPECT_EQ(m.unreadable, QStringList{QStringLiteral("Einkaufspreis „12x“ ist keine Zahl")});
}

TEST(ArtikelImportLines, DatanormRecords)
{
    g.fieldSeparator = QStringLiteral(";");
    // The price is already in hundredths, so 1234 stands for 12,34. The eighth field is a code for
    // the price unit, not the unit itself: 2 means a price per 100.
    const QString a = QStringLiteral("A;N;4711;00;Dübel;6x30;2;2;Stk;1234;;");
    const DatanormRecord ra = readDatanormRecord(a, whole(a));
    EXPECT_EQ(ra.kind, DatanormRecord::Kind::A);
    EXPECT_EQ(ra.nr, QStringLiteral("4711"));
    EXPECT_EQ(ra.text1 + u'/' + ra.text2, QStringLiteral("Dübel/6x30"));
    EXPECT_EQ(ra.priceKind, 2);
    EXPECT_EQ(ra.priceUnit, 100);
    EXPECT_EQ(ra.unit, QStringLiteral("Stk"));
    EXPECT_EQ(ra.price, 1234);

    // Codes 1 to 3 mean 10, 100 and 1000. Code 0 and the unknown code 7 both give 0, which means
    // no price unit.
    const struct {
        const char *line;
        qint64 priceUnit;
    } units[] = {{"A;N;1;00;a;b;1;0;Stk;1", 0},
                 {"A;N;1;00;a;b;1;1;Stk;1", 10},
                 {"A;N;1;00;a;b;1;3;Stk;1", 1000},
                 {"A;N;1;00;a;b;1;7;Stk;1", 0}};
    for (const auto &u : units) {
        const QString line = QString::fromUtf8(u.line);
        EXPECT_EQ(readDatanormRecord(line, whole(line)).priceUnit, u.priceUnit) << u.line;
    }

    const QString b = QStringLiteral("B;N;4711;;4006381333931");
    const DatanormRecord rb = readDatanormRecord(b, whole(b));
    EXPECT_EQ(rb.kind, DatanormRecord::Kind::B);
    EXPECT_EQ(rb.nr, QStringLiteral("4711"));
    EXPECT_EQ(rb.ean, QStringLiteral("4006381333931"));

    // A P record carries several articles in blocks of nine fields, each starting with number,
    // price kind and price. The second block therefore begins six empty fields after the first
    // price, and an unused block has an empty number.
    const QString p = QStringLiteral("P;A;4711;2;1299;;;;;;;4712;1;275;;;;;;;;;;");
    const DatanormRecord rp = readDatanormRecord(p, whole(p));
    EXPECT_EQ(rp.kind, DatanormRecord::Kind::P);
    EXPECT_EQ(rp.prices[0].nr, QStringLiteral("4711"));
    EXPECT_EQ(rp.prices[0].kind, 2);
    EXPECT_EQ(rp.prices[0].price, 1299);
    EXPECT_EQ(rp.prices[1].nr, QStringLiteral("4712"));
    EXPECT_EQ(rp.prices[1].price, 275);
    EXPECT_TRUE(rp.prices[2].nr.isEmpty());
    EXPECT_TRUE(rp.unreadable.isEmpty());

    // Prices in a P record are whole hundredths, so a decimal comma makes one unreadable. The flag
    // belongs to the block, and the second article of the line stays usable.
    const QString bad = QStringLiteral("P;A;4711;2;12,99;;;;;;;4712;1;275");
    const DatanormRecord rbad = readDatanormRecord(bad, whole(bad));
    EXPECT_FALSE(rbad.prices[0].readable);
    EXPECT_TRUE(rbad.prices[1].readable);
    EXPECT_EQ(rbad.unreadable, QStringList{QStringLiteral("Preis „12,99“ ist keine Zahl")});

    // Unknown letters, an empty line and a lower-case a give the kind Other, so the record letter
    // is case-sensitive.
    for (const char *other : {"T;N;4711;Langtext", "", "a;N;4711"}) {
        const QString line = QString::fromUtf8(other);
        EXPECT_EQ(readDatanormRecord(line, whole(line)).kind, DatanormRecord::Kind::Other) << other;
    }
}
