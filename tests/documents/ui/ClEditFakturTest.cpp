// The header editor headless: dates per kind and the invoice-number rule,
// the kind advancing to the highest dated kind, the duplicate numbers that
// keep it open, the due date from the payment terms, the reminder, saving
// nothing when nothing changed, and Cancel putting the dictionary back.

#include "core/Globals.h"
#include "desktop/calendar/CalendarEvents.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClEditFaktur.h"
#include "documents/ui/ClFakturList.h"
#include "framework/ui/ClMyDatePicker.h"
#include "tests/documents/ui/FormularFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QCheckBox>
#include <QLineEdit>

namespace orv::test {
namespace {

// Tests drive the editor without showing it: prepare loads a document, the test sets widgets and
// calls the handler itself, and ok, cancel or collectData ends the edit.
class ClEditFakturTest : public FormularTest {
protected:
    ClEditFakturTest() { editor = std::make_unique<ClEditFaktur>(&store()); }
    ~ClEditFakturTest() override
    {
        // The editor goes first, while the global event store still exists. The pointer is cleared
        // after the delete so that the next test does not find a dangling one.
        editor.reset();
        delete g.eventStore;
        g.eventStore = nullptr;
    }
    Dict doc(qint64 i) const { return ClFaktur::adr4c()->faktDic(i); }
    std::unique_ptr<ClEditFaktur> editor;
};

TEST_F(ClEditFakturTest, InvoiceDatesNeedASavedInvoiceNumberAndTheKindAdvances)
{
    // The quote has a document number but no invoice number, which is the condition for the
    // refusal below.
    const qint64 quote = addDoc(kAngebot, day(2026, 2, 20), 3);
    ASSERT_TRUE(editor->prepare(quote, 0, false, false));
    // A number typed but not saved does not count.
    editor->rechNrField->setText(QStringLiteral("17"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Bitte den Status im Formular-Fenster umstellen"), QStringLiteral("OK"));
        editor->check_tab[kRechnung]->setChecked(true);
        editor->changeFormArt(kRechnung);
    }
    // The refusal also has to take the check mark back, or the box would show a date that the
    // document does not have.
    EXPECT_FALSE(editor->check_tab[kRechnung]->isChecked());
    // Dated as delivery note: the kind moves on when saved.
    editor->check_tab[kLieferschein]->setChecked(true);
    editor->changeFormArt(kLieferschein);
    // isVisibleTo asks whether the field would show if the editor did; isVisible would be false
    // here, as the editor itself was never shown.
    EXPECT_TRUE(editor->date_tab[kLieferschein]->isVisibleTo(editor.get()));
    editor->ok();
    EXPECT_EQ(store().fakt(quote).fStatus(), kLieferschein);
    EXPECT_EQ(store().fakt(quote).dateOld(kLieferschein), todayDayNumber());
    // The 17 typed before the refusal stayed in its field and is saved along with the delivery
    // date, which is what lets the second editor set the invoice date.
    EXPECT_EQ(store().fakt(quote).fRech_nr(), 17);

    // Saved with its number, the invoice date can be set; taking the
    // delivery date away again does not move the kind back.
    ClEditFaktur again(&store());
    ASSERT_TRUE(again.prepare(quote, 0, false, false));
    again.check_tab[kRechnung]->setChecked(true);
    again.changeFormArt(kRechnung);
    again.check_tab[kLieferschein]->setChecked(false);
    again.changeFormArt(kLieferschein);
    again.ok();
    EXPECT_EQ(store().fakt(quote).fStatus(), kRechnung);
    // Day number 0 means that this kind has no date.
    EXPECT_EQ(store().fakt(quote).dateOld(kLieferschein), 0);
}

TEST_F(ClEditFakturTest, DuplicateNumbersKeepTheEditorOpenAndSaveNothing)
{
    store().fakt(invoice).setDateOld(kRechnung, day(2026, 3, 1));
    store().fakt(invoice).setFFakt_nr(5);
    store().fakt(invoice).setFRech_nr(5);
    // Both documents fall in 2026, so their numbers compete. The message names 5 as the highest
    // although this document has 6: its own number is left out.
    const qint64 other = addDoc(kRechnung, day(2026, 3, 2), 6, 6);
    ASSERT_TRUE(editor->prepare(other, 0, false, false));
    editor->faktNrField->setText(QStringLiteral("5"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Fakturierungsnummer 5 existiert schon!||Höchste vergebene Nr. im Jahr 2026 = 5"),
                     QStringLiteral("OK"));
        // A result of 1 reports the refusal, and the stored number must still be the old one
        // afterwards.
        EXPECT_EQ(editor->collectData(), 1);
    }
    EXPECT_EQ(store().fakt(other).fFakt_nr(), 6);
    // Its own number 6 is no duplicate, so the check gets past the document number and reaches the
    // invoice number.
    editor->faktNrField->setText(QStringLiteral("6"));
    editor->rechNrField->setText(QStringLiteral("5"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Rechnungsnummer 5 existiert schon!"), QStringLiteral("OK"));
        editor->ok();
        EXPECT_TRUE(editor->dialogIsOpen);
    }
    EXPECT_EQ(store().fakt(other).fRech_nr(), 6);
}

TEST_F(ClEditFakturTest, UnchangedSavesNothingAndCancelRestoresTheDueDate)
{
    const Dict d = doc(invoice);
    setDicDate(d, QStringLiteral("ValutaDate"), dateOfDayNumber(day(2026, 4, 1)));
    // Setting up the document may have left the mark behind; without removing it the test could
    // not tell whether ok set it.
    d.remove(QStringLiteral("Changed"));
    ASSERT_TRUE(editor->prepare(invoice, 0, false, false));
    editor->ok();
    EXPECT_FALSE(dicBool(d, QStringLiteral("Changed"))) << "nothing changed, nothing saved";

    ClEditFaktur second(&store());
    ASSERT_TRUE(second.prepare(invoice, 0, false, false));
    EXPECT_TRUE(second.valutaCheck->isChecked());
    second.valutaCheck->setChecked(false);
    second.setValuta();
    // setValuta writes to the document's dictionary at once, not only at ok. That is why cancel
    // has to put the old date back instead of merely closing.
    EXPECT_FALSE(d.contains(QStringLiteral("ValutaDate")));
    second.cancel();
    EXPECT_EQ(dayNumberOfDate(dicDate(d, QStringLiteral("ValutaDate"))), day(2026, 4, 1));
    EXPECT_FALSE(second.dialogIsOpen);
}

TEST_F(ClEditFakturTest, TheDueDateFollowsTheTermsAndTheReminderGoesToTheCalendar)
{
    // Payment terms 3 allow 14 days. Terms and invoice date must both be in place before
    // setValuta, which works out 2 March + 14 = 16 March.
    addZahlart(3, 14);
    store().fakt(invoice).setFZahlartLink(3);
    store().fakt(invoice).setDateOld(kRechnung, day(2026, 3, 2));
    store().fakt(invoice).setFRech_nr(9);
    ASSERT_TRUE(editor->prepare(invoice, 0, false, false));
    editor->valutaCheck->setChecked(true);
    editor->setValuta();
    EXPECT_EQ(editor->valutaDate->dayNumber(), day(2026, 3, 16)) << "invoice date + 14 days";

    // Folder and calendar name are set before the reminder is saved, so the event is written under
    // the test's own directory.
    setPrefValue(QString::fromLatin1(kCalendarFolderPref), dir.filePath(QStringLiteral("Kalender")));
    setPrefValue(QString::fromLatin1(kReminderCalendarPref), QStringLiteral("Orvidan"));
    editor->remindCheck->setChecked(true);
    editor->setReminder();
    // The date is chosen after the reminder is switched on, and ok must store this one.
    editor->remindDate->setDayNumber(day(2026, 3, 20));
    editor->ok();
    const Dict d = doc(invoice);
    EXPECT_EQ(dayNumberOfDate(dicDate(d, QStringLiteral("ValutaDate"))), day(2026, 3, 16));
    EXPECT_EQ(dayNumberOfDate(dicDate(d, QStringLiteral("RemindTime"))), day(2026, 3, 20));
    EXPECT_FALSE(dicString(d, QStringLiteral("IcalId")).isEmpty()) << "the reminder's event was written";
    EXPECT_TRUE(dicBool(d, QStringLiteral("Changed")));
}

// Next saves, goes on to the following row of the list and marks it there.
TEST_F(ClEditFakturTest, NextWalksToTheFollowingRowOfTheList)
{
    addDoc(kAngebot, day(2026, 3, 1), 1);
    addDoc(kAngebot, day(2026, 3, 2), 2);
    ClFakturList list(&store());
    list.show();
    list.calcDisp(0);
    ASSERT_GE(list.numberOfRows(), 2);
    // The records are taken from the list's rows rather than from the order of creation, so the
    // test does not depend on how the list sorts.
    const qint64 first = list.recordIndexOfRow(0), following = list.recordIndexOfRow(1);
    QList<qint64> seen;
    // Declared outside the callback because the second driver has to outlive it: it acts on the
    // editor that opens after the first callback has run.
    std::unique_ptr<ModalDriver> second;
    ModalDriver walk([&](QWidget *modal) {
        auto *e = qobject_cast<ClEditFaktur *>(modal);
        ASSERT_NE(e, nullptr);
        seen << e->editPos();
        e->bemerkField->setText(QStringLiteral("eins"));
        ModalDriver::clickButton(modal, QStringLiteral("nextButton"));
        second = std::make_unique<ModalDriver>([&](QWidget *next) {
            // A dialog of another type adds nothing to seen, so the comparison of the visited
            // records below would fail.
            if (auto *e2 = qobject_cast<ClEditFaktur *>(next))
                seen << e2->editPos();
            ModalDriver::clickButton(next, QStringLiteral("okButton"));
        });
    });
    list.markRow(0, false);
    // Returns only when the whole walk is over, so both drivers have to be arranged beforehand or
    // from within the first callback.
    editFakturHeader(&store(), &list, first, 0, false);
    EXPECT_EQ(seen, (QList<qint64>{first, following}));
    EXPECT_EQ(dicString(doc(first), QStringLiteral("Remark")), QStringLiteral("eins"));
    // Row 0 was marked before the call, so row 1 alone being selected shows that the mark moved
    // instead of being added.
    EXPECT_EQ(list.selectedRows(), QList<qsizetype>{1});
    EXPECT_FALSE(store().dialogIsOpen) << "the re-sort waits only while the editor is open";
}

} // namespace
} // namespace orv::test
