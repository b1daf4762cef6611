// "Erledigen" books the document through the booking editor, a modal
// window in which the main timer goes on: the store's deferred sort waits
// until the document is closed, so the booking, the stock and the done
// flag land on the document the user closed, not on the one that took its
// place in the store.

#include "documents/ui/FakturClose.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/FakturBooking.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturKinds.h"
#include "tests/documents/ui/FormularFixture.h"

namespace orv::test {
namespace {

TEST_F(FormularTest, ClosingADocumentKeepsItInPlaceWhileTheBookingEditorIsUp)
{
    setPrefLong(QStringLiteral("SofortBuchen"), 0);
    ClBuchung::adr4c()->setUp();
    // Two invoices stored against their sort order, the later one first.
    store().fakt(invoice).setDateOld(kRechnung, day(2026, 2, 9));
    store().fakt(invoice).setFFakt_nr(5);
    const qint64 other = addDoc(kRechnung, day(2026, 3, 1), 2, 2);
    store().fakt(other).setFPersLink(7);
    for (const qint64 doc : {invoice, other})
        ClFaktur::setMwstBrutto(store().faktDic(doc), 2, 11900);
    const qint64 closed = store().fakt(invoice).f_link();
    // The main timer's step while the editor is up, after a change that
    // asks for a sort.
    fakturBookingHooks().editBooking = [this](qint64, bool, const QString &) {
        store().sortDelay = 1;
        store().fakturSortTimer();
        return true;
    };

    EXPECT_TRUE(closeFaktur(store(), invoice));
    fakturBookingHooks() = {};
    const qint64 at = store().faktIdxForLink(closed);
    EXPECT_TRUE(store().fakt(at).flag(kErledigt));
    EXPECT_TRUE(store().fakt(at).flag(kGebucht));
    EXPECT_FALSE(store().fakt(1 - at).flag(kErledigt)) << "the other invoice was closed";
    const ClBuchung &journal = *ClBuchung::adr4c();
    ASSERT_EQ(journal.count(), 1);
    EXPECT_EQ(journal.buch(0).b_faktLink(), closed);

    // The sort comes afterwards, and moves the documents.
    store().sortDelay = 1;
    store().fakturSortTimer();
    EXPECT_NE(store().faktIdxForLink(closed), at) << "the case shows nothing: the sort leaves the documents alone";
}

} // namespace
} // namespace orv::test
