// The booking editor headless: gross, net and VAT in step at 19, 7 and
// 0 %, the transfer mode from the record, the popup and a typed number,
// the VAT rate a document's booking keeps, the number check, OK without a
// change, Cancel putting the record back exactly, and a new booking
// cancelled being gone with its number.

#include "bookkeeping/ui/ClEditBuchung.h"
#include "core/record/Utilities.h"
#include "tests/bookkeeping/BookkeepingFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cstring>

using namespace orv;
using namespace orv::test;

namespace {

// Takes bookings through one editor per test: open() prepares it on a journal index, the test
// fills fields and calls the change handlers, and ok() or cancel() ends the round. Intermediate
// results are read from edited(), final ones from the journal. Two of the five accounts are money
// accounts; a booking between them is a transfer, while the counter accounts bring a VAT rate of
// their own. The last test goes through openBuchungEditor() and a real modal dialog instead.
enum : qint32 { kBank = 1, kKasse = 2, kErloese = 10, kLebensmittel = 11, kPorto = 12 };

class ClEditBuchungTest : public BookkeepingTest {
protected:
    ClEditBuchungTest()
    {
        addKonto(kBank, kKontoGeld, 0, 0, QStringLiteral("Bank"));
        addKonto(kKasse, kKontoGeld, 0, 0, QStringLiteral("Kasse"));
        // The third argument is the VAT slot: 2 gives 19 %, 1 gives 7 % and 0 no VAT. The order
        // matters too, as tests pick counter accounts by row: Erlöse 0, Lebensmittel 1.
        addKonto(kErloese, kKontoEinnahme, 2, 0, QStringLiteral("Erlöse"));
        addKonto(kLebensmittel, 0, 1, 0, QStringLiteral("Lebensmittel"));
        addKonto(kPorto, 0, 0, 0, QStringLiteral("Porto"));
        editor = std::make_unique<ClEditBuchung>();
    }
    // Members are destroyed in reverse order, which would take the prompter away first. The reset
    // lets the editor go while the prompter still exists.
    ~ClEditBuchungTest() override { editor.reset(); }
    // ASSERT_TRUE needs a function returning void, and when it fails it leaves open(), not the
    // test that called it.
    void open(qint64 index) { ASSERT_TRUE(editor->prepare(BuchTable::Buchungen, index, -1, false, false, QString())); }
    // Unlike real typing, setText() sends no textEdited or editingFinished, so tests call the
    // matching change handler afterwards.
    static void type(QLineEdit *field, const QString &text) { field->setText(text); }
    std::unique_ptr<ClEditBuchung> editor;
    TestPrompter prompter;
};

} // namespace

TEST_F(ClEditBuchungTest, GrossNetAndVatInStep)
{
    // In the last case 1 cent / 1,19 is 0,84 cent, which rounds back to 1 cent: net equals gross
    // although 19 % is set.
    const struct {
        int slot;
        const char *gross;
        const char *net;
    } cases[] = {{2, "119,00", "100,00"}, {1, "107,00", "100,00"}, {0, "50,00", "50,00"}, {2, "0,01", "0,01"}};
    for (const auto &c : cases) {
        // Each pass starts from an amount of 0 at 19 %, so the slot and the amounts seen later
        // come from the editor.
        const qint64 i = addBuchung(day(2026, 3, 1), 0, kBank, kErloese, 1900, 1);
        open(i);
        editor->mwstPopup->setCurrentIndex(editor->mwstPopup->findData(c.slot));
        editor->changeMwstsatz();
        type(editor->bruttoField, QString::fromLatin1(c.gross));
        editor->changeBrutto();
        EXPECT_EQ(editor->nettoField->text(), QString::fromLatin1(c.net)) << c.gross;
        // And back: the net typed gives the gross.
        type(editor->nettoField, QStringLiteral("100,00"));
        editor->changeNetto();
        // Rates are in hundredths of a percent: 10000 cents at 1900 give 11900.
        const Amount gross = grossFromNet(10000, editor->edited().umst());
        EXPECT_EQ(editor->edited().wert_brutto(), gross);
        // Adding ",00" is enough because 100,00 net gives whole amounts at these rates: 119, 107
        // and 100.
        EXPECT_EQ(editor->bruttoField->text(), QString::number(gross / 100) + QStringLiteral(",00"));
        editor->ok();
        EXPECT_EQ(journal().buch(journal().searchBuchNr(1, false, -1, 0)).wert_brutto(), gross);
        // Frees number 1 for the booking of the next pass.
        journal().deleteBuchung(journal().searchBuchNr(1, false, -1, 0), false);
    }
    EXPECT_EQ(grossFromNet(10000, 700), 10700);
}

TEST_F(ClEditBuchungTest, TransferModeFromRecordPopupAndTypedNumber)
{
    const qint64 transfer = addBuchung(day(2026, 3, 1), 20000, kBank, kKasse, 0, 1);
    open(transfer);
    EXPECT_TRUE(editor->transfer());
    // Entry 1 of the popup is the transfer, entry 0 the booking to a counter account.
    EXPECT_EQ(editor->umbuchPopup->currentIndex(), 1);
    EXPECT_EQ(editor->nachKonto->item(editor->nachKonto->currentRow(), 1)->text(), QStringLiteral("Kasse"));
    editor->cancel();

    const qint64 sale = addBuchung(day(2026, 3, 2), 11900, kBank, kErloese, 1900, 2);
    open(sale);
    EXPECT_FALSE(editor->transfer());
    // 0 changes nothing; a money account's number makes a transfer and, as
    // choosing it would, takes that account's rate.
    type(editor->nachKontoNr, QStringLiteral("0"));
    editor->changeKontoNr();
    EXPECT_FALSE(editor->transfer());
    type(editor->nachKontoNr, QString::number(kKasse));
    editor->changeKontoNr();
    EXPECT_TRUE(editor->transfer());
    // Kasse has number 12's counterpart here: its account number equals its link, so the typed 2
    // leads to link 2.
    EXPECT_EQ(editor->edited().gegenLinkNew(), kKasse);
    EXPECT_EQ(editor->edited().umst(), 0);
    // Back by the popup to the counter account chosen before.
    editor->umbuchPopup->setCurrentIndex(0);
    editor->changeUmbuchung();
    EXPECT_FALSE(editor->transfer());
    EXPECT_EQ(editor->edited().gegenLinkNew(), kErloese);
    // Another counter account takes its VAT slot's rate.
    editor->nachKonto->setCurrentCell(1, 0); // Lebensmittel: 7 %
    EXPECT_EQ(editor->edited().gegenLinkNew(), kLebensmittel);
    EXPECT_EQ(editor->edited().umst(), 700);
    // The next part relies on this Cancel: it brings back Erlöse and 1900, without which the rate
    // of 700 would still be in the record.
    editor->cancel();

    // A booking made from a document keeps the document's rate.
    journal().buch(sale).setB_faktLink(4711);
    open(sale);
    editor->nachKonto->setCurrentCell(1, 0);
    EXPECT_EQ(editor->edited().gegenLinkNew(), kLebensmittel);
    // The same row gave 700 before; with the document link set, the account changes but the rate
    // does not.
    EXPECT_EQ(editor->edited().umst(), 1900);
    editor->cancel();
}

TEST_F(ClEditBuchungTest, NumberCheckKeepsTheDialogOpen)
{
    addBuchung(day(2026, 1, 5), 100, kBank, kPorto, 0, 7);
    // Numbers are unique within a year, so this 9 must not count as taken in 2026.
    addBuchung(day(2025, 1, 5), 100, kBank, kPorto, 0, 9); // another year
    const qint64 i = addBuchung(day(2026, 2, 5), 100, kBank, kPorto, 0, 8);
    open(i);
    prompter.expect(QStringLiteral("darf nicht 0 oder negativ sein"), QStringLiteral("OK"));
    type(editor->buchNrField, QStringLiteral("0"));
    editor->ok();
    EXPECT_TRUE(editor->dialogIsOpen);
    prompter.expect(QStringLiteral("Buchungsnummer 7 existiert schon"), QStringLiteral("Abbruch"));
    type(editor->buchNrField, QStringLiteral("7"));
    editor->ok();
    EXPECT_TRUE(editor->dialogIsOpen);
    // Abbruch keeps the dialog open with 7 still in the field, while the record keeps its 8.
    EXPECT_EQ(journal().buch(i).buch_nr(), 8);
    // OK again with the same 7 raises the same question. In 2026 the numbers 7 and 8 are in use, 8
    // by this very booking, so 9 is offered.
    prompter.expect(QStringLiteral("Nächste freie Nr. im Jahr 2026 = 9"), QStringLiteral("Neue Nr. verwenden"));
    editor->ok();
    EXPECT_FALSE(editor->dialogIsOpen);
    EXPECT_EQ(journal().buch(i).buch_nr(), 9); // 9 of 2025 does not block it
    EXPECT_EQ(prompter.pendingSteps(), 0);
}

TEST_F(ClEditBuchungTest, OkWithoutChangeAndCancelRestoreTheRecordExactly)
{
    const qint64 i = addBuchung(day(2026, 2, 5), 5950, kKasse, kLebensmittel, 700, 3);
    const Dict d = journal().buchDic(i);
    setDicStr(d, QStringLiteral("Name"), QStringLiteral("Brot"));
    // Both marks are removed before the copy is taken, so a mark set by an OK without changes
    // shows up as a difference.
    d.remove(QStringLiteral("Changed"));
    d.remove(QStringLiteral("ChangeSet"));
    // d refers to the journal's own dictionary and changes with it, so the comparison needs a deep
    // copy.
    const Dict before = deepCopyDictionary(d);
    BuchStruct bytes = journal().buch(i);
    open(i);
    editor->ok();
    EXPECT_TRUE(Value(d).deepEquals(Value(before)));
    // Comparing the raw bytes covers the whole record, including fields no test reads by name.
    EXPECT_EQ(std::memcmp(journal().buch(i).bytes(), bytes.bytes(), buchfield::kSize), 0);

    open(i);
    type(editor->bezeichnungField, QStringLiteral("Kuchen"));
    type(editor->bruttoField, QStringLiteral("1,00"));
    editor->changeBrutto();
    type(editor->bemerkField, QStringLiteral("Feier"));
    // Takes the typed texts over before OK, so that Cancel has more to undo than the contents of
    // the fields.
    editor->readFields(); // as the defaults button does
    // Row 0 is Erlöse, so both the account and its rate move away from Lebensmittel at 7 %.
    editor->nachKonto->setCurrentCell(0, 0);
    editor->cancel();
    EXPECT_TRUE(Value(d).deepEquals(Value(before)));
    EXPECT_EQ(std::memcmp(journal().buch(i).bytes(), bytes.bytes(), buchfield::kSize), 0);
}

TEST_F(ClEditBuchungTest, ANewBookingCancelledIsGoneWithItsNumber)
{
    addBuchung(day(2026, 3, 1), 100, kBank, kPorto, 0, 1);
    const qint64 i = journal().newBuchung();
    journal().buch(i).setBuch_nr(journal().nextFreeBuchNr(2026));
    ASSERT_EQ(journal().buch(i).buch_nr(), 2);
    // Must exist before the editor opens, because openBuchungEditor() returns only after the
    // dialog has closed.
    ModalDriver cancel([](QWidget *w) { ModalDriver::clickButton(w, QStringLiteral("cancelButton")); });
    EXPECT_EQ(openBuchungEditor(BuchTable::Buchungen, i, -1, true), ClDialog::ExitCancel);
    // Shows that the dialog really came up and was cancelled by the driver.
    EXPECT_TRUE(cancel.acted());
    EXPECT_EQ(journal().count(), 1);
    // 2 is offered again, so the cancelled booking leaves no gap in the numbers.
    EXPECT_EQ(journal().nextFreeBuchNr(2026), 2);
    EXPECT_FALSE(journal().editorOpen);
}
