/*
 * Runs the document store's stock operations against a small in-memory article list and checks the
 * article figures, line marks and document flags they leave. The store finds articles through
 * callbacks into the fixture's list, and since dictionaries are shared handles, a test sees every
 * change through the article or line it created. updateLinesStock does the work its mode names,
 * while askSubtractStock and askAddStock put a question first and remember the answer in the
 * document. Expected answers must therefore be queued in a TestPrompter before the call.
 * Quantities are hundredths of a piece, so a factor of 100 stands for one.
 */
#include "documents/LineStock.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "tests/documents/DocumentsFixture.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestPrompter.h"

#include <QList>

using namespace orv;
using namespace orv::test;

namespace {

// Keys of the article figures the tests read back. The plain name kAuftrag is the document kind
// passed to docWith, so the article key carries a suffix.
const QString kBestand = QStringLiteral("Bestand");
const QString kVerkauft = QStringLiteral("Verkauft");
const QString kAuftragKey = QStringLiteral("Auftrag");
const QString kBestellt = QStringLiteral("Bestellt");

// Documents over a small article list wired as the article store.
class LineStockTest : public DocumentsTest {
protected:
    // Connects the store to the fixture before a test adds any document. The callbacks read list
    // at the time of the call, so articles added or cleared later take effect at once.
    LineStockTest()
    {
        // An unknown link gives a null Dict, which is how a test plays an article that is gone.
        // With duplicate links the first one wins.
        store().articles.articleForLink = [this](qint64 link, const QString &) {
            for (const Value &v : list.items())
                if (dicLong(v.toDict(), QStringLiteral("Link")) == link)
                    return v.toDict();
            return Dict();
        };
        store().articles.allArticles = [this] { return list; };
        store().articles.articleChanged = [this](const Dict &) { ++changes; };
    }
    // The callbacks capture this, and list and changes are destroyed before the base fixture;
    // clearing the callbacks here keeps the store from calling into dead members.
    ~LineStockTest() override { store().articles = FakturArticles(); }

    // The tests rely on three settings of sollMan: above 0 the stock is kept and the user is
    // asked, at 0 the stock moves without a question, and at -1 it does not move at all.
    Dict article(qint64 link, Quantity bestand, Quantity sollMan)
    {
        const Dict a = Dict::make();
        setDicLong(a, QStringLiteral("Link"), link);
        setDicLong(a, kBestand, bestand);
        setDicLong(a, QStringLiteral("SollMan"), sollMan);
        list.append(Value(a));
        return a;
    }
    // For a time-based line anzahl holds piece-days and tage the days, both in hundredths; tage 0
    // means an ordinary line. As a bundle member, anzahl is the quantity per piece of the bundle.
    static Dict lineOf(qint64 link, Quantity anzahl, Quantity tage = 0)
    {
        const Dict l = Dict::make();
        setDicLong(l, line::kArtklLink, link);
        setDicLong(l, line::kAnzahl, anzahl);
        setDicLong(l, line::kTage, tage);
        setDicStr(l, line::kBezeich, QStringLiteral("Artikel %1").arg(link));
        return l;
    }
    // Returns the document's index, not its link. The lines go in as handles, so a test can read
    // marks such as kNichtDa from the Dict it passed.
    qint64 docWith(int kind, QList<Dict> lines)
    {
        const qint64 i = addDoc(kind);
        const Array a = dicArray(store().faktDic(i), line::kLines);
        for (const Dict &l : lines)
            a.append(Value(l));
        return i;
    }
    Array linesOf(qint64 i) { return dicArray(store().faktDic(i), line::kLines); }

    Array list = Array::make();
    // Counts the calls of articleChanged, so a test can prove that no article was reported as
    // changed.
    int changes = 0;
};

} // namespace

// Stock counts pieces: a time-based line moves its pieces, not piece-days,
// and a bundle member moves its own quantity per piece of the bundle.
TEST_F(LineStockTest, QuantityMoved)
{
    struct Case {
        const char *name;
        Quantity anzahl, tage, factor, moved;
    };
    // The days are divided out and the factor multiplied in: 600 piece-days over 200 are 300, or 3
    // pieces, and 300 per bundle at factor 200 are 600. Half a day works the same way, 150 over 50
    // giving 300.
    const QList<Case> cases = {
        {"plain", 250, 0, 100, 250},
        {"3 pieces for 2 days", 600, 200, 100, 300},
        {"member 3 of a bundle of 2", 300, 0, 200, 600},
        {"half a day", 150, 50, 100, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stockQuantity(lineOf(1, c.anzahl, c.tage), c.factor), c.moved);
    }
}

// Two bundles of 3 members each take 6 pieces from the member, 1000 - 600 = 400, and count them as
// sold. The bundle counts its own 2 sold pieces, but with sollMan -1 its stock stays untouched.
TEST_F(LineStockTest, BundleMembersMoveWithTheirBundle)
{
    const Dict bundle = article(1, 0, -1);
    const Dict member = article(2, 1000, 0);
    const Dict l = lineOf(1, 200);
    const Array members = dicArray(l, line::kBundle);
    members.append(Value(lineOf(2, 300)));
    const qint64 i = docWith(kRechnung, {l});
    store().updateLinesStock(i, linesOf(i), 100, kStockSubtract, 0);
    EXPECT_EQ(dicLongLong(member, kBestand), 400);
    EXPECT_EQ(dicLongLong(member, kVerkauft), 600);
    EXPECT_EQ(dicLongLong(bundle, kBestand), 0); // keeps no stock
    EXPECT_EQ(dicLongLong(bundle, kVerkauft), 200);
}

// An invoice takes goods out, its credit note and a purchase order bring
// them back; an undeliverable line moves nothing out.
TEST_F(LineStockTest, StockQuestionsByKind)
{
    struct Case {
        const char *name;
        int kind;
        bool undeliverable;
        Quantity bestand, verkauft;
    };
    // The undeliverable mark blocks both directions between firm and customer: what never left
    // cannot come back by credit note. A purchase order ignores it and adds the goods. A credit
    // note returns stock without lowering the sold count, which stays at 0.
    const QList<Case> cases = {
        {"invoice", kRechnung, false, 700, 300},
        {"delivery note", kLieferschein, false, 700, 300},
        {"undeliverable on an invoice", kRechnung, true, 1000, 0},
        {"credit note", kGutschrift, false, 1300, 0},
        {"undeliverable on a credit note", kGutschrift, true, 1000, 0},
        {"purchase order", kBestellung, true, 1300, 0},
        {"quote moves nothing", kAngebot, false, 1000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case creates link 7 anew; without clearing, the lookup would find the article of
        // the case before.
        list.clear();
        const Dict a = article(7, 1000, 500);
        const Dict l = lineOf(7, 300);
        setDicBool(l, line::kNichtDa, c.undeliverable);
        const qint64 i = docWith(c.kind, {l});
        TestPrompter boxes;
        if (c.kind != kAngebot)
            boxes.expect(c.kind == kRechnung || c.kind == kLieferschein ? QStringLiteral("vom Lagerbestand abziehen")
                                                                        : QStringLiteral("zum Lagerbestand hinzufügen"),
                         QStringLiteral("Ja"));
        // Both questions are put to every kind, so each method must itself recognise the documents
        // it does not concern. At most one of them may move goods.
        store().askSubtractStock(i, linesOf(i));
        store().askAddStock(i, linesOf(i));
        EXPECT_EQ(dicLongLong(a, kBestand), c.bestand);
        EXPECT_EQ(dicLongLong(a, kVerkauft), c.verkauft);
        // Asked once: the document remembers that its goods moved.
        store().askSubtractStock(i, linesOf(i));
        // No answer is queued for this second round. Had the flag not been set, an invoice would
        // go from 700 down to 400.
        store().askAddStock(i, linesOf(i));
        EXPECT_EQ(dicLongLong(a, kBestand), c.bestand);
    }
}

TEST_F(LineStockTest, LaterAsksAgainNoNever)
{
    const Dict a = article(7, 1000, 500);
    const qint64 later = docWith(kRechnung, {lineOf(7, 100)});
    {
        TestPrompter boxes;
        // The answers are used in order: the first call gets "Später", the second "Nein".
        boxes.expect(QStringLiteral("abziehen"), QStringLiteral("Später"));
        boxes.expect(QStringLiteral("abziehen"), QStringLiteral("Nein"));
        store().askSubtractStock(later, linesOf(later));
        EXPECT_FALSE(store().fakt(later).flag(kLagerSub));
        store().askSubtractStock(later, linesOf(later));
        // kLagerSub means the question is settled, not that goods moved: "Nein" sets it while the
        // stock stays at 1000, and "Später" leaves it clear so the next call asks again.
        EXPECT_TRUE(store().fakt(later).flag(kLagerSub));
        store().askSubtractStock(later, linesOf(later)); // no third question
    }
    EXPECT_EQ(dicLongLong(a, kBestand), 1000);

    // Without a stock article nothing is asked.
    setDicLong(a, QStringLiteral("SollMan"), 0);
    // With SollMan 0 the missing question does not mean a missing movement: the piece still
    // leaves, 1000 - 100 = 900, and the flag is set.
    const qint64 silent = docWith(kRechnung, {lineOf(7, 100)});
    store().askSubtractStock(silent, linesOf(silent));
    EXPECT_TRUE(store().fakt(silent).flag(kLagerSub));
    EXPECT_EQ(dicLongLong(a, kBestand), 900);
}

// Goods leave stock once per chain of copies: order, delivery note copied
// from it, invoice copied from that. A copy of the same kind is a sale of
// its own; a copy with more pieces moves only the rest; a source whose
// question was put off took nothing.
TEST_F(LineStockTest, CopiesOfAChainTakeTheGoodsOnce)
{
    struct Step {
        int kind;
        Quantity pieces;
        const char *answer; // to the stock question; nullptr: none may come
    };
    struct Case {
        const char *name;
        QList<Step> chain; // each a copy of the one before
        Quantity bestand, verkauft;
    };
    // Starting from 500, the delivery note for 1 piece leaves 400, and its invoice for 3 takes the
    // remaining 2, leaving 200 with 300 sold. "Nein" on the delivery note settles the matter for
    // its invoice as well, whereas "Später" leaves the invoice to ask and take the goods.
    const QList<Case> cases = {
        {"order, delivery note, invoice",
         {{kAuftrag, 100, nullptr}, {kLieferschein, 100, "Ja"}, {kRechnung, 100, nullptr}},
         400,
         100},
        {"invoice, then its delivery note", {{kRechnung, 100, "Ja"}, {kLieferschein, 100, nullptr}}, 400, 100},
        {"invoice with more pieces than its delivery note",
         {{kLieferschein, 100, "Ja"}, {kRechnung, 300, "Ja"}},
         200,
         300},
        {"recurring invoice", {{kRechnung, 100, "Ja"}, {kRechnung, 100, "Ja"}}, 300, 200},
        {"delivery note put off", {{kLieferschein, 100, "Später"}, {kRechnung, 100, "Ja"}}, 400, 100},
        {"delivery note that kept its goods", {{kLieferschein, 100, "Nein"}, {kRechnung, 100, nullptr}}, 500, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        const Dict bike = article(7, 500, 100);
        // Index of the document before in the chain; -1 marks the first one, which has no source.
        qint64 source = -1;
        for (const Step &step : c.chain) {
            const qint64 i = docWith(step.kind, {lineOf(7, step.pieces)});
            if (source >= 0)
                setDicLong(store().faktDic(i), QStringLiteral("SourceLink"), store().fakt(source).f_link());
            TestPrompter boxes;
            if (step.answer)
                boxes.expect(QStringLiteral("vom Lagerbestand abziehen"), QString::fromUtf8(step.answer));
            // The source is tied by its link before this call, since the store follows SourceLink
            // to learn what has already been taken.
            store().askSubtractStock(i, linesOf(i));
            // An answer left over means that the expected question never came.
            EXPECT_EQ(boxes.pendingSteps(), 0) << "kind " << step.kind;
            source = i;
        }
        EXPECT_EQ(dicLongLong(bike, kBestand), c.bestand);
        EXPECT_EQ(dicLongLong(bike, kVerkauft), c.verkauft);
    }
}

// A line whose article is gone changes no other article and is reported.
TEST_F(LineStockTest, GoneArticleChangesNothing)
{
    const Dict other = article(8, 1000, 500);
    const qint64 i = docWith(kRechnung, {lineOf(99, 300)});
    ProtocolCapture protocol;
    // Moving and testing both return 0, so a missing article neither counts as a shortage nor
    // stops the run.
    EXPECT_EQ(store().updateLinesStock(i, linesOf(i), 100, kStockSubtract, 0), 0);
    EXPECT_EQ(store().updateLinesStock(i, linesOf(i), 100, kStockTest, 0), 0);
    EXPECT_EQ(dicLongLong(other, kBestand), 1000);
    EXPECT_EQ(changes, 0);
    // The message names the line's own kBezeich, the only text left once the article cannot be
    // found.
    EXPECT_TRUE(protocol.contains(QStringLiteral("Artikel zu \"Artikel 99\" nicht gefunden")));
}

// With 5 pieces in stock the plain line needs 6, and so does the bundle, 2 × 3. The bundle article
// keeps no stock, so its mark can come only from its member. Three entries are involved, the plain
// line, the bundle and the member, and both modes return 3.
TEST_F(LineStockTest, DeliverabilityMarksLinesAndBundles)
{
    article(1, 0, -1);
    article(2, 500, 100);
    const Dict plain = lineOf(2, 600);
    const Dict bundle = lineOf(1, 200);
    dicArray(bundle, line::kBundle).append(Value(lineOf(2, 300)));
    const qint64 i = docWith(kRechnung, {plain, bundle});
    EXPECT_EQ(store().updateLinesStock(i, linesOf(i), 100, kStockDeliverability, 0), 3);
    EXPECT_TRUE(dicBool(plain, line::kNichtDa));
    EXPECT_TRUE(dicBool(bundle, line::kNichtDa));
    EXPECT_EQ(store().updateLinesStock(i, linesOf(i), 100, kStockUndeliverable, 0), 3);
}

TEST_F(LineStockTest, CheckAfterEditTellsOfShortage)
{
    // One article serves all cases because the check only compares and never moves stock; each
    // case starts again from 5 in stock and 3 on order.
    const Dict a = article(2, 500, 100);
    setDicLong(a, kAuftragKey, 300);
    struct Case {
        const char *name;
        Quantity anzahl;
        QString fragment, answer;
        bool marked;
    };
    // Taking 1 leaves 4, enough for the 3 on order, so nothing is asked. Taking 3 leaves only 2:
    // the line itself can be delivered, and the user decides whether it is marked. Taking 6.5 is
    // short by 1.5 and marks the line without a choice.
    const QList<Case> cases = {
        {"enough", 100, QString(), QString(), false},
        {"too few", 700, QStringLiteral("(2 zu wenig)"), QStringLiteral("OK"), true},
        {"too few by a half, in the user's figures", 650, QStringLiteral("(1,5 zu wenig)"), QStringLiteral("OK"), true},
        {"orders exceed, never mind", 300, QStringLiteral("Aufträge (3) überschreiten Lagerbestand (5)"),
         QStringLiteral("Macht nichts"), false},
        {"orders exceed, mark", 300, QStringLiteral("überschreiten"), QStringLiteral("Markieren"), true},
    };
    // The separator is global and shapes the "1,5" in the message, so it is set here and put back
    // at the end. The checks in between are all EXPECTs, which do not leave the test early, so the
    // restore is reached.
    const QString separator = g.decimalSeparator;
    g.decimalSeparator = QStringLiteral(",");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Dict l = lineOf(2, c.anzahl);
        const qint64 i = docWith(kRechnung, {l});
        TestPrompter boxes;
        if (!c.fragment.isEmpty())
            boxes.expect(c.fragment, c.answer);
        store().updateLineStock(i, l, 100, kStockCheckAfterEdit, 0);
        EXPECT_EQ(dicBool(l, line::kNichtDa), c.marked);
    }
    g.decimalSeparator = separator;
}

// Open customer orders and purchase orders counted by hand; done and
// deleted documents and other kinds do not count.
TEST_F(LineStockTest, RecalcOrderedQuantities)
{
    const Dict a = article(1, 1000, 100);
    const Dict b = article(2, 100, 100);
    // A stale figure: the recount must replace it with 50, not add to it.
    setDicLong(b, kAuftragKey, 999);
    docWith(kAuftrag, {lineOf(1, 200)});
    docWith(kBestaetigung, {lineOf(1, 300), lineOf(2, 50)});
    docWith(kBestellung, {lineOf(2, 1000)});
    const qint64 done = docWith(kAuftrag, {lineOf(1, 5000)});
    store().fakt(done).setFlag(kErledigt, true);
    const qint64 gone = docWith(kAuftrag, {lineOf(2, 5000)});
    store().fakt(gone).setDeleted(true);
    docWith(kRechnung, {lineOf(1, 7000)});
    const qint64 received = docWith(kBestellung, {lineOf(1, 4000)});
    // Goods already booked in are no longer on order, so these 40 pieces must not appear in
    // kBestellt of the first article.
    store().fakt(received).setFlag2(kLagerAdd, true);

    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Aufträge können erledigt werden"), QStringLiteral("OK"));
        // True means some open order can be completed from stock; here 5 of 10 and 0.5 of 1 piece
        // are wanted, so both orders can.
        EXPECT_TRUE(store().recalcOrderedQuantities(true));
    }
    EXPECT_EQ(dicLongLong(a, kAuftragKey), 500);
    EXPECT_EQ(dicLongLong(a, kBestellt), 0);
    EXPECT_EQ(dicLongLong(b, kAuftragKey), 50);
    EXPECT_EQ(dicLongLong(b, kBestellt), 1000);
    // The key must be gone after the recount, or it would stay behind in the article's data.
    EXPECT_FALSE(dicHas(a, QStringLiteral("AuftragTemp")));

    // When the last open orders are done, the figures drop to 0.
    for (qint64 i = 0; i < store().count(); ++i)
        store().fakt(i).setFlag(kErledigt, true);
    // With every document done there is no order left to complete, so the result is false and no
    // message is expected.
    EXPECT_FALSE(store().recalcOrderedQuantities(true));
    EXPECT_EQ(dicLongLong(a, kAuftragKey), 0);
    EXPECT_EQ(dicLongLong(b, kBestellt), 0);
}

// A goods receipt tells of the customer orders it made completable from
// stock, once; an order that could be completed before (enough stock, or no
// stock article at all) is no news, nor is a receipt put off ("Später").
TEST_F(LineStockTest, AGoodsReceiptTellsOnlyOfTheOrdersItMadeCompletable)
{
    const struct {
        const char *name;
        Quantity stockBefore;
        const char *answer;
        bool told;
    } cases[] = {
        {"the receipt fills the gap", 0, "Ja", true},
        {"enough stock before", 5000, "Ja", false},
        {"receipt put off", 0, "Später", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list.clear();
        // Documents of earlier cases stay in the store; marking them done keeps their orders from
        // counting as completable in this one.
        for (qint64 i = store().count() - 1; i >= 0; --i)
            store().fakt(i).setFlag(kErledigt, true);
        article(7, c.stockBefore, 100);
        article(8, 0, 0); // a service: never short
        docWith(kAuftrag, {lineOf(7, 300)});
        docWith(kAuftrag, {lineOf(8, 100)});
        // The receipt of 10 pieces covers the order for 3. Only where the stock was 0 before does
        // that change the order's state.
        const qint64 receipt = docWith(kBestellung, {lineOf(7, 1000)});
        TestPrompter boxes;
        boxes.expect(QStringLiteral("zum Lagerbestand hinzufügen"), QString::fromUtf8(c.answer));
        if (c.told)
            boxes.expect(QStringLiteral("Aufträge können erledigt werden"), QStringLiteral("OK"));
        store().askAddStock(receipt, linesOf(receipt));
        EXPECT_EQ(boxes.pendingSteps(), 0);
        // The two checks complement each other: pendingSteps() finds a message that did not come,
        // unexpected() one that came although nothing was news.
        EXPECT_TRUE(boxes.unexpected().isEmpty()) << qPrintable(boxes.unexpected().join(u'|'));
    }
}

// Ordering lines from their suppliers: one purchase order per supplier,
// each line with the pieces it moves; a line without a supplier is left out.
TEST_F(LineStockTest, PurchaseOrdersFromLines)
{
    addPerson(70, QStringLiteral("Holz AG"));
    addPerson(71, QStringLiteral("Farben KG"));
    // Adds an article with a single supplier row; a supplier of 0 stands for none.
    const auto supplied = [this](qint64 link, qint64 supplier) {
        const Dict a = article(link, 0, 0);
        setDicStr(a, QStringLiteral("ArtklBezeich"), QStringLiteral("Artikel %1").arg(link));
        const Dict row = Dict::make();
        setDicLong(row, QStringLiteral("LiefLink"), supplier);
        dicArray(a, QStringLiteral("ArtklLiefArray")).append(Value(row));
        return a;
    };
    supplied(1, 70);
    supplied(2, 71);
    supplied(3, 70);
    supplied(4, 0);
    const qint64 i = docWith(kAuftrag, {lineOf(1, 600, 200), lineOf(2, 100), lineOf(3, 250), lineOf(4, 100)});
    const QList<qint64> orders = store().purchaseOrdersFromLines(i, linesOf(i));
    ASSERT_EQ(orders.size(), 2);
    struct Expected {
        qint64 supplier;
        QList<std::pair<qint64, Quantity>> lines;
    };
    // Orders are expected in the order their suppliers first appear, and lines in the order of the
    // source document. The first line's 600 piece-days over 2 days become 300, the 3 pieces to
    // buy.
    const QList<Expected> expected = {{70, {{1, 300}, {3, 250}}}, {71, {{2, 100}}}};
    for (qsizetype n = 0; n < orders.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(store().fakt(orders[n]).fStatus(), kBestellung);
        EXPECT_EQ(store().fakt(orders[n]).fPersLink(), expected[n].supplier);
        const Array made = linesOf(orders[n]);
        // Must be an ASSERT: the loop below indexes the expected lines by the count of those made.
        ASSERT_EQ(made.count(), expected[n].lines.size());
        for (qsizetype k = 0; k < made.count(); ++k) {
            EXPECT_EQ(dicLong(made.at(k).toDict(), line::kArtklLink), expected[n].lines[k].first);
            EXPECT_EQ(dicLongLong(made.at(k).toDict(), line::kAnzahl), expected[n].lines[k].second);
        }
    }
}

// Service articles add their value to the document's service sums, net and
// gross; a member's fixed price counts per piece; other articles add nothing.
TEST_F(LineStockTest, ServiceSums)
{
    // MwstIdx is an index into this table; the 2 used below selects 1900, or 19 %.
    firmState.vatTable = {0, 700, 1900, 240, 760, 1000, 2000};
    // A kind of 5 makes the article a service; any price given is gross, in Euro.
    const auto service = [this](qint64 link, Amount gross, qint64 kind) {
        const Dict a = article(link, 0, -1);
        setDicLong(a, QStringLiteral("FormArtklType"), kind);
        setDicLong(a, QStringLiteral("MwstIdx"), 2);
        setDicBool(a, QStringLiteral("Euro"), true);
        const Dict row = Dict::make();
        setDicLong(row, QStringLiteral("ArtklPreis"), gross);
        dicArray(a, QStringLiteral("VkArray")).append(Value(row));
    };
    service(1, 1190, 5);
    service(2, 1190, 0);
    service(3, 9999, 5);
    const Dict bundle = lineOf(2, 100);
    const Dict member = lineOf(3, 200);
    // This fixed price takes the place of the article's own 9999, so a sum built from the article
    // would stand out at once.
    setDicLong(member, QStringLiteral("ArtklVK"), 500);
    dicArray(bundle, line::kBundle).append(Value(member));
    for (const bool net : {false, true}) {
        SCOPED_TRACE(net ? "net document" : "gross document");
        const qint64 i = docWith(kRechnung, {lineOf(1, 200), bundle});
        store().fakt(i).setFlag(kNetto, net);
        store().fakt(i).setFlag(kEuro, true);
        store().updateLinesStock(i, linesOf(i), 100, kStockServiceSums, 0);
        // 2 × 11.90 gross and the member's 2 × 5.00 in the document's own terms.
        const Dict d = store().faktDic(i);
        // The fixed price follows the document: 2 × 500 is net in a net document, giving 1190
        // gross, and gross in a gross one, giving 1000 / 1.19 = 840 net. The first line gives 2380
        // and 2000 either way, and the bundle's own 1190 is not added because its article is no
        // service.
        EXPECT_EQ(dicLongLong(d, QStringLiteral("DLBrutto")), net ? 2380 + 1190 : 2380 + 1000);
        EXPECT_EQ(dicLongLong(d, QStringLiteral("DLNetto")), net ? 2000 + 1000 : 2000 + 840);
    }
}

// Fuel quantities by article number; bundle lines count through their members.
TEST_F(LineStockTest, CategorySums)
{
    // The second value is the index of the sum the number belongs to; -1 marks numbers that must
    // reach none of them.
    const QList<std::pair<QString, int>> numbers = {{QStringLiteral("224"), 0},  {QStringLiteral("100"), 1},
                                                    {QStringLiteral("222"), 2},  {QStringLiteral("284"), 3},
                                                    {QStringLiteral("120"), 4},  {QStringLiteral("285,1"), -1},
                                                    {QStringLiteral("9990"), -1}};
    QList<Dict> lines;
    for (qsizetype n = 0; n < numbers.size(); ++n) {
        setDicStr(article(n + 1, 0, 0), QStringLiteral("ArtklNr"), numbers[n].first);
        // Every line has a different quantity, so a number counted in the wrong sum changes the
        // result.
        lines.append(lineOf(n + 1, 100 * (n + 1)));
    }
    const Dict bundle = lineOf(50, 200);
    // The bundle carries a number that counts by itself, so adding its own 200 beside the member's
    // 600 would show up in sum 0.
    setDicStr(article(50, 0, 0), QStringLiteral("ArtklNr"), QStringLiteral("224"));
    dicArray(bundle, line::kBundle).append(Value(lineOf(1, 300)));
    lines.append(bundle);
    const qint64 i = docWith(kLieferschein, lines);
    // Starts the sums at zero so that the comparison covers this call alone.
    store().oilQuantities = {};
    store().updateLinesStock(i, linesOf(i), 100, kStockCategorySums, 0);
    std::array<Quantity, 5> expected{};
    for (qsizetype n = 0; n < numbers.size(); ++n)
        if (numbers[n].second >= 0)
            expected[size_t(numbers[n].second)] += 100 * (n + 1);
    // Two bundles of 3 pieces each; together with the 100 of the first line sum 0 comes to 700.
    expected[0] += 600; // the member, not its bundle line
    EXPECT_EQ(store().oilQuantities, expected);
}
