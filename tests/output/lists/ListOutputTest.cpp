// Placing a list's records through a list format: which rows each record
// kind places, the list sum, ranges and marks, and pages in a text file.
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/output/BookkeepingListOutput.h"
#include "bookkeeping/output/BookkeepingProviders.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/StoreDesc.h"
#include "documents/FakturKinds.h"
#include "output/lists/ListOutput.h"
#include "tests/output/documents/DocumentOutputFixture.h"
#include "tests/support/TestPrompter.h"

using namespace orv;
using namespace orv::test;

namespace {

class ListOutputTest : public DocumentOutputTest {
protected:
    ListOutputTest()
    {
        // The bookkeeping's placeholders and lists, as the start-up adds them.
        installBookkeepingProviders();
        installBookkeepingListOutput();
        setPrefDouble(QStringLiteral("LinesZoll"), 6.0);
        o.textBuffer = nullptr;
    }
    // Every document of the store a row of the list, in store order.
    ListRows documentRows()
    {
        for (qint64 i = 0; i < store().count(); ++i)
            store().fakt(i).setDisp(qint32(i));
        ListRows rows;
        rows.kind = ListKind::Fakturierung;
        rows.fixed = &storeTable()[kSlotFaktur];
        rows.fixedCount = store().count();
        return rows;
    }
    QStringList draw(const QString &format, const ListRows &rows, const ListOutputRange &range, qint64 *count)
    {
        buffer.clear();
        o.textBuffer = &buffer;
        EXPECT_TRUE(openListFormat(o, helvetica(format)));
        *count = drawListOutput(o, rows, range);
        o.textBuffer = nullptr;
        return buffer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

} // namespace

// Credit notes and purchase orders count against the sum of a document
// list; with the range off only the marked documents are placed.
TEST_F(ListOutputTest, DocumentsAndTheirSum)
{
    addFormat(1, withAllRows(QStringLiteral("#K")));
    const int kinds[] = {kRechnung, kGutschrift, kBestellung, kRechnung};
    for (const int kind : kinds) {
        const qint64 doc = addDoc(kind);
        addLine(doc, 11900, 100, 1900);
        build(doc); // the totals
    }
    const ListRows rows = documentRows();
    ListOutputRange range;
    range.rangeOn = true;
    range.von = 1;
    range.bis = rows.count();
    qint64 count = 0;
    const QStringList lines = draw(QStringLiteral("#KListe\n#D<FART>\n#Z<LISTPOS> <LISTSUMME>"), rows, range, &count);
    EXPECT_EQ(count, 4);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines.first(), QStringLiteral("Liste"));
    // The invoices add, the credit note and the purchase order subtract.
    EXPECT_EQ(store().fakt(1).fSum_brutto(), 11900);
    EXPECT_EQ(o.listSum, 2 * 11900 - 11900 - store().fakt(2).fSum_brutto());
    EXPECT_EQ(lines.first(), QStringLiteral("Liste"));

    range.rangeOn = false;
    store().fakt(1).setMark(true);
    store().fakt(3).setMark(true);
    draw(QStringLiteral("#D<FART>\n#Z<LISTPOS> <LISTSUMME>"), rows, range, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(o.listSum, 0); // the credit note and an invoice
    EXPECT_EQ(o.listPos, 2);

    // Nothing marked: the box says so and nothing but "#Z" is placed.
    store().fakt(1).setMark(false);
    store().fakt(3).setMark(false);
    TestPrompter prompter;
    prompter.expect(QStringLiteral("Bitte Datensätze markieren"), QStringLiteral("OK"));
    const QStringList none = draw(QStringLiteral("#D<FART>\n#ZEnde"), rows, range, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(none, QStringList{QStringLiteral("Ende")});
}

// "Neue Seite" breaks the page between records on paper, never in a text file.
TEST_F(ListOutputTest, ANewPagePerRecordOnlyOnPaper)
{
    addFormat(1, withAllRows(QStringLiteral("#K")));
    for (int n = 0; n < 3; ++n)
        addDoc(kRechnung);
    const ListRows rows = documentRows();
    ListOutputRange range;
    range.rangeOn = true;
    range.von = 1;
    range.bis = 3;
    range.newPage = true;
    qint64 count = 0;
    EXPECT_TRUE(openListFormat(o, helvetica(QStringLiteral("#D<FART>\n#P1Kopf"))));
    EXPECT_EQ(drawListOutput(o, rows, range), 3);
    EXPECT_EQ(o.printData.last().page, 2);
    draw(QStringLiteral("#D<FART>\n#P1Kopf"), rows, range, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(o.printData.last().page, 0);
    EXPECT_FALSE(buffer.contains(QStringLiteral("Kopf")));
}

// A booking whose counter account is an income account takes "#E" when
// the format has it; the sum is the gross shown in the journal.
TEST_F(ListOutputTest, BookingsChooseTheirRow)
{
    ClBuchung &journal = *ClBuchung::adr4c();
    journal.setUp();
    ClKonto &konten = *ClKonto::adr4c();
    const auto account = [&konten](qint32 link, quint16 flags) {
        const qint64 i = konten.newKonto(nullptr, Dict(), false);
        konten.konto(i).setKtoLink(link);
        konten.konto(i).setB(flags);
    };
    account(1, kKontoGeld);
    account(20, kKontoEinnahme);
    account(21, 0);
    for (const auto &[gegen, gross] : {std::pair{20, 11900}, {21, 5000}}) {
        const qint64 b = journal.newBuchung();
        journal.buch(b).setGeldLinkNew(1);
        journal.buch(b).setGegenLinkNew(gegen);
        journal.buch(b).setWert_brutto(gross);
        journal.buch(b).setEuro(true);
        journal.buch(b).setDisp(qint32(b));
    }
    ListRows rows;
    rows.kind = ListKind::Buchungen;
    rows.fixed = &journal.slotDesc(kBookingsSlot);
    rows.fixedCount = journal.count();
    ListOutputRange range;
    range.rangeOn = true;
    range.von = 1;
    range.bis = 2;
    qint64 count = 0;
    EXPECT_EQ(draw(QStringLiteral("#DAus <BBRUTTO>\n#EEin <BBRUTTO>\n#Z<LISTSUMME>"), rows, range, &count),
              (QStringList{"Ein 119,00", "Aus 50,00", "169,00"}));
    EXPECT_EQ(draw(QStringLiteral("#DBuchung <BBRUTTO>"), rows, range, &count),
              (QStringList{"Buchung 119,00", "Buchung 50,00"}));
    // A list that keeps its rows apart from the records: its order, not
    // the display fields'.
    rows.fixedRows = {1, 0};
    EXPECT_EQ(draw(QStringLiteral("#DBuchung <BBRUTTO>"), rows, range, &count),
              (QStringList{"Buchung 50,00", "Buchung 119,00"}));
    rows.fixedRows.clear();

    // The journal filtered on an account: head, rows and foot know it.
    EXPECT_EQ(listAccountOf(ListKind::Buchungen), -1);
    konten.konto(0).setDatev_nr(1200);
    konten.saldoKontoLink = 1;
    EXPECT_EQ(listAccountOf(ListKind::Regel), -1);
    rows.account = listAccountOf(ListKind::Buchungen);
    EXPECT_EQ(rows.account, 0);
    EXPECT_EQ(draw(QStringLiteral("#KKonto <GKTONR>\n#D<GKTONR> <BBRUTTO>\n#ZEnde <GKTONR>"), rows, range, &count),
              (QStringList{"Konto 1200", "1200 119,00", "1200 50,00", "Ende 1200"}));
    konten.saldoKontoLink = 0;
}
