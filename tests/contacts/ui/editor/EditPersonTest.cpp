/*
 * Drives the contact editor through its real widgets and checks what reaches the contact's
 * dictionary, the store and the list. An editor is opened on a row of the displayed list and works
 * on the live record: switching entries already writes into it, so cancelling must restore the
 * earlier content in place, while OK validates, saves and marks the contact as changed. Questions
 * to the user are answered by steps queued in the prompter before the click that raises them, and
 * modal windows by a ModalDriver. Addresses handed to the desktop are caught by the UrlRecorder.
 */
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonSecretText.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonGroupBox.h"
#include "contacts/ui/ClPersonList.h"
#include "contacts/ui/EditPersonOpen.h"
#include "contacts/ui/PersonWindow.h"
#include "contacts/PersonStore.h"
#include "core/ui/ClApp.h"
#include "core/Globals.h"
#include "core/archive/KeyedArchive.h"
#include "core/crypto/NoteCipher.h"
#include "core/crypto/PasswordHash.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "framework/ui/ClMyTextView.h"
#include "framework/ui/EditorRegistry.h"
#include "framework/ui/ListTableModel.h"
#include "tests/contacts/PersonFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/UrlRecorder.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

Value text(const char *s) { return Value(QString::fromUtf8(s)); }

// Provides three contacts, numbers 10 to 12, with a list over them. Meier is the usual subject;
// Papier is the firm, and Schulz the second person for marks, duplicate names and deleted numbers.
struct EditPerson : PersonFixture {
    void SetUp() override
    {
        PersonFixture::SetUp();
        ClPerson &store = *ClPerson::adr4c();
        store.setDeleteFlag = true;
        meier = person(1, QStringLiteral("10"), QStringLiteral("Meier<Hans"), {{"Bemerk1", text("Stammkunde")}},
                       {{"Strasse", text("Lindenweg 3")}, {"Ort", text("Kassel")}, {"E-Mail", text("hans@meier.de")}});
        papier = person(2, QStringLiteral("11"), QStringLiteral("Papier Nord GmbH"), {},
                        {{"IsFirma", Value(true)}, {"Strasse", text("Hafenstr. 1")}, {"Ort", text("Hamburg")}});
        schulz = person(3, QStringLiteral("12"), QStringLiteral("Schulz<Eva"), {}, {{"Ort", text("Bremen")}});
        list = std::make_unique<ClPersonList>(&store);
        tester = std::make_unique<QAbstractItemModelTester>(list->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Fills the displayed order. open() and rowOf() search in it, so before this call no
        // contact would have a row.
        list->calcDisp(0);
    }
    void TearDown() override
    {
        // A test may end with an editor open, on purpose or after a failed assertion. Such editors
        // are closed here so that none carries over into the next test.
        for (ClDialog *d : EditorRegistry::openEditors())
            d->closeWin();
        // Closed dialogs may be waiting for their deferred deletion, which normally needs an event
        // loop. Running it now destroys them while the list and the store still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The password callback can capture local variables of a test by reference, so it must not
        // outlive that test. The note key is global as well and would otherwise unlock notes in
        // the next one.
        editPersonServices() = {};
        clearNoteKey();
        tester.reset();
        list.reset();
        PersonFixture::TearDown();
    }

    // Finds the row by identity, not by equal content, so the dictionary passed in must be the
    // very one the list shows. The default of -1 for ansprech asks for no particular address
    // entry.
    ClEditPerson *open(const Dict &p, qint64 ansprech = -1)
    {
        return openNewEditPerson(list.get(), p, list->disp().indexOfIdentical(Value(p)), false, ansprech, -1, false);
    }
    // Looks a widget up by type and object name, so the names used in the tests must match those
    // the editor sets. A miss is reported with the name, and null is returned.
    template <typename T> static T *field(ClEditPerson *e, const char *name)
    {
        T *w = e->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    static void type(ClEditPerson *e, const char *name, const char *value)
    {
        field<QLineEdit>(e, name)->setText(QString::fromUtf8(value));
    }
    static void click(ClEditPerson *e, const char *name) { field<QPushButton>(e, name)->click(); }
    qsizetype rowOf(const Dict &p) const { return list->disp().indexOfIdentical(Value(p)); }

    Dict meier, papier, schulz;
    std::unique_ptr<ClPersonList> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
    UrlRecorder workspace;
};

} // namespace

TEST_F(EditPerson, OkSavesTheFieldsAndMarksTheContactChanged)
{
    ClEditPerson *e = open(meier);
    ASSERT_TRUE(e);
    EXPECT_EQ(field<QLineEdit>(e, "vorname1")->text(), QStringLiteral("Hans"));
    EXPECT_EQ(field<QLineEdit>(e, "nachname1")->text(), QStringLiteral("Meier"));
    EXPECT_EQ(open(meier), e); // one editor per contact
    type(e, "vorname1", "Hanna");
    type(e, "strasse", "Birkenweg 9");
    type(e, "leitwegIdField", "991-12345-67");
    // The discount is typed with a decimal comma and stored as a whole number of hundredths: "2,5"
    // becomes 250.
    type(e, "rabatt", "2,5");
    field<QCheckBox>(e, "rechPerMailCheck")->setChecked(true);
    click(e, "okButton");
    EXPECT_FALSE(e->dialogIsOpen);
    EXPECT_EQ(getPersName1Raw(meier, 0), QStringLiteral("Meier<Hanna"));
    EXPECT_EQ(getPersStrasse(meier, 0), QStringLiteral("Birkenweg 9"));
    EXPECT_EQ(dicString(meier, QStringLiteral("LeitwegID")), QStringLiteral("991-12345-67"));
    EXPECT_EQ(dicLong(meier, QStringLiteral("RabattProz")), 250);
    EXPECT_TRUE(dicBool(meier, QStringLiteral("RechPerMail")));
    EXPECT_TRUE(dicBool(meier, QStringLiteral("Changed")));
    EXPECT_TRUE(dicHas(meier, QStringLiteral("ChangeTime")));
    EXPECT_GT(dicLong(meier, QStringLiteral("DataSize")), 0);
    // The OpenDialog key lives in the record only while an editor is open and must be gone after
    // closing, or it would remain in the contact's data.
    EXPECT_FALSE(dicHas(meier, QStringLiteral("OpenDialog")));
    EXPECT_TRUE(ClPerson::adr4c()->listChanged());
    EXPECT_EQ(ClPerson::adr4c()->sortTimer, 250);
}

// A contact removed while its editor is open stays removed: the editor that
// the program's wiring closes goes without saving or putting its copy back.
TEST_F(EditPerson, RemovingTheContactDiscardsItsOpenEditor)
{
    // The window brings the connection between removing a contact and closing its editor, so it
    // has to exist before removePerson() and stay alive until the checks are done.
    const std::unique_ptr<ClPersonList> wired(makePersonWindow(*theApp));
    ClEditPerson *e = open(meier);
    ASSERT_TRUE(e);
    type(e, "vorname1", "Hanna");
    removePerson(meier, true);
    EXPECT_FALSE(e->dialogIsOpen);
    EXPECT_TRUE(dicBool(meier, QStringLiteral("Deleted")));
    // The typed "Hanna" must not arrive: closing after a removal is neither a save nor a question
    // to the user.
    EXPECT_EQ(getPersName1Raw(meier, 0), QStringLiteral("Meier<Hans"));
    EXPECT_FALSE(dicHas(meier, QStringLiteral("OpenDialog")));
}

// Pressing OK without an edit must not count as a change. Reading the fields back therefore has to
// yield the stored values, including for keys the record never had.
TEST_F(EditPerson, UnchangedOkMarksNothing)
{
    ClEditPerson *e = open(papier);
    click(e, "okButton");
    EXPECT_FALSE(e->dialogIsOpen);
    EXPECT_FALSE(dicHas(papier, QStringLiteral("Changed")));
    EXPECT_FALSE(dicHas(papier, QStringLiteral("ChangeTime")));
    EXPECT_FALSE(ClPerson::adr4c()->listChanged());
}

TEST_F(EditPerson, EveryWayOfThrowingEditsAwayRestoresTheRecordExactly)
{
    // Cancel, Escape, the close button answered "Don't Save", and the close
    // button in the mode that never saves.
    const std::function<void(ClEditPerson *)> leaves[] = {
        [](ClEditPerson *e) { click(e, "cancelButton"); },
        [](ClEditPerson *e) { QTest::keyClick(e, Qt::Key_Escape); },
        [this](ClEditPerson *e) {
            prompter.expect(QStringLiteral("Datensatz wurde geändert"), QStringLiteral("Nicht sichern"));
            e->close();
        },
        [](ClEditPerson *e) {
            // The mode is set after the editor was opened, so it has to be read at the moment of
            // closing.
            setPrefLong(QStringLiteral("EditCloseMode"), 2);
            e->close();
        },
    };
    for (const auto &leave : leaves) {
        // The last way of leaving switches the mode to 2. Each round starts again from 0, in which
        // the close button asks.
        setPrefLong(QStringLiteral("EditCloseMode"), 0);
        // The copy must be deep: the address entries are nested dictionaries, and a shallow copy
        // would change along with the record and make the comparison below pass for nothing.
        const Dict before = deepCopyDictionary(meier);
        ClEditPerson *e = open(meier);
        type(e, "nachname1", "Maier");
        type(e, "kundenNr", "99");
        // A switch of entry stores the shown entry's fields into the record.
        e->changeAdrIdx(1);
        type(e, "strasse", "Lieferweg 1");
        // Adds a third address entry, so the restore must also shorten the array, not just reset
        // values.
        e->newAnsprechpartner();
        leave(e);
        EXPECT_FALSE(e->dialogIsOpen);
        EXPECT_TRUE(Value(meier).deepEquals(Value(before)));
        // Equal content is not enough. The store must still hold the same dictionary at position
        // 0, because the list finds its rows by identity.
        EXPECT_EQ(ClPerson::adr4c()->data().indexOfIdentical(Value(meier)), 0);
    }
}

// The marks are the list's selection, which goes on while an editor is
// open: a mark given or taken meanwhile is no edit of the contact, and a
// cancel puts the contact back without its old mark (a new document would
// otherwise go to a contact the user no longer marked).
TEST_F(EditPerson, TheListsMarksGoOnWhileTheEditorIsOpen)
{
    const QString mark = QStringLiteral("Mark");
    list->markRow(rowOf(meier), false);
    ASSERT_TRUE(dicBool(meier, mark));
    ClEditPerson *e = open(meier);
    type(e, "nachname1", "Maier");
    // Marking Schulz with false as second argument takes the mark from Meier, so the mark is
    // removed while Meier's editor still holds the state from its opening.
    list->markRow(rowOf(schulz), false);
    ASSERT_FALSE(dicBool(meier, mark));
    click(e, "cancelButton");
    EXPECT_EQ(getPersName1Raw(meier, 0), QStringLiteral("Meier<Hans"));
    EXPECT_FALSE(dicBool(meier, mark)) << "the mark of the opening came back";
    EXPECT_TRUE(dicBool(schulz, mark));

    ClEditPerson *unchanged = open(papier);
    // The opposite direction: the mark is set after opening, so the record differs from its
    // opening state although no field was touched. OK must keep the mark without seeing an edit.
    list->markRow(rowOf(papier), false);
    click(unchanged, "okButton");
    EXPECT_TRUE(dicBool(papier, mark));
    EXPECT_FALSE(dicHas(papier, QStringLiteral("Changed"))) << "a mark counted as an edit";
    EXPECT_FALSE(dicHas(papier, QStringLiteral("ChangeTime")));
}

TEST_F(EditPerson, CloseButtonSavesWhenTheUserSaysSo)
{
    prompter.expect(QStringLiteral("Datensatz wurde geändert"), QStringLiteral("Sichern"));
    ClEditPerson *e = open(meier);
    type(e, "bemerk2", "Rückruf");
    e->close();
    EXPECT_FALSE(e->dialogIsOpen);
    // The answer "Sichern" has to save just as OK does, including the Changed mark.
    EXPECT_EQ(dicString(meier, QStringLiteral("Bemerk2")), QStringLiteral("Rückruf"));
    EXPECT_TRUE(dicBool(meier, QStringLiteral("Changed")));

    // "Cancel" keeps the editor open with the edits.
    prompter.expect(QStringLiteral("Datensatz wurde geändert"), QStringLiteral("Abbrechen"));
    e = open(meier);
    type(e, "bemerk2", "Noch offen");
    e->close();
    EXPECT_TRUE(e->dialogIsOpen);
    click(e, "cancelButton");
    // The second editor was opened on the saved record, so cancelling goes back to "Rückruf" and
    // not to the state before the first editor.
    EXPECT_EQ(dicString(meier, QStringLiteral("Bemerk2")), QStringLiteral("Rückruf"));
}

TEST_F(EditPerson, NumberChecksRefuseAndKeepTheDialogOpen)
{
    const struct {
        const char *nr;
        const char *message;
    } cases[] = {{"", "Kundennummer fehlt"}, {"11", "Kundennummer existiert schon"}};
    // An empty number and one already in use, 11 belonging to Papier, are both refused. After the
    // refusal the record carries no Changed mark, and cancelling brings back number 10.
    for (const auto &c : cases) {
        prompter.expect(QString::fromUtf8(c.message), QStringLiteral("OK"));
        ClEditPerson *e = open(meier);
        type(e, "kundenNr", c.nr);
        click(e, "okButton");
        EXPECT_TRUE(e->dialogIsOpen) << c.nr;
        EXPECT_FALSE(dicHas(meier, QStringLiteral("Changed")));
        click(e, "cancelButton");
        EXPECT_EQ(dicString(meier, QStringLiteral("Nr")), QStringLiteral("10"));
    }
    // The number of a deleted contact may be taken.
    setDicBool(schulz, QStringLiteral("Deleted"), true);
    // Number 12 belongs to Schulz, who was just flagged as deleted, so the check for numbers in
    // use must pass over such contacts.
    ClEditPerson *e = open(meier);
    type(e, "kundenNr", "12");
    click(e, "okButton");
    EXPECT_FALSE(e->dialogIsOpen);
    EXPECT_EQ(dicString(meier, QStringLiteral("Nr")), QStringLiteral("12"));
}

// Unlike a number in use, an equal name and street only raises a warning. Schulz is given Meier's
// name and street, and the message names the contact already there by its number, 10.
TEST_F(EditPerson, DuplicateNameAndStreetAsksFirst)
{
    ClEditPerson *e = open(schulz);
    type(e, "vorname1", "Hans");
    type(e, "nachname1", "Meier");
    type(e, "strasse", "Lindenweg 3");
    prompter.expect(QStringLiteral("Kunde 10 mit gleichem Namen"), QStringLiteral("Abbruch"));
    click(e, "okButton");
    EXPECT_TRUE(e->dialogIsOpen);
    prompter.expect(QStringLiteral("Kunde 10 mit gleichem Namen"), QStringLiteral("Macht nichts"));
    // The same input is confirmed a second time, which shows that "Abbruch" left the fields as
    // typed and that the check runs again on each OK.
    click(e, "okButton");
    EXPECT_FALSE(e->dialogIsOpen);
    EXPECT_EQ(getPersName1Raw(schulz, 0), QStringLiteral("Meier<Hans"));
}

TEST_F(EditPerson, NextAndPreviousWalkTheDisplayedOrder)
{
    // Neighbours are taken from the displayed order, not from the order in the store, so the test
    // assumes only that there are three rows.
    const Array shown = list->disp();
    ASSERT_EQ(shown.count(), 3);
    ClEditPerson *e = open(shown.at(0).toDict());
    EXPECT_TRUE(field<QPushButton>(e, "nextButton")->isVisible());
    type(e, "bemerk2", "gesehen");
    click(e, "nextButton");
    EXPECT_FALSE(e->dialogIsOpen);
    // Moving on saves first: the note typed in the first editor is in its record once the second
    // one is open.
    EXPECT_EQ(dicString(shown.at(0).toDict(), QStringLiteral("Bemerk2")), QStringLiteral("gesehen"));
    ClEditPerson *second = editPersonFor(shown.at(1).toDict());
    ASSERT_TRUE(second);
    // The following editor must know its own row, since its next step is counted from disp_pos.
    EXPECT_EQ(second->disp_pos, 1);
    click(second, "nextButton");
    ClEditPerson *third = editPersonFor(shown.at(2).toDict());
    ASSERT_TRUE(third);
    // The third row is the last, so there is nowhere to go and the button is hidden.
    EXPECT_FALSE(field<QPushButton>(third, "nextButton")->isVisible());
    click(third, "previousButton");
    ASSERT_TRUE(editPersonFor(shown.at(1).toDict()));
    click(editPersonFor(shown.at(1).toDict()), "previousButton");
    ClEditPerson *first = editPersonFor(shown.at(0).toDict());
    ASSERT_TRUE(first);
    // Previous at the top ends as OK does.
    first->previous();
    EXPECT_FALSE(first->dialogIsOpen);
    EXPECT_EQ(first->exitButton, ClDialog::ExitOk);
    EXPECT_TRUE(EditorRegistry::openEditors().isEmpty());
}

// Checks how one stored name maps to the first and last name fields. The stored form is last name,
// "<", first name, and isVorNachname1 tells whether the two fields or the single text field apply.
TEST_F(EditPerson, NameLinesSplitAndJoinByMode)
{
    // A "<" in the name decides for two fields, even for a firm. An empty name gives two fields
    // for a person and one for a firm. A name without "<" stays one text, as "Papier Nord GmbH"
    // does although it is not flagged as a firm here.
    const struct {
        const char *name1;
        bool firma;
        bool split;
        const char *first, *last;
    } shown[] = {
        {"Meier<Hans", false, true, "Hans", "Meier"},
        {"Meier<Hans", true, true, "Hans", "Meier"},
        {"", false, true, "", ""},
        {"", true, false, "", ""},
        {"Papier Nord GmbH", false, false, "", "Papier Nord GmbH"},
    };
    ClEditPerson *e = open(papier);
    for (const auto &c : shown) {
        const Dict entry = Dict::make();
        setDicStr(entry, QStringLiteral("Name1"), QString::fromUtf8(c.name1));
        setDicBool(entry, QStringLiteral("IsFirma"), c.firma);
        e->firmaCheck->setChecked(c.firma);
        e->setAdrName(entry);
        EXPECT_EQ(e->isVorNachname1, c.split) << c.name1;
        EXPECT_EQ(e->vorname1->text(), QString::fromUtf8(c.first)) << c.name1;
        EXPECT_EQ(e->nachname1->text(), QString::fromUtf8(c.last)) << c.name1;
        // The single field holds the raw stored text in these cases, also while the split fields
        // are the ones in use.
        EXPECT_EQ(e->firmenname->text(), QString::fromUtf8(c.name1));
        // Line 2: first/last for a firm when empty, one text for a person.
        EXPECT_EQ(e->isVorNachname2, c.firma) << c.name1;
    }
    // One filled part is enough to keep the "<", so "Meier" alone is stored as "Meier<" and is
    // split again when next shown. Only two empty parts give an empty name rather than a lone "<".
    const struct {
        const char *first, *last, *stored;
    } typed[] = {{"Hans", "Meier", "Meier<Hans"}, {"", "Meier", "Meier<"}, {"Hans", "", "<Hans"}, {"", "", ""}};
    for (const auto &c : typed) {
        // The last case above left the editor in single-text mode, in which getAdrName() would not
        // be joining the two fields.
        e->isVorNachname1 = true;
        e->vorname1->setText(QString::fromUtf8(c.first));
        e->nachname1->setText(QString::fromUtf8(c.last));
        EXPECT_EQ(e->getAdrName(0), QString::fromUtf8(c.stored));
    }
    // Switching shows the stored form raw in the one-text field and back.
    e->vorname1->setText(QStringLiteral("Eva"));
    e->nachname1->setText(QStringLiteral("Schulz"));
    // Switching carries the typed text over: "Eva" and "Schulz" become "Schulz<Eva" in the single
    // field, and switching back splits it again.
    e->switchFields1();
    EXPECT_FALSE(e->isVorNachname1);
    EXPECT_EQ(e->firmenname->text(), QStringLiteral("Schulz<Eva"));
    e->switchFields1();
    EXPECT_EQ(e->vorname1->text(), QStringLiteral("Eva"));
    click(e, "cancelButton");
}

TEST_F(EditPerson, EntriesLinkedAndNewContactPersons)
{
    const Array entries = persAdrArray(meier);
    // Number 11 is Papier's. With it, entry 1 shows that contact's address, while its own street,
    // "eigene", stays in the record underneath.
    setDicStr(entries.at(1).toDict(), QStringLiteral("PersAltKdNr"), QStringLiteral("11"));
    setDicStr(entries.at(1).toDict(), QStringLiteral("Strasse"), QStringLiteral("eigene"));
    ClEditPerson *e = open(meier, 5); // out of range: the billing address
    EXPECT_EQ(e->adrIdx, 0);
    e->changeAdrIdx(1);
    // Entry 1 stands for the other contact's billing address, read-only.
    EXPECT_EQ(e->strasse->text(), QStringLiteral("Hafenstr. 1"));
    EXPECT_FALSE(e->strasse->isEnabled());
    EXPECT_TRUE(e->lieferKdNrField->isVisibleTo(e));
    e->changeAdrIdx(0);
    EXPECT_TRUE(e->strasse->isEnabled());
    EXPECT_FALSE(e->lieferKdNrField->isVisibleTo(e));
    // Leaving an entry normally writes the shown fields into it. For a linked entry this must not
    // happen, or "Hafenstr. 1" would replace the entry's own street.
    EXPECT_EQ(dicString(entries.at(1).toDict(), QStringLiteral("Strasse")), QStringLiteral("eigene"));
    // New contact persons take the next entry Link.
    e->newAnsprechpartner();
    e->newAnsprechpartner();
    EXPECT_EQ(entries.count(), 4);
    // The two entries of the fixture are followed by Links 2 and 3, and the newest entry becomes
    // the shown one.
    EXPECT_EQ(dicLong(entries.at(2).toDict(), QStringLiteral("Link")), 2);
    EXPECT_EQ(dicLong(entries.at(3).toDict(), QStringLiteral("Link")), 3);
    EXPECT_EQ(e->adrIdx, 3);
    EXPECT_EQ(e->ansprechpartnerPopup->itemText(0), QStringLiteral("Rechnungsadresse"));
    EXPECT_EQ(e->ansprechpartnerPopup->itemText(3), QStringLiteral("Ansprechpartner 3"));
    click(e, "cancelButton");
    // Read from the record again after the cancel: both added entries are gone.
    EXPECT_EQ(persAdrArray(meier).count(), 2);
}

TEST_F(EditPerson, MailMapAndWebsiteGoThroughCheckedAddresses)
{
    ClEditPerson *e = open(meier);
    // Surrounding blanks and the line break are trimmed before the address is used, as they easily
    // come along when text is pasted.
    type(e, "email", " hans@meier.de\n");
    click(e, "sendEmail");
    // In a mailto address a "?" begins further headers, so this text would add a second recipient.
    // It is refused with a message and nothing is opened, which is why four clicks leave only
    // three addresses.
    type(e, "email", "x@y.de?bcc=z@w.de");
    prompter.expect(QStringLiteral("unzulässige Zeichen"), QStringLiteral("OK"));
    click(e, "sendEmail");
    setPrefObject(QStringLiteral("MapService"), Value(QStringLiteral("https://karten.example.org")));
    type(e, "plz", "34117");
    type(e, "land", "DE");
    click(e, "callGoogleMaps");
    type(e, "website", "meier.de");
    click(e, "callWebsite");
    ASSERT_EQ(workspace.urls.size(), 3);
    EXPECT_EQ(workspace.urls.at(0).toString(), QStringLiteral("mailto:hans@meier.de"));
    EXPECT_EQ(workspace.urls.at(1).toString(QUrl::FullyEncoded),
              QStringLiteral("https://karten.example.org/maps?q=Lindenweg+3,Kassel,34117+DE"));
    EXPECT_EQ(workspace.urls.at(2).toString(), QStringLiteral("http://meier.de"));
    click(e, "cancelButton");
}

// Follows a protected note from the password check to the encrypted record. The callback stands in
// for the password dialog and must do two things: derive the note key from the password and the
// stored hash, and return true.
TEST_F(EditPerson, ProtectedNoteBehindThePasswordAndUndoneByCancel)
{
    const QString hash = hashPassword(QStringLiteral("geheim"));
    setDicStr(secData, QStringLiteral("MasterPW"), hash);
    int asked = 0;
    editPersonServices().checkPassword = [&](bool) {
        ++asked;
        setNoteKeyFromPassword(QStringLiteral("geheim"), hash);
        return true;
    };
    ClEditPerson *e = open(meier);
    EXPECT_EQ(e->secretTextButton->text(), QStringLiteral("Geschützter Text"));
    {
        // The driver has to be in place before the click, which returns only after the note window
        // is closed. The inner scope removes it again, so it cannot answer a later window.
        ModalDriver driver([](QWidget *modal) {
            modal->findChild<ClMyTextView *>(QStringLiteral("textView"))->setPlainText(QStringLiteral("Tresor links"));
            ModalDriver::clickButton(modal, QStringLiteral("okButton"));
        });
        click(e, "secretTextButton");
        EXPECT_TRUE(driver.acted());
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(e->secretTextButton->text(), QStringLiteral("Geschützter Text ✔"));
    EXPECT_EQ(readSecretText(meier)->text, QStringLiteral("Tresor links"));
    // The note can be read through readSecretText() with the key set, yet its words must not
    // appear in the archived bytes of the contact.
    EXPECT_FALSE(archive(Value(deepCopyDictionary(meier)), true)->contains(QByteArrayLiteral("Tresor")));
    // A refused password opens nothing.
    editPersonServices().checkPassword = [](bool) { return false; };
    // No driver is waiting this time, so a note window opening in spite of the refusal would be
    // left unanswered.
    click(e, "secretTextButton");
    // Cancel of the contact editor undoes the note too.
    click(e, "cancelButton");
    EXPECT_FALSE(hasSecretText(meier));
}

// Values set from outside while the editor is open have to reach both the record and the widgets.
// If only the record were set, OK would write the old widget state back over it.
TEST_F(EditPerson, DocumentSettersWriteRecordAndFields)
{
    ClEditPerson *e = open(papier);
    e->setPersStatus(4);
    e->setLastBuyDate(45000);
    // The position in the popup is not the stored number: status 4 is shown at index 6, and OK
    // must translate it back to 4.
    EXPECT_EQ(e->statusPopup->currentIndex(), 6);
    click(e, "okButton");
    EXPECT_EQ(dicLong(papier, QStringLiteral("RechStatus")), 4);
    EXPECT_EQ(dicLong(papier, QStringLiteral("LastBuy")), 45000);
}

TEST_F(EditPerson, GroupButtonOpensTheGroupBoxWithoutFilterControls)
{
    const Array gr = ClPerson::adr4c()->groupArray();
    // Three groups are added, of which 7 is a condition group. Such a group cannot be assigned by
    // hand, so the box must offer only 1 and 2.
    for (const auto &[link, condition] :
         std::initializer_list<std::pair<qint64, bool>>{{1, false}, {2, false}, {7, true}}) {
        const Dict group = Dict::make();
        setDicLong(group, QStringLiteral("Link"), link);
        setDicStr(group, QStringLiteral("Name"), QStringLiteral("Gruppe %1").arg(link));
        if (condition)
            setDicBool(group, QStringLiteral("GroupCondition"), true);
        gr.append(Value(group));
    }
    ClEditPerson *e = open(meier);
    // Both results start with values that fail the checks below, so the test cannot pass if the
    // driver never gets to the box.
    bool filtersShown = true;
    qsizetype rows = 0;
    {
        ModalDriver driver([&](QWidget *w) {
            auto *box = qobject_cast<ClPersonGroupBox *>(w);
            ASSERT_NE(box, nullptr);
            filtersShown = box->filterStatusPopup->isVisible() || box->filterModePopup->isVisible();
            rows = box->numberOfRows();
            box->setActivState(2, false);
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
        });
        e->setGroup();
    }
    EXPECT_FALSE(filtersShown);
    EXPECT_EQ(rows, 2); // no condition groups
    // Only the group switched on in the box is in the set. The editor stays open at the end and is
    // closed by TearDown().
    EXPECT_EQ(dicObject(e->aktDic, QStringLiteral("GroupIdxSet")).toIndexSet().indexes(), (QList<quint64>{2}));
}
