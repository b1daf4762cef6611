// The e-invoice and the bank hand-over on the demo firm, through the
// program's own wiring: "Nur fakturieren" of an invoice whose customer
// wants e-invoices writes the XML beside the PDF, the official rules find
// nothing wrong with it, the mail carries it, and a document missing a
// buyer reference is not mailed at all; an invoice written only as
// e-invoice keeps its total as an issued one; the document list hands a marked invoice's
// direct debit to the bank as a SEPA file in the chosen folder; a "#H" row
// of the invoice's format is the subject of its mail.

#include "contacts/PersonAccessors.h"
#include "core/time/TimeBase.h"
#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/FakturListFilter.h"
#include "documents/ui/ClBankX.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "output/documents/FormularFormats.h"
#include "output/ui/TextEditorWindow.h"
#include "tests/app/AppFixture.h"
#include "tests/app/MailRecorder.h"
#include "tests/app/SettingsPages.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/EInvoiceValidator.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

void setFirmEInvoiceData()
{
    const char *seller[][2] = {
        {"XRechName", "Bürobedarf Schreiber GmbH"},
        {"XRechStreet", "Am Markt 5"},
        {"XRechPLZ", "28195"},
        {"XRechOrt", "Bremen"},
        {"XRechLand", "DE"},
        {"XRechUmstID", "DE123456789"},
        {"XRechTel", "0421 987650"},
        {"XRechEmail", "info@buero-schreiber.example"},
        {"XRechKtoIBAN", "DE89370400440532013000"},
    };
    for (const auto &entry : seller)
        setPrefValue(QString::fromLatin1(entry[0]), Value(QString::fromUtf8(entry[1])));
}

// The demo invoice's window, its customer wanting e-invoices with a
// Leitweg-ID (the document still to be shown net, as XRechnung needs it).
ClFormular *demoEInvoiceWindow(ClOrVi *controller)
{
    const qint64 invoice = AppTest::demoInvoice();
    if (invoice < 0)
        return nullptr;
    const Dict customer = faktcontacts::persDicForLink(controller->Faktur->fakt(invoice).fPersLink());
    setDicStr(customer, QStringLiteral("LeitwegID"), QStringLiteral("04011000-12345-03"));
    setDicLong(customer, QStringLiteral("XRechnung"), 2);
    return controller->getFormularWindow(invoice);
}

// The first capture of the pattern in the text; empty when none.
QString captured(const QString &text, const QString &pattern)
{
    return QRegularExpression(pattern).match(text).captured(1);
}

QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The customer reads one invoice number: the PDF prints the number the
// e-invoice carries. A credit note made from the invoice gets a number of
// its own from the same sequence and names the invoice it credits.
TEST_F(AppTest, InvoiceAndCreditNoteShowOneNumberInPdfAndXml)
{
    // "Nur fakturieren" of the window's document; the XML file it wrote.
    const auto invoiceOnlyXml = [](QWidget *window, bool asksStock) {
        // A file of an earlier output may carry the same name: what this
        // output wrote is a file that is new or whose content changed.
        const QDir folder(firmState.pdfFolder);
        QMap<QString, QByteArray> was;
        for (const QString &name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files))
            was.insert(name, fileText(folder.filePath(name)).toUtf8());
        issueFromActionMenu(window, QStringLiteral("nurFaktur"), asksStock);
        for (const QString &name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files))
            if (!was.contains(name) || was.value(name) != fileText(folder.filePath(name)).toUtf8())
                return folder.filePath(name);
        return QString();
    };
    setFirmEInvoiceData();
    const qint64 invoice = demoInvoice();
    ClFaktur &docs = *controller()->Faktur;
    ClFormular *window = demoEInvoiceWindow(controller());
    ASSERT_NE(window, nullptr);
    chooseWindowMenu(window, QStringLiteral("CheckBoxes"), QStringLiteral("showNettoBut"));
    // Only the invoice asks about the stock.
    const QString invoiceXml = invoiceOnlyXml(window, true);
    ASSERT_FALSE(invoiceXml.isEmpty()) << "no e-invoice written";
    const FaktStruct &numbered = docs.fakt(invoice);
    ASSERT_NE(numbered.fRech_nr(), 0);
    ASSERT_NE(numbered.fRech_nr(), numbered.fFakt_nr()) << "the demo invoice cannot tell the two numbers apart";
    // Numbers restart each year: the number carries its year, as the list
    // shows it, in the e-invoice (BT-1) and on the PDF.
    const QString number = QStringLiteral("%1/%2")
                               .arg(numbered.fRech_nr())
                               .arg(yearOfDayNumber(numbered.dateOld(kRechnung)) % 100, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(captured(fileText(invoiceXml), QStringLiteral("<cbc:ID>([0-9/]+)</cbc:ID>")), number);
    const QString pdf = pdfLayoutText(invoiceXml.chopped(4) + QStringLiteral(".pdf"));
    EXPECT_EQ(captured(pdf, QStringLiteral("Rechnungsnummer:\\s*([0-9/]+)")), number) << qPrintable(pdf);

    // The credit note: a copy of the invoice turned into one.
    chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("duplizieren"));
    ClFormular *copy = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<ClFormular *>(w); f && f != window && f->isVisible())
            copy = f;
    ASSERT_NE(copy, nullptr) << "the copy opened no window";
    auto *kinds = copy->findChild<QComboBox *>(QStringLiteral("formArtPopup"));
    ASSERT_NE(kinds, nullptr);
    const int item = kinds->findData(int(kGutschrift));
    ASSERT_GE(item, 0);
    kinds->setCurrentIndex(item);
    Q_EMIT kinds->activated(item);
    settle();
    const QString creditXml = invoiceOnlyXml(copy, false);
    ASSERT_FALSE(creditXml.isEmpty()) << "no e-invoice of the credit note";
    const QString credit = fileText(creditXml);
    EXPECT_TRUE(credit.contains(QStringLiteral("<ubl:CreditNote"))) << qPrintable(credit);
    const QString own = captured(
        credit,
        QStringLiteral("<cbc:CustomizationID>[^\\n]*\\n\\s*<cbc:ProfileID>[^\\n]*\\n\\s*<cbc:ID>([0-9/]+)</cbc:ID>"));
    // Its own number from the invoices' sequence (which may start anew in a new year).
    EXPECT_FALSE(own.isEmpty());
    EXPECT_EQ(captured(credit, QStringLiteral("<cac:InvoiceDocumentReference>\\s*<cbc:ID>([0-9/]+)</cbc:ID>")), number);
    QString report;
    EXPECT_TRUE(validateEInvoice(creditXml, &report)) << report.toStdString();
    const QString creditPdf = pdfLayoutText(creditXml.chopped(4) + QStringLiteral(".pdf"));
    EXPECT_EQ(captured(creditPdf, QStringLiteral("Gutschriftnummer:\\s*([0-9/]+)")), own) << qPrintable(creditPdf);
    copy->close();
    window->close();
}

// A copy is re-sorted into the list at a later timer pass. When that pass
// comes while the booking editor of the copy's output is open, the output
// still finishes the copy: its PDF, not one of the document that moved
// into the copy's place.
TEST_F(AppTest, AnOutputFinishesItsDocumentWhileTheListIsResorted)
{
    ClFaktur &docs = *controller()->Faktur;
    ClFormular *window = controller()->getFormularWindow(demoInvoice());
    ASSERT_NE(window, nullptr);
    chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("duplizieren"));
    ClFormular *copy = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<ClFormular *>(w); f && f != window && f->isVisible())
            copy = f;
    ASSERT_NE(copy, nullptr);
    const Dict copied = copy->faktDic();
    // The copy's re-sort has not come yet, as on a loaded machine.
    docs.sortDelay = 1;
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Lagerbestand abziehen"), QStringLiteral("Escape"));
        ModalDriver booking([](QWidget *modal) {
            // The user takes a while: the main timer's passes come meanwhile.
            QTest::qWait(800);
            ModalDriver::clickButton(modal, QStringLiteral("okButton"));
        });
        chooseWindowMenu(copy, QStringLiteral("ActionMenu"), QStringLiteral("nurFaktur"));
        settle();
    }
    const QStringList pdfs = QDir(firmState.pdfFolder).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1) << qPrintable(pdfs.join(u','));
    qint64 index = -1;
    for (qint64 i = 0; i < docs.count(); ++i)
        if (docs.faktDic(i).same(copied))
            index = i;
    ASSERT_GE(index, 0);
    ASSERT_NE(docs.fakt(index).fRech_nr(), 0);
    EXPECT_TRUE(pdfs.first().startsWith(
        QStringLiteral("Rechnung Nr.%1-%2 ")
            .arg(docs.fakt(index).fRech_nr())
            .arg(yearOfDayNumber(docs.fakt(index).dateOld(kRechnung)) % 100, 2, 10, QLatin1Char('0'))))
        << qPrintable(pdfs.first());
    EXPECT_TRUE(pdfs.first().contains(QStringLiteral("Bäckerei Krüger"))) << qPrintable(pdfs.first());
    copy->close();
    window->close();
}

// The firm's own data, typed into the settings page "Firma", are what the
// customer reads: the PDF's sender, footer and greeting, and the
// e-invoice's seller with its VAT id, tax number and bank account. The
// e-invoice page itself is left empty.
TEST_F(AppTest, TheFirmDataTypedInTheSettingsReachThePdfAndTheEInvoice)
{
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
    auto *settings = visibleWindow<ClOrViPrefs>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(choosePrefPage(settings, QStringLiteral("Firma")));
    const std::pair<const char *, const char *> typed[] = {
        {"ownerFirmaField", "Müller & Söhne Werkzeuge GmbH"},
        {"ownerStreetField", "Hafenstraße 12"},
        {"ownerOrtField", "20457 Hamburg"},
        {"ownerTelField", "040 123456"},
        {"ownerEmailField", "buero@mueller-werkzeuge.example"},
        {"ownerSteuerField", "22/815/00123"},
        {"xrechUmstIDField", "DE987654321"},
        {"xrechKtoIBANField", "DE89 3704 0044 0532 0130 00"},
    };
    for (const auto &[field, text] : typed)
        typeIntoPrefField(settings, field, QString::fromUtf8(text));
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    settle();
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(prefObject(QStringLiteral("OwnerOrt"), Value()).toString(), QStringLiteral("20457 Hamburg"));

    ClFormular *window = demoEInvoiceWindow(controller());
    ASSERT_NE(window, nullptr);
    chooseWindowMenu(window, QStringLiteral("CheckBoxes"), QStringLiteral("showNettoBut"));
    issueFromActionMenu(window, QStringLiteral("nurFaktur"));
    const QDir folder(firmState.pdfFolder);
    const QStringList xml = folder.entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_EQ(xml.size(), 1) << "no e-invoice beside the PDF";
    const QString path = folder.filePath(xml.first());
    QString report;
    EXPECT_TRUE(validateEInvoice(path, &report)) << report.toStdString();
    const QString seller = captured(
        fileText(path), QStringLiteral("(<cac:AccountingSupplierParty>[\\s\\S]*</cac:AccountingSupplierParty>)"));
    for (const char *part :
         {"<cbc:RegistrationName>Müller &amp; Söhne Werkzeuge GmbH</cbc:RegistrationName>",
          "<cbc:StreetName>Hafenstraße 12</cbc:StreetName>", "<cbc:CityName>Hamburg</cbc:CityName>",
          "<cbc:PostalZone>20457</cbc:PostalZone>", "<cbc:IdentificationCode>DE</cbc:IdentificationCode>",
          "<cbc:CompanyID>DE987654321</cbc:CompanyID>", "<cbc:CompanyID>22/815/00123</cbc:CompanyID>",
          "<cbc:Telephone>040 123456</cbc:Telephone>"})
        EXPECT_TRUE(seller.contains(QString::fromUtf8(part))) << part << "\n" << qPrintable(seller);
    EXPECT_TRUE(fileText(path).contains(QStringLiteral("<cbc:ID>DE89370400440532013000</cbc:ID>")));

    const QString pdf = pdfLayoutText(path.chopped(4) + QStringLiteral(".pdf"));
    for (const char *part : {"Müller & Söhne Werkzeuge GmbH · Hafenstraße 12 · 20457 Hamburg", "Lieferdatum:",
                             "Steuernummer 22/815/00123 · USt-IdNr. DE987654321 · IBAN DE89 3704 0044 0532 0130 00"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(part))) << part << "\n" << qPrintable(pdf);
    EXPECT_FALSE(pdf.contains(QStringLiteral("Schreiber GmbH"))) << "the demo sender is gone";
    window->close();
}

TEST_F(AppTest, InvoiceOnlyWritesAValidEInvoiceBesideThePdf)
{
    setFirmEInvoiceData();
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    ClFaktur &docs = *controller()->Faktur;
    const Dict customer = faktcontacts::persDicForLink(docs.fakt(invoice).fPersLink());
    ASSERT_TRUE(bool(customer));
    setDicStr(customer, QStringLiteral("LeitwegID"), QStringLiteral("04011000-12345-03"));
    setDicLong(customer, QStringLiteral("XRechnung"), 2);
    ClFormular *window = controller()->getFormularWindow(invoice);
    ASSERT_NE(window, nullptr);
    chooseWindowMenu(window, QStringLiteral("CheckBoxes"), QStringLiteral("showNettoBut"));
    ASSERT_TRUE(docs.fakt(invoice).flag(kNetto));
    // Issued, the invoice is booked: its booking is shown and kept.
    issueFromActionMenu(window, QStringLiteral("nurFaktur"));
    // Nothing is printed: the window's status line says what was done.
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(QStringLiteral("Rechnung Nr.")) &&
                window->statusBar()->currentMessage().endsWith(QStringLiteral(" fakturiert")))
        << qPrintable(window->statusBar()->currentMessage());
    const QDir folder(firmState.pdfFolder);
    const QStringList xml = folder.entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_EQ(xml.size(), 1) << "no e-invoice beside the PDF in " << qPrintable(folder.path());
    EXPECT_TRUE(folder.exists(QFileInfo(xml.first()).completeBaseName() + QStringLiteral(".pdf")));
    QFile file(folder.filePath(xml.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF<?xml"));
    QString report;
    EXPECT_TRUE(validateEInvoice(folder.filePath(xml.first()), &report)) << report.toStdString();

    // The window shows the same XML in the editor.
    chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("xRechnungVorschau"));
    settle();
    auto *editor = visibleWindow<TextEditorWindow>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->titleName(), QStringLiteral("Vorschau XRechnung.xml"));
    EXPECT_TRUE(
        editor->text().text.contains(QStringLiteral("<cbc:BuyerReference>04011000-12345-03</cbc:BuyerReference>")));
    editor->close();

    // The mail carries PDF and XML; without a buyer reference no mail goes
    // and no e-invoice is left in the folder.
    MailRecorder mailProgram;
    chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("emailPDF"));
    settle();
    ASSERT_EQ(mailProgram.mails.size(), 1);
    const QString mail = mailProgram.mails.first().join(u' ');
    EXPECT_TRUE(mail.contains(xml.first())) << mail.toStdString();
    EXPECT_TRUE(mail.contains(QFileInfo(xml.first()).completeBaseName() + QStringLiteral(".pdf")));
    customer.remove(QStringLiteral("LeitwegID"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Leitweg-ID oder Ihr Zeichen des Käufers (BT-10)"), QStringLiteral("OK"));
        chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("emailPDF"));
        settle();
    }
    EXPECT_EQ(mailProgram.mails.size(), 1) << "no mail without its e-invoice";
    EXPECT_TRUE(folder.entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty());
    window->close();
}

// Written only as e-invoice ("Als XML (XRechnung) sichern" into a chosen
// file: not printed, mailed or booked), the invoice has left the program:
// a change that alters its total asks, and Escape keeps it.
TEST_F(AppTest, AnInvoiceWrittenOnlyAsEInvoiceKeepsItsTotal)
{
    setFirmEInvoiceData();
    ClFormular *window = demoEInvoiceWindow(controller());
    ASSERT_NE(window, nullptr);
    chooseWindowMenu(window, QStringLiteral("CheckBoxes"), QStringLiteral("showNettoBut"));
    ClFaktur &docs = *controller()->Faktur;
    const auto invoice = [&]() -> const FaktStruct & { return docs.fakt(window->f_pos()); };
    for (const FBit issued : {kGedruckt, kEMail, kGefaxt, kGebucht, kBankx})
        ASSERT_FALSE(invoice().flag(issued)) << "the demo invoice was issued before: flag " << int(issued);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Rechnung.xml"));
    ModalDriver panel([&path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    });
    chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("saveXRechnung"));
    settle();
    ASSERT_TRUE(panel.acted());
    ASSERT_TRUE(QFileInfo::exists(path)) << "no e-invoice written";
    const Amount net = invoice().fSum_netto(), gross = invoice().fSum_brutto();

    // Made a purchase order, it would count purchase prices.
    auto *kinds = window->findChild<QComboBox *>(QStringLiteral("formArtPopup"));
    ASSERT_NE(kinds, nullptr);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Die Änderung ändert seine Summe"), QStringLiteral("Escape"));
        kinds->setFocus();
        QTest::keyClick(kinds, Qt::Key_B);
        settle();
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    EXPECT_EQ(invoice().fStatus(), kRechnung);
    EXPECT_EQ(invoice().fSum_netto(), net);
    EXPECT_EQ(invoice().fSum_brutto(), gross);

    // A copy of it is a draft again.
    const qint64 count = docs.count();
    chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("duplizieren"));
    ASSERT_EQ(docs.count(), count + 1);
    EXPECT_FALSE(dicBool(docs.faktDic(count), QStringLiteral("XRechWritten")));
    window->close();
}

TEST_F(AppTest, AMarkedInvoiceGoesToTheBankAsSepaDirectDebit)
{
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    ClFaktur &docs = *controller()->Faktur;
    const Dict customer = faktcontacts::persDicForLink(docs.fakt(invoice).fPersLink());
    setDicStr(customer, QStringLiteral("Konto"), QStringLiteral("DE02 1203 0000 0000 2020 51"));
    setDicStr(customer, QStringLiteral("MandatId"), QStringLiteral("KRUEGER-1"));
    setDicDate(customer, QStringLiteral("MandatDatum"), dateOfDayNumber(todayDayNumber()));

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    list->filterPopup->setCurrentIndex(list->filterPopup->findData(kFilterAll));
    Q_EMIT list->filterPopup->activated(list->filterPopup->currentIndex());
    int row = -1;
    for (qsizetype r = 0; r < list->numberOfRows(); ++r)
        if (list->recordIndexOfRow(r) == invoice)
            row = int(r);
    ASSERT_GE(row, 0);
    clickRow(list->listView(), row);

    setPrefValue(QStringLiteral("XRechKtoIBAN"), Value(QStringLiteral("DE89 3704 0044 0532 0130 00")));
    QTemporaryDir out;
    std::unique_ptr<ModalDriver> panel;
    ModalDriver dialog([&](QWidget *modal) {
        auto *bank = qobject_cast<ClBankX *>(modal);
        ASSERT_NE(bank, nullptr) << "the hand-over opened no dialog";
        EXPECT_TRUE(bank->anzahlTxt->text().startsWith(QStringLiteral("1 Lastschrift und 0 Überweisungen")));
        EXPECT_EQ(bank->kontoField->text(), QStringLiteral("DE89 3704 0044 0532 0130 00"))
            << "the firm's account from its settings";
        bank->glaeubigerField->setText(QStringLiteral("DE98ZZZ09999999999"));
        panel = std::make_unique<ModalDriver>([&](QWidget *p) { ModalDriver::chooseFile(p, out.path()); });
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    TestPrompter boxes;
    boxes.expect(QStringLiteral("1 Zahlung(en) für die Bank geschrieben"), QStringLiteral("OK"));
    chooseContextMenu(list->listView(), row, QStringLiteral("sendBankX"));
    settle();
    const QStringList files = QDir(out.path()).entryList({QStringLiteral("SEPA-Lastschriften*.xml")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    QFile file(QDir(out.path()).filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("pain.008.001.08")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<IBAN>DE02120300000000202051</IBAN>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<MndtId>KRUEGER-1</MndtId>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("Schreiber GmbH</Nm>"))) << "the firm by its own name";
    EXPECT_TRUE(docs.fakt(invoice).flag(kBankx)) << "the invoice is marked handed over";
}

// An invoice marked done is paid: handed to the bank again it would be
// collected a second time. The hand-over names it with its payment, the
// 119,00 of its booking, and leaves it out when told to.
TEST_F(AppTest, AnInvoiceMarkedDoneIsNotCollectedAgain)
{
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    ClFaktur &docs = *controller()->Faktur;
    const Dict customer = faktcontacts::persDicForLink(docs.fakt(invoice).fPersLink());
    setDicStr(customer, QStringLiteral("Konto"), QStringLiteral("DE02 1203 0000 0000 2020 51"));
    setDicStr(customer, QStringLiteral("MandatId"), QStringLiteral("KRUEGER-1"));
    setDicDate(customer, QStringLiteral("MandatDatum"), dateOfDayNumber(todayDayNumber()));
    ClFormular *window = controller()->getFormularWindow(invoice);
    ASSERT_NE(window, nullptr);
    docs.fakt(invoice).setFZahlartLink(3); // "8 Tage", no cash discount
    issueFromActionMenu(window, QStringLiteral("nurFaktur"));
    const qint64 link = docs.fakt(window->f_pos()).f_link();
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Ja"));
        BookingEditorsKept paid(1);
        chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("erledigen"));
        settle();
    }
    ASSERT_TRUE(docs.fakt(docs.faktIdxForLink(link)).flag(kErledigt));
    window->close();
    settle();

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    list->filterPopup->setCurrentIndex(list->filterPopup->findData(kFilterAll));
    Q_EMIT list->filterPopup->activated(list->filterPopup->currentIndex());
    // "Erledigte auch anzeigen", as the user ticks it to find the invoice.
    ASSERT_NE(list->showErledigteBut, nullptr);
    if (!list->showErledigteBut->isChecked())
        QTest::mouseClick(list->showErledigteBut, Qt::LeftButton);
    settle();
    int row = -1;
    for (qsizetype r = 0; r < list->numberOfRows(); ++r)
        if (list->recordIndexOfRow(r) == docs.faktIdxForLink(link))
            row = int(r);
    ASSERT_GE(row, 0);
    clickRow(list->listView(), row);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("ist erledigt und bezahlt:|Zahlung vom "), QStringLiteral("Überspringen"));
        chooseContextMenu(list->listView(), row, QStringLiteral("sendBankX"));
        settle();
        ASSERT_EQ(boxes.shown().size(), 1);
        // The invoice's own booking, which marking it done left at 119,00.
        EXPECT_TRUE(boxes.shown().first().rawText.contains(QStringLiteral(" über 119,00 (Buchung Nr. ")))
            << qPrintable(boxes.shown().first().rawText);
    }
    EXPECT_FALSE(docs.fakt(docs.faktIdxForLink(link)).flag(kBankx)) << "the paid invoice went to the bank again";
}

// The subject of a document's mail: a "#H" row in the invoice's print
// format names it, expanded for that invoice; without the row the mail
// keeps the document's title.
TEST_F(AppTest, TheFormatsSubjectRowNamesTheMailOfTheDocument)
{
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    ClFaktur &docs = *controller()->Faktur;
    const Dict customer = faktcontacts::persDicForLink(docs.fakt(invoice).fPersLink());
    ASSERT_TRUE(bool(customer));
    setDicStr(persAdrEntry(customer, 0), QStringLiteral("E-Mail"), QStringLiteral("einkauf@baeckerei-krueger.example"));
    ClFormular *window = controller()->getFormularWindow(invoice);
    ASSERT_NE(window, nullptr);
    MailRecorder mailProgram;
    // Mails the invoice from its window's action menu: the mail program's
    // arguments in one line.
    const auto mailFromWindow = [&](ClFormular *w, MailRecorder &recorder, bool first) {
        const qsizetype before = recorder.mails.size();
        if (first) {
            // Issued the first time, the invoice is booked: its booking is shown and kept.
            issueFromActionMenu(w, QStringLiteral("emailPDF"));
        } else {
            TestPrompter boxes;
            chooseWindowMenu(w, QStringLiteral("ActionMenu"), QStringLiteral("emailPDF"));
            settle();
        }
        return recorder.mails.size() > before ? recorder.mails.last().join(u' ') : QString();
    };

    const QString plain = mailFromWindow(window, mailProgram, true);
    ASSERT_FALSE(plain.isEmpty()) << "no mail went";
    EXPECT_FALSE(plain.contains(QStringLiteral("Ihre Rechnung Nr."))) << plain.toStdString();

    // The user writes a subject row into the invoice's format.
    const Dict entry = formatTextForDocument(invoice);
    ASSERT_TRUE(bool(entry));
    AttrString format = dicAttrString(entry, formular::kText);
    const QString row = QStringLiteral("#HIhre Rechnung Nr. <FNR> von Bürobedarf Schreiber\n");
    if (!format.runs.isEmpty())
        format.runs.last().length += row.size();
    format.text += row;
    setDicObject(entry, formular::kText, Value(format));

    const QString mail = mailFromWindow(window, mailProgram, false);
    ASSERT_FALSE(mail.isEmpty()) << "no mail went";
    EXPECT_TRUE(mail.contains(
        QStringLiteral("Ihre Rechnung Nr. %1 von Bürobedarf Schreiber").arg(docs.faktNrText(invoice))))
        << mail.toStdString();
    window->close();
}
