/*
 * Checks how the document store orders its records and what has to move along with them. Each test
 * adds documents, sorts them by a column name or through the timer, and reads the outcome as a
 * list of Links, because a Link stays with its document while its position changes. Beyond the
 * order itself, the tests check that equal keys give a repeatable result, that each record keeps
 * its own dictionary, that open windows follow their document, and that a delayed sort runs once
 * and at the right moment.
 */
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/StoreDesc.h"
#include "documents/FakturKinds.h"
#include "tests/documents/DocumentsFixture.h"

#include <functional>

using namespace orv;
using namespace orv::test;

namespace {
// The Links in store order.
QList<qint64> order(const ClFaktur &f)
{
    QList<qint64> links;
    for (qint64 i = 0; i < f.count(); ++i)
        links.append(f.link(i));
    return links;
}

} // namespace

// Three documents a, b, c (Links 1, 2, 3) get values by key; the expected
// order is given as their Links, descending unless the case says ascending.
TEST_F(DocumentsTest, SortByEachKindOfKey)
{
    // values runs after the three documents exist and before the sort, so positions 0, 1 and 2
    // still mean Links 1, 2 and 3 there.
    struct Case {
        const char *column;
        bool ascending;
        std::function<void(ClFaktur &)> values;
        QList<qint64> expected;
    };
    // The returned Dict shares its content with the record, so setting a key through it changes
    // the document that is sorted.
    const auto dic = [](ClFaktur &f, qint64 i) { return f.faktDic(i); };
    const Case cases[] = {
        {"Datum",
         false,
         [](ClFaktur &f) {
             // The document at position 1 gets no date. It comes first here and last in the
             // ascending case that follows, so a missing date ranks as later than the given ones.
             f.fakt(0).setDateOld(kAngebot, day(2026, 1, 5));
             f.fakt(2).setDateOld(kAngebot, day(2026, 2, 5));
         },
         {2, 3, 1}},
        {"Datum",
         true,
         [](ClFaktur &f) {
             f.fakt(0).setDateOld(kAngebot, day(2026, 1, 5));
             f.fakt(2).setDateOld(kAngebot, day(2026, 2, 5));
         },
         {1, 3, 2}},
        {"Datum",
         false,
         [](ClFaktur &f) {
             // With equal dates the document number decides, in the same direction: 9, 6, 4 gives
             // Links 2, 3, 1.
             for (qint64 i = 0; i < 3; ++i)
                 f.fakt(i).setDateOld(kAngebot, day(2026, 1, 5));
             f.fakt(0).setFFakt_nr(4);
             f.fakt(1).setFFakt_nr(9);
             f.fakt(2).setFFakt_nr(6);
         },
         {2, 3, 1}},
        {"Rech-Nr",
         false,
         [](ClFaktur &f) {
             // The year outranks the number: 3 from 2026 comes before 250 from 2025. The document
             // without an invoice number ends up last.
             f.fakt(0).setFRech_nr(250);
             f.fakt(0).setDateOld(kRechnung, day(2025, 12, 1));
             f.fakt(1).setFRech_nr(3);
             f.fakt(1).setDateOld(kRechnung, day(2026, 1, 20));
         },
         {2, 1, 3}},
        {"Name",
         true,
         [&](ClFaktur &f) {
             setDicStr(dic(f, 0), QStringLiteral("Name"), QStringLiteral("müller"));
             setDicStr(dic(f, 1), QStringLiteral("Name"), QStringLiteral("Adler"));
             setDicStr(dic(f, 2), QStringLiteral("Name"), QStringLiteral("Meier"));
         },
         {2, 3, 1}},
        {"Brutto",
         false,
         [](ClFaktur &f) {
             // This column compares the net sums despite its name: 500, 100, -100 gives Links 1,
             // 3, 2. The gross sum of 99999 on the third document would put it first if it
             // counted.
             f.fakt(0).setFSum_netto(500);
             f.fakt(1).setFSum_netto(-100);
             f.fakt(2).setFSum_netto(100);
             f.fakt(2).setFSum_brutto(99999);
         },
         {1, 3, 2}},
        {"Offen",
         false,
         [&](ClFaktur &f) {
             f.fakt(0).setFSum_brutto(1000);
             f.fakt(1).setFSum_brutto(3000);
             // A credit note's amount does not rank as money still to come in: despite its 3000 it
             // sorts below the open 500 of the third document.
             f.fakt(1).setFStatus(kGutschrift);
             f.fakt(2).setFSum_brutto(1500);
             const Dict down = Dict::make();
             // A payment of 1000 on 1500 leaves 500 open.
             setDicLong(down, QStringLiteral("Betrag"), 1000);
             dicArray(dic(f, 2), QStringLiteral("AnzahlungArray")).append(Value(down));
             // A removed down payment no longer lowers the open amount.
             const Dict removed = Dict::make();
             // The first document stays at 1000 open. If the removed 800 counted, only 200 would
             // remain and it would fall behind the third document's 500.
             setDicLong(removed, QStringLiteral("Betrag"), 800);
             setDicBool(removed, QStringLiteral("Deleted"), true);
             dicArray(dic(f, 0), QStringLiteral("AnzahlungArray")).append(Value(removed));
         },
         {1, 3, 2}},
        {"RabProz",
         false,
         [&](ClFaktur &f) {
             // The 10 percent do not count because this document lacks the kRabatt flag. The 3
             // percent with the flag therefore come first.
             setDicDouble(dic(f, 0), QStringLiteral("RabProz"), 10.0);
             setDicDouble(dic(f, 1), QStringLiteral("RabProz"), 3.0);
             f.fakt(1).setFlag(kRabatt, true);
         },
         {2, 1, 3}},
        {"Status",
         false,
         [&](ClFaktur &f) {
             f.fakt(0).setFStatus(kRechnung);
             f.fakt(1).setFStatus(kRechnung);
             // The invoice with FaktGericht 2 is expected behind the plain one, and both invoices
             // before the quote.
             setDicLong(dic(f, 1), QStringLiteral("FaktGericht"), 2);
             f.fakt(2).setFStatus(kAngebot);
         },
         {1, 2, 3}},
        {"Unbekannt", false, [](ClFaktur &f) { f.fakt(2).setFFakt_nr(5); }, {1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column + QString::number(c.expected.first()).toStdString());
        // A fresh store makes the Links start at 1 again, which the expected lists rely on.
        ClFaktur::adr4c()->setUp();
        prefs = Dict::make();
        for (int k = 0; k < 3; ++k)
            addDoc(kAngebot);
        c.values(store());
        // Cleared so that the flag checked below comes from the sort and not from adding the
        // documents.
        store().setListChanged(false);
        store().sortByColumn(QString::fromLatin1(c.column), c.ascending);
        EXPECT_EQ(order(store()), c.expected);
        // The column name is stored even when it is not a known one. In that last case the order
        // stays 1, 2, 3, although the third document has a number.
        EXPECT_EQ(dicString(store().baseDic(), QStringLiteral("SortKey")), QString::fromLatin1(c.column));
        EXPECT_TRUE(store().listChanged());
        // Each record has its Link both in its struct and in its dictionary. A sort that moved one
        // without the other would show up here.
        for (qint64 i = 0; i < store().count(); ++i)
            EXPECT_EQ(dicLong(store().faktDic(i), QStringLiteral("Link")), store().link(i));
    }
}

// Equal keys and equal numbers: the order does not depend on where the
// records started, and no two documents compare equal.
TEST_F(DocumentsTest, DraftsWithEqualKeysSortDeterministically)
{
    // None of the 40 documents gets a number, so the Faktur-Nr key is equal throughout and only
    // the later tie-breaks can order them.
    for (int k = 0; k < 40; ++k)
        addDoc(k % 3 == 0 ? kRechnung : kAngebot);
    for (const bool ascending : {false, true}) {
        store().sortByColumn(QStringLiteral("Faktur-Nr"), ascending);
        const QList<qint64> first = order(store());
        // Sorting by Link in the opposite direction shuffles the start. A sort that merely kept
        // equal records in place would then give a different result.
        store().sortByColumn(QStringLiteral("Link"), !ascending); // another start order
        store().sortByColumn(QStringLiteral("Faktur-Nr"), ascending);
        EXPECT_EQ(order(store()), first);
        for (qint64 i = 0; i + 1 < store().count(); ++i) {
            const FaktStruct &a = store().fakt(i), &b = store().fakt(i + 1);
            // Neighbours have to compare as strictly less in both directions of sorting, so
            // compareFaktur follows the direction last chosen. The swapped call checks that the
            // sign turns around.
            EXPECT_LT(store().compareFaktur(a, b), 0);
            EXPECT_GT(store().compareFaktur(b, a), 0);
        }
        EXPECT_EQ(store().compareFaktur(store().fakt(0), store().fakt(0)), 0);
    }
}

// The display table stays with the rows; an open window follows its
// document to its new place.
TEST_F(DocumentsTest, SortMovesRecordsAndRebindsOpenWindows)
{
    for (int k = 0; k < 3; ++k)
        addDoc(kAngebot, day(2026, 1, 1 + k));
    // The display values belong to the row, not to the document: after the sort, row 0 must still
    // hold 10 although another document is there.
    for (qint64 i = 0; i < 3; ++i)
        store().fakt(i).setDisp(qint32(10 + i));
    // The view is bound to the document dated 1 January, which the descending sort moves from
    // position 0 to 2.
    FakeView view(store().faktDic(0));
    store().addView(&view);
    store().sortByColumn(QStringLiteral("Datum"), false);
    EXPECT_EQ(order(store()), (QList<qint64>{3, 2, 1}));
    EXPECT_EQ(view.pos, 2);
    for (qint64 i = 0; i < 3; ++i) {
        EXPECT_EQ(store().fakt(i).disp(), 10 + i);
        // fDicIdx has to lead to the very same dictionary, not to one with equal content.
        EXPECT_TRUE(store().faktDic(i).same(store().data().at(store().fakt(i).fDicIdx()).toDict()));
    }
    // The view is a local object, so the store has to let go of it before the test ends.
    store().removeView(&view);
}

// A received record starts the one-second countdown; a further one
// restarts it; an open header editor holds the sort back.
TEST_F(DocumentsTest, DeferredSortOnTheMainTimer)
{
    addDoc(kAngebot, day(2026, 1, 1));
    addDoc(kAngebot, day(2026, 1, 2));
    int sorts = 0;
    store().onResorted = [&] { ++sorts; };
    // Setting the delay starts the countdown, and the calls to fakturSortTimer stand in for the
    // timer's ticks. Three ticks do not use it up, and setting it again starts over, so six ticks
    // in all bring no sort.
    store().sortDelay = 1000;
    for (int t = 0; t < 3; ++t)
        store().fakturSortTimer();
    store().sortDelay = 1000; // a second record arrives
    for (int t = 0; t < 3; ++t)
        store().fakturSortTimer();
    EXPECT_EQ(sorts, 0);
    // An open dialog delays the sort but does not cancel it: the first tick after closing carries
    // it out.
    store().dialogIsOpen = true;
    for (int t = 0; t < 10; ++t)
        store().fakturSortTimer();
    EXPECT_EQ(sorts, 0);
    store().dialogIsOpen = false;
    store().fakturSortTimer();
    EXPECT_EQ(sorts, 1);
    EXPECT_EQ(store().sortDelay, 0);
    // The delayed sort puts the later date first, without a column having been chosen in this
    // test.
    EXPECT_EQ(order(store()), (QList<qint64>{2, 1}));
    // With the delay at 0 nothing is pending, so a further tick must not sort again.
    store().fakturSortTimer();
    EXPECT_EQ(sorts, 1);
    EXPECT_EQ(storeTable()[kSlotFaktur].sortKey, kSortDatum);
    // The callback refers to the local counter and must not outlive it.
    store().onResorted = nullptr;
}
