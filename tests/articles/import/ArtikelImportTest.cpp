/*
 * Runs whole import files through importDatanorm and importArtikelText and looks at the articles
 * that end up in the store. The Datanorm import is tied to one supplier and updates that
 * supplier's articles when it meets them again; the text import makes new articles and can number
 * them itself. Message boxes are scripted in advance with the prompter, so a test states both what
 * is refused and what the user is told. The loops over cases start a fresh firm each time and then
 * set the VAT table and the field separator, since articles left by one case would clash with the
 * next.
 */
#include "articles/ArtikelImport.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/TextEncoding.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ImportSaves.h"
#include "tests/support/TestPrompter.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

struct ArtikelImport : ::testing::Test {
    void SetUp() override
    {
        test::freshArticleFirm();
        // Rates are in hundredths of a percent and the position is the MwstIdx of an article: slot
        // 1 is 7 % and slot 2 is 19 %. A rate that is not in the table stops the text import.
        firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
    }
    // The person store is shared by the tests of the program, so it is left empty.
    void TearDown() override { ClPerson::adr4c()->setData(Array::make()); }
    // Returns the first article with the number, or an empty handle if there is none. Where two
    // suppliers use the same number, this may be the wrong one.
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

// Byte 0x81 is ü in code page 850. The literal is split after it because the following b and e are
// hex digits and would become part of the escape.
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
    // byNr would find the foreign article first, so the search also compares the supplier.
    Dict a;
    for (const Value &v : ClArtikel::adr4c()->data().items())
        if (getLiefLong(v.toDict(), 0, artkey::kLiefLink) == 42 && dicString(v.toDict(), artkey::kNr) == "4711")
            a = v.toDict();
    ASSERT_TRUE(a);
    EXPECT_EQ(dicString(a, artkey::kBezeich), QStringLiteral("Dübel/6x30"));
    EXPECT_EQ(dicString(a, QStringLiteral("ArtkllEinheit")), QStringLiteral("Stk"));
    // Price kind 2 is a purchase price and goes to the supplier row. Unit code 2 means per 100 and
    // is set on the article and on the supplier row alike.
    EXPECT_EQ(getEkPreis(a, 0, 0), 1234);
    EXPECT_EQ(dicLong(a, artkey::kPreiseinheit), 100);
    EXPECT_EQ(getLiefLong(a, 0, artkey::kLiefPE), 100);
    EXPECT_EQ(dicString(a, QStringLiteral("ArtklEAN")), QStringLiteral("4006381333931"));
    const Dict b = byNr("4712");
    // Price kind 1 is a sales price and becomes a net VK1. Unit code 0 leaves the article without
    // a price unit key.
    EXPECT_EQ(getVkPreis(b, 0), 250);
    EXPECT_TRUE(dicBool(b, artkey::kNetto));
    EXPECT_FALSE(dicHas(b, artkey::kPreiseinheit));
    EXPECT_EQ(dicString(foreign, artkey::kBezeich), QStringLiteral("Fremd"));

    // The second run finds both articles by supplier and number, so it counts them as changed and
    // the store stays at three.
    const ArtikelImportCount again = importDatanorm(text, 42);
    EXPECT_EQ(again.created, 0);
    EXPECT_EQ(again.changed, 2);
    EXPECT_EQ(count(), 3);
}

TEST_F(ArtikelImport, DatanormNeedsASupplierAndAsksForUnknownPrices)
{
    // Supplier 0 means that none is chosen. The import then ends with this box before it makes an
    // article.
    prompter.expect(QStringLiteral("Bitte erst in der Personen-Liste einen Lieferanten markieren"),
                    QStringLiteral("OK"));
    EXPECT_EQ(importDatanorm(decodeText(kDatanorm, TextEncoding::Cp850), 0).created, 0);
    EXPECT_EQ(count(), 0);

    // The P record names 9, 1 and 8, of which only 1 has an A record before it. Skipping 9 goes on
    // within the same line, so article 1 still changes from 100 to 700. Cancelling at 8 ends the
    // import, and article 2 is not made.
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
    // The cases differ in how far a fault reaches. An unknown VAT rate ends the import: 4711
    // stays, but the good third line is not read. An unreadable price costs only its own line, and
    // 4712 is still made. A repeated number is refused when the file's numbers are used, but does
    // not matter with new numbers, which start at 1 in an empty store.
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
        {"Dübel;zwölf;;;;;;19;4711\nMutter;1;;;;;;19;4712", false, "Zeile 1: VK1 „zwölf“ ist keine Zahl", {"4712"}},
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
    // The line with the unreadable price made no article at 0,00.
    const Dict a = byNr("4712");
    // The store still holds the articles of the last case, in which only the second line was good.
    // Its rate of 19 % leads to VAT slot 2.
    EXPECT_EQ(getVkPreis(a, 0), 100);
    EXPECT_EQ(dicLong(a, artkey::kMwstIdx), 2);
}

TEST_F(ArtikelImport, NewNumbersFollowTheHighestNumberAlsoWhenItEndsInLetters)
{
    // Numbers stand for the whole number they begin with: "15a" is 15.
    for (const char *held : {"15a", "15", "015-B"}) {
        SCOPED_TRACE(held);
        test::freshArticleFirm();
        firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
        g.fieldSeparator = QStringLiteral(";");
        // An article with the number under test is put into the store as the highest one. The
        // import is asked for new numbers, so 4711 and 4712 from the file are dropped and counting
        // goes on at 16.
        setDicStr(newArtikelDic(Dict(), true, true), artkey::kNr, QString::fromUtf8(held));
        importArtikelText(QStringLiteral("Dübel;1;;;;;;19;4711\nSchraube;1;;;;;;19;4712\n"), true);
        QStringList numbers;
        for (const Value &v : ClArtikel::adr4c()->data().items())
            numbers << dicString(v.toDict(), artkey::kNr);
        // The held article keeps its number as written, and the imported ones follow it in file
        // order.
        EXPECT_EQ(numbers, (QStringList{QString::fromUtf8(held), QStringLiteral("16"), QStringLiteral("17")}));
    }
}

// What can't be an article is refused and listed (also a line whose new
// article would lack a value that could not be read: a price, a stock),
// and a file that yields nothing says so.
TEST_F(ArtikelImport, HostileLinesAreRefusedAndNothingIsSaidAloud)
{
    // Where a good line follows the bad one, its article must still appear, so one refusal does
    // not end the import. Control characters make the whole file count as no text. A line with
    // tabs is a single field when the separator is a semicolon, and is reported as such. If
    // nothing at all is made, the box says that there are no articles.
    const struct {
        const char *name;
        bool datanorm;
        const char *text;
        const char *box;
        QStringList numbers;
    } cases[] = {
        {"A record without number",
         true,
         "A;N\r\nA;N;4711;00;x;y;1;0;Stk;100\r\n",
         "Zeile 1: Satz A ohne Artikelnummer",
         {"4711"}},
        {"no Datanorm at all", true, "zufall\r\nxyz;;\r\n", "keine Artikel", {}},
        {"no text at all", true, "A;N;1\x01\x02\x03\x04\x05;;\x06\r\n", "keine Textdatei", {}},
        {"exponents are no amounts",
         false,
         "Dübel;1e3;;;2e2;;;19;4711\nMutter;1;;;;;;19;4712",
         "Zeile 1: VK1 „1e3“ ist keine Zahl",
         {"4712"}},
        {"thousands or a decimal point",
         false,
         "Dübel;1,50;;;;;;19;4711;;;1.000\nMutter;1;;;;;;19;4712",
         "Zeile 1: Bestand",
         {"4712"}},
        {"a new article's unreadable price",
         true,
         "A;N;4711;00;x;y;1;0;Stk;zehn\r\nA;N;4712;00;x;y;1;0;Stk;100\r\n",
         "Zeile 1: Preis „zehn“ ist keine Zahl",
         {"4712"}},
        {"only unreadable lines", false, "Dübel;1e3;;;;;;19;4711", "keine Artikel", {}},
        {"another separator",
         false,
         "Dübel\t1,50\t\t\t\t\t\t19\t4711\nMutter;1;;;;;;19;4712",
         "Zeile 1: nur ein Feld",
         {"4712"}},
        {"empty file", false, "", "keine Artikel", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::freshArticleFirm();
        firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
        g.fieldSeparator = QStringLiteral(";");
        test::TestPrompter boxes;
        boxes.expect(QString::fromUtf8(c.box), QStringLiteral("OK"));
        const QString text = QString::fromUtf8(c.text);
        if (c.datanorm)
            importDatanorm(text, 42);
        else
            importArtikelText(text, false);
        // No pending step means that the box of this case really appeared; the numbers alone would
        // not show it.
        EXPECT_EQ(boxes.pendingSteps(), 0);
        QStringList numbers;
        for (const Value &v : ClArtikel::adr4c()->data().items())
            numbers << dicString(v.toDict(), artkey::kNr);
        EXPECT_EQ(numbers, c.numbers);
    }
}

// A Datanorm import cancelled in the progress window keeps the articles
// made so far whole and makes no more.
TEST_F(ArtikelImport, CancelledDatanormKeepsWhatWasImported)
{
    QString text;
    for (int i = 1; i <= 20; ++i)
        text += QStringLiteral("A;N;%1;00;Teil;%1;1;0;Stk;100\r\n").arg(i);
    // The hook agrees to five steps and refuses the sixth. One step is asked for per record before
    // its article is made, so exactly five of the twenty come into being.
    int steps = 0;
    ClArtikel::adr4c()->hooks.importProgress.step = [&](qint64, qint64) { return ++steps <= 5; };
    const ArtikelImportCount n = importDatanorm(text, 42);
    // The hook refers to the local counter and sits in the shared article store, so it must be
    // removed before the test returns.
    ClArtikel::adr4c()->hooks.importProgress = {};
    EXPECT_EQ(n.created, 5);
    ASSERT_EQ(count(), 5);
    for (const Value &v : ClArtikel::adr4c()->data().items()) {
        // Whole means that the article has its Link and its supplier, not just an entry in the
        // list.
        EXPECT_NE(dicLong(v.toDict(), artkey::kLink), 0);
        EXPECT_EQ(getLiefLong(v.toDict(), 0, artkey::kLiefLink), 42);
    }
    // The user cancelled and knows it, so no message follows.
    EXPECT_EQ(prompter.shown().size(), 0);
}

// A Datanorm field longer than a text of the program may be refuses its
// record, named, as in the article text import; a B record after a
// refused A record belongs to no article.
TEST_F(ArtikelImport, DatanormRefusesOverlongTexts)
{
    // The B record has an empty number and so belongs to the A record before it. That one is
    // refused for its 2000 characters, and the EAN must not slip to 4711, the last article that
    // was made.
    const QString text = QStringLiteral("A;N;4711;00;Dübel;x;1;0;Stk;100\r\n"
                                        "A;N;4712;00;%1;y;1;0;Stk;100\r\n"
                                        "B;N;;;4006381333931\r\n")
                             .arg(QString(2000, u'k'));
    // Fields are counted from 1 with the record letter as the first, so the long text is field 5.
    // The message quotes only the start of it.
    prompter.expect(QStringLiteral("Zeile 2: Feld 5 „kkkkkkkkkkkkkkkkkkkk…“ hat 2.000 Zeichen, höchstens 1.000"),
                    QStringLiteral("OK"));
    EXPECT_EQ(importDatanorm(text, 42).created, 1);
    EXPECT_FALSE(byNr("4712"));
    EXPECT_FALSE(dicHas(byNr("4711"), QStringLiteral("ArtklEAN")));
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

// Both article imports save their articles in one step once the last is
// made and before the summary of refused lines tells of them.
TEST_F(ArtikelImport, SavesOnceWithEveryArticleBeforeTheSummary)
{
    const struct {
        bool datanorm;
        const char *text;
    } cases[] = {
        {false, "Dübel;1,50;;;;;;19;4711\nSchraube;zehn;;;;;;19;4712\nMutter;1;;;;;;19;4713\n"},
        {true, "A;N;4711;00;x;y;1;0;Stk;100\r\nA;N;4712;00;x;y;1;0;Stk;zehn\r\nA;N;4713;00;x;y;1;0;Stk;100\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        test::freshArticleFirm();
        firmState.vatTable = {0, 700, 1900, 0, 0, 0, 0};
        g.fieldSeparator = QStringLiteral(";");
        test::TestPrompter boxes;
        boxes.expect(QStringLiteral("Zeile 2"), QStringLiteral("OK"));
        // The function is called at a save and notes how many articles and shown boxes there are
        // at that moment. It refers to boxes, which is declared earlier and therefore outlives it.
        const test::ImportSaves saves(
            [&boxes] { return QStringLiteral("%1 Artikel, %2 Meldungen").arg(count()).arg(boxes.shown().size()); });
        if (c.datanorm)
            importDatanorm(QString::fromUtf8(c.text), 42);
        else
            importArtikelText(QString::fromUtf8(c.text), false);
        // A single entry means one save. Two articles show that the last one was already made, and
        // zero messages that the summary had not been shown yet.
        EXPECT_EQ(saves.text(), "2 Artikel, 0 Meldungen");
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
}
