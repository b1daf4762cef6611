/*
 * Follows documents through the store from creation and link numbering over copying and filling in
 * a contact to deletion. The steps within a test build on each other, so indexes and flags left by
 * one step are the starting point of the next. A document lives in two places, the fixed record
 * and its dictionary, and the tests look at both because they must stay paired. Where the store
 * asks or warns, a TestPrompter in a block of its own names the expected text and the button
 * pressed.
 */
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/recordfile/StoreDesc.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "tests/documents/DocumentsFixture.h"
#include "tests/support/TestPrompter.h"

using namespace orv;
using namespace orv::test;

namespace {
// An article line for a document; the flag marks it as not deliverable, which decides whether a
// partial copy takes it.
Dict line(const QString &name, bool undeliverable)
{
    const Dict l = Dict::make();
    setDicStr(l, QStringLiteral("ArtklBezeich"), name);
    setDicBool(l, QStringLiteral("FormArtklNichtDa"), undeliverable);
    return l;
}

} // namespace

// A new document is a draft of the start kind with the firm's defaults,
// its own Link and dictionary, and waits for its contact.
TEST_F(DocumentsTest, NewFakturStartsAsADraft)
{
    // The preferences must be in place before newFaktur, which reads its defaults while creating
    // the document.
    setPrefLong(QStringLiteral("StartStatus"), kAuftrag);
    setPrefBool(QStringLiteral("DefaultNetto"), true);
    // The station number becomes the top byte of the link: station 2 and the first count give
    // 0x02000001.
    setPrefLong(QStringLiteral("ClientServer"), 2);
    setDicLong(secData, QStringLiteral("MitarbeiterLink"), 4);
    const Dict format = Dict::make();
    setDicLong(format, QStringLiteral("Link"), 31);
    dicArray(store().baseDic(), QStringLiteral("FormularFormatArray")).append(Value(format));
    const qint64 i = store().newFaktur(nullptr, Dict(), true);
    ASSERT_EQ(i, 0);
    const FaktStruct &r = store().fakt(i);
    const Dict d = store().faktDic(i);
    EXPECT_EQ(r.fStatus(), kAuftrag);
    EXPECT_EQ(r.f_link(), 0x02000001);
    // The link stands in the record and in the dictionary, and the two must agree.
    EXPECT_EQ(dicLong(d, QStringLiteral("Link")), 0x02000001);
    EXPECT_TRUE(r.flag(kEuro) && r.flag(kNetto) && r.flag(kNoChilds) && !r.flag(kGewicht));
    EXPECT_EQ(r.fFakt_nr(), 0);
    // -1 stands for no address chosen yet; 0 would not say so.
    EXPECT_EQ(dicLong(d, QStringLiteral("FaktRechAdrLink")), -1);
    EXPECT_EQ(dicLong(d, QStringLiteral("FaktLieferIdx")), -1);
    EXPECT_EQ(dicLong(d, QStringLiteral("Mitarbeiter")), 4);
    EXPECT_EQ(dicLong(d, QStringLiteral("FormatLink")), 31);
    EXPECT_EQ(dicObject(d, QStringLiteral("MwstArray")).toArray().count(), 7);
    EXPECT_TRUE(dicHas(d, QStringLiteral("CreateTime")));
    EXPECT_TRUE(store().listChanged());
}

// Links: this station's number on top, one more than the highest count of
// any station; the last count of the 24 bits is refused, not wrapped.
TEST_F(DocumentsTest, DocumentLinks)
{
    setPrefLong(QStringLiteral("ClientServer"), 1);
    EXPECT_EQ(store().calc_next_f_link(), 0x01000001);
    addDoc(kAngebot);
    addDoc(kAngebot);
    // Station 2 has reached 5 and this station 3. The next count is 6, one above the higher of
    // them, with this station's 01 on top.
    store().fakt(0).setF_link(0x02000005);
    store().fakt(1).setF_link(0x01000003);
    EXPECT_EQ(store().calc_next_f_link(), 0x01000006);
    // From this count on the user is warned, but the next link is still given out.
    store().fakt(1).setF_link(0x01FF0000);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Faktur-Zähler am Anschlag"), QStringLiteral("OK"));
        EXPECT_EQ(store().calc_next_f_link(), 0x01FF0001);
    }
    // The 24 bits are used up, even though the link belongs to another station. Adding one would
    // run into the station byte, so newFaktur gives -1.
    store().fakt(1).setF_link(0x03FFFFFF);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Faktur-Zähler am Anschlag"), QStringLiteral("OK"));
        EXPECT_EQ(store().newFaktur(nullptr, Dict(), true), -1);
    }
    // The refusal must come before anything is stored: neither the records nor the dictionaries
    // may have grown.
    EXPECT_EQ(store().count(), 2);
    EXPECT_EQ(store().data().count(), 2);
}

// The copy is a draft without dates, numbers, payments, attachments and
// reminder, and names its source.
TEST_F(DocumentsTest, DuplicateMakesADraftCopy)
{
    const qint64 i = addDoc(kRechnung, day(2026, 2, 1), 7, 5);
    FaktStruct &r = store().fakt(i);
    r.setFBuch_nr(12);
    // Four of these flags record what has happened to the original and must go. kNetto describes
    // how it is priced and must come along.
    for (const FBit b : {kGebucht, kGedruckt, kErledigt, kEMail, kNetto})
        r.setFlag(b, true);
    r.setFlag2(kSubSkonto, true);
    r.setFlag2(kLagerAdd, true);
    r.setMark(true);
    const Dict d = store().faktDic(i);
    setDicStr(d, QStringLiteral("Name"), QStringLiteral("Bäckerei Krüger"));
    dicArray(d, QStringLiteral("AnzahlungArray")).append(Value(Dict::make()));
    dicArray(d, QStringLiteral("AnhangArray")).append(Value(Dict::make()));
    setDicDate(d, QStringLiteral("RemindTime"), nowDate());
    setDicLong(d, QStringLiteral("FaktInterval"), 1);
    dicArray(d, QStringLiteral("FormArtklArray")).append(Value(line(QStringLiteral("Brot"), false)));
    dicIndexSet(d, QStringLiteral("ChangeSet")).add(2);

    const qint64 c = store().duplicateFaktur(i, true);
    ASSERT_EQ(c, 1);
    const FaktStruct &k = store().fakt(c);
    const Dict kd = store().faktDic(c);
    // The kind is kept: the copy is an invoice still without number and date.
    EXPECT_EQ(k.fStatus(), kRechnung);
    EXPECT_EQ(k.fFakt_nr(), 0);
    EXPECT_EQ(k.fRech_nr(), 0);
    EXPECT_EQ(k.fBuch_nr(), 0);
    EXPECT_EQ(k.dateOld(kRechnung), 0);
    EXPECT_EQ(k.f_bit(), r.f_bit() & ~(kGebucht | kGedruckt | kErledigt | kEMail));
    EXPECT_TRUE(k.flag(kNetto));
    EXPECT_EQ(k.f_bit2(), 0);
    EXPECT_FALSE(k.mark());
    EXPECT_NE(k.f_link(), r.f_link());
    // With the same index both records would share one dictionary, and a change to the copy would
    // alter the original.
    EXPECT_NE(k.fDicIdx(), r.fDicIdx());
    EXPECT_EQ(dicLong(kd, QStringLiteral("SourceLink")), r.f_link());
    EXPECT_EQ(dicString(kd, QStringLiteral("Name")), QStringLiteral("Bäckerei Krüger"));
    // The repeat interval is copied although the reminder time is not.
    EXPECT_EQ(dicLong(kd, QStringLiteral("FaktInterval")), 1);
    // The keys must be gone altogether, not merely hold empty values.
    for (const char *gone : {"AnzahlungArray", "AnhangArray", "RemindTime", "ChangeSet"})
        EXPECT_FALSE(dicHas(kd, QString::fromLatin1(gone))) << gone;
    EXPECT_EQ(dicObject(kd, QStringLiteral("FormArtklArray")).toArray().count(), 1);
    // The lines have to be copied in depth. A new array holding the old line dictionaries would
    // pass the count above, yet editing a line of the copy would change the original too.
    EXPECT_FALSE(dicObject(kd, QStringLiteral("FormArtklArray"))
                     .toArray()
                     .at(0)
                     .toDict()
                     .same(dicObject(d, QStringLiteral("FormArtklArray")).toArray().at(0).toDict()));
}

TEST_F(DocumentsTest, DuplicateOnlyTheUndeliverableLines)
{
    const qint64 i = addDoc(kRechnung, day(2026, 2, 1), 7, 5);
    // Deliverable and undeliverable lines mixed, which makes the store ask which of them to copy.
    const Array lines = dicArray(store().faktDic(i), QStringLiteral("FormArtklArray"));
    lines.append(Value(line(QStringLiteral("Mehl"), false)));
    lines.append(Value(line(QStringLiteral("Safran"), true)));
    lines.append(Value(line(QStringLiteral("Zucker"), false)));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Alle oder nur nicht lieferbare Artikel kopieren"), QStringLiteral("Abbruch"));
        // Cancelling gives -1 and leaves no half-made document behind.
        EXPECT_EQ(store().duplicateFaktur(i, true), -1);
    }
    EXPECT_EQ(store().count(), 1);
    qint64 c = -1;
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Alle oder nur nicht lieferbare Artikel kopieren"),
                     QStringLiteral("Nicht lieferbar"));
        c = store().duplicateFaktur(i, true);
    }
    ASSERT_GE(c, 0);
    // Unlike a full copy, which stays an invoice, the copy of the undeliverable lines becomes an
    // order.
    EXPECT_EQ(store().fakt(c).fStatus(), kAuftrag);
    const Array copied = dicObject(store().faktDic(c), QStringLiteral("FormArtklArray")).toArray();
    ASSERT_EQ(copied.count(), 1);
    EXPECT_EQ(dicString(copied.at(0).toDict(), QStringLiteral("ArtklBezeich")), QStringLiteral("Safran"));
    // The lines are picked out for the copy, not moved; the source keeps its three.
    EXPECT_EQ(lines.count(), 3);
}

// A pure supplier makes a purchase order and filters the articles; a
// customer afterwards clears the filter; a kind set by hand stays.
TEST_F(DocumentsTest, FillFakturFromPerson)
{
    addZahlart(3, 30, 10, 300);
    // In the supplier group alone, whereas the customer below is in both groups and must be
    // treated as a customer.
    const Dict supplier = addPerson(5, QStringLiteral("Papiergroßhandel Nord GmbH"), {faktcontacts::kGroupLieferant});
    setDicLong(supplier, QStringLiteral("ZahlartLink"), 3);
    // Hundredths of a percent: 250 arrives in the document as 2.5.
    setDicLong(supplier, QStringLiteral("RabattProz"), 250);
    setDicStr(supplier, QStringLiteral("Nr"), QStringLiteral("70001"));
    // The part before the "<" is the surname; the document shows the name as "Peter Schulz".
    const Dict customer =
        addPerson(6, QStringLiteral("Schulz<Peter"), {faktcontacts::kGroupKunde, faktcontacts::kGroupLieferant});
    setDicBool(customer, QStringLiteral("NoMwst"), true);
    setPrefObject(QStringLiteral("UnserZeichen"), Value(QStringLiteral("KW")));
    // Starts at -1 so that a filter never set can be told from one cleared with 0.
    qint64 supplierFilter = -1;
    store().articles.setSupplierFilter = [&supplierFilter](qint64 link) { supplierFilter = link; };

    const qint64 i = addDoc(kAngebot);
    store().fillFakturFromPerson(i, supplier, -1, false);
    const FaktStruct &r = store().fakt(i);
    const Dict d = store().faktDic(i);
    EXPECT_EQ(r.fStatus(), kBestellung);
    EXPECT_EQ(supplierFilter, 5);
    EXPECT_EQ(r.fPersLink(), 5);
    EXPECT_EQ(r.fZahlartLink(), 3);
    // kSkonto comes with payment method 3, which has a discount period and rate, and kRabatt with
    // the contact's own discount.
    EXPECT_TRUE(r.flag(kSkonto) && r.flag(kRabatt) && !r.flag(kNetto));
    EXPECT_DOUBLE_EQ(dicDouble(d, QStringLiteral("RabProz")), 2.5);
    EXPECT_EQ(dicString(d, QStringLiteral("Name")), QStringLiteral("Papiergroßhandel Nord GmbH"));
    EXPECT_EQ(dicString(d, QStringLiteral("FaktKundenNr")), QStringLiteral("70001"));
    // The first address of contact 5 is used for the invoice and the second for delivery.
    EXPECT_EQ(dicLong(d, QStringLiteral("FaktRechAdrLink")), 51);
    EXPECT_EQ(dicLong(d, QStringLiteral("FaktLieferIdx")), 52);
    EXPECT_EQ(dicString(d, QStringLiteral("FaktUnsZeichen")), QStringLiteral("KW"));

    store().fillFakturFromPerson(i, customer, -1, true);
    // The kind turned into a purchase order by the supplier goes back to a quotation.
    EXPECT_EQ(r.fStatus(), kAngebot);
    EXPECT_EQ(supplierFilter, 0);
    // Comes from the customer's NoMwst.
    EXPECT_TRUE(r.flag(kNetto));
    EXPECT_TRUE(r.flag(kRabatt)); // the discount kept, its flag is never cleared here
    EXPECT_EQ(dicString(d, QStringLiteral("Name")), QStringLiteral("Peter Schulz"));

    // Given a kind of its own and changed articles, the document keeps its kind even for a pure
    // supplier, and the filter stays at the 0 of the step before.
    store().fakt(i).setFStatus(kLieferschein);
    store().fakt(i).setFlag2(kArtChanged, true);
    store().fillFakturFromPerson(i, supplier, -1, false);
    EXPECT_EQ(r.fStatus(), kLieferschein);
    EXPECT_EQ(supplierFilter, 0);
}

// Deleting marks first and removes on the second delete; an issued
// invoice or a booked document is never removed; windows follow.
TEST_F(DocumentsTest, DeleteFaktur)
{
    const qint64 a = addDoc(kAngebot);
    const qint64 invoice = addDoc(kRechnung, day(2026, 2, 1), 2, 1);
    const qint64 c = addDoc(kAngebot);
    // Remembered by link, because removing the first document moves this one from index 2 to 1.
    const qint64 linkC = store().link(c);
    FakeView viewA(store().faktDic(a)), viewC(store().faktDic(c));
    store().addView(&viewA);
    store().addView(&viewC);

    // The first delete keeps the document in the list, marks record and dictionary, and closes its
    // window.
    EXPECT_TRUE(store().deleteFaktur(a, true));
    EXPECT_TRUE(viewA.closed);
    EXPECT_TRUE(store().fakt(a).deleted());
    EXPECT_TRUE(dicBool(store().faktDic(a), QStringLiteral("Deleted")));
    EXPECT_EQ(store().count(), 3);

    EXPECT_TRUE(store().deleteFaktur(a, true)); // deleted already: removed for good
    store().removeView(&viewA);
    EXPECT_EQ(store().count(), 2);
    EXPECT_EQ(store().data().count(), 2);
    EXPECT_EQ(store().link(1), linkC);
    // The window still open is told its document's new index; with the old one it would point past
    // the end.
    EXPECT_EQ(viewC.pos, 1);
    // After the removal each record must still lead to its own dictionary; the links on both sides
    // show it.
    for (qint64 i = 0; i < store().count(); ++i)
        EXPECT_EQ(dicLong(store().faktDic(i), QStringLiteral("Link")), store().link(i));

    // The invoice has moved up one place, from 1 to 0.
    const qint64 inv = invoice - 1;
    // Marking an issued invoice as deleted is allowed. The second delete, which would remove it,
    // is refused with the advice to cancel it instead.
    EXPECT_TRUE(store().deleteFaktur(inv, true));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Stornieren Sie"), QStringLiteral("OK"));
        EXPECT_FALSE(store().deleteFaktur(inv, true));
    }
    EXPECT_EQ(store().count(), 2);
    // The booking number alone blocks the removal: this is a quotation without date or number.
    // Passing false asks for removal at once, without the marking step.
    store().fakt(1).setFBuch_nr(17); // a booked draft stays too
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Stornieren Sie"), QStringLiteral("OK"));
        EXPECT_FALSE(store().deleteFaktur(1, false));
    }
    // The views are local to this test while the store outlives it, so they are taken out before
    // they go.
    store().removeView(&viewC);
}

// In a network a removal withdraws the pending change from the counters.
TEST_F(DocumentsTest, RemovalWithdrawsThePendingChange)
{
    setPrefLong(QStringLiteral("ClientServer"), 1);
    // Station 2 has to be listed as a client and also be in the active set to stand for a
    // connected one that waits for changes.
    const Dict client = Dict::make();
    setDicLong(client, QStringLiteral("ClientNo"), 2);
    prefArray(QStringLiteral("ClientsArray")).append(Value(client));
    prefIndexSet(QStringLiteral("ActiveClientsSet")).add(2);
    const qint64 i = addDoc(kAngebot);
    // Creating the document counts as one change the client has not yet received.
    EXPECT_EQ(dicLong(client, QStringLiteral("Unsync")), 1);
    // With false the unmarked draft is removed at once. The client never got the document, so its
    // counter goes back from 1 to 0 instead of up to 2.
    store().deleteFaktur(i, false);
    EXPECT_EQ(dicLong(client, QStringLiteral("Unsync")), 0);
    EXPECT_EQ(store().count(), 0);
}
