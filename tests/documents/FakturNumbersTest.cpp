/*
 * Checks how the document store numbers its documents, prints those numbers and finds documents
 * again by them. The fixture's addDoc fills the store with chosen kinds, dates and numbers, and
 * each test then questions the store about them. The numbering test is a table whose cases run one
 * after another over the same store and the same prefs, so both are rebuilt before each case. The
 * other tests cover number texts with their year, searches, the table of kinds, and payment
 * methods that documents still use.
 */
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturKinds.h"
#include "tests/documents/DocumentsFixture.h"

#include "tests/support/TestPrompter.h"

#include <functional>

using namespace orv;
using namespace orv::test;

namespace {
// One row of the numbering table. The setup is kept as a function because it has to run inside the
// loop, after the reset; if it ran while the table is built, the reset would wipe its effects.
struct NumberCase {
    const char *name;
    std::function<void()> prefsAndOthers; // sets preferences and the other documents
    int kind;
    // 0 leaves the document undated. That case still expects 9 and 5, the next after this year's 8
    // and 4.
    DayNumber made;
    // A rechNr of 0 means that no invoice number is given.
    qint32 faktNr, rechNr; // expected numbers of the new document
};
} // namespace

// The document is numbered last, after the others of each case exist.
TEST_F(DocumentsTest, AssignFakturNumbers)
{
    const DayNumber thisYear = day(2026, 2, 10), lastYear = day(2025, 11, 3);
    const NumberCase cases[] = {
        {"the first document of a store gets 1 and its invoice number 1", [] {}, kRechnung, thisYear, 1, 1},
        {"a new year starts at 1 although last year ran higher", [&] { addDoc(kRechnung, lastYear, 250, 240); },
         kRechnung, thisYear, 1, 1},
        {"without yearly numbers the sequence runs on",
         [&] {
             // Last year's 250 and 240 now count as well, hence 251 and 241. The case before has
             // the same older document but starts again at 1.
             setPrefBool(QStringLiteral("FaktNr1NewYear"), false);
             addDoc(kRechnung, lastYear, 250, 240);
         },
         kRechnung, thisYear, 251, 241},
        {"the lowest free number from NextFaktNr on fills the gap",
         [&] {
             setPrefLong(QStringLiteral("NextFaktNr"), 100);
             // Counting from 100, the numbers 100 and 101 are taken, so 102 is the first free one
             // and wins over 104, the number after the highest.
             for (const qint32 n : {100, 101, 103})
                 addDoc(kAngebot, thisYear, n);
         },
         kAngebot, thisYear, 102, 0},
        {"the same gap rule for invoice numbers",
         [&] {
             setPrefLong(QStringLiteral("NextRechNr"), 5);
             // Invoice numbers 5 and 7 leave 6 free, while document numbers 1 and 2 leave no gap
             // and lead to 3. The two sequences are filled independently.
             addDoc(kRechnung, thisYear, 1, 5);
             addDoc(kRechnung, thisYear, 2, 7);
         },
         kRechnung, thisYear, 3, 6},
        {"an undated invoice takes this year's numbers", [&] { addDoc(kRechnung, thisYear, 8, 4); }, kRechnung, 0, 9,
         5},
        {"a credit note gets no invoice number by default", [] {}, kGutschrift, thisYear, 1, 0},
        {"with GutschriftRechNr credit notes share the invoices' sequence",
         [&] {
             // The invoice holds invoice number 1, so the credit note gets 2. Without this
             // preference the case before expects 0.
             setPrefBool(QStringLiteral("GutschriftRechNr"), true);
             addDoc(kRechnung, thisYear, 1, 1);
         },
         kGutschrift, thisYear, 2, 2},
        {"a quote, an order or a delivery note gets no invoice number", [] {}, kLieferschein, thisYear, 1, 0},
        {"deleted documents free their document numbers",
         [&] {
             const qint64 i = addDoc(kAngebot, thisYear, 1);
             store().fakt(i).setDeleted(true);
         },
         kAngebot, thisYear, 1, 0},
        {"an invoice number stays taken when its document was deleted",
         [&] {
             // Only the document number 1 comes free here. The invoice number of the deleted
             // document still counts, so the new invoice gets 1 and 2.
             const qint64 i = addDoc(kRechnung, thisYear, 1, 1);
             store().fakt(i).setDeleted(true);
         },
         kRechnung, thisYear, 1, 2},
        {"an unknown kind gets a document number only", [] {}, 20, thisYear, 1, 0},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Store and prefs are reset before the case's own setup; otherwise a document or
        // preference left by one case would shift the numbers of the next.
        ClFaktur::adr4c()->setUp();
        prefs = Dict::make();
        c.prefsAndOthers();
        const qint64 i = addDoc(c.kind, c.made);
        // Cleared so that the check below passes only if assignFakturNumbers itself marks the list
        // as changed.
        store().setListChanged(false);
        store().assignFakturNumbers(i);
        EXPECT_EQ(store().fakt(i).fFakt_nr(), c.faktNr);
        EXPECT_EQ(store().fakt(i).fRech_nr(), c.rechNr);
        EXPECT_TRUE(store().listChanged());
        // Numbers once given stay.
        store().assignFakturNumbers(i);
        EXPECT_EQ(store().fakt(i).fFakt_nr(), c.faktNr);
    }
}

TEST_F(DocumentsTest, NumbersShowWithTheirYear)
{
    // The year shown is that of the document's own date, in two digits: the credit note of 30
    // December 2025 reads 4/25. A draft without a number shows a word in place of the document
    // number and nothing for the invoice number.
    const qint64 draft = addDoc(kAngebot);
    const qint64 invoice = addDoc(kRechnung, day(2026, 1, 5), 12, 7);
    const qint64 credit = addDoc(kGutschrift, day(2025, 12, 30), 3, 4);
    EXPECT_EQ(store().faktNrText(draft), QStringLiteral("Entwurf"));
    EXPECT_EQ(store().rechNrText(draft), QString());
    EXPECT_EQ(store().faktNrText(invoice), QStringLiteral("12/26"));
    EXPECT_EQ(store().rechNrText(invoice), QStringLiteral("7/26"));
    EXPECT_EQ(store().rechNrText(credit), QStringLiteral("4/25"));
    // The preference that restarts the numbering each year also governs the text: once it is off,
    // 12/26 becomes 12.
    setPrefBool(QStringLiteral("FaktNr1NewYear"), false);
    EXPECT_EQ(store().faktNrText(invoice), QStringLiteral("12"));
}

// Lookups by number: from the end, live documents only, in a year or any.
TEST_F(DocumentsTest, SearchByDocumentAndInvoiceNumber)
{
    // Both live invoices carry the same numbers, 4 and 9, so only the year or the start position
    // can tell them apart.
    const qint64 old = addDoc(kRechnung, day(2025, 6, 1), 4, 9);
    const qint64 now = addDoc(kRechnung, day(2026, 2, 1), 4, 9);
    const qint64 gone = addDoc(kRechnung, day(2026, 2, 2), 5, 10);
    store().fakt(gone).setDeleted(true);
    EXPECT_EQ(store().searchFaktNr(4, false, -1, 0), now);
    EXPECT_EQ(store().searchFaktNr(4, false, -1, 2025), old);
    // The third argument is where the backward search starts, and that position itself is left
    // out: from the newer document the older one is found. -1 starts at the end, and year 0
    // accepts every year.
    EXPECT_EQ(store().searchFaktNr(4, false, now, 0), old);
    EXPECT_EQ(store().searchFaktNr(5, false, -1, 0), -1);
    EXPECT_EQ(store().checkRechNr(9, -1, 2025), old);
    EXPECT_EQ(store().checkRechNr(9, -1, 2024), -1);
    {
        // With true as second argument a failed search also shows a message. The prompter has to
        // exist before the call so that it can answer the box. Number 5 does exist in 2026, but
        // its document is deleted and counts as not found.
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Faktur Nr. 5 aus dem Jahr 2026 ist nicht in der Liste"), QStringLiteral("OK"));
        EXPECT_EQ(store().searchFaktNr(5, true, -1, 2026), -1);
    }
    // Unlike the number searches, the lookup by link also finds a deleted document.
    EXPECT_EQ(store().faktIdxForLink(store().link(gone)), gone);
    // An unknown link yields index 0, not the -1 of the number searches.
    EXPECT_EQ(store().faktIdxForLink(0x7777), 0);
}

TEST_F(DocumentsTest, KindTableAndCodes)
{
    const Array table = defaultFormArtArray();
    // The entries below are read by using the kind constants as indexes, so a wrong count ends the
    // test here.
    ASSERT_EQ(table.count(), kFormArtCount);
    EXPECT_EQ(dicString(table.at(kGutschrift).toDict(), QStringLiteral("Name")), QStringLiteral("Gutschrift"));
    EXPECT_EQ(dicLong(table.at(kFormArt14).toDict(), QStringLiteral("Link")), 14);
    EXPECT_EQ(kindTitleCode(kAngebot), QStringLiteral("AG"));
    // Title and calendar codes are separate sets: a quote is AG in one and AN in the other.
    EXPECT_EQ(kindCalendarCode(kAngebot), QStringLiteral("AN"));
    EXPECT_EQ(kindCalendarCode(kMahnung), QStringLiteral("ZE"));
    EXPECT_EQ(kindTitleCode(kFormArt14), QStringLiteral("14"));
    EXPECT_EQ(kindName(table, 20), QString());
    EXPECT_EQ(dicString(defaultSubStatusArray().at(2).toDict(), QStringLiteral("Name")),
              QStringLiteral("GVZ Pfändung"));
}

// A payment method that a live document uses must stay: the contacts'
// small list asks the documents before it deletes one.
TEST_F(DocumentsTest, PaymentMethodUsedByALiveDocumentStays)
{
    const Dict zahlart = addZahlart(7, 14, 0, 0, 0);
    setDicStr(zahlart, QStringLiteral("Name"), QStringLiteral("Bar"));
    const qint64 deleted = addDoc(kRechnung, day(2025, 5, 2), 11, 0);
    store().fakt(deleted).setFZahlartLink(7);
    // A deleted document does not hold on to its payment method, so the query finds no use until
    // the live one is added.
    store().fakt(deleted).setDeleted(true);
    EXPECT_FALSE(store().documentUsingZahlart(7));
    const qint64 live = addDoc(kRechnung, day(2026, 3, 2), 12, 0);
    store().fakt(live).setFZahlartLink(7);
    const std::optional<ZahlartDocumentUse> use = store().documentUsingZahlart(7);
    // The optional is dereferenced next, so an empty one must end the test here.
    ASSERT_TRUE(use);
    EXPECT_EQ(use->number, QStringLiteral("12/26"));
    // The refusal check gets the document query as a function, so the last check can replace the
    // store with a finder that reports no use.
    const ZahlartDocumentFinder finder = [this](qint64 link) { return store().documentUsingZahlart(link); };
    EXPECT_EQ(
        zahlartDeleteRefusal(zahlart, Array::make(), finder),
        QStringLiteral("Zahlart \"Bar\" kann nicht gelöscht werden, weil sie von Fakturierung 12/26 verwendet wird."));
    // An empty text means that nothing stands against the deletion.
    EXPECT_TRUE(zahlartDeleteRefusal(zahlart, Array::make(), [](qint64) { return std::nullopt; }).isEmpty());
}
