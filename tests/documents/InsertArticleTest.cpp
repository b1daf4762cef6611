#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "core/time/TimeBase.h"
#include "documents/DocumentsForArticles.h"
#include "documents/FakturArticleStore.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LineOperations.h"
#include "tests/documents/DocumentsFixture.h"
#include "tests/support/TestPrompter.h"

#include <functional>

using namespace orv;
using namespace orv::test;

namespace {

// Documents over the real article store, wired as the program wires it.
class InsertArticleTest : public DocumentsTest {
protected:
    InsertArticleTest()
    {
        useRealArticleStore();
    }
    ~InsertArticleTest() override { store().articles = FakturArticles(); }

    // A Euro article at 19 % with one sale price and one purchase price.
    static Dict article(const QString &name, Amount gross, qint64 kind = 0)
    {
        const Dict a = newArtikelDic(Dict(), true, true);
        setDicStr(a, artkey::kBezeich, name);
        setDicLong(a, artkey::kMwstIdx, 2);
        setDicBool(a, artkey::kEuro, true);
        setDicLong(a, artkey::kType, kind);
        setVkPreis(a, 0, gross);
        setEkPreis(a, 0, 0, 850);
        return a;
    }
    qint64 docFor(int kind, const Dict &person = Dict())
    {
        const qint64 i = addDoc(kind);
        if (person)
            store().fakt(i).setFPersLink(qint32(dicLong(person, QStringLiteral("Link"))));
        return i;
    }
    Array linesOf(qint64 i) { return dicArray(store().faktDic(i), line::kLines); }
    Dict lineAt(qint64 i, qint64 n) { return linesOf(i).at(n).toDict(); }
    qint64 insert(qint64 i, const Dict &a, ClFaktur::LineRequest request = {})
    {
        return store().insertArticleLine(i, a, request);
    }
};

} // namespace

// The line copies price, discount, VAT, purchase price and texts, so later
// changes of the article leave the document alone.
TEST_F(InsertArticleTest, LineCopiesTheArticle)
{
    const Dict a = article(QStringLiteral("Schraube"), 1999);
    dicArray(a, artkey::kVkArray).at(0).toDict().insert(artkey::kVkRabatt, Value(4.1));
    setLiefLong(a, 0, artkey::kLiefPE, 10);
    setArtklInfotext(a, 0, AttrString{QStringLiteral("verzinkt"), {}});
    const qint64 i = docFor(kRechnung);
    ASSERT_EQ(insert(i, a), 0);
    const Dict l = lineAt(i, 0);
    EXPECT_EQ(dicLong(l, line::kArtklLink), dicLong(a, artkey::kLink));
    EXPECT_EQ(dicString(l, line::kBezeich), QStringLiteral("Schraube"));
    EXPECT_EQ(dicLongLong(l, line::kAnzahl), 100);
    EXPECT_EQ(dicLongLong(l, line::kBrutto), 1999);
    EXPECT_EQ(dicLong(l, line::kRabatt), 410); // 4.1 % is not cut to 409
    EXPECT_EQ(dicLong(l, line::kMwst), 1900);
    EXPECT_EQ(dicLongLong(l, line::kEkNetto), 850);
    EXPECT_EQ(dicLong(l, line::kPEEk), 10);
    EXPECT_FALSE(dicHas(l, line::kCurrency));
    EXPECT_FALSE(dicBool(l, line::kManuell));
    EXPECT_EQ(dicAttrString(l, line::kText).text, QStringLiteral("verzinkt"));
    EXPECT_TRUE(dicBool(store().faktDic(i), QStringLiteral("Changed")));

    setVkPreis(a, 0, 2500);
    EXPECT_EQ(dicLongLong(lineAt(i, 0), line::kBrutto), 1999);
}

// What the caller passes wins over the article; a price given is a price
// set by hand; an empty text still shows as a line.
TEST_F(InsertArticleTest, GivenValuesAndContact)
{
    const Dict a = article(QStringLiteral("Kabel"), 1190);
    setDicBool(a, artkey::kEuro, false);
    const Dict exempt = addPerson(40, QStringLiteral("Export GmbH"));
    setDicBool(exempt, QStringLiteral("NoMwst"), true);
    const Dict staff = addPerson(41, QStringLiteral("Vertrieb"));
    setDicDouble(staff, QStringLiteral("ProvisionProz"), 2.5);

    const qint64 i = docFor(kAngebot, exempt);
    setDicLong(store().faktDic(i), QStringLiteral("Mitarbeiter"), 41);
    ClFaktur::LineRequest given;
    given.quantity = 250;
    given.price = 777;
    given.text = QString();
    given.rate = 700;
    ASSERT_EQ(insert(i, a, given), 0);
    ASSERT_EQ(insert(i, a, {}), 1);
    const Dict byCaller = lineAt(i, 0), lookedUp = lineAt(i, 1);
    EXPECT_EQ(dicLongLong(byCaller, line::kAnzahl), 250);
    EXPECT_EQ(dicLongLong(byCaller, line::kBrutto), 777);
    EXPECT_TRUE(dicBool(byCaller, line::kManuell));
    EXPECT_EQ(dicString(byCaller, line::kBezeich), QStringLiteral(" "));
    // A VAT-exempt contact: no VAT on any line, and the net price.
    EXPECT_EQ(dicLong(byCaller, line::kMwst), 0);
    EXPECT_EQ(dicLongLong(lookedUp, line::kBrutto), 1000);
    EXPECT_FALSE(dicBool(lookedUp, line::kManuell));
    EXPECT_EQ(dicLong(lookedUp, line::kCurrency), 1);
    EXPECT_DOUBLE_EQ(dicDouble(lookedUp, line::kProvProz), 2.5);
}

// A letter takes no lines, an inactive article only when the user agrees;
// a refusal leaves no empty line behind.
TEST_F(InsertArticleTest, Refusals)
{
    const Dict a = article(QStringLiteral("Alt"), 100);
    const qint64 letter = docFor(kBrief);
    {
        TestPrompter boxes;
        EXPECT_EQ(insert(letter, a), -1);
        EXPECT_EQ(boxes.beeps(), 1);
        ClFaktur::LineRequest withEditor;
        withEditor.openEditor = true;
        boxes.expect(QStringLiteral("Ein Brief kann keine Artikel haben"), QStringLiteral("OK"));
        EXPECT_EQ(insert(letter, a, withEditor), -1);
    }
    EXPECT_EQ(linesOf(letter).count(), 0);

    setDicBool(a, artkey::kInaktiv, true);
    const qint64 i = docFor(kRechnung);
    TestPrompter boxes;
    boxes.expect(QStringLiteral("ist inaktiv"), QStringLiteral("Nein"));
    EXPECT_EQ(insert(i, a), -1);
    EXPECT_EQ(linesOf(i).count(), 0);
    boxes.expect(QStringLiteral("ist inaktiv"), QStringLiteral("Ja"));
    EXPECT_EQ(insert(i, a), 0);
}

// A purchase order orders the supplier's minimum unless a quantity is given;
// the supplier row of the document's contact gives the purchase price.
TEST_F(InsertArticleTest, PurchaseOrderFromTheContactsSupplierRow)
{
    const Dict supplier = addPerson(70, QStringLiteral("Großhandel"));
    const Dict a = article(QStringLiteral("Dübel"), 500);
    setLiefLong(a, 1, artkey::kLiefLink, 70);
    setLiefDouble(a, 1, QStringLiteral("ArtklArtklLiefMBM"), 12);
    setEkPreis(a, 1, 0, 310);
    const qint64 i = docFor(kBestellung, supplier);
    ASSERT_EQ(insert(i, a), 0);
    const Dict l = lineAt(i, 0);
    EXPECT_EQ(dicLongLong(l, line::kAnzahl), 1200);
    EXPECT_EQ(dicLong(l, line::kLiefPos), 1);
    EXPECT_EQ(dicLongLong(l, line::kEkNetto), 310);
    ClFaktur::LineRequest three;
    three.quantity = 300;
    ASSERT_EQ(insert(i, a, three), 1);
    EXPECT_EQ(dicLongLong(lineAt(i, 1), line::kAnzahl), 300);
    // Another document kind takes one piece.
    const qint64 quote = docFor(kAngebot, supplier);
    ASSERT_EQ(insert(quote, a), 0);
    EXPECT_EQ(dicLongLong(lineAt(quote, 0), line::kAnzahl), 100);
}

// An info text beginning with "[MSG]" is told to whoever takes the article.
TEST_F(InsertArticleTest, MessageOfTheArticle)
{
    const Dict a = article(QStringLiteral("Palette"), 100);
    const Dict note = Dict::make();
    setDicLong(note, artkey::kLink, 2);
    note.insert(artkey::kTextText, Value(AttrString{QStringLiteral("[MSG]Nur gegen Pfand"), {}}));
    dicArray(a, artkey::kTextArray).append(Value(note));
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Nur gegen Pfand"), QStringLiteral("OK"));
    EXPECT_EQ(insert(docFor(kAngebot), a), 0);
}

// A time-based line continues the period of the line before it and the
// document's period follows its lines.
TEST_F(InsertArticleTest, TimeBasedLines)
{
    const Dict rent = article(QStringLiteral("Gerüst"), 5000, line::kTimeBased);
    const qint64 i = docFor(kAuftrag);
    ASSERT_EQ(insert(i, rent), 0);
    const Dict first = lineAt(i, 0);
    EXPECT_EQ(dicDate(first, line::kBeginDate).secs, nowDate().secs);
    EXPECT_EQ(dicDate(first, line::kEndeDate).secs, nowDate().secs);

    const Date begin = dateOfDayMonthYear(1, 4, 2026), ende = dateOfDayMonthYear(3, 4, 2026);
    setDicDate(first, line::kBeginDate, begin);
    setDicDate(first, line::kEndeDate, ende);
    setDicLong(first, line::kTage, 300);
    // As the line editor leaves it.
    ClFaktur::calcFakturPeriod(store().faktDic(i));
    ASSERT_EQ(insert(i, rent), 1);
    const Dict second = lineAt(i, 1);
    EXPECT_EQ(dicDate(second, line::kBeginDate).secs, begin.secs);
    EXPECT_EQ(dicDate(second, line::kEndeDate).secs, ende.secs);
    EXPECT_EQ(dicLongLong(second, line::kTage), 300);
    EXPECT_EQ(dicLongLong(second, line::kAnzahl), 300);
    EXPECT_EQ(dicDate(store().faktDic(i), QStringLiteral("FaktBeginDate")).secs, begin.secs);
}

// Lines come and go in every way the document offers, and after each step
// the document's period is what a count over all its lines gives: the new
// line widens it without that count, a removal may narrow it.
TEST_F(InsertArticleTest, ThePeriodFollowsTheLinesThroughEveryChange)
{
    const Dict rent = article(QStringLiteral("Gerüst"), 5000, line::kTimeBased);
    const qint64 i = docFor(kAuftrag);
    const Dict d = store().faktDic(i);
    const auto period = [](const Dict &doc) {
        QList<double> secs;
        for (const QString &key : {QStringLiteral("FaktBeginDate"), QStringLiteral("FaktEndeDate")})
            secs.append(dicHas(doc, key) ? dicDate(doc, key).secs : -1.0);
        return secs;
    };
    const auto dated = [](int day, int month, int year, int days) {
        const Dict l = Dict::make();
        setDicDate(l, line::kBeginDate, dateOfDayMonthYear(day, month, year));
        setDicDate(l, line::kEndeDate, dateOfDayMonthYear(day + days, month, year));
        return l;
    };
    struct Step {
        const char *name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"a rental", [&] { insert(i, rent); }},
        {"copies of earlier and later lines",
         [&] {
             insertLineCopies(store(), i, {dated(2, 1, 2025, 3), dated(5, 6, 2031, 9)}, 0);
         }},
        {"a rental in front",
         [&] {
             ClFaktur::LineRequest front;
             front.index = 0;
             insert(i, rent, front);
         }},
        {"an undated line", [&] { insertLineCopies(store(), i, {Dict::make()}, -1); }},
        {"the earliest line goes", [&] { store().removeLine(i, 1); }},
        {"the latest lines go, and an index beyond the end",
         [&] {
             store().removeLines(i, {0, 9, 1});
         }},
        {"every line goes",
         [&] {
             store().removeLines(i, {1, 0, 1});
         }},
    };
    for (const Step &step : steps) {
        step.run();
        const Dict counted = deepCopyDictionary(d);
        ClFaktur::calcFakturPeriod(counted);
        EXPECT_EQ(period(d), period(counted)) << step.name;
    }
    EXPECT_EQ(linesOf(i).count(), 0);
    EXPECT_FALSE(dicHas(d, QStringLiteral("FaktBeginDate")));
}

// A bundle keeps its own copy of the members; a bundle whose members go
// separately becomes one line per member, each at the same index.
TEST_F(InsertArticleTest, Bundles)
{
    const Dict brett = article(QStringLiteral("Brett"), 300);
    const Dict leim = article(QStringLiteral("Leim"), 450);
    const Dict set = article(QStringLiteral("Bausatz"), 2000);
    const Array members = dicArray(set, artkey::kBundleArray);
    for (const auto &[member, anzahl] : {std::pair{brett, 400}, std::pair{leim, 100}}) {
        const Dict row = Dict::make();
        setDicLong(row, artkey::kArtklLink, dicLong(member, artkey::kLink));
        setDicLong(row, artkey::kAnzahl, anzahl);
        members.append(Value(row));
    }
    const qint64 i = docFor(kAngebot);
    ASSERT_EQ(store().insertArticle(i, set, {}), 0);
    setDicLong(members.at(0).toDict(), artkey::kAnzahl, 900);
    EXPECT_EQ(dicLongLong(dicArray(lineAt(i, 0), line::kBundle).at(0).toDict(), artkey::kAnzahl), 400);

    setDicBool(set, QStringLiteral("MemberSeparate"), true);
    const qint64 j = docFor(kAngebot);
    ClFaktur::LineRequest atFront;
    atFront.index = 0;
    EXPECT_EQ(store().insertArticle(j, set, atFront), 0);
    ASSERT_EQ(linesOf(j).count(), 2);
    EXPECT_EQ(dicString(lineAt(j, 0), line::kBezeich), QStringLiteral("Leim"));
    EXPECT_EQ(dicLongLong(lineAt(j, 1), line::kAnzahl), 900);
    EXPECT_EQ(store().insertArticle(j, Dict(), {}), -1);
}

// Delivery notes and invoices check the stock: without the editor the
// user is told of a shortage, with it the line is only marked; a cancelled
// editor gives -1.
TEST_F(InsertArticleTest, StockCheckOnInsertion)
{
    const Dict a = article(QStringLiteral("Lampe"), 2000);
    setDicLong(a, artkey::kSollMan, 500);
    setDicLong(a, artkey::kBestand, 50);
    const qint64 i = docFor(kRechnung);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("ist nicht ausreichend vorhanden"), QStringLiteral("OK"));
        ASSERT_EQ(insert(i, a), 0);
    }
    EXPECT_TRUE(dicBool(lineAt(i, 0), line::kNichtDa));

    qint64 edited = -1;
    store().openLineEditor = [&](qint64, qint64 index) {
        edited = index;
        return false;
    };
    ClFaktur::LineRequest withEditor;
    withEditor.openEditor = true;
    EXPECT_EQ(insert(i, a, withEditor), -1);
    store().openLineEditor = nullptr;
    EXPECT_EQ(edited, 1);
    EXPECT_TRUE(dicBool(lineAt(i, 1), line::kNichtDa));
    // A quote does not look at the stock.
    const qint64 quote = docFor(kAngebot);
    ASSERT_EQ(insert(quote, a), 0);
    EXPECT_FALSE(dicBool(lineAt(quote, 0), line::kNichtDa));
}

// The documents reach the article store by Link and mark what they change.
TEST_F(InsertArticleTest, ArticleStoreServices)
{
    const Dict a = article(QStringLiteral("Ventil"), 100);
    ClArtikel::adr4c()->setListChanged(false);
    EXPECT_TRUE(store().articles.article(dicLong(a, artkey::kLink)).same(a));
    EXPECT_EQ(store().articles.allArticles().count(), 1);
    store().articles.articleChanged(a);
    EXPECT_TRUE(ClArtikel::adr4c()->listChanged());
    TestPrompter boxes;
    boxes.expect(QStringLiteral("ist nicht in der Artikelliste"), QStringLiteral("OK"));
    EXPECT_TRUE(store().articles.article(999, QStringLiteral("Verschwunden")).isNull());
    EXPECT_TRUE(store().articles.article(999, QStringLiteral("Verschwunden")).isNull()); // told once
}

// The article list hands articles to the document in front and counts the
// sales of the marked documents.
TEST_F(InsertArticleTest, ArticleListTakesArticlesIntoTheFrontDocument)
{
    DocumentsForArticles documents(&store());
    const Dict a = article(QStringLiteral("Mutter"), 20);
    EXPECT_FALSE(documents.hasFrontDocument());
    EXPECT_LT(documents.insertArticle(a), 0);

    const qint64 first = docFor(kAngebot), second = docFor(kRechnung);
    FakeView one(store().faktDic(first)), two(store().faktDic(second));
    store().addView(&one);
    store().addView(&two);
    store().raiseView(&one);
    EXPECT_TRUE(documents.hasFrontDocument());
    EXPECT_TRUE(documents.frontDocumentIsDraft());
    EXPECT_EQ(documents.insertArticle(a), 0);
    EXPECT_EQ(linesOf(first).count(), 1);
    EXPECT_EQ(linesOf(second).count(), 0);

    store().fakt(second).setFFakt_nr(12);
    store().raiseView(&two);
    EXPECT_FALSE(documents.frontDocumentIsDraft());
    store().removeView(&two);
    store().removeView(&one);
    EXPECT_FALSE(documents.hasFrontDocument());

    // Sold pieces: only the marked documents count, from 0.
    setDicLong(a, artkey::kVerkauft, 999);
    ClFaktur::LineRequest five;
    five.quantity = 500;
    insert(second, a, five);
    store().fakt(second).setMark(true);
    documents.calcArticleSales(false);
    EXPECT_EQ(dicLongLong(a, artkey::kVerkauft), 500);
}

// The demo firm's open order and purchase order, counted by hand: the
// figures the demo articles carry are the ones a recount gives.
TEST_F(InsertArticleTest, RecountOfTheDemoFirm)
{
    ClArtikel &artikel = *ClArtikel::adr4c();
    artikel.setFilepath(QStringLiteral(ORV_DEMO_DATA_DIR "/Artikel"));
    ASSERT_EQ(artikel.load(), 0);
    store().setFilepath(QStringLiteral(ORV_DEMO_DATA_DIR "/Fakturierung"));
    ASSERT_EQ(store().load(), 0);
    // The chairs are short (8 ordered, 5 in stock): no order can be completed.
    EXPECT_FALSE(store().recalcOrderedQuantities(true));
    struct Count {
        qint64 link;
        Quantity auftrag, bestellt;
    };
    for (const Count &c : {Count{1, 0, 0}, Count{2, 0, 0}, Count{3, 5000, 20000}, Count{6, 800, 1000}}) {
        SCOPED_TRACE(c.link);
        const Dict a = store().articles.article(c.link);
        EXPECT_EQ(dicLongLong(a, artkey::kAuftrag), c.auftrag);
        EXPECT_EQ(dicLongLong(a, artkey::kBestellt), c.bestellt);
    }

    // A stock-kept bundle of two chairs follows its members' stock.
    const Dict pair = article(QStringLiteral("Stuhlpaar"), 45000);
    setDicLong(pair, artkey::kSollMan, 100);
    const Dict member = Dict::make();
    setDicLong(member, artkey::kArtklLink, 6);
    setDicLong(member, artkey::kAnzahl, 200);
    dicArray(pair, artkey::kBundleArray).append(Value(member));
    store().recalcOrderedQuantities(false);
    EXPECT_EQ(dicLongLong(pair, artkey::kBestand), 200);

    // Once the chairs arrive the order can be completed.
    setDicLong(store().articles.article(6), artkey::kBestand, 1500);
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Aufträge können erledigt werden"), QStringLiteral("OK"));
    EXPECT_TRUE(store().recalcOrderedQuantities(true));
}
