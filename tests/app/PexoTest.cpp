// The bicycle-trade bookings on the demo firm through the program's own
// wiring: the list opened from the window menu, a booking made by the
// toolbar's New and its editor (the member's name taken from the contact),
// a cancelled new booking leaving nothing behind, the paid flag from the
// action menu; the DTAUS sender entered in the settings, the bookings
// ready for collection marked and their DTAUS file written through the save
// panel; a supplier's XML file imported through the open panel.

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "core/time/DateText.h"
#include "modules/pexo/ClPexo.h"
#include "modules/pexo/ui/ClPexoList.h"
#include "output/ui/ClGraphic.h"
#include "tests/app/AppFixture.h"
#include "tests/app/MailRecorder.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace orv;
using namespace orv::test;

namespace {

// The first demo contacts that carry a number.
QList<Dict> numberedContacts(int n)
{
    // The size test sits in the condition, so the loop runs on past the nth hit without adding to
    // the list. With too few matches the list comes back shorter, which is why the callers assert
    // its size before they index it.
    QList<Dict> out;
    for (const Value &v : ClPerson::adr4c()->data().items())
        if (!dicString(v.toDict(), QStringLiteral("Nr")).isEmpty() && out.size() < n)
            out << v.toDict();
    return out;
}

} // namespace

// One booking goes through the whole test: made in the editor as record 0, confirmed unchanged,
// given more text and at last marked as paid. The later steps build on the state the earlier ones
// leave, so their order matters.
TEST_F(AppTest, PexoBookingByTheEditor)
{
    TestPrompter boxes;
    setPrefBool(QStringLiteral("RadhandelModul"), true); // the trade module is switched on
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPexo"));
    auto *list = visibleWindow<ClPexoList>();
    ASSERT_NE(list, nullptr) << "the window menu opened no booking list";
    const QList<Dict> contacts = numberedContacts(1);
    ASSERT_EQ(contacts.size(), 1);
    const QString nr = dicString(contacts.first(), QStringLiteral("Nr"));

    // The driver is set up before the click because the editor is modal: the lambda has to be
    // waiting when the window comes up, and acted() tells afterwards whether it ran.
    ModalDriver editor([&nr](QWidget *w) {
        auto *kdNr = w->findChild<QLineEdit *>(QStringLiteral("kdNrField"));
        kdNr->setText(nr);
        // setText() does not emit editingFinished, which a QLineEdit sends on Return or on losing
        // the focus. It is sent by hand so that the editor takes up the number and fetches the
        // member's name, which is checked below and typed nowhere.
        Q_EMIT kdNr->editingFinished();
        w->findChild<QLineEdit *>(QStringLiteral("bruttoField"))->setText(QStringLiteral("100,00"));
        w->findChild<QLineEdit *>(QStringLiteral("skontoField"))->setText(QStringLiteral("3"));
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    clickToolbar(list, QStringLiteral("New"));
    ASSERT_TRUE(editor.acted()) << "New opened no booking editor";
    // A booking has two halves under the same index: rec(i) with the amounts, dates and flags, and
    // pexoDic(i) with the texts and the Changed mark.
    ClPexo &store = *ClPexo::adr4c();
    ASSERT_EQ(store.count(), 1);
    // Amounts are whole hundredths, so the typed "100,00" is stored as 10000. The discount is kept
    // in hundredths of a percent, so "3" becomes 300.
    EXPECT_EQ(store.rec(0).brutto(), 10000);
    EXPECT_EQ(store.rec(0).skonto(), 300);
    EXPECT_EQ(dicString(store.pexoDic(0), QStringLiteral("PexoName")), getPersName1(contacts.first(), 0));
    EXPECT_TRUE(dicBool(store.pexoDic(0), QStringLiteral("Changed")));
    ASSERT_EQ(list->numberOfRows(), 1);
    // The column shows what is left after the discount: 3 % of 10000 is 300, and 9700 is written
    // as 97,00.
    EXPECT_EQ(list->objectValue(QStringLiteral("Skontobetrag"), 0).toString(), QStringLiteral("97,00"));

    ModalDriver cancel([](QWidget *w) { ModalDriver::clickButton(w, QStringLiteral("cancelButton")); });
    clickToolbar(list, QStringLiteral("New"));
    ASSERT_TRUE(cancel.acted());
    EXPECT_EQ(store.count(), 1) << "a cancelled new booking is removed again";
    // Both the record count and the data behind it are checked, so that neither half of the
    // cancelled booking stays behind.
    EXPECT_EQ(store.data().count(), 1);

    // The free text keeps its formatting: opened and confirmed it stays as
    // it was, typed on it keeps its bold part.
    AttrString freeText;
    Dict bold = Dict::make();
    bold.insert(attrkey::font, Value(QStringLiteral("Helvetica-Bold")));
    bold.insert(attrkey::size, Value(12.0));
    bold.insert(attrkey::bold, Value(true));
    attrAppend(freeText, QStringLiteral("Wichtig"), bold);
    store.pexoDic(0).insert(QStringLiteral("PexoText"), Value(freeText));
    // The mark is still set from making the booking. It is cleared here so that the check after OK
    // can tell whether merely opening and confirming sets it again.
    setDicBool(store.pexoDic(0), QStringLiteral("Changed"), false);
    ModalDriver unchanged([](QWidget *w) { ModalDriver::clickButton(w, QStringLiteral("okButton")); });
    doubleClickRow(list->listView(), 0);
    ASSERT_TRUE(unchanged.acted());
    // Compares by content, so a text that came back from the editor with the same letters but
    // another font, size or weight would fail here.
    EXPECT_TRUE(store.pexoDic(0).value(QStringLiteral("PexoText")).deepEquals(Value(freeText)));
    EXPECT_FALSE(dicBool(store.pexoDic(0), QStringLiteral("Changed"))) << "opening changes nothing";
    ModalDriver typed([](QWidget *w) {
        auto *text = w->findChild<QTextEdit *>(QStringLiteral("textView"));
        ASSERT_NE(text, nullptr);
        text->setFocus();
        // Ctrl+End puts the cursor behind the last letter wherever the editor opened with it, so
        // the typed words follow "Wichtig".
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(text, QStringLiteral(" ab Montag"));
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    doubleClickRow(list->listView(), 0);
    ASSERT_TRUE(typed.acted());
    const AttrString stored = dicAttrString(store.pexoDic(0), QStringLiteral("PexoText"));
    EXPECT_EQ(stored.text, QStringLiteral("Wichtig ab Montag"));
    // Guards the first() below, which must not be called on an empty list. The first run is the
    // one that covers the start of "Wichtig".
    ASSERT_FALSE(stored.runs.isEmpty());
    EXPECT_TRUE(dicBool(stored.runs.first().attributes, attrkey::bold)) << "the bold word stays bold";

    clickRow(list->listView(), 0);
    chooseContextMenu(list->listView(), 0, QStringLiteral("kundeGezahlt"));
    EXPECT_TRUE(store.rec(0).kunde_bezahlt());
    // The colour of the customer cell follows the paid flag; this green is the one expected once
    // the flag is set.
    EXPECT_EQ(list->cellTextColor(QStringLiteral("Kunde"), 0).value<QColor>(), QColor::fromRgbF(0.0f, 0.6f, 0.0f));
}

// Two bookings that differ in their print date go through marking and writing, and the file is
// then checked byte by byte at fixed places. The second run relies on the flags the first one left
// on the booking.
TEST_F(AppTest, PexoDtausFileFromTheActionMenu)
{
    TestPrompter boxes;
    const QList<Dict> contacts = numberedContacts(2);
    ASSERT_EQ(contacts.size(), 2);
    const Dict member = contacts.at(0), supplier = contacts.at(1);
    // The debit is drawn on the member's account, so bank code and account number have to be
    // there. The statement test sets Einzugsart to 0 instead and expects the request to transfer
    // the money.
    setDicLong(member, QStringLiteral("Einzugsart"), 1);
    setDicStr(member, QStringLiteral("BLZ"), QStringLiteral("87654321"));
    setDicStr(member, QStringLiteral("Konto"), QStringLiteral("1000"));
    // The sender as entered on the settings' page "Radhandel".
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
    auto *settings = visibleWindow<ClOrViPrefs>();
    ASSERT_NE(settings, nullptr);
    // std::pair deduces const char * from the literals, so the three pairs have one type although
    // the texts differ in length; the loop's braced list needs that.
    for (const auto &[field, text] :
         {std::pair{"pexoDTAUSNameField", "Radverbund"}, std::pair{"pexoDTAUSBLZField", "12345678"},
          std::pair{"pexoDTAUSKontoField", "1234567"}}) {
        auto *edit = settings->findChild<QLineEdit *>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    // The sender has to be confirmed before the file is made: the bank code typed above is looked
    // for in the file's first record.
    settings->okButton->click();
    ClPexo &store = *ClPexo::adr4c();
    for (const bool ready : {true, false}) {
        const qint64 i = store.newPexoRecord();
        PexoStruct &r = store.rec(i);
        r.setBrutto(10000);
        r.setFlag(kPexoDruck, true);
        // The print date is the one difference between the two bookings: five days back is long
        // enough for the collection, one day back is not.
        r.setDruck_date(DayNumber(g.date - (ready ? 5 : 1)));
        setDicStr(store.pexoDic(i), QStringLiteral("PexoKundNr"), dicString(member, QStringLiteral("Nr")));
        setDicStr(store.pexoDic(i), QStringLiteral("PexoLiefNr"), dicString(supplier, QStringLiteral("Nr")));
    }
    setPrefBool(QStringLiteral("RadhandelModul"), true); // the trade module is switched on
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPexo"));
    auto *list = visibleWindow<ClPexoList>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->numberOfRows(), 2);

    // Without a selected row there is nothing to write a file of.
    list->listView()->clearSelection();
    auto *actions = list->findChild<QMenu *>(QStringLiteral("contextMenu"));
    ASSERT_NE(actions, nullptr);
    // The items are read while the menu is open, since popup() emits aboutToShow, the point at
    // which a Qt menu can bring its items up to date.
    actions->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    QAction *make = findItem(actions, QStringLiteral("makeDTAUS"));
    ASSERT_NE(make, nullptr);
    EXPECT_FALSE(make->isEnabled());
    EXPECT_TRUE(findItem(actions, QStringLiteral("markDTAUS"))->isEnabled());
    actions->close();

    chooseContextMenu(list->listView(), 0, QStringLiteral("markDTAUS"));
    ASSERT_EQ(list->markedIndexes().size(), 1) << "only the booking printed three days ago is ready";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DTAUS.txt"));
    ModalDriver panel([path](QWidget *modal) { ModalDriver::chooseFile(modal, path); });
    chooseContextMenu(list->listView(), 0, QStringLiteral("makeDTAUS"));
    settle();
    EXPECT_TRUE(panel.acted());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "no DTAUS file written";
    const QByteArray file = f.readAll();
    // DTAUS is built from blocks of 128 bytes: one for the header, two for the single debit and
    // one for the trailer make 512. A second debit would make the file longer.
    EXPECT_EQ(file.size(), 512);
    // The header starts with its length 0128, the record type A and LK for a customer's debits,
    // followed by the bank code from the settings.
    EXPECT_TRUE(file.startsWith("0128ALK12345678"));
    // The debit record starts at byte 128, and its euro amount lies 79 bytes further on: eleven
    // digits in cents, padded with zeros, so 100,00 reads 00000010000.
    EXPECT_EQ(file.mid(128 + 79, 11), "00000010000");
    // Exactly one of the two is paid now, whichever index it has.
    EXPECT_TRUE(store.rec(0).kunde_bezahlt() != store.rec(1).kunde_bezahlt());
    // The expected flag is worked out from the print date: five days back plus 5 gives today, so
    // true; one day back plus 5 gives four days ahead, so false.
    for (qint64 i = 0; i < 2; ++i)
        EXPECT_EQ(store.rec(i).dtaus(), store.rec(i).druck_date() + 5 == g.date) << i;

    // The booking stays marked; a second run names it as collected by the
    // file of today and writes no second debit of the 100,00.
    ASSERT_EQ(list->markedIndexes().size(), 1);
    const QString again = dir.filePath(QStringLiteral("DTAUS2.txt"));
    // The box is announced before the menu is chosen, with its full text and the button to press.
    // That no step is pending at the end shows that it really came up.
    boxes.expect(QStringLiteral("schon eingezogen oder bezahlt:||%1 Kundennr. %2: 100,00 (DTAUS-Datei vom %3)")
                     .arg(getPersName1(member, 0), dicString(member, QStringLiteral("Nr")), dayNumberText(g.date, 1)),
                 QStringLiteral("OK"));
    chooseContextMenu(list->listView(), 0, QStringLiteral("makeDTAUS"));
    settle();
    EXPECT_FALSE(QFileInfo::exists(again));
    EXPECT_EQ(boxes.pendingSteps(), 0);
}

// The import starts from an empty booking list, so the one row of the file must become record 0,
// with its member found by the number.
TEST_F(AppTest, PexoXmlImportFromTheActionMenu)
{
    TestPrompter boxes;
    const QList<Dict> contacts = numberedContacts(1);
    ASSERT_EQ(contacts.size(), 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Rechnungen.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The debtor number is the contact's number behind the prefix DEB0000, so the import has to
    // get from the long form back to the contact. The row names net and gross but no tax.
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><INVOIC><row><VSF_Debitor>DEB0000" +
            dicString(contacts.first(), QStringLiteral("Nr")).toUtf8() +
            "</VSF_Debitor><NameKU>Radhaus</NameKU><Rechnungsdatum>15.1.2025</Rechnungsdatum>"
            "<Netto>100,00</Netto><Brutto>119,00</Brutto></row></INVOIC>");
    // Closing writes out what is still buffered; otherwise the import could read an empty or
    // cut-off file.
    f.close();
    setPrefBool(QStringLiteral("RadhandelModul"), true); // the trade module is switched on
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPexo"));
    auto *list = visibleWindow<ClPexoList>();
    ASSERT_NE(list, nullptr);
    ModalDriver panel([path](QWidget *modal) { ModalDriver::chooseFile(modal, path); });
    // Chosen through the window's menu and not on a row, as the list is still empty here.
    chooseWindowMenu(list, QStringLiteral("contextMenu"), QStringLiteral("importXML81700"));
    settle();
    EXPECT_TRUE(panel.acted());
    ClPexo &store = *ClPexo::adr4c();
    ASSERT_EQ(store.count(), 1);
    EXPECT_EQ(store.rec(0).brutto(), 11900);
    // The tax is the difference of the two amounts in the file: 11900 less 10000 is 1900.
    EXPECT_EQ(store.rec(0).mwst(), 1900);
    EXPECT_FALSE(store.rec(0).error()) << "the member is one of the demo contacts";
    EXPECT_EQ(list->numberOfRows(), 1);
}

namespace {

// A booking of the member at the supplier, invoiced today.
qint64 pexoBooking(const Dict &member, const Dict &supplier, Amount brutto, qint16 skonto)
{
    // Writes straight into the store without the editor, so the numbers are given in stored units:
    // 10000 and 300 mean 100,00 with 3 % discount. The returned index names the booking in the
    // store, not its row in a list.
    ClPexo &store = *ClPexo::adr4c();
    const qint64 i = store.newPexoRecord();
    store.rec(i).setBrutto(brutto);
    store.rec(i).setSkonto(skonto);
    setDicStr(store.pexoDic(i), QStringLiteral("PexoKundNr"), dicString(member, QStringLiteral("Nr")));
    setDicStr(store.pexoDic(i), QStringLiteral("PexoLiefNr"), dicString(supplier, QStringLiteral("Nr")));
    return i;
}

// Turns a store index into the row that shows it, as the list need not have the order of the
// store. Gives -1 when no row shows the record.
qsizetype rowOfRecord(ClPexoList *list, qint64 index)
{
    for (qsizetype r = 0; r < list->numberOfRows(); ++r)
        if (list->recordIndexOfRow(r) == index)
            return r;
    return -1;
}

} // namespace

// Four bookings cover the cases of a statement: one settled earlier, two due at different
// suppliers and one due tomorrow. The print is first cancelled, then made, then repeated by mail,
// each step checked against what the one before left.
TEST_F(AppTest, PexoStatementPrintedForTheMembersOpenBookings)
{
    TestPrompter boxes;
    const QList<Dict> contacts = numberedContacts(3);
    ASSERT_EQ(contacts.size(), 3);
    const Dict member = contacts.at(0), s1 = contacts.at(1), s2 = contacts.at(2);
    setDicStr(s1, QStringLiteral("Bemerk2"), QStringLiteral("Velowerk"));
    setDicStr(s2, QStringLiteral("Bemerk2"), QStringLiteral("Kettenhaus"));
    setDicLong(member, QStringLiteral("Einzugsart"), 0);
    // Read before the print so that the later checks are on the increase and do not depend on what
    // the demo contact already had.
    const qint64 gewinn = dicLongLong(member, QStringLiteral("Gewinn"));
    ClPexo &store = *ClPexo::adr4c();
    const qint64 settledBefore = pexoBooking(member, s1, 100, 0);
    // The number 41 does two things: it keeps this booking out of the open ones and makes 42 the
    // next number to be given.
    store.rec(settledBefore).setRech_nr(41);
    const qint64 a = pexoBooking(member, s1, 10000, 300);
    const qint64 b = pexoBooking(member, s2, 5000, 0);
    const qint64 later = pexoBooking(member, s1, 2000, 0);
    // With a value date of tomorrow the booking is not due yet, so it is listed as announced and
    // left out of the sum.
    store.rec(later).setFlag(kPexoValuta, true);
    store.rec(later).setValuta_date(DayNumber(g.date + 1));

    setPrefBool(QStringLiteral("RadhandelModul"), true); // the trade module is switched on
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPexo"));
    auto *list = visibleWindow<ClPexoList>();
    ASSERT_NE(list, nullptr);
    chooseContextMenu(list->listView(), int(rowOfRecord(list, a)), QStringLiteral("markMemberOpen"));
    EXPECT_EQ(list->markedIndexes().size(), 3) << "the open bookings without settlement number";

    // A cancelled print panel writes nothing back.
    ClGraphic::setPrintPanel([](QPrinter &) { return false; });
    chooseWindowMenu(list, QStringLiteral("contextMenu"), QStringLiteral("printOverview"));
    EXPECT_EQ(store.rec(a).rech_nr(), 0);
    EXPECT_FALSE(store.rec(a).druck());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("Abrechnung.pdf"));
    ClGraphic::setPrintPanel([pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // The cancelled print must leave the marks in place, as the second print works on the same
    // three rows.
    ASSERT_EQ(list->markedIndexes().size(), 3);
    chooseWindowMenu(list, QStringLiteral("contextMenu"), QStringLiteral("printOverview"));
    // The panel and the print settings are held by the class and not by this test, so they are
    // reset here and do not reach into later prints.
    ClGraphic::setPrintPanel({});
    ClGraphic::forgetPrintSettings();
    for (const qint64 i : {a, b}) {
        EXPECT_EQ(store.rec(i).rech_nr(), 42) << "one more than the highest number of the year";
        EXPECT_TRUE(store.rec(i).druck());
        EXPECT_EQ(store.rec(i).druck_date(), g.date);
    }
    EXPECT_EQ(store.rec(later).rech_nr(), 0) << "announced only";
    EXPECT_TRUE(store.rec(later).druck());
    // 100,00 less 3 % gives 9700, and the second booking adds its full 5000. The announced 2000 is
    // not counted.
    EXPECT_EQ(dicLongLong(member, QStringLiteral("Gewinn")), gewinn + 9700 + 5000);
    const QString text = pdfLayoutText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Abrechnungsübersicht 42/"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Velowerk"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Kettenhaus"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("97,00"))) << qPrintable(text);
    // The total of both suppliers: 97,00 and 50,00.
    EXPECT_TRUE(text.contains(QStringLiteral("147,00"))) << qPrintable(text);
    // One subtotal for each supplier with a due booking; the announced one at the first supplier
    // adds none.
    EXPECT_EQ(text.count(QStringLiteral("Summe Lieferant")), 2) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Bitte überweisen"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Angekündigte Rechnungen"))) << qPrintable(text);

    // The same statement again by mail from the toolbar: a repeat that
    // writes nothing back, its PDF attached.
    setPersAdrValue(member, 0, QStringLiteral("E-Mail"), QStringLiteral("mitglied@example.org"));
    // The marks are set anew on the two settled bookings, so the announced one stays out of the
    // repeat.
    list->unmarkAllRows(list->fixedRecords());
    list->markRow(rowOfRecord(list, a), false);
    list->markRow(rowOfRecord(list, b), true);
    MailRecorder mailProgram;
    clickToolbar(list, QStringLiteral("SendMail"));
    ASSERT_EQ(mailProgram.mails.size(), 1);
    // The arguments are joined into one text so that the checks do not depend on which argument
    // holds the address, the subject or the attachment.
    const QString args = mailProgram.mails.first().join(u' ');
    EXPECT_TRUE(args.contains(QStringLiteral("mitglied@example.org"))) << qPrintable(args);
    EXPECT_TRUE(args.contains(QStringLiteral("Abrechnungsübersicht 42 für die Zentralregulierung")))
        << qPrintable(args);
    EXPECT_TRUE(args.contains(QStringLiteral("Abrechnung Zentralregulierung 42.pdf"))) << qPrintable(args);
    EXPECT_EQ(dicLongLong(member, QStringLiteral("Gewinn")), gewinn + 9700 + 5000) << "a repeat adds nothing";
    EXPECT_EQ(store.rec(a).rech_nr(), 42);
}

// One booking is exported and the file read back as tab-separated text, so the checks go by the
// position of a field in its line.
TEST_F(AppTest, PexoDzbExportOfTheMarkedBookings)
{
    TestPrompter boxes;
    const QList<Dict> contacts = numberedContacts(2);
    ASSERT_EQ(contacts.size(), 2);
    ClPexo &store = *ClPexo::adr4c();
    // The gross amount is negative on purpose: the file is expected to show it without a sign, as
    // 123,45.
    const qint64 i = pexoBooking(contacts.at(0), contacts.at(1), -12345, 200);
    store.rec(i).setMwst(1900);
    setDicStr(store.pexoDic(i), QStringLiteral("PexoZelm"), QStringLiteral("Z-9"));
    setDicStr(store.pexoDic(i), QStringLiteral("PexoHerstRechNr"), QStringLiteral("GU-7"));
    setPrefBool(QStringLiteral("RadhandelModul"), true); // the trade module is switched on
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPexo"));
    auto *list = visibleWindow<ClPexoList>();
    ASSERT_NE(list, nullptr);
    clickRow(list->listView(), 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DZB Export.txt"));
    ModalDriver panel([path](QWidget *modal) { ModalDriver::chooseFile(modal, path); });
    chooseContextMenu(list->listView(), 0, QStringLiteral("exportDZB"));
    settle();
    EXPECT_TRUE(panel.acted());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    // The file must open with the three bytes of the UTF-8 byte order mark; they are cut off
    // before the text is split.
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    // Skipping empty parts drops the piece behind a closing line break, which leaves the heading
    // and the one booking.
    const QStringList lines = QString::fromUtf8(data.mid(3)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral(" Zelm-Nr\tDeb-Nr.")));
    // Empty fields are kept in this split, unlike the empty lines above; without them the
    // positions checked below would shift.
    const QStringList fields = lines.at(1).split(u'\t');
    ASSERT_EQ(fields.size(), 15);
    EXPECT_EQ(fields.at(0), QStringLiteral("Z-9"));
    EXPECT_EQ(fields.at(5), QStringLiteral("GU"));
    EXPECT_EQ(fields.at(6), QStringLiteral("GU-7"));
    EXPECT_EQ(fields.at(9), QStringLiteral("1"));
    EXPECT_EQ(fields.at(11), QStringLiteral("123,45"));
    // Whole values are written without decimals: the tax of 1900 as 19 and the discount of 200 as
    // 2.
    EXPECT_EQ(fields.at(12), QStringLiteral("19"));
    EXPECT_EQ(fields.at(14), QStringLiteral("2"));
    // The export also writes back to the booking: it notes today as the day it was exported.
    EXPECT_EQ(dicLong(store.pexoDic(i), QStringLiteral("PexoDZBDate")), g.date);
}
