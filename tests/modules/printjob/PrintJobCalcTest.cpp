/*
 * Checks how a print-job line is turned into article quantities and a price. The fixture stores
 * the articles the calculation refers to, a test builds a line with job(), runs calcOrientation(),
 * calcVLF() or berechnen() on it, and members() reads the resulting bundle back by article number.
 * Quantities, areas in the result and money amounts are whole hundredths, while lengths are
 * millimetres. Most figures can be followed by hand from the run, the copies per sheet or the roll
 * width. The calculation writes into the line itself, so the tests look at both the returned
 * result and the changed line.
 */
#include "modules/printjob/PrintJobCalc.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "core/prefs/Preferences.h"
#include "documents/FormArtklDic.h"
#include "modules/printjob/PrintJobKeys.h"
#include "tests/articles/ArticleFixtures.h"
#include "tests/support/TestPrompter.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::test;

namespace {

// Articles the calculation refers to by number. SetUp() stores them at price 0, so they can appear
// in a bundle without changing its sum until a test prices one of them.
const char *const kFixed[] = {"Mehrdrucke-Wert",
                              "Kopien-Wert",
                              "Makulatur-Wert",
                              "Einrichtung-Wert",
                              "JX-Prod-Plan-01",
                              "JX-Prod-Plan-02",
                              "JX-Prod-Plan-03",
                              "JX-Materialbedarf-01",
                              "JX-Materialbedarf-02",
                              "JX-Materialbedarf-03",
                              "JX-Materialbedarf-04",
                              "JX EV-Intern",
                              "JX EV-Extern",
                              "FK-X770",
                              "SWK-X770",
                              "FK-B-C7100x",
                              "SWK-B-C7100x",
                              "SFKW-C7100x",
                              "SFKBW-C7100x",
                              "SFKC-C7100x",
                              "SFKBC-C7100x",
                              "SFKNG-C7100x",
                              "SFKBNG-C7100x",
                              "SFKNM-C7100x",
                              "SFKBNM-C7100x"};

// GoogleTest builds a new fixture object for each test, so settings made in doc or widths changed
// on roll do not carry over to the next one.
struct PrintJobCalcTest : ::testing::Test {
    void SetUp() override
    {
        // Has to come before the first art(), because the articles are stored in the firm that is
        // set up here.
        freshArticleFirm();
        for (const char *nr : kFixed)
            art(QString::fromLatin1(nr));
        // Sizes are in millimetres: the roll is 1.37 m wide and 50 m long, the sheet 0.32 m by
        // 0.45 m.
        roll = art(QStringLiteral("ROLLE"), {{"Breite", Value(qint64(1370))}, {"Hoehe", Value(qint64(50000))}});
        paper = art(QStringLiteral("SRA3"), {{"Breite", Value(qint64(320))}, {"Hoehe", Value(qint64(450))}});
        art(QStringLiteral("BOGEN"));
        art(QStringLiteral("MEDIUM"));
        ink = art(QStringLiteral("CYAN"));
        art(QStringLiteral("ZEIT"));
        art(QStringLiteral("FOLIE"));
    }

    // A stored article with that number, net sale price and purchase price (hundredths).
    static Dict art(const QString &nr, std::initializer_list<std::pair<const char *, Value>> keys = {}, Amount vk = 0,
                    Amount ek = 0)
    {
        const Dict a = newArtikelDic(Dict(), true, true);
        setDicStr(a, artkey::kNr, nr);
        setDicStr(a, artkey::kBezeich, nr);
        setDicBool(a, artkey::kNetto, true);
        setDicLong(a, artkey::kMwstIdx, 0);
        setVkPreis(a, 0, vk);
        setEkPreis(a, 0, 0, ek);
        // The extra keys go in last, so a test can also replace one of the presets above.
        for (const auto &[key, value] : keys)
            a.insert(QString::fromLatin1(key), value);
        // A link index built before this article existed would not know it, and members() finds
        // its articles by link.
        ClArtikel::adr4c()->clearLinkIndex();
        return a;
    }

    // Values are stored with the type they arrive in; v() and s() below build the number and text
    // values for it.
    static Dict job(std::initializer_list<std::pair<QString, Value>> keys)
    {
        const Dict l = Dict::make();
        for (const auto &[key, value] : keys)
            l.insert(key, value);
        return l;
    }

    // The members as number → quantity.
    static QMap<QString, qint64> members(const Dict &line)
    {
        QMap<QString, qint64> out;
        for (const Value &v : dicObject(line, line::kBundle).toArray().items()) {
            const Dict m = v.toDict();
            // A bundle member carries the article's link and not its number, so the number has to
            // be fetched from the article.
            const Dict a = artklDicForLink(dicLong(m, line::kArtklLink));
            // Quantities of the same article are added up, so an article that occurs twice in the
            // bundle is reported with its total. 5000 means 50 pieces.
            out[dicString(a, artkey::kNr)] += dicLong(m, line::kAnzahl);
        }
        return out;
    }

    // Builds the list of special-colour clicks, where the position of a count picks the colour.
    // The array is handed back inside a record, and the caller takes it out again under the key
    // "a".
    static Dict sfArray(std::initializer_list<qint64> counts)
    {
        const Dict holder = Dict::make();
        const Array a = Array::make();
        for (const qint64 c : counts) {
            const Dict slot = Dict::make();
            setDicLong(slot, pj::kSFAnzahl, c);
            a.append(Value(slot));
        }
        holder.insert(QStringLiteral("a"), Value(a));
        return holder;
    }

    // Handles on the stored articles: writing to roll in a test changes the article that the
    // calculation reads.
    Dict roll, paper, ink;
    PrintJobDocument doc;
};

// A bool passed to v() is converted, so flags from the case tables reach the line as 0 or 1.
Value v(qint64 n) { return Value(n); }
Value s(const char *t) { return Value(QString::fromLatin1(t)); }

} // namespace

TEST_F(PrintJobCalcTest, RollAreaByOrientation)
{
    const Dict line = job({{pj::kAbstand, v(10)}, {pj::kAuflage, v(10)}, {QStringLiteral("PramselUUmfang"), v(1)}});
    // The rest leaves the gaps out of account: 1370 - 2 x 600 = 170. For the area the full roll
    // width counts: 10 copies at 2 across need 5 rows, 5 x 410 + 10 = 2060 mm, and 1.37 m x 2.06 m
    // = 2.8222 m². Turned, 3 fit across, 4 rows take 4 x 610 + 10 = 2450 mm and the area grows to
    // 3.3565 m².
    const struct {
        qint64 w, h, rollWidth;
        qint64 across, rest;
        double area;
    } cases[] = {
        {600, 400, 1370, 2, 170, 2.8222},      // 5 rows of 410 mm and a gap: 2060 mm
        {400, 600, 1370, 3, 170, 3.3565},      // turned: 4 rows, 2450 mm
        {600, 400, 600, 0, 0, kRollTooNarrow}, // not one copy with its gaps
        {0, 400, 1370, 0, 0, 0.0},
    };
    for (const auto &c : cases) {
        setDicLong(roll, QStringLiteral("Breite"), c.rollWidth);
        // Started at -1, so the zeros expected for a narrow roll or an empty width prove that both
        // outputs are written in those cases too.
        qint64 across = -1, rest = -1;
        EXPECT_NEAR(calcOrientation(line, roll, c.w, c.h, &across, &rest), c.area, 1e-9) << c.w << "x" << c.h;
        EXPECT_EQ(across, c.across);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST_F(PrintJobCalcTest, InkjetRollPaperInksAndTime)
{
    // The ink points to its article by link, and its ml value is the consumption for one square
    // metre.
    const Array inks = Array::make();
    const Dict cyan = Dict::make();
    setDicLong(cyan, artkey::kLink, dicLong(ink, artkey::kLink));
    setDicStr(cyan, QStringLiteral("Name"), QStringLiteral("Cyan"));
    setDicDouble(cyan, pj::kTintenMl, 2.0);
    inks.append(Value(cyan));
    inks.append(Value(Dict::make())); // an ink without ml adds nothing
    const struct {
        bool cutOnly;
        bool rollUp;
        qint64 paper, inkMl, time;
    } cases[] = {
        {false, false, 282, 564, 423}, // 2.8222 m²: 2 ml and 1,5 time per m²
        {true, false, 282, 0, 423},    // cutting only: no ink, still the time
        {false, true, 556, 564, 423},  // roll-up adds two roll widths of waste
    };
    for (const auto &c : cases) {
        const Dict line = job({{line::kType, v(line::kPrintJobInkjet)},
                               {pj::kAbstand, v(10)},
                               {pj::kAuflage, v(10)},
                               {QStringLiteral("PramselUUmfang"), v(1)},
                               {QStringLiteral("PramselUBreite"), v(600)},
                               {QStringLiteral("PramselUHoehe"), v(400)},
                               {QStringLiteral("PramselUPapiersorte"), s("ROLLE")},
                               {pj::kSubMed, s("MEDIUM")},
                               {pj::kNurSchneiden, v(c.cutOnly)},
                               {pj::kAufroll, v(c.rollUp)},
                               {pj::kTintenArray, Value(inks)},
                               {pj::kDruckerArtklNr, s("ZEIT")},
                               {pj::kDruckerZeit, s("1,5")}});
        // Results are rounded to hundredths: 2 ml x 2.8222 = 5.6444 gives 564, and 1.5 x 2.8222 =
        // 4.2333 gives 423. Roll-up adds 2 x 1.37 = 2.74 m² of paper, 5.5622 in total and so 556,
        // while ink and time stay with the 2.8222 m² without that waste.
        const PrintJobResult r = berechnen(line, doc);
        const auto m = members(line);
        EXPECT_EQ(m.value(QStringLiteral("ROLLE")), c.paper);
        // The medium goes by pieces, not by area: 10 copies make 1000 hundredths.
        EXPECT_EQ(m.value(QStringLiteral("MEDIUM")), 1000);
        EXPECT_EQ(m.value(QStringLiteral("CYAN")), c.inkMl);
        EXPECT_EQ(m.value(QStringLiteral("ZEIT")), c.time);
        EXPECT_EQ(m.value(QStringLiteral("JX-Prod-Plan-03")), 1);
        EXPECT_EQ(r.copiesAcross, 2);
        EXPECT_EQ(r.rest, 170);
        EXPECT_EQ(r.paperQuantity, c.paper);
        // The finishing area follows the paper including the roll-up waste, so it also rises to
        // 556 in the third case.
        EXPECT_EQ(r.finishingArea, c.paper);
        // The calculated copies across are written back into the line, which was built without
        // this key.
        EXPECT_EQ(dicLong(line, QStringLiteral("PramselUNutzen")), 2);
    }
}

TEST_F(PrintJobCalcTest, InkjetSheetsAndTooNarrowRoll)
{
    const Dict sheet = job({{line::kType, v(line::kPrintJobInkjet)},
                            {pj::kRolleBogen, v(1)},
                            {pj::kAuflage, v(9)},
                            {pj::kMehrdrucke, v(1)},
                            {QStringLiteral("PramselUUmfang"), v(2)},
                            {QStringLiteral("PramselUNutzen"), v(4)},
                            {QStringLiteral("PramselUBreite"), v(500)},
                            {QStringLiteral("PramselUHoehe"), v(700)},
                            {QStringLiteral("PramselUWVeredeln"), v(1)},
                            {pj::kPapierBogen, s("BOGEN")}});
    // Run 9 and 1 extra print make 10 copies, times 2 pages 20 prints, at 4 a sheet 5 sheets.
    // Their area is 5 x 0.5 m x 0.7 m = 1.75 m².
    const PrintJobResult r = berechnen(sheet, doc);
    EXPECT_EQ(members(sheet).value(QStringLiteral("BOGEN")), 500); // 20 prints, 4 a sheet
    EXPECT_NEAR(r.area, 1.75, 1e-9);
    EXPECT_EQ(r.finishingArea, 350); // back finishing doubles it

    TestPrompter prompter;
    // The expected message is registered before berechnen() runs, since the prompt comes up inside
    // that call.
    prompter.expect(QStringLiteral("Die Papierrolle ist zu schmal!"), QStringLiteral("OK"));
    // At 2000 mm the copy is wider than the 1370 mm roll. Turned by hand it would fit with its 400
    // mm side, but berechnen() keeps to the orientation of the line; choosing one is left to
    // calcVLF().
    const Dict narrow = job({{line::kType, v(line::kPrintJobInkjet)},
                             {QStringLiteral("PramselUBreite"), v(2000)},
                             {QStringLiteral("PramselUHoehe"), v(400)},
                             {QStringLiteral("PramselUUmfang"), v(1)},
                             {QStringLiteral("PramselUPapiersorte"), s("ROLLE")},
                             {line::kBrutto, v(5000)}});
    EXPECT_TRUE(berechnen(narrow, doc).tooNarrow);
    // A job that does not fit leaves the line as it was: no bundle is created and the earlier
    // gross price of 5000 stays.
    EXPECT_FALSE(dicHas(narrow, line::kBundle));
    EXPECT_EQ(dicLong(narrow, line::kBrutto), 5000); // no price
}

TEST_F(PrintJobCalcTest, CalcVLFTakesTheSmallerArea)
{
    // For 1000 x 300 the straight layout has 1 across and 10 rows: 10 x 310 + 10 = 3110 mm, or
    // 4.2607 m². Turned, 4 fit across and 3 rows need 3 x 1010 + 10 = 3040 mm, or 4.1648 m², so
    // orientation 1 wins. The same sheet entered as 300 x 1000 already lies the better way and
    // stays at 0.
    const struct {
        qint64 w, h, orientation;
    } cases[] = {{600, 400, 0}, {1000, 300, 1}, {300, 1000, 0}};
    for (const auto &c : cases) {
        // The line starts with the opposite orientation, so a matching value afterwards can come
        // only from calcVLF().
        const Dict line = job({{line::kType, v(line::kPrintJobInkjet)},
                               {pj::kAbstand, v(10)},
                               {pj::kAuflage, v(10)},
                               {QStringLiteral("PramselUUmfang"), v(1)},
                               {QStringLiteral("PramselUBreite"), v(c.w)},
                               {QStringLiteral("PramselUHoehe"), v(c.h)},
                               {QStringLiteral("PramselUPapiersorte"), s("ROLLE")},
                               {pj::kOrientation, v(1 - c.orientation)}});
        calcVLF(line, doc);
        EXPECT_EQ(dicLong(line, pj::kOrientation), c.orientation) << c.w << "x" << c.h;
    }
    TestPrompter prompter;
    prompter.expect(QStringLiteral("zu schmal"), QStringLiteral("OK"));
    // Both sides are longer than the roll width of 1370 mm, so turning does not help and the
    // message has to appear.
    const Dict wide = job({{line::kType, v(line::kPrintJobInkjet)},
                           {QStringLiteral("PramselUBreite"), v(1500)},
                           {QStringLiteral("PramselUHoehe"), v(1400)},
                           {QStringLiteral("PramselUPapiersorte"), s("ROLLE")}});
    EXPECT_TRUE(calcVLF(wide, doc).tooNarrow);
}

TEST_F(PrintJobCalcTest, DigitalSheetsClicksAndCopies)
{
    // Single sheet: run 100, 2 a sheet, 5 waste, colour front, black back.
    const Dict single = job({{line::kType, v(line::kPrintJobOther)},
                             {pj::kTyp, v(1)},
                             {pj::kAuflage, v(100)},
                             {QStringLiteral("PramselUUmfang"), v(1)},
                             {QStringLiteral("PramselUNutzen"), v(2)},
                             {QStringLiteral("PramselUMakulatur"), v(5)},
                             {QStringLiteral("PramselUEinrichtung"), v(3)},
                             {QStringLiteral("PramselUSFarbe"), v(2)},
                             {QStringLiteral("PramselUWFarbe"), v(1)},
                             {QStringLiteral("PramselUSVeredeln"), v(1)},
                             {QStringLiteral("PramselUHoehe"), v(297)},
                             {QStringLiteral("PramselUPapiersorte"), s("SRA3")}});
    PrintJobResult r = berechnen(single, doc);
    auto m = members(single);
    // 100 copies at 2 a sheet are 50 sheets, stored as 5000.
    EXPECT_EQ(m.value(QStringLiteral("Kopien-Wert")), 5000);
    EXPECT_EQ(m.value(QStringLiteral("SRA3")), 3300); // set-up 3 + 30 clicks
    EXPECT_EQ(m.value(QStringLiteral("FK-X770")), 3000);
    EXPECT_EQ(m.value(QStringLiteral("SWK-X770")), 3000);
    EXPECT_EQ(m.value(QStringLiteral("Makulatur-Wert")), 500);
    EXPECT_EQ(m.value(QStringLiteral("Einrichtung-Wert")), 300);
    EXPECT_EQ(m.value(QStringLiteral("JX-Materialbedarf-03")), 1);
    EXPECT_FALSE(m.contains(QStringLiteral("Mehrdrucke-Wert"))); // no extra prints
    EXPECT_FALSE(m.contains(QStringLiteral("JX-Prod-Plan-02")));
    // 0.32 x 0.45 x 1.1 x 33 = 5.2272 m², whole m² upwards; only the front is finished.
    EXPECT_EQ(r.finishingArea, 600);

    // Brochure: a large cover takes the large clicks, the small inner part the small ones.
    const Dict sf = sfArray({0, 0, 2, 0, 0, 1});
    // No job type is set, which makes this a brochure. In the special-colour list the 2 at index 2
    // stands for white and the 1 at index 5 for the SFKNM article; both belong to the inner part.
    const Dict bro = job({{line::kType, v(line::kPrintJobOther)},
                          {pj::kAuflage, v(120)},
                          {pj::kVersionen, v(2)},
                          {pj::kBroBogen, v(4)},
                          {QStringLiteral("PramselUUmfang"), v(1)},
                          {QStringLiteral("PramselUHoehe"), v(500)},
                          {QStringLiteral("PramselUSFarbe"), v(2)},
                          {QStringLiteral("PramselIUmfang"), v(1)},
                          {QStringLiteral("PramselIHoehe"), v(297)},
                          {QStringLiteral("PramselISFarbe"), v(3)},
                          {QStringLiteral("PramselIS_SFArray"), dicObject(sf, QStringLiteral("a"))},
                          {pj::kTrennen, v(1)},
                          {pj::kTPapiersorte, s("FOLIE")}});
    berechnen(bro, doc);
    m = members(bro);
    // The cover is 500 mm high and gets the large click article, one click for each of the 120
    // copies; its small counterpart must be missing.
    EXPECT_EQ(m.value(QStringLiteral("FK-B-C7100x")), 12000);
    EXPECT_FALSE(m.contains(QStringLiteral("FK-X770")));
    EXPECT_EQ(m.value(QStringLiteral("SFKW-C7100x")), 24000); // white 2 x 120 clicks
    EXPECT_EQ(m.value(QStringLiteral("SFKNM-C7100x")), 12000);
    // 120 copies in 2 versions are 60 a version, and 60 / 4 = 15 sheets gives 1500.
    EXPECT_EQ(m.value(QStringLiteral("Kopien-Wert")), 1500); // 60 a version, 4 a sheet
    EXPECT_EQ(m.value(QStringLiteral("FOLIE")), 3000);       // 120 copies, 4 a sheet
    EXPECT_EQ(m.value(QStringLiteral("JX-Materialbedarf-04")), 1);
    EXPECT_EQ(m.value(QStringLiteral("JX-Prod-Plan-02")), 1);
}

TEST_F(PrintJobCalcTest, FinishingListsAddTheirArticles)
{
    const Dict line = job({{line::kType, v(line::kPrintJobOther)}, {pj::kTyp, v(1)}, {pj::kAuflage, v(10)}});
    const Array intern = Array::make();
    const Dict entry = Dict::make();
    setDicStr(entry, artkey::kNr, QStringLiteral("FOLIE"));
    // The count is read with a decimal point here, while the row text further down shows it with a
    // comma.
    setDicStr(entry, QStringLiteral("Count"), QStringLiteral("2.5"));
    setDicStr(entry, QStringLiteral("Einheit"), QStringLiteral("m²"));
    intern.append(Value(entry));
    // The list is put into the line before berechnen(), which takes the finishing articles from
    // there.
    line.insert(pj::kIntEV, Value(intern));
    const PrintJobResult r = berechnen(line, doc);
    const auto m = members(line);
    EXPECT_EQ(m.value(QStringLiteral("FOLIE")), 250);
    EXPECT_EQ(m.value(QStringLiteral("JX EV-Intern")), 1);
    EXPECT_FALSE(m.contains(QStringLiteral("JX EV-Extern")));
    // An ASSERT, because the at() calls below need rows 1 and 2 to exist.
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(r.rows.at(1).name, QStringLiteral("Interne Nachverarbeitung:"));
    EXPECT_EQ(r.rows.at(2).name, QStringLiteral("FOLIE (2,5 m²)"));
}

TEST_F(PrintJobCalcTest, PriceFromMembersWithCommissionAndRun)
{
    // Copies worth 10,00 each: run 3 gives 1000,00 of members at 100 copies.
    setVkPreis(findArtklByNr(QStringLiteral("Kopien-Wert"), false), 0, 1000);
    // The purchase price of 6,00 makes 600,00 for 100 copies. Since the other articles cost
    // nothing, this one alone determines the totals below.
    setEkPreis(findArtklByNr(QStringLiteral("Kopien-Wert"), false), 0, 0, 600);
    // The unit price is rounded up first and then multiplied by the run: 100000 / 3 becomes 33334,
    // and 3 x 33334 = 100002. Commission is added before that: 110000 / 3 becomes 36667, and the
    // total 110001. The percentage is cut, not rounded: 40000 / 60000 on the purchase price gives
    // 66, and (84034 - 60000) / 84034 on the sale price gives 28. With 19 % tax taken out, 100000
    // / 1.19 is 84034.
    const struct {
        qint64 run, extra;
        double commission;
        VatRate rate;
        bool onPurchase;
        Amount net, unitNet, gross, unitGross, purchase;
        std::optional<qint64> percent;
        bool netDocument = false;
    } cases[] = {
        {3, 97, 0.0, 0, false, 100002, 33334, 100002, 33334, 60000, 40},            // 1000,00 / 3 rounded up
        {3, 97, 10.0, 0, false, 110001, 36667, 110001, 36667, 60000, 45},           // commission 10 %
        {0, 100, 0.0, 0, true, 100000, 100000, 100000, 100000, 60000, 66},          // a run of 0 counts as 1
        {1, 99, 0.0, 1900, false, 84034, 84034, 100000, 100000, 60000, 28},         // gross members, 19 % out
        {1, 99, 0.0, 1900, false, 100000, 100000, 119000, 119000, 60000, 40, true}, // a net document: net members
        {0, 0, 0.0, 0, false, 0, 0, 0, 0, 0, std::nullopt},                         // nothing: percentage empty
    };
    for (const auto &c : cases) {
        // Run and extra prints add up to 100 copies in the cases that have a price, but the unit
        // price divides by the run alone, as the customer's pieces.
        const Dict line = job({{line::kType, v(line::kPrintJobOther)},
                               {pj::kTyp, v(1)},
                               {pj::kAuflage, v(c.run)},
                               {pj::kMehrdrucke, v(c.extra)},
                               {line::kMwst, v(c.rate)},
                               {line::kPEVk, v(1)}});
        setDicDouble(line, line::kProvProz, c.commission);
        // doc outlives the pass, so both settings are assigned anew in every case and none
        // inherits them from the one before.
        doc.profitOnPurchase = c.onPurchase;
        doc.netPrices = c.netDocument;
        const PrintJobResult r = berechnen(line, doc);
        EXPECT_EQ(r.netTotal, c.net) << c.run << " " << c.commission;
        EXPECT_EQ(r.unitNet, c.unitNet);
        EXPECT_EQ(r.grossTotal, c.gross);
        EXPECT_EQ(r.unitGross, c.unitGross);
        EXPECT_EQ(r.purchase, c.purchase);
        // With a sum of 0 there is nothing to divide by, so the percentage is an empty optional
        // and not 0.
        EXPECT_EQ(r.profitPercent, c.percent);
        EXPECT_EQ(dicLong(line, line::kBrutto), c.gross);
        EXPECT_EQ(dicLong(line, line::kEkNetto), c.purchase);
        // The line counts as one piece, 100 hundredths, and its gross price covers the whole run.
        // The last case shows that this is not the number of copies: it has none and still expects
        // 100.
        EXPECT_EQ(dicLong(line, line::kAnzahl), 100);
        EXPECT_TRUE(dicBool(line, line::kManuell));
        // The line came in with this key set, and the calculation removes it while marking the
        // line as manual.
        EXPECT_FALSE(dicHas(line, line::kPEVk));
    }
}
