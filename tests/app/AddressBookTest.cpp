// The address book from the contact list on the demo firm: a vCard folder
// chosen in the preferences, its persons imported (all, then one through
// the picker), the marked contact exported, the sync refused while it is
// switched off.

#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClAddressBook.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrViPrefs.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SettingsPages.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// The file name of a card is independent of its UID and names, so a test can look for the very
// file again. The mail address is built from the first name. Leaving the function closes the file,
// so the card is complete on disk when the program reads the folder.
void writeCard(const QString &path, const QString &uid, const QString &last, const QString &first)
{
    // ASSERT in a helper returns from the helper only; the calling test goes on, and its own
    // checks then fail.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:%1\r\nFN:%3 %2\r\nN:%2;%3;;;\r\n"
                           "EMAIL;TYPE=work:%3@example.org\r\nEND:VCARD\r\n")
                .arg(uid, last, first)
                .toUtf8());
}

// Compares the stored form, last name, "<", first name, not the name as displayed. The first match
// wins, and -1 means none. The result is a row of the list as it stands now, so look it up again
// after anything that adds or reorders contacts.
int rowOfName(ClPersonList *list, const QString &stored)
{
    for (qsizetype row = 0; row < list->numberOfRows(); ++row)
        if (getPersName1Raw(list->rowRecord(row), 0) == stored)
            return int(row);
    return -1;
}

} // namespace

TEST_F(AppTest, TheContactListExchangesWithTheAddressBookFolder)
{
    // Takes the place of the user at message boxes: each expect names a text and the button to
    // press, and has to be set before the action that brings the box up.
    TestPrompter boxes;
    QTemporaryDir book;
    ASSERT_TRUE(book.isValid());
    setPrefObject(QStringLiteral("AdressbuchOrdner"), Value(book.path()));
    writeCard(book.filePath(QStringLiteral("a.vcf")), QStringLiteral("urn:uuid:a"), QStringLiteral("Ahrens"),
              QStringLiteral("Anke"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);

    boxes.expect(QStringLiteral("Nur ausgewählte Datensätze importieren"), QStringLiteral("Alle"));
    chooseContextMenu(contacts->listView(), 0, QStringLiteral("importAAB"));
    // An ASSERT follows because the row is used as an index right away; -1 must not get that far.
    const int anke = rowOfName(contacts, QStringLiteral("Ahrens<Anke"));
    ASSERT_GE(anke, 0) << "the person was not imported";
    EXPECT_EQ(getPersAdrValue(contacts->rowRecord(anke), QStringLiteral("E-Mail"), 0),
              QStringLiteral("Anke@example.org"));

    // One more person, chosen in the picker.
    writeCard(book.filePath(QStringLiteral("b.vcf")), QStringLiteral("urn:uuid:b"), QStringLiteral("Brandt"),
              QStringLiteral("Bea"));
    boxes.expect(QStringLiteral("Nur ausgewählte Datensätze importieren"), QStringLiteral("Auswählen"));
    chooseContextMenu(contacts->listView(), 0, QStringLiteral("importAAB"));
    auto *picker = visibleWindow<ClAddressBook>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->button->text(), QStringLiteral("Importieren"));
    // Matched by the start of the entry, so text after the name would not disturb the search;
    // exactly one hit is demanded, so the wrong person cannot be taken.
    const auto items = picker->peoplePickerView->findItems(QStringLiteral("Bea Brandt"), Qt::MatchStartsWith);
    ASSERT_EQ(items.size(), 1);
    items.first()->setSelected(true);
    picker->button->click();
    EXPECT_GE(rowOfName(contacts, QStringLiteral("Brandt<Bea")), 0);
    picker->close();

    // A card without UID chosen in the picker is imported too, and keeps
    // the UID it gets for its link.
    {
        // The block ends the file's life here, which writes out its buffer and closes it before
        // the import opens the folder.
        QFile f(book.filePath(QStringLiteral("o.vcf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Olga Ohne\r\nN:Ohne;Olga;;;\r\nEND:VCARD\r\n");
    }
    boxes.expect(QStringLiteral("Nur ausgewählte Datensätze importieren"), QStringLiteral("Auswählen"));
    chooseContextMenu(contacts->listView(), 0, QStringLiteral("importAAB"));
    picker = visibleWindow<ClAddressBook>();
    ASSERT_NE(picker, nullptr);
    const auto olga = picker->peoplePickerView->findItems(QStringLiteral("Olga Ohne"), Qt::MatchStartsWith);
    ASSERT_EQ(olga.size(), 1);
    olga.first()->setSelected(true);
    picker->button->click();
    const int olgaRow = rowOfName(contacts, QStringLiteral("Ohne<Olga"));
    ASSERT_GE(olgaRow, 0) << "the card without UID was not imported";
    {
        QFile f(book.filePath(QStringLiteral("o.vcf")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The id stored with the contact must stand in the card itself. Were it kept in the
        // contact alone, the card could not be recognised by it at the next exchange.
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(getPersABID(contacts->rowRecord(olgaRow), 0)));
    }
    picker->close();

    // The marked contact goes back into its card with the program's values.
    const int row = rowOfName(contacts, QStringLiteral("Ahrens<Anke"));
    // Written straight into the record, past the editor. The card made above has no phone line, so
    // the TEL line found later can only stem from this export.
    setDicStr(persAdrEntry(contacts->rowRecord(row), 0), QStringLiteral("Telefon"), QStringLiteral("040 123"));
    // The question and the end of the export say where the cards go.
    boxes.expect(QStringLiteral("1 Datensatz ins Adressbuch kopieren, in den Ordner||") + book.path(),
                 QStringLiteral("Return"));
    boxes.expect(QStringLiteral("1 Kontakt ist im Adressbuch gespeichert, im Ordner||") + book.path(),
                 QStringLiteral("OK"));
    chooseContextMenu(contacts->listView(), row, QStringLiteral("exportAAB"));
    // The same file the contact was imported from: the export has to find the card again instead
    // of adding a second one.
    QFile card(book.filePath(QStringLiteral("a.vcf")));
    ASSERT_TRUE(card.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(card.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("TEL;TYPE=\"work,voice\":040 123"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("NOTE:Orvidan:"))) << qPrintable(text);

    boxes.expect(QStringLiteral("Bitte schalten Sie erst den Abgleich"), QStringLiteral("OK"));
    chooseContextMenu(contacts->listView(), 0, QStringLiteral("syncFromAAB"));
    // Zero steps left proves that each announced box came up, the refusal of the sync included.
    // Without this check a box that failed to appear would go unnoticed.
    EXPECT_EQ(boxes.pendingSteps(), 0);
}

// The editor's address-book box with sync on: the entry is linked to a
// person chosen in the picker, and OK writes the contact into that card.
TEST_F(AppTest, TheEditorLinksItsEntryAndItsSaveWritesTheCard)
{
    TestPrompter boxes;
    QTemporaryDir book;
    ASSERT_TRUE(book.isValid());
    setPrefObject(QStringLiteral("AdressbuchOrdner"), Value(book.path()));
    // Set before the editor opens, so that ticking the box offers a link instead of the notice
    // that the exchange is off.
    setPrefBool(QStringLiteral("SyncServerAAB"), true);
    writeCard(book.filePath(QStringLiteral("c.vcf")), QStringLiteral("urn:uuid:c"), QStringLiteral("Clausen"),
              QStringLiteral("Carla"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    // A contact whose names draw no notice about swapped name lines.
    int row = -1;
    // Stops at the first contact that fits. It must not be ticked for the address book yet, since
    // the click below is meant to set the tick, and the name line tested, Name1 for a company and
    // Name2 otherwise, must hold no "<".
    for (qsizetype r = 0; r < contacts->numberOfRows() && row < 0; ++r) {
        const Dict e = persAdrEntry(contacts->rowRecord(r), 0);
        const bool firma = dicBool(e, QStringLiteral("IsFirma"));
        if (!dicBool(e, QStringLiteral("PersSyncAB")) &&
            !(firma ? dicString(e, QStringLiteral("Name1")) : dicString(e, QStringLiteral("Name2"))).contains(u'<'))
            row = int(r);
    }
    ASSERT_GE(row, 0);
    // Kept through the whole test: the checks after the link and the save read the new values
    // through it, without looking the row up again.
    const Dict person = contacts->rowRecord(row);
    doubleClickRow(contacts->listView(), row);
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr);

    boxes.expect(QStringLiteral("Mit vorhandenem Adressbuch-Datensatz verknüpfen"), QStringLiteral("Verknüpfen"));
    editor->syncAbCheck->click();
    auto *picker = visibleWindow<ClAddressBook>();
    ASSERT_NE(picker, nullptr) << "no picker for the link";
    EXPECT_EQ(picker->button->text(), QStringLiteral("Verknüpfen"));
    // The folder holds just the one card written above, so taking item 0 is unambiguous.
    ASSERT_EQ(picker->peoplePickerView->count(), 1);
    picker->peoplePickerView->item(0)->setSelected(true);
    picker->button->click();
    // The link is in the record as soon as the picker's button is pressed, before the editor is
    // closed with OK.
    EXPECT_EQ(getPersABID(person, 0), QStringLiteral("urn:uuid:c"));

    editor->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    settle();
    QFile card(book.filePath(QStringLiteral("c.vcf")));
    ASSERT_TRUE(card.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(card.readAll());
    // The note ties the card to one address entry of the contact: for number 4711 the text ends in
    // "4711-A1".
    EXPECT_TRUE(text.contains(QStringLiteral("NOTE:Orvidan:") + dicString(person, QStringLiteral("Nr")) +
                              QStringLiteral("-A1")))
        << qPrintable(text);
    // After the save the contact's values stand in the card, so the last name the card was written
    // with must be gone.
    EXPECT_FALSE(text.contains(QStringLiteral("Clausen"))) << "the contact's names replaced the card's";
    EXPECT_EQ(boxes.pendingSteps(), 0);
}

// Without a folder chosen the cards go to "Orvidan/Adressbuch" in the
// user's data folder (the program's name once; the cards of the folder
// earlier versions used move there). A contact saved with "Adressbuch"
// ticked while the station does not exchange with the address book says
// why no card comes; once the switch is on in the settings, the contact's
// next save writes its card.
TEST_F(AppTest, ATickedContactsCardGoesToTheDefaultFolderAtTheNextSaveOnceTheExchangeIsOn)
{
    TestPrompter boxes;
    // An empty Value takes the setting away, so the program has to fall back on its default
    // folder.
    setPrefValueOrRemove(QStringLiteral("AdressbuchOrdner"), Value());
    setPrefBool(QStringLiteral("SyncServerAAB"), false);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QDir folder(data + QStringLiteral("/Orvidan/Adressbuch"));
    // In Qt the application data location adds the organisation and program names to the generic
    // one, so this path differs from the folder above.
    const QString earlier = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                            QStringLiteral("/Adressbuch");
    ASSERT_TRUE(QDir().mkpath(earlier));
    // A card in the earlier folder, to see later that it was moved and not left behind or lost.
    writeCard(earlier + QStringLiteral("/alt.vcf"), QStringLiteral("urn:uuid:alt"), QStringLiteral("Altmann"),
              QStringLiteral("Anna"));

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    int row = -1;
    // Besides the conditions on tick and name, the contact must have no card id yet. Only then
    // does an id found at the end prove that the save made a card.
    for (qsizetype r = 0; r < contacts->numberOfRows() && row < 0; ++r) {
        const Dict e = persAdrEntry(contacts->rowRecord(r), 0);
        const bool firma = dicBool(e, QStringLiteral("IsFirma"));
        if (!dicBool(e, QStringLiteral("PersSyncAB")) && getPersABID(contacts->rowRecord(r), 0).isEmpty() &&
            !(firma ? dicString(e, QStringLiteral("Name1")) : dicString(e, QStringLiteral("Name2"))).contains(u'<'))
            row = int(r);
    }
    ASSERT_GE(row, 0);
    const Dict person = contacts->rowRecord(row);
    doubleClickRow(contacts->listView(), row);
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr);
    boxes.expect(QStringLiteral("„Kontakte mit dem Adressbuch abgleichen“ eingeschaltet"), QStringLiteral("OK"));
    // The click goes to the left edge, onto the box itself. Without a point it would hit the
    // middle of the widget, which in a wide check box can lie beyond the text and do nothing.
    QTest::mouseClick(editor->syncAbCheck, Qt::LeftButton, {}, QPoint(4, editor->syncAbCheck->height() / 2));
    EXPECT_TRUE(editor->syncAbCheck->isChecked());
    editor->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    settle();
    // Checked here and not only at the end, so that a missing notice shows up before the settings
    // are opened.
    EXPECT_EQ(boxes.pendingSteps(), 0) << "the tick said nothing while no card can come";

    // The switch in the settings, as a user sets it; the folder it shows.
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
    auto *settings = visibleWindow<ClOrViPrefs>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(choosePrefPage(settings, QStringLiteral("Kontakte")));
    auto *exchange = settings->findChild<QCheckBox *>(QStringLiteral("syncWithAABCheck"));
    ASSERT_NE(exchange, nullptr);
    QTest::mouseClick(exchange, Qt::LeftButton, {}, QPoint(4, exchange->height() / 2));
    ASSERT_TRUE(exchange->isChecked());
    // The field is left empty and shows the default folder as its placeholder, so the user can see
    // where the cards will go.
    EXPECT_EQ(settings->findChild<QLineEdit *>(QStringLiteral("adressbuchOrdnerField"))->placeholderText(),
              folder.path());
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    settle();
    // Settings still open would mean OK did not take the switch, and the steps below would test
    // nothing.
    ASSERT_FALSE(settings->isVisible());

    // Found again by the stored name, as the list may have been sorted anew by the first save.
    doubleClickRow(contacts->listView(), rowOfName(contacts, getPersName1Raw(person, 0)));
    editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->bemerk1, Qt::LeftButton);
    // End puts the cursor behind any existing remark, so the typing adds to it and the contact
    // really differs when it is saved.
    QTest::keyClick(editor->bemerk1, Qt::Key_End);
    QTest::keyClicks(editor->bemerk1, QStringLiteral(" Karte"));
    editor->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    settle();
    // The first save, with the exchange off, made no card; this id comes from the second.
    const QString id = getPersABID(person, 0);
    EXPECT_FALSE(id.isEmpty()) << "the save made no card";
    QStringList cards = folder.entryList({QStringLiteral("*.vcf")}, QDir::Files);
    EXPECT_TRUE(cards.contains(QStringLiteral("alt.vcf"))) << "the earlier folder's card stayed behind";
    // At least two: the card that was moved and the one just made.
    EXPECT_GE(cards.size(), 2) << qPrintable(cards.join(u' '));
    EXPECT_FALSE(QFileInfo::exists(earlier));
    EXPECT_EQ(boxes.pendingSteps(), 0);
    // This folder lies in the data location and not in a temporary directory that cleans up after
    // itself, so the test removes it and switches the exchange off again.
    QDir(folder).removeRecursively();
    setPrefBool(QStringLiteral("SyncServerAAB"), false);
}

// With the sync on, inactivating a contact, giving it a member of staff,
// computing its IBAN or marking it changed writes no card: only the
// editor's save does.
TEST_F(AppTest, ListActionsThatTouchNoCardValueWriteNoCard)
{
    TestPrompter boxes;
    QTemporaryDir book;
    ASSERT_TRUE(book.isValid());
    setPrefObject(QStringLiteral("AdressbuchOrdner"), Value(book.path()));
    setPrefBool(QStringLiteral("SyncServerAAB"), true);
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    ASSERT_GT(contacts->numberOfRows(), 0);
    const Dict person = contacts->rowRecord(0);
    // The tick makes this a contact whose card would be written by a save. Without it an empty
    // folder would prove nothing.
    setDicBool(persAdrEntry(person, 0), QStringLiteral("PersSyncAB"), true);
    clickRow(contacts->listView(), 0);
    boxes.expect(QStringLiteral("Alle markierten Personen auf Inaktiv setzen?"), QStringLiteral("Ja"));
    chooseContextMenu(contacts->listView(), 0, QStringLiteral("setInaktiv"));
    // Makes sure the action took effect; had it done nothing, the empty folder checked next would
    // say nothing either.
    EXPECT_TRUE(dicBool(person, QStringLiteral("Inaktiv")));
    EXPECT_TRUE(QDir(book.path()).entryList({QStringLiteral("*.vcf")}, QDir::Files).isEmpty())
        << "inactivating wrote a card";
    EXPECT_EQ(boxes.pendingSteps(), 0);
}

// The files of the folder the import cannot read (two cards in one, a
// quote that never closes, a card far too large, a name longer than a
// contact's) are named in the import's summary; the readable card beside
// them is imported.
TEST_F(AppTest, TheImportSummaryNamesTheFilesItSkipped)
{
    TestPrompter boxes;
    QTemporaryDir book;
    ASSERT_TRUE(book.isValid());
    setPrefObject(QStringLiteral("AdressbuchOrdner"), Value(book.path()));
    writeCard(book.filePath(QStringLiteral("gut.vcf")), QStringLiteral("urn:uuid:gut"), QStringLiteral("Gutmann"),
              QStringLiteral("Gerd"));
    // Writes the bytes as they are, for files writeCard cannot make because they are meant to be
    // unreadable as cards.
    const auto write = [&book](const char *name, const QByteArray &bytes) {
        QFile f(book.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QByteArray one = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Eins\r\nN:Eins;;;;\r\nEND:VCARD\r\n";
    // Both halves are valid cards; it is their number in one file that gets it skipped.
    write("zwei.vcf", one + one);
    // 2000 characters against the 1000 the summary gives as the limit.
    write("lang.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:" + QByteArray(2000, 'L') + "\r\nEND:VCARD\r\n");
    write("quote.vcf", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Quote\r\nEMAIL;X-LABEL=\"offen:q@example.org\r\n"
                       "END:VCARD\r\n");
    {
        // 200 MB on disk without writing them: the size alone refuses it.
        QFile big(book.filePath(QStringLiteral("riesig.vcf")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Cuts the last 11 bytes, "END:VCARD" with its line end, so the file starts like a card
        // that is still going on.
        big.write(one.left(one.size() - 11));
        ASSERT_TRUE(big.resize(200LL * 1024 * 1024));
    }
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    boxes.expect(QStringLiteral("Nur ausgewählte Datensätze importieren"), QStringLiteral("Alle"));
    // Four of the five files: two cards, long name, open quote, oversized. The box must not count
    // the readable one.
    boxes.expect(QStringLiteral("4 Dateien des Adressbuchs wurden übergangen:"), QStringLiteral("OK"));
    chooseContextMenu(contacts->listView(), 0, QStringLiteral("importAAB"));
    EXPECT_GE(rowOfName(contacts, QStringLiteral("Gutmann<Gerd")), 0);
    // Exactly the question and the summary: a box for each skipped file would make it more. An
    // ASSERT, since the next line takes the second entry.
    ASSERT_EQ(boxes.shown().size(), 2);
    const QString summary = boxes.shown().at(1).text;
    // Name and reason are checked together, so a file skipped for the wrong reason fails. For the
    // open quote only the start of the bracket is compared, which leaves the wording of the reason
    // free.
    for (const char *file : {"riesig.vcf (größer als 4 MB)", "quote.vcf (", "zwei.vcf (mehr als eine vCard",
                             "lang.vcf (FN „LLLLLLLLLLLLLLLLLLLL…“ hat 2.000 Zeichen, höchstens 1.000)"})
        EXPECT_TRUE(summary.contains(QString::fromUtf8(file))) << file << "\n" << qPrintable(summary);
    EXPECT_EQ(boxes.pendingSteps(), 0);
}

// Another program changes the phone of an exported contact's card and
// leaves its REV alone: "Mit dem Adressbuch abgleichen" takes it over, and
// a later save of the contact in its editor (another field typed) reads the
// card's newer phone before it writes: both changes stay in both places.
TEST_F(AppTest, ACardChangedOutsideIsReadByTheSyncAndBeforeTheEditorsSave)
{
    TestPrompter boxes;
    QTemporaryDir book;
    ASSERT_TRUE(book.isValid());
    setPrefObject(QStringLiteral("AdressbuchOrdner"), Value(book.path()));
    setPrefBool(QStringLiteral("SyncServerAAB"), true);
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    int row = -1;
    for (qsizetype r = 0; r < contacts->numberOfRows() && row < 0; ++r) {
        const Dict e = persAdrEntry(contacts->rowRecord(r), 0);
        const bool firma = dicBool(e, QStringLiteral("IsFirma"));
        // For a company Name2 is looked at, otherwise Name1; the contact taken is the first whose
        // line holds no "<".
        if (!(firma ? dicString(e, QStringLiteral("Name2")) : dicString(e, QStringLiteral("Name1"))).contains(u'<'))
            row = int(r);
    }
    ASSERT_GE(row, 0);
    const Dict person = contacts->rowRecord(row);
    // A known phone number, so that the edits of the card below have a text to look for.
    setDicStr(persAdrEntry(person, 0), QStringLiteral("Telefon"), QStringLiteral("040 111"));
    clickRow(contacts->listView(), row);
    boxes.expect(QStringLiteral("1 Datensatz ins Adressbuch kopieren"), QStringLiteral("Return"));
    boxes.expect(QStringLiteral("im Adressbuch gespeichert"), QStringLiteral("OK"));
    chooseContextMenu(contacts->listView(), row, QStringLiteral("exportAAB"));
    // The export named the file after the last part of the id: "urn:uuid:c" would give "c.vcf".
    // The path can be built only now, after the export has given the contact its id.
    const QString path = book.filePath(getPersABID(person, 0).section(u':', -1) + QStringLiteral(".vcf"));
    // Changes one text in the card and nothing else, so the REV line stays as the program wrote
    // it. The search text must be there, or the edit would silently change nothing. The file is
    // closed in between because an open QFile cannot be opened a second time.
    const auto editOutside = [&path](const QString &from, const QString &to) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        ASSERT_TRUE(text.contains(from)) << qPrintable(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.replace(from, to).toUtf8());
    };

    editOutside(QStringLiteral("040 111"), QStringLiteral("040 999"));
    chooseContextMenu(contacts->listView(), row, QStringLiteral("syncFromAAB"));
    EXPECT_EQ(getPersTelefon(person, 0), QStringLiteral("040 999"));

    // No sync follows this edit: the record still holds 040 999 when the editor opens, so 040 777
    // can reach it only through the save.
    editOutside(QStringLiteral("040 999"), QStringLiteral("040 777"));
    doubleClickRow(contacts->listView(), row);
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->ort, Qt::LeftButton);
    // Selects the old town, so that the typing replaces it instead of adding to it.
    QTest::keyClick(editor->ort, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor->ort, QStringLiteral("Neustadt"));
    editor->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    settle();
    // Had the save written the record without reading the card first, 040 999 would stand here and
    // in the card.
    EXPECT_EQ(getPersTelefon(person, 0), QStringLiteral("040 777"));
    EXPECT_EQ(getPersAdrValue(person, QStringLiteral("Ort"), 0), QStringLiteral("Neustadt"));
    QFile card(path);
    ASSERT_TRUE(card.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(card.readAll());
    // One check for both places: the phone changed outside and the town typed in the editor must
    // be in the card together.
    EXPECT_TRUE(text.contains(QStringLiteral("040 777")) && text.contains(QStringLiteral("Neustadt"))) << qPrintable(text);
    EXPECT_EQ(boxes.pendingSteps(), 0);
}

// Every contact marked and exported: the end counts the cards written (a
// contact's delivery address and contact persons have cards of their own),
// not the rows marked, and not the group cards beside them.
TEST_F(AppTest, TheExportCountsTheCardsItWrote)
{
    TestPrompter boxes;
    QTemporaryDir book;
    ASSERT_TRUE(book.isValid());
    setPrefObject(QStringLiteral("AdressbuchOrdner"), Value(book.path()));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    clickRow(contacts->listView(), 0);
    QTest::keyClick(contacts->listView(), Qt::Key_A, Qt::ControlModifier);
    // Guards the point of the test: with fewer rows marked, the count at the end would not stand
    // for the whole list.
    ASSERT_EQ(contacts->selectedRows().size(), contacts->numberOfRows());
    boxes.expect(QStringLiteral("ins Adressbuch kopieren"), QStringLiteral("Return"));
    boxes.expect(QStringLiteral("im Adressbuch gespeichert"), QStringLiteral("OK"));
    // A right-click on a marked row keeps the marks.
    QAbstractItemView *view = contacts->listView();
    // The event is built by hand, on the middle of the first row, which is among the marked ones.
    // Local and global position must belong together, as the menu opens at the global one.
    const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu came up";
    QAction *exportItem = findItem(menu, QStringLiteral("exportAAB"));
    // The menu is hidden before the action is triggered, so it is no longer up while the export
    // shows its boxes.
    menu->hide();
    ASSERT_NE(exportItem, nullptr);
    ASSERT_TRUE(exportItem->isEnabled());
    exportItem->trigger();
    // Both boxes must have come, as the last one shown is taken for the export's closing message
    // below.
    ASSERT_EQ(boxes.pendingSteps(), 0);
    qsizetype cards = 0;
    for (const QString &name : QDir(book.path()).entryList({QStringLiteral("*.vcf")}, QDir::Files)) {
        QFile f(book.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Group cards are told by their KIND line and count 0, each other file 1.
        cards += f.readAll().contains("KIND:group") ? 0 : 1;
    }
    // Keeps the test meaningful: if there were as many cards as rows, a message that counted rows
    // would pass too.
    ASSERT_GT(cards, contacts->numberOfRows()) << "the demo firm's contacts have contact persons";
    // With 41 cards for 30 rows the text has to start with "|41 Kontakte"; the raw text still has
    // its leading bar.
    EXPECT_TRUE(boxes.shown().last().rawText.startsWith(
        QStringLiteral("|%1 Kontakte sind im Adressbuch gespeichert").arg(cards)))
        << qPrintable(boxes.shown().last().rawText);
}
