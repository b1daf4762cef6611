// The trade extras on the demo firm, through the program's own wiring: the
// payment code of an invoice from the document window's action menu, the
// clearing file and the patch list from the document list's action menu.

#include "contacts/PersonAccessors.h"
#include "core/Globals.h"
#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "core/time/TimeBase.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/FakturListFilter.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClEditArtikelAnzahl.h"
#include "documents/ui/ClEditFaktur.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/DocumentWindows.h"
#include "framework/ui/ClMyDatePicker.h"
#include "modules/extras/ui/ClBrenkowEingang.h"
#include "modules/extras/ui/ClEditVostek.h"
#include "modules/extras/ui/ClWetlinEmailBox.h"
#include "output/engine/PrintData.h"
#include "output/ui/ClGraphic.h"
#include "tests/app/AppFixture.h"
#include "tests/app/MailRecorder.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::test;

namespace {

// Exercises what the demo firm's documents give out besides the printed page: clipboard text, a
// clearing file, status mails, vouchers and a quantity list, and also an import that feeds the
// list's filter. A document is known by its index in ClFaktur, which is not its row in the list,
// so rows are looked up before they are clicked. Modal windows are answered by a ModalDriver that
// has to exist before the action that opens them, because that action returns only once the window
// is closed. The results are then read from the clipboard, files, recorded mails or the records.
qsizetype listRowOf(ClFakturList *list, qint64 index)
{
    for (qsizetype r = 0; r < list->numberOfRows(); ++r)
        if (list->recordIndexOfRow(r) == index)
            return r;
    // A document that the current filter leaves out has no row; the tests that look up rows
    // therefore pass the list through allDocuments first.
    return -1;
}

// Hands back the list it was given, null included, so it can wrap visibleWindow and the caller's
// own null check still holds.
ClFakturList *allDocuments(ClFakturList *list)
{
    if (list) {
        list->filterPopup->setCurrentIndex(list->filterPopup->findData(kFilterAll));
        // QComboBox sends activated only when a user picks an entry, not on setCurrentIndex, so
        // the signal is sent by hand for the list to act on the choice.
        Q_EMIT list->filterPopup->activated(list->filterPopup->currentIndex());
    }
    return list;
}

} // namespace

TEST_F(AppTest, ThePaymentCodeOfAnInvoiceGoesToTheClipboard)
{
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    ClFaktur &docs = *controller()->Faktur;
    ClFormular *window = controller()->getFormularWindow(invoice);
    ASSERT_NE(window, nullptr);
    // Held as a reference because the checks after each menu action read the invoice through it
    // again.
    const FaktStruct &f = docs.fakt(invoice);

    // No bank data yet: refused before anything of the invoice is issued
    // (no stock question, no booking, no PDF).
    const qint32 numberBefore = f.fRech_nr();
    // A known text on the clipboard: if it is still there after the refusal, nothing was copied.
    QGuiApplication::clipboard()->setText(QStringLiteral("alt"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Die IBAN des Zahlungsempfängers"), QStringLiteral("OK"));
        chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("sepaQRCodeMenuItem"));
        settle();
        // No step left over means that the refusal really came up and was answered; an action that
        // did nothing would fail here.
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    EXPECT_EQ(f.fRech_nr(), numberBefore);
    EXPECT_FALSE(f.flag(kGebucht));
    EXPECT_FALSE(f.flag(kLagerSub));
    EXPECT_TRUE(QDir(firmState.pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("alt"));

    // The IBAN typed on the page "Firma" and the firm's name stand in for
    // empty fields of the page "Zahlungscode"; the BIC is typed there.
    setPrefValue(QStringLiteral("XRechKtoIBAN"), Value(QStringLiteral("DE89 3704 0044 0532 0130 00")));
    setPrefValue(QStringLiteral("QRCodeBIC"), Value(QStringLiteral("COBADEFFXXX")));
    // Issued, the invoice is booked: its booking is shown and kept.
    issueFromActionMenu(window, QStringLiteral("sepaQRCodeMenuItem"));
    ASSERT_NE(f.fRech_nr(), 0) << "the invoice is issued first";
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    // The size is asserted before single lines are read, because at() must not be given an index
    // past the end.
    ASSERT_EQ(lines.size(), 12) << QGuiApplication::clipboard()->text().toStdString();
    // The IBAN was typed in groups of four but has to stand in the code without blanks. The name
    // comes from the firm's own data, as no name was set for the code.
    EXPECT_EQ(lines.mid(0, 7),
              (QStringList{QStringLiteral("BCD"), QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("SCT"),
                           QStringLiteral("COBADEFFXXX"), QStringLiteral("Bürobedarf Schreiber GmbH"),
                           QStringLiteral("DE89370400440532013000")}));
    // Amounts are whole cents: 11900 gives 119 and 0, and the padding to two digits makes it
    // EUR119.00. Without it, 5 cents would read as .5 instead of .05.
    EXPECT_EQ(
        lines.at(7),
        QStringLiteral("EUR%1.%2").arg(f.fSum_brutto() / 100).arg(f.fSum_brutto() % 100, 2, 10, QLatin1Char('0')));
    // The title of the billing address, the number as the invoice prints it.
    EXPECT_EQ(lines.at(10), QStringLiteral("Firma Bäckerei Krüger RN %1/%2 Dienstleistung")
                                .arg(f.fRech_nr())
                                .arg(yearOfDayNumber(f.dateOld(kRechnung)) % 100, 2, 10, QLatin1Char('0')));

    // A wrong IBAN copies nothing and says which setting is wrong.
    setPrefValue(QStringLiteral("QRCodeIBAN"), Value(QStringLiteral("DE00 3704 0044 0532 0130 00")));
    // The code copied a moment ago is still on the clipboard, so the marker text has to be put
    // back before the refusal can be told from a fresh copy.
    QGuiApplication::clipboard()->setText(QStringLiteral("alt"));
    {
        TestPrompter boxes;
        // The valid XRechKtoIBAN is still set. The refusal thus shows that a filled QRCodeIBAN is
        // used even when it is wrong, and is not passed over for the other field. Only the check
        // digits differ, 00 instead of 89.
        boxes.expect(QStringLiteral("Die IBAN des Zahlungsempfängers (Einstellungen, Seite „Zahlungscode“"),
                     QStringLiteral("OK"));
        chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("sepaQRCodeMenuItem"));
        settle();
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("alt"));
    window->close();
}

// After a down payment the code asks for what is still due, as the paper
// does: 20 packs of envelopes at 5,95 = 119,00, less 5,00 paid = 114,00.
// A customer scanning it does not pay the down payment twice.
TEST_F(AppTest, ThePaymentCodeAsksForWhatIsStillDue)
{
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    ClFormular *window = controller()->getFormularWindow(invoice);
    ASSERT_NE(window, nullptr);
    setPrefValue(QStringLiteral("XRechKtoIBAN"), Value(QStringLiteral("DE89 3704 0044 0532 0130 00")));
    setPrefValue(QStringLiteral("QRCodeBIC"), Value(QStringLiteral("COBADEFFXXX")));
    typeDownPayment(window, QStringLiteral("5,00"));
    // The 5,00 typed in the window must have reached the record as 500 cents before the code is
    // made, otherwise the amount below would test nothing.
    ASSERT_EQ(ClFaktur::sumAnzahlung(controller()->Faktur->faktDic(window->f_pos())), 500);
    issueFromActionMenu(window, QStringLiteral("sepaQRCodeMenuItem"));
    const FaktStruct &f = controller()->Faktur->fakt(window->f_pos());
    // The gross sum stays at the full 11900 after the down payment, so the 500 have to be taken
    // off when the code is built: 11900 - 500 = 11400, written EUR114.00.
    ASSERT_EQ(f.fSum_brutto(), 11900);
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    ASSERT_EQ(lines.size(), 12) << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(lines.at(7), QStringLiteral("EUR114.00"));
    window->close();
}

// The marked invoice goes into the clearing file once; a customer number
// that does not fit its column writes no file and flags nothing.
TEST_F(AppTest, TheClearingFileHoldsTheMarkedInvoiceAndFlagsItAfterwards)
{
    setPrefValue(QStringLiteral("BAGMitgliedsNr"), Value(QStringLiteral("12345")));
    setPrefValue(QStringLiteral("BAGName"), Value(QStringLiteral("Schreiber")));
    setPrefValue(QStringLiteral("BAGTelefon"), Value(QStringLiteral("0421 987650")));
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    ClFaktur &docs = *controller()->Faktur;
    // A day number of 0 means no date; the clearing file is tested on a document that has its
    // invoice date.
    ASSERT_NE(docs.fakt(invoice).dateOld(kRechnung), 0);
    const Dict customer = faktcontacts::persDicForLink(docs.fakt(invoice).fPersLink());
    // Six digits, one more than the column takes, to bring about the refusal.
    setDicLong(customer, QStringLiteral("ZurvBAGNr"), 123456);

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    ClFakturList *list = allDocuments(visibleWindow<ClFakturList>());
    ASSERT_NE(list, nullptr);
    const int row = int(listRowOf(list, invoice));
    ASSERT_GE(row, 0);
    clickRow(list->listView(), row);
    // The click on the row is what marks the document, and the mark is what the clearing file goes
    // by, not the row under the context menu.
    ASSERT_TRUE(docs.fakt(invoice).mark());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BAG-Abrechnung.txt"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("nicht fünfstellig"), QStringLiteral("OK"));
        // The file panel is answered in the refused run as well, and acted() confirms it. The
        // missing file below is therefore due to the customer number and not to a path that was
        // never given.
        ModalDriver panel([path](QWidget *modal) { ModalDriver::chooseFile(modal, path); });
        setPrefBool(QStringLiteral("RadhandelModul"), true); // the trade module is switched on
        chooseContextMenu(list->listView(), row, QStringLiteral("BAG_Abrechnung"));
        settle();
        EXPECT_TRUE(panel.acted());
    }
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(docs.fakt(invoice).flag(kBagBezahlt));

    // Same customer and same mark, now with five digits: only the number decides between the
    // refusal and the file.
    setDicLong(customer, QStringLiteral("ZurvBAGNr"), 54321);
    {
        ModalDriver panel([path](QWidget *modal) { ModalDriver::chooseFile(modal, path); });
        setPrefBool(QStringLiteral("RadhandelModul"), true); // the trade module is switched on
        chooseContextMenu(list->listView(), row, QStringLiteral("BAG_Abrechnung"));
        settle();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no file written";
    const QByteArray data = file.readAll();
    // The file starts with the three bytes of the UTF-8 byte order mark, which mid(3) cuts off
    // before the text is decoded.
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    // Each line ends in CR LF, so splitting leaves an empty piece after the last one;
    // SkipEmptyParts drops it.
    const QStringList lines = QString::fromUtf8(data.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    // The member number 12345 from the settings follows the first two characters 12.
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("1212345 ")));
    // The first line is 95 characters long and the others 80. The lengths are taken after
    // decoding, so an umlaut counts as one character and not as two bytes.
    EXPECT_EQ(lines.at(0).size(), 95);
    for (const QString &line : lines.mid(1)) {
        // After 81 come the firm's own member number and then the customer's 54321, each closed by
        // a blank.
        EXPECT_TRUE(line.startsWith(QStringLiteral("8112345 54321 "))) << line.toStdString();
        EXPECT_EQ(line.size(), 80);
    }
    // The flag was still unset after the refused run, so it is the written file that sets it.
    EXPECT_TRUE(docs.fakt(invoice).flag(kBagBezahlt));
}

TEST_F(AppTest, ThePatchListFromTheDocumentListFeedsItsFilter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Aufnaeher.csv"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // One heading line and one patch, priced in dollars: 25 at 1.15 make 28.75.
    out.write("Marks & No.,Motiv,Anzahl,Einzelpreis,Gesamtpreis\r\nA-1029,Adler,25,US$1.15,US$28.75\r\n");
    // Closed before the import, so that the buffered text is on disk when the program reads the
    // file.
    out.close();
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    ClFakturList *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    ModalDriver panel([path](QWidget *modal) { ModalDriver::chooseFile(modal, path); });
    setPrefBool(QStringLiteral("RadhandelModul"), true); // the trade module is switched on
    chooseContextMenu(list->listView(), 0, QStringLiteral("importAufnaeher"));
    settle();
    EXPECT_TRUE(panel.acted());
    const Array patches = list->listFilter().aufnaeherArray;
    // A count of 1 shows that the heading line was not taken for a patch.
    ASSERT_EQ(patches.count(), 1);
    EXPECT_EQ(dicString(patches.at(0).toDict(), QStringLiteral("Nummer")), QStringLiteral("A-1029"));
    // The currency sign is dropped and the amount kept in cents: US$28.75 becomes 2875.
    EXPECT_EQ(dicLong(patches.at(0).toDict(), QStringLiteral("Gesatpreis")), 2875);
}

namespace {

void chooseWetlin(ClEditFaktur *editor, int tag)
{
    // The item is found by its object name and triggered without opening the menu. A plain tag
    // such as 0 or 6 sends that template's mail, while 100 plus the index opens the template for
    // editing, so index 6 is edited through wetlinEmail106.
    QAction *item = editor->wetlinMenu->findChild<QAction *>(QStringLiteral("wetlinEmail%1").arg(tag));
    ASSERT_NE(item, nullptr) << tag;
    item->trigger();
}

// Writes the template's subject and text in its editor and confirms.
void writeTemplate(ClEditFaktur *editor, int index, const QString &subject, const QString &text)
{
    // This runs while the header editor is itself open as a modal window, so a second driver is
    // needed for the template box on top of it. It lives until the item's trigger has returned.
    ModalDriver box([&](QWidget *modal) {
        auto *templateBox = qobject_cast<ClWetlinEmailBox *>(modal);
        ASSERT_NE(templateBox, nullptr);
        templateBox->subjectField->setText(subject);
        templateBox->textView->setPlainText(text);
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    chooseWetlin(editor, 100 + index);
}

} // namespace

// From the header editor: the quote mail goes with the PDF to the billing
// address and stamps the quote date; a mail the mail program did not take
// stamps nothing; the file-use mail notes the customer's consent.
TEST_F(AppTest, StatusMailsFromTheHeaderEditorStampTheirDates)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    ClFakturList *list = allDocuments(visibleWindow<ClFakturList>());
    ASSERT_NE(list, nullptr);
    ClFaktur &docs = *controller()->Faktur;
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    const Dict customer = faktcontacts::persDicForLink(docs.fakt(invoice).fPersLink());
    ASSERT_TRUE(bool(customer));
    // The document names its billing address by link, so the link is turned into a position in the
    // customer's address array; the mail has to go to that entry, whichever place it has.
    const qsizetype billing =
        persAdrIdxForLink(customer, dicLong(docs.faktDic(invoice), QStringLiteral("FaktRechAdrLink")), 0);
    const Dict billingEntry = dicArray(customer, QStringLiteral("PersAdrArray")).at(billing).toDict();
    setDicStr(billingEntry, QStringLiteral("E-Mail"), QStringLiteral("kein@@adresse"));
    const DayNumber today = todayDayNumber();
    // Were the quote date already today, a stamp could not be told from the old value.
    ASSERT_NE(docs.fakt(invoice).dateOld(kAngebot), today);
    MailRecorder mailProgram;
    QString pdf;
    ModalDriver header([&](QWidget *modal) {
        auto *editor = qobject_cast<ClEditFaktur *>(modal);
        ASSERT_NE(editor, nullptr);
        writeTemplate(editor, 0, QStringLiteral("Ihr Angebot <FNR>"), QStringLiteral("Guten Tag,\nanbei das Angebot."));
        writeTemplate(editor, 6, QStringLiteral("Ihre Dateien"), QStringLiteral("Wir nutzen Ihre Dateien."));
        // Without the PDF the quote mail does not go.
        {
            TestPrompter boxes;
            boxes.expect(QStringLiteral("fehlt"), QStringLiteral("OK"));
            chooseWetlin(editor, 0);
        }
        // The path depends on the document's status, so the file is put exactly where the editor
        // will look for the attachment. A single header line is enough, since nothing here reads
        // its contents.
        pdf = editor->pdfPath(docs.fakt(invoice).fStatus());
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.close();
        // The mail program refuses the address: nothing stamped.
        {
            TestPrompter boxes;
            boxes.expect(QStringLiteral("kein@@adresse"), QStringLiteral("OK"));
            chooseWetlin(editor, 0);
        }
        EXPECT_TRUE(mailProgram.mails.isEmpty());
        // An older quote may already be ticked; only a tick together with today's date would mean
        // that the refused mail was stamped.
        EXPECT_FALSE(editor->check_tab[kAngebot]->isChecked() && editor->wetlinDates[0]->dayNumber() == today);
        // Changed in the contact while the editor stays open: the next mail goes to the new
        // address, so it has to be read at sending time and not when the editor opens.
        setDicStr(billingEntry, QStringLiteral("E-Mail"), QStringLiteral("einkauf@baeckerei-krueger.example"));
        chooseWetlin(editor, 0);
        EXPECT_EQ(editor->wetlinDates[0]->dayNumber(), today);
        EXPECT_TRUE(editor->check_tab[kAngebot]->isChecked());
        chooseWetlin(editor, 6);
        EXPECT_EQ(editor->findChild<ClMyDatePicker *>(QStringLiteral("dateinutzungDate"))->dayNumber(), today);
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    chooseContextMenu(list->listView(), int(listRowOf(list, invoice)), QStringLiteral("editEntry"));
    settle();
    EXPECT_TRUE(header.acted());
    // Two mails from four attempts: the one without the PDF and the one with the bad address left
    // nothing behind.
    ASSERT_EQ(mailProgram.mails.size(), 2);
    const QString quoteMail = mailProgram.mails.first().join(u' ');
    EXPECT_TRUE(quoteMail.contains(QStringLiteral("einkauf@baeckerei-krueger.example"))) << quoteMail.toStdString();
    EXPECT_TRUE(quoteMail.contains(QFileInfo(pdf).fileName())) << quoteMail.toStdString();
    // The placeholder <FNR> in the subject has been replaced by the document's number.
    EXPECT_TRUE(quoteMail.contains(QStringLiteral("Ihr Angebot %1").arg(docs.fakt(invoice).fFakt_nr())))
        << quoteMail.toStdString();
    // The file-use mail goes without the quote's PDF.
    EXPECT_FALSE(mailProgram.mails.at(1).join(u' ').contains(QFileInfo(pdf).fileName()));
    // Saved with the header, the templates kept for the other stations.
    EXPECT_EQ(docs.fakt(invoice).dateOld(kAngebot), today);
    // This date is stored as a date value rather than a day number, so it is converted before
    // comparing.
    EXPECT_EQ(dayNumberOfDate(dicDate(docs.faktDic(invoice), QStringLiteral("DateinutzungDate"))), today);
    EXPECT_TRUE(dicBool(customer, QStringLiteral("Dateinutzung")));
    const Array templates = dicArray(docs.baseDic(), QStringLiteral("WetlinEmailArray"));
    ASSERT_EQ(templates.count(), 2) << "only the templates written are made";
    // The stored subject still holds <FNR>; the replacement is made for the mail only, so the
    // template can serve the next document.
    EXPECT_EQ(dicString(templates.at(0).toDict(), QStringLiteral("EmailSubject")), QStringLiteral("Ihr Angebot <FNR>"));
    // Template 6 stands at position 1, because the array holds just the two that were written. Its
    // position is therefore not its index.
    EXPECT_TRUE(dicBool(templates.at(1).toDict(), QStringLiteral("Changed")));

    // The templates' list from the document list's action menu: the quote's
    // template deleted there, the file-use mail still sends its own text.
    ModalDriver templateList([](QWidget *modal) {
        auto *box = qobject_cast<ClWetlinEmailListbox *>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->numberOfRows(), 2);
        EXPECT_EQ(dicString(box->rowRecord(0), QStringLiteral("Name")), QStringLiteral("Angebot"));
        clickRow(box->listView(), 0);
        TestPrompter boxes;
        boxes.expect(QStringLiteral("löschen"), QStringLiteral("Ja"));
        clickToolbar(box, QStringLiteral("Delete"));
        EXPECT_EQ(box->numberOfRows(), 1);
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    chooseContextMenu(list->listView(), int(listRowOf(list, invoice)), QStringLiteral("openWetlinEmailListbox"));
    settle();
    EXPECT_TRUE(templateList.acted());
    // With the quote's template gone, the file-use template has moved to position 0. Tag 6 must
    // still find it, which a lookup by array position would not do.
    ModalDriver again([&](QWidget *modal) {
        auto *editor = qobject_cast<ClEditFaktur *>(modal);
        ASSERT_NE(editor, nullptr);
        chooseWetlin(editor, 6);
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    chooseContextMenu(list->listView(), int(listRowOf(list, invoice)), QStringLiteral("editEntry"));
    settle();
    EXPECT_TRUE(again.acted());
    ASSERT_EQ(mailProgram.mails.size(), 3);
    EXPECT_TRUE(mailProgram.mails.at(2).join(u' ').contains(QStringLiteral("Ihre Dateien")))
        << mailProgram.mails.at(2).join(u' ').toStdString();
}

// The quote mail stamps today on last year's quote: its number stays the
// one it was given in that year, so the header's OK does not find it taken
// by this year's document of the same number, and the two never print alike.
TEST_F(AppTest, AQuoteMailedAgainNextYearKeepsItsNumber)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    ClFakturList *list = allDocuments(visibleWindow<ClFakturList>());
    ASSERT_NE(list, nullptr);
    ClFaktur &docs = *controller()->Faktur;
    qint64 quote = -1;
    // Stops at the first quote that is not deleted.
    for (qint64 i = 0; i < docs.count() && quote < 0; ++i)
        if (docs.fakt(i).fStatus() == kAngebot && !docs.isDeleted(i))
            quote = i;
    ASSERT_GE(quote, 0);
    const int quoteYear = ClFaktur::yearOfDay(docs.fakt(quote).dateOld(kAngebot));
    // The case needs a quote from an earlier year; with one from this year, stamping today would
    // not change the year at all.
    ASSERT_LT(quoteYear, ClFaktur::yearOfDay(todayDayNumber()));
    // Taken before anything changes, as the text that the number must still have at the end.
    const QString quoteNumber = docs.faktNrText(quote);
    // This year's document with the same number.
    ClFormular *window = newDocument(QStringLiteral("newFaktur0"), QStringLiteral("Kr"));
    ASSERT_NE(window, nullptr);
    const qint64 fresh = window->f_pos();
    docs.fakt(fresh).setDateOld(kAngebot, todayDayNumber());
    // Both documents now hold the same fFakt_nr, one dated last year or earlier and one today,
    // which is the clash the test is about.
    docs.fakt(fresh).setFFakt_nr(docs.fakt(quote).fFakt_nr());
    // The link is kept instead of the index, because the index is only a position and is looked up
    // again after saving.
    const qint64 freshLink = docs.fakt(fresh).f_link();
    window->close();
    settle();
    const Dict quoteDic = docs.faktDic(quote);
    MailRecorder mailProgram;
    ModalDriver header([&](QWidget *modal) {
        auto *editor = qobject_cast<ClEditFaktur *>(modal);
        ASSERT_NE(editor, nullptr);
        writeTemplate(editor, 0, QStringLiteral("Ihr Angebot <FNR>"), QStringLiteral("Guten Tag"));
        // The quote mail does not go without its PDF, so a stub is put in place first.
        QFile file(editor->pdfPath(kAngebot));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4\n");
        file.close();
        chooseWetlin(editor, 0);
        TestPrompter boxes; // a refusal would fail here
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    // From link to index to row: each step is done anew, as the document added above may have
    // shifted both.
    const qint64 row = listRowOf(list, docs.faktIdxForLink(dicLong(quoteDic, QStringLiteral("Link"))));
    ASSERT_GE(row, 0);
    chooseContextMenu(list->listView(), int(row), QStringLiteral("editEntry"));
    settle();
    EXPECT_TRUE(header.acted());
    // Saving may move the document, so its index is fetched again before it is read.
    quote = docs.faktIdxForLink(dicLong(quoteDic, QStringLiteral("Link")));
    EXPECT_EQ(docs.fakt(quote).dateOld(kAngebot), todayDayNumber()) << "the header was not saved";
    EXPECT_EQ(docs.faktNrText(quote), quoteNumber);
    // As both were given the same fFakt_nr, equal texts here would mean two documents with one
    // printed number.
    EXPECT_NE(docs.faktNrText(quote), docs.faktNrText(docs.faktIdxForLink(freshLink)));
    ASSERT_EQ(mailProgram.mails.size(), 1);
    // The mail, too, must name the quote by its old number, although today's date is stamped along
    // with it.
    EXPECT_TRUE(mailProgram.mails.first().join(u' ').contains(QStringLiteral("Ihr Angebot ") + quoteNumber))
        << mailProgram.mails.first().join(u' ').toStdString();
}

// Travel fields from the line editor; every line of the invoice selected
// gives one voucher page each, the other rows none.
TEST_F(AppTest, VouchersOfTheSelectedLinesArePrintedOrMailedOnePageEach)
{
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    ClFaktur &docs = *controller()->Faktur;
    // Three lines of the same article.
    const Array documentLines = dicArray(docs.faktDic(invoice), line::kLines);
    ASSERT_GE(documentLines.count(), 1);
    // The copies are deep, so each line is a record of its own; shared ones would all take on the
    // travel data entered for the first. They are added before the window opens, so that its rows
    // include them.
    for (int copy = 0; copy < 2; ++copy)
        documentLines.append(Value(deepCopyDictionary(documentLines.at(0).toDict())));
    ClFormular *window = controller()->documentWindows->openFaktur(invoice);
    ASSERT_NE(window, nullptr);
    settle();
    QList<qint64> lines;
    int firstRow = -1;
    // Rows of kind '>' belong to an article line, and one line can fill several rows. Each
    // objectIndex is therefore kept once, and the first such row is remembered for the
    // double-click.
    for (int r = 0; r < window->printData().size(); ++r)
        if (window->printData()[r].kind == u'>' && !lines.contains(window->printData()[r].objectIndex)) {
            lines << window->printData()[r].objectIndex;
            if (firstRow < 0)
                firstRow = r;
        }
    ASSERT_GE(firstRow, 0);
    ModalDriver lineEditor([](QWidget *modal) {
        ASSERT_NE(qobject_cast<ClEditArtikelAnzahl *>(modal), nullptr);
        // The travel box opens on top of the line editor, so its driver must stand before the
        // button is clicked; the line editor's own OK can follow only when the inner box has
        // closed.
        ModalDriver travel([](QWidget *inner) {
            auto *fields = qobject_cast<ClEditVostek *>(inner);
            ASSERT_NE(fields, nullptr);
            fields->abfahrtField->setText(QStringLiteral("Hotel Seeblick"));
            fields->guideField->setText(QStringLiteral("Frau Albers"));
            ModalDriver::clickButton(inner, QStringLiteral("okButton"));
        });
        ModalDriver::clickButton(modal, QStringLiteral("editVostekBut"));
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    doubleClickRow(window->outlineView(), firstRow);
    settle();
    EXPECT_TRUE(lineEditor.acted());
    const Dict line = dicArray(docs.faktDic(invoice), line::kLines).at(lines.first()).toDict();
    EXPECT_EQ(dicString(line, QStringLiteral("VostekAbfahrt")), QStringLiteral("Hotel Seeblick"));
    // A travel field left empty adds no key to the line.
    EXPECT_FALSE(dicHas(line, QStringLiteral("VostekAnkunft")));

    const QString pdf = dataFolder() + QStringLiteral("Voucher-Druck.pdf");
    // Takes the place of the print dialog: the printer is pointed at a PDF file, and true stands
    // for a confirmed dialog.
    ClGraphic::setPrintPanel([pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // This also selects the rows that belong to no article line, which must not add pages.
    window->outlineView()->selectAll();
    chooseWindowMenu(window, QStringLiteral("lineMenu"), QStringLiteral("voucherPrint"));
    settle();
    // The panel and the print settings outlive the window, so both are reset or later tests would
    // print into this file.
    ClGraphic::setPrintPanel({});
    ClGraphic::forgetPrintSettings();
    ASSERT_GE(lines.size(), 3);
    // The page count is compared with the distinct lines and not with the selected rows: three
    // lines make three pages, even when a line fills two rows.
    EXPECT_EQ(pdfPageCount(pdf), lines.size());
    const QString text = pdfLayoutText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("VOUCHER / GUTSCHEIN"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Hotel Seeblick"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Frau Albers"))) << text.toStdString();

    // Mailed, the same pages go as PDF to the document's customer.
    MailRecorder mailProgram;
    window->outlineView()->selectAll();
    chooseWindowMenu(window, QStringLiteral("lineMenu"), QStringLiteral("voucherMail"));
    settle();
    ASSERT_EQ(mailProgram.mails.size(), 1);
    EXPECT_TRUE(mailProgram.mails.first().join(u' ').contains(QStringLiteral("Voucher-Gutschein.pdf")))
        << mailProgram.mails.first().join(u' ').toStdString();
    window->close();
}

// The motor-spirit list of the marked invoice: its line's component, the
// totals, the incoming quantity asked first and the stock that remains.
TEST_F(AppTest, TheMotorSpiritListPrintsTheMarkedDocumentsComponents)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    ClFakturList *list = allDocuments(visibleWindow<ClFakturList>());
    ASSERT_NE(list, nullptr);
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    const int row = int(listRowOf(list, invoice));
    clickRow(list->listView(), row);
    const QString pdf = dataFolder() + QStringLiteral("Brenkow.pdf");
    ClGraphic::setPrintPanel([pdf](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    // The quantity is asked for before the list is printed, so the driver has to be ready before
    // the menu item is chosen.
    ModalDriver incoming([](QWidget *modal) {
        auto *box = qobject_cast<ClBrenkowEingang *>(modal);
        ASSERT_NE(box, nullptr);
        // Field 1 is the one for light oil, the kind that the envelopes are counted under; in
        // another field the 50 would not enter the stock worked out below.
        box->quantityFields[1]->setText(QStringLiteral("50"));
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    setPrefBool(QStringLiteral("MischungenModul"), true); // the trade module is switched on
    chooseContextMenu(list->listView(), row, QStringLiteral("listeBrenkow"));
    settle();
    ClGraphic::setPrintPanel({});
    ClGraphic::forgetPrintSettings();
    EXPECT_TRUE(incoming.acted());
    const QString text = pdfLayoutText(pdf);
    // 20 packs of envelopes count as light oil (every other article number does).
    for (const char *expected : {"Leichtöl", "Bäckerei Krüger", "Summe Abgang", "Eingang", "Bestand"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // Finds the first line of the PDF text that begins with the label. simplified() shrinks the
    // wide gaps between columns to one blank, so a label and its figure can be compared as one
    // string; with no such line the result is empty and the comparison fails.
    const auto rowOfText = [&text](const QString &start) {
        for (const QString &line : text.split(u'\n'))
            if (line.trimmed().startsWith(start))
                return line.simplified();
        return QString();
    };
    EXPECT_EQ(rowOfText(QStringLiteral("Summe Abgang")), QStringLiteral("Summe Abgang 20"));
    EXPECT_EQ(rowOfText(QStringLiteral("Eingang")), QStringLiteral("Eingang 50"));
    // Stock is incoming less outgoing: 50 - 20 = 30.
    EXPECT_EQ(rowOfText(QStringLiteral("Bestand")), QStringLiteral("Bestand 30"));
    // The quantities are still held after the box has closed and can be read without it.
    EXPECT_EQ(ClBrenkowEingang::quantities()[1], 50);
    // Its Helvetica is drawn with the metric twin and embedded.
    const QList<PdfFont> fonts = pdfFonts(pdf);
    // An empty list would let the loop below pass without looking at a single font.
    ASSERT_FALSE(fonts.isEmpty());
    for (const PdfFont &font : fonts) {
        EXPECT_TRUE(font.name.contains(QStringLiteral("NimbusSans"))) << font.name.toStdString();
        EXPECT_TRUE(font.embedded) << font.name.toStdString();
    }
}
