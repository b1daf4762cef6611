// A firm's first week on the demo firm, by keyboard and mouse only: its own
// data typed into the settings, a new customer and a new article with a
// price in German form, a quote turned into an order and then into an
// invoice in the document's window, the invoice issued with "Nur
// fakturieren" and its booking kept. What was stored is then read back:
// the document's totals, the e-invoice's seller and amount, the booking in
// the journal. Then the week's money: an invoice at 7 % and 19 %, a down
// payment, a reminder copied from the invoice, the payment less its cash
// discount and a credit note, each booking shown in the booking editor;
// the journal, the cash box and the VAT payable against figures worked
// out by hand. Below them, the manual's first-week page walked section by
// section, one test per section.

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClEditArtikel.h"
#include "bookkeeping/BuchStruct.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "bookkeeping/ui/ClEditBuchung.h"
#include "bookkeeping/ui/ClProfitList.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClMandant.h"
#include "controller/ClMandantBox.h"
#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"
#include "controller/DataFiles.h"
#include "core/Globals.h"
#include "core/money/AmountText.h"
#include "core/money/Money.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "core/ui/ClApp.h"
#include "documents/ClFaktur.h"
#include "documents/FaktStruct.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/FakturListFilter.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClBankX.h"
#include "documents/ui/ClEditArtikelAnzahl.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "framework/ListFunctions.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/ListTableModel.h"
#include "output/ui/ClAusgabe.h"
#include "output/ui/ClGraphic.h"
#include "sync/SyncSecretStore.h"
#include "tests/app/AppFixture.h"
#include "tests/app/MailRecorder.h"
#include "tests/app/SettingsPages.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/EInvoiceValidator.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

// The text of a figure of the profit window, by its label's name.
std::string profitFigure(const ClProfitList *profit, const char *name)
{
    const auto *label = profit->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text().toStdString() : std::string("(none)");
}

// Makes the window the active one, as the user's click does: keys go to
// the active window, and a window opened just before may still take the
// activation back on a loaded machine.
bool activate(QWidget *window)
{
    return QTest::qWaitFor([window] {
        QApplication::setActiveWindow(window);
        return window->isActiveWindow();
    });
}

// Clicks into the field and types the text, leaving the field with Tab.
void typeIn(QLineEdit *field, const QString &text)
{
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(activate(field->window()));
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

// Clicks the tab of that title in the window's tab widget.
void clickTab(QWidget *window, const QString &title)
{
    auto *tabs = window->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            ASSERT_EQ(tabs->currentIndex(), i);
            return;
        }
    ADD_FAILURE() << "no tab " << qPrintable(title);
}

// Picks a kind in the document's toolbar: focus on the box, a key.
void chooseKind(ClFormular *window, int key)
{
    auto *kinds = window->findChild<QComboBox *>(QStringLiteral("formArtPopup"));
    ASSERT_NE(kinds, nullptr);
    kinds->setFocus();
    QTest::keyClick(kinds, Qt::Key(key));
}

// Answers every booking editor that comes up while it lives with Cancel,
// keeping what each showed: for a step that should book nothing, so that
// a booking it makes after all fails the test instead of waiting for an
// answer.
class UnexpectedBookings {
public:
    UnexpectedBookings()
    {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            auto *editor = qobject_cast<ClEditBuchung *>(QApplication::activeModalWidget());
            if (!editor || !editor->isVisible())
                return;
            shown << editor->aktNachKontoTxt->text() + QLatin1Char(' ') + editor->bruttoField->text();
            ModalDriver::clickButton(editor, QStringLiteral("cancelButton"));
        });
        poll_.start(0);
    }
    QStringList shown;

private:
    QTimer poll_;
};

} // namespace

TEST_F(AppTest, TheFirstWeekByKeyboardAndMouseEndsInABookedEInvoice)
{
    // Monday: the firm's own data.
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
    auto *settings = visibleWindow<ClOrViPrefs>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(choosePrefPage(settings, QStringLiteral("Firma")));
    const std::pair<const char *, const char *> firm[] = {
        {"ownerFirmaField", "Tischlerei Brandt GmbH"},
        {"ownerStreetField", "Werftstraße 7"},
        {"ownerOrtField", "24103 Kiel"},
        {"ownerSteuerField", "19/294/01234"},
        {"xrechUmstIDField", "DE812345678"},
        {"xrechKtoIBANField", "DE89 3704 0044 0532 0130 00"},
    };
    for (const auto &[field, text] : firm)
        typeIntoPrefField(settings, field, QString::fromUtf8(text));
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    settle();
    ASSERT_FALSE(settings->isVisible());

    // Tuesday: a new customer who wants XRechnung.
    ClPerson &people = *controller()->Person;
    const qsizetype peopleBefore = people.data().count();
    {
        TestPrompter boxes;
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
        auto *contacts = visibleWindow<ClPersonList>();
        ASSERT_NE(contacts, nullptr);
        clickToolbar(contacts, QStringLiteral("New"));
        auto *editor = visibleWindow<ClEditPerson>();
        ASSERT_NE(editor, nullptr);
        typeIn(editor->firmenname, QStringLiteral("Jacobsen Innenausbau KG"));
        typeIn(editor->findChild<QLineEdit *>(QStringLiteral("strasse")), QStringLiteral("Holstenstrasse 40"));
        typeIn(editor->findChild<QLineEdit *>(QStringLiteral("plz")), QStringLiteral("22767"));
        typeIn(editor->findChild<QLineEdit *>(QStringLiteral("ort")), QStringLiteral("Hamburg"));
        typeIn(editor->findChild<QLineEdit *>(QStringLiteral("land")), QStringLiteral("Deutschland"));
        typeIn(editor->findChild<QLineEdit *>(QStringLiteral("email")), QStringLiteral("einkauf@jacobsen.example"));
        clickTab(editor, QStringLiteral("Bank und E-Rechnung"));
        auto *eInvoice = editor->findChild<QComboBox *>(QStringLiteral("xrechPopup"));
        ASSERT_NE(eInvoice, nullptr);
        eInvoice->setFocus();
        QTest::keyClick(eInvoice, Qt::Key_X);
        ASSERT_EQ(eInvoice->currentData().toInt(), 2);
        typeIn(editor->leitwegIdField, QStringLiteral("02000000-11111-22"));
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        settle();
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }
    ASSERT_EQ(people.data().count(), peopleBefore + 1) << "the new contact was not kept";

    // Wednesday: a new article, its net price typed the German way.
    ClArtikel &articles = *ClArtikel::adr4c();
    const qsizetype articlesBefore = articles.data().count();
    {
        TestPrompter boxes;
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
        auto *list = visibleWindow<ClArtikelWindow>();
        ASSERT_NE(list, nullptr);
        clickToolbar(list, QStringLiteral("New"));
        auto *editor = visibleWindow<ClEditArtikel>();
        ASSERT_NE(editor, nullptr);
        typeIn(editor->artklNrField, QStringLiteral("7700"));
        typeIn(editor->bezeichnungField, QStringLiteral("Werkbank Eiche"));
        typeIn(editor->nettotab[1], QStringLiteral("1.234,56"));
        EXPECT_EQ(editor->bruttotab[1]->text(), QStringLiteral("1469,13"));
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        settle();
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }
    ASSERT_EQ(articles.data().count(), articlesBefore + 1) << "the new article was not kept";

    // Thursday: the quote, accepted as an order, then invoiced.
    ClFormular *window = newDocument(QStringLiteral("newFaktur0"), QStringLiteral("Jacobsen"));
    ASSERT_NE(window, nullptr);
    ClFaktur &docs = *controller()->Faktur;
    // The window's document wherever the store has sorted it by now.
    const auto document = [&docs, record = window->faktDic()]() -> const FaktStruct & {
        for (qint64 i = 0; i < docs.count(); ++i)
            if (docs.faktDic(i).same(record))
                return docs.fakt(i);
        ADD_FAILURE() << "the document left the store";
        return docs.fakt(0);
    };
    ASSERT_EQ(document().fStatus(), kAngebot);
    EXPECT_EQ(getPersName1(faktcontacts::persDicForLink(document().fPersLink()), 0),
              QStringLiteral("Jacobsen Innenausbau KG"));
    takeArticle(QStringLiteral("7700"));
    ASSERT_EQ(amountText(document().fSum_netto()).toStdString(), "1234,56") << "the article is not in the quote";
    {
        TestPrompter boxes;
        chooseKind(window, Qt::Key_Down);
        settle();
        EXPECT_EQ(document().fStatus(), kAuftrag);
        chooseKind(window, Qt::Key_R);
        settle();
        EXPECT_EQ(document().fStatus(), kRechnung);
        chooseWindowMenu(window, QStringLiteral("CheckBoxes"), QStringLiteral("showNettoBut"));
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }

    // Friday: invoiced only, the booking as proposed.
    ClBuchung &journal = *ClBuchung::adr4c();
    const qint64 bookingsBefore = journal.count();
    // A new article keeps no stock: nothing to ask about it.
    const QStringList shown = issueFromActionMenu(window, QStringLiteral("nurFaktur"), false);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), QStringLiteral("1000 Kasse -> Erlöse 19 % USt 1469,13"));

    // What was stored: the totals, the booking, the e-invoice.
    const FaktStruct &invoice = document();
    EXPECT_EQ(amountText(invoice.fSum_netto()).toStdString(), "1234,56");
    EXPECT_EQ(amountText(invoice.fSum_brutto()).toStdString(), "1469,13");
    ASSERT_NE(invoice.fRech_nr(), 0);
    ASSERT_EQ(journal.count(), bookingsBefore + 1);
    const auto &booking = journal.buch(journal.count() - 1);
    EXPECT_EQ(amountText(booking.wert_brutto()).toStdString(), "1469,13");
    EXPECT_EQ(booking.umst(), 1900) << "19 %";
    EXPECT_EQ(booking.b_faktLink(), invoice.f_link()) << "the booking names its invoice";

    const QDir folder(firmState.pdfFolder);
    const QStringList xml = folder.entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_EQ(xml.size(), 1) << "no e-invoice beside the PDF";
    QFile file(folder.filePath(xml.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const auto captured = [&text](const QString &pattern) {
        return QRegularExpression(pattern).match(text).captured(1);
    };
    const QString seller =
        captured(QStringLiteral("(<cac:AccountingSupplierParty>[\\s\\S]*</cac:AccountingSupplierParty>)"));
    for (const char *part :
         {"<cbc:RegistrationName>Tischlerei Brandt GmbH</cbc:RegistrationName>",
          "<cbc:PostalZone>24103</cbc:PostalZone>", "<cbc:CityName>Kiel</cbc:CityName>",
          "<cbc:CompanyID>DE812345678</cbc:CompanyID>", "<cbc:CompanyID>19/294/01234</cbc:CompanyID>"})
        EXPECT_TRUE(seller.contains(QString::fromUtf8(part))) << part << "\n" << qPrintable(seller);
    EXPECT_TRUE(text.contains(QStringLiteral("Jacobsen Innenausbau KG")));
    const QString number = QStringLiteral("%1/%2")
                               .arg(invoice.fRech_nr())
                               .arg(yearOfDayNumber(invoice.dateOld(kRechnung)) % 100, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(text.contains(QStringLiteral("<cbc:ID>%1</cbc:ID>").arg(number)));
    EXPECT_EQ(captured(QStringLiteral("<cbc:PayableAmount currencyID=\"EUR\">([^<]*)<")), QStringLiteral("1469.13"));
    EXPECT_EQ(captured(QStringLiteral("<cbc:TaxExclusiveAmount currencyID=\"EUR\">([^<]*)<")),
              QStringLiteral("1234.56"));

    // The PDF beside it carries the same number and the firm as sender.
    const QString pdf = pdfLayoutText(folder.filePath(xml.first()).chopped(4) + QStringLiteral(".pdf"));
    EXPECT_EQ(QRegularExpression(QStringLiteral("Rechnungsnummer:\\s*([0-9/]+)")).match(pdf).captured(1), number)
        << qPrintable(pdf);
    EXPECT_TRUE(pdf.contains(QString::fromUtf8("Tischlerei Brandt GmbH · Werftstraße 7 · 24103 Kiel")))
        << qPrintable(pdf);
    window->close();
}

// The first week's money, through the menus and by typing, booked at
// output as a new firm does. Every figure is worked out by hand:
//   invoice: the book 24,90 gross at 7 %, the fitting on site 150,00 net
//     x 1,19 = 178,50 at 19 %; 203,40 in all.
//   down payment 100,00, spread by the gross amounts: 100,00 x 24,90 /
//     203,40 = 12,242 -> 12,24 at 7 % (more than half the book), the rest
//     87,76 at 19 %; typed into the booked invoice, which moves each
//     rate's share into a booking of its own at once: 24,90 - 12,24 =
//     12,66 and 178,50 - 87,76 = 90,74 stay on the invoice, 203,40 in all.
//   2 % cash discount of 203,40: the amount paid 199,332 -> 199,33 (halves
//     towards zero), a discount of 4,07; 24,90 x 2 % = 0,498 -> 0,50 at
//     7 %, the rest 3,57 at 19 %.
//   payment: 24,90 - 0,50 - 12,24 = 12,16 and 178,50 - 3,57 - 87,76 =
//     87,17; with the down payment 199,33, what the customer paid.
//   credit note: a pack of paper, 4,50 net x 1,19 = 5,355 -> 5,36, taken
//     back from the revenue at 19 %.
//   cash box: 12,16 + 87,17 + 12,24 + 87,76 - 5,36 = 193,97.
//   VAT per booking, net = gross / 1,07 or 1,19 to the cent: 12,16 -> 0,80;
//     12,24 -> 0,80; 87,17 -> 13,92; 87,76 -> 14,01; -5,36 -> -0,86:
//     28,67 payable, no input VAT.
TEST_F(AppTest, TheFirstWeeksMoneyAddsUpByHand)
{
    ClBuchung &journal = *ClBuchung::adr4c();
    ASSERT_EQ(journal.count(), 0) << "a new firm starts with an empty journal";
    ClFaktur &docs = *controller()->Faktur;

    // Monday: the invoice, issued and booked per rate.
    ClFormular *invoice = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(invoice, nullptr);
    takeArticle(QStringLiteral("4000"));
    takeArticle(QStringLiteral("9100"));
    // Neither the book nor the service keeps a minimum stock: no stock question.
    EXPECT_EQ(joined(issueFromActionMenu(invoice, QStringLiteral("nurFaktur"), false, 2)),
              "1000 Kasse -> Erlöse 7 % USt 24,90 | 1000 Kasse -> Erlöse 19 % USt 178,50");
    const qint32 invoiceNumber = docs.fakt(invoice->f_pos()).fRech_nr();
    const DayNumber invoiceDay = docs.fakt(invoice->f_pos()).dateOld(kRechnung);
    ASSERT_NE(invoiceNumber, 0);

    // Tuesday: 100,00 paid on account, typed into the invoice's down
    // payments, as the manual says: the booked invoice gives each rate's
    // share to the down payment's own booking at once.
    {
        TestPrompter boxes;
        std::unique_ptr<BookingEditorsKept> downPayment;
        typeDownPayment(invoice, QStringLiteral("100,00"),
                        [&downPayment] { downPayment = std::make_unique<BookingEditorsKept>(2); });
        EXPECT_EQ(ClFaktur::sumAnzahlung(docs.faktDic(invoice->f_pos())), 10000);
        ASSERT_NE(downPayment, nullptr);
        EXPECT_EQ(joined(downPayment->shown),
                  "1000 Kasse -> Erlöse 7 % USt 12,24 | 1000 Kasse -> Erlöse 19 % USt 87,76");
        QStringList rows;
        for (qint64 i = 0; i < journal.count(); ++i)
            if (!journal.buch(i).deleted())
                rows << amountText(journal.buch(i).wert_brutto());
        EXPECT_EQ(joined(rows), "12,66 | 90,74 | 12,24 | 87,76") << "the invoice's 203,40, each euro once";
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }

    // Wednesday: not paid yet; a reminder copied from the invoice and made
    // one in its own window. It names the invoice, with its date, and is
    // no second revenue.
    const QDir folder(firmState.pdfFolder);
    {
        TestPrompter boxes;
        const qint64 before = docs.count();
        chooseWindowMenu(invoice, QStringLiteral("ActionMenu"), QStringLiteral("duplizieren"));
        ASSERT_EQ(docs.count(), before + 1);
        ClFormular *reminder = controller()->getFormularWindow(before);
        ASSERT_NE(reminder, nullptr);
        chooseKind(reminder, Qt::Key_E);
        settle();
        ASSERT_EQ(docs.fakt(reminder->f_pos()).fStatus(), kErinnerung);
        UnexpectedBookings bookings;
        // Issued the day after, the invoice is not yet due: asked first.
        boxes.expect(QStringLiteral("ist erst am"), QStringLiteral("Ausgeben"));
        chooseWindowMenu(reminder, QStringLiteral("ActionMenu"), QStringLiteral("nurFaktur"));
        settle();
        EXPECT_EQ(joined(bookings.shown), "") << "the reminder was booked as revenue";
        EXPECT_EQ(docs.fakt(reminder->f_pos()).fRech_nr(), invoiceNumber);
        EXPECT_EQ(docs.fakt(reminder->f_pos()).dateOld(kRechnung), invoiceDay);
        const QStringList pdfs = folder.entryList({QStringLiteral("Erinnerung*.pdf")}, QDir::Files);
        ASSERT_EQ(pdfs.size(), 1);
        const QString text = pdfLayoutText(folder.filePath(pdfs.first()));
        const auto reference =
            QRegularExpression(QStringLiteral("unsere Rechnung Nr\\. (\\d+)\\S* vom (\\S*)")).match(text);
        EXPECT_EQ(reference.captured(1), QString::number(invoiceNumber)) << qPrintable(text);
        EXPECT_EQ(reference.captured(2), QDate::currentDate().toString(QStringLiteral("dd.MM.yy"))) << qPrintable(text);
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
        reminder->close();
    }

    // Thursday: paid, less 2 % cash discount: "Erledigen" brings each
    // rate's booking to its share of the payment.
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Ja"));
        boxes.expect(QStringLiteral("Skonto"), QStringLiteral("Ja"));
        BookingEditorsKept editors(2);
        chooseWindowMenu(invoice, QStringLiteral("ActionMenu"), QStringLiteral("erledigen"));
        settle();
        EXPECT_EQ(joined(editors.shown), "1000 Kasse -> Erlöse 7 % USt 12,16 | 1000 Kasse -> Erlöse 19 % USt 87,17");
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }
    invoice->close();
    settle();

    // Friday: a pack of paper taken back, a credit note: revenue at 19 %
    // given back, not an input VAT.
    ClFormular *credit = newDocument(QStringLiteral("newFaktur9"), QStringLiteral("Kr"));
    ASSERT_NE(credit, nullptr);
    takeArticle(QStringLiteral("1000"));
    EXPECT_EQ(joined(issueFromActionMenu(credit, QStringLiteral("nurFaktur"), false, 1)),
              "1000 Kasse -> Erlöse 19 % USt -5,36");

    // The journal, the cash box and the VAT payable.
    QStringList rows;
    for (qint64 i = 0; i < journal.count(); ++i)
        if (!journal.buch(i).deleted())
            rows << amountText(journal.buch(i).wert_brutto());
    EXPECT_EQ(joined(rows), "12,16 | 87,17 | 12,24 | 87,76 | -5,36");
    const ClKonto &konten = *ClKonto::adr4c();
    const qint64 kasse = konten.indexOfNumber(1000, false, -1);
    ASSERT_GE(kasse, 0);
    EXPECT_EQ(amountText(konten.konto(kasse).stand()).toStdString(), "193,97");
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openProfit"));
    auto *profit = visibleWindow<ClProfitList>();
    ASSERT_NE(profit, nullptr);
    EXPECT_EQ(profitFigure(profit, "mwst_einText"), "28,67");
    EXPECT_EQ(profitFigure(profit, "mwst_ausText"), "0,00");
    EXPECT_EQ(profitFigure(profit, "umstText"), "28,67");
}

// The same invoice paid in debtor mode, switched on in the settings by a
// click. Booked at output to the cash box, which here stands for the
// customer's account; "Erledigen" less 2 % cash discount moves the
// payment from it into the bank and takes the discount back from the
// revenue of each rate. By hand:
//   paid: 24,90 - 0,50 = 24,40 and 178,50 - 3,57 = 174,93, 199,33 in all.
//   revenue at 7 %: 24,40, net 24,40 / 1,07 = 22,80, VAT 1,60; at 19 %:
//     174,93, net 147,00, VAT 27,93: 29,53 output VAT, no input VAT.
//   cash box: 203,40 - 199,33 - 4,07 = 0,00; bank: 199,33.
TEST_F(AppTest, TheFirstWeeksInvoicePaidInDebtorModeAddsUpByHand)
{
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
    auto *settings = visibleWindow<ClOrViPrefs>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(choosePrefPage(settings, QStringLiteral("Allgemein")));
    auto *debtor = settings->findChild<QCheckBox *>(QStringLiteral("debitorBuchungCheck"));
    ASSERT_NE(debtor, nullptr);
    ASSERT_TRUE(debtor->isEnabled()) << "a new firm books at output";
    // On its box, at the left end of the row.
    QTest::mouseClick(debtor, Qt::LeftButton, {}, QPoint(8, debtor->height() / 2));
    ASSERT_TRUE(debtor->isChecked());
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    settle();
    ASSERT_TRUE(prefBool(QStringLiteral("DebitorBuchung"), false));

    ClFormular *invoice = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(invoice, nullptr);
    takeArticle(QStringLiteral("4000"));
    takeArticle(QStringLiteral("9100"));
    EXPECT_EQ(joined(issueFromActionMenu(invoice, QStringLiteral("nurFaktur"), false, 2)),
              "1000 Kasse -> Erlöse 7 % USt 24,90 | 1000 Kasse -> Erlöse 19 % USt 178,50");
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Ja"));
        boxes.expect(QStringLiteral("(= € 199,33)"), QStringLiteral("Ja"));
        BookingEditorsKept editors(4);
        chooseWindowMenu(invoice, QStringLiteral("ActionMenu"), QStringLiteral("erledigen"));
        settle();
        EXPECT_EQ(joined(editors.shown), "1000 Kasse -> Bank 24,40 | 1000 Kasse -> Erlöse 7 % USt -0,50 | "
                                         "1000 Kasse -> Bank 174,93 | 1000 Kasse -> Erlöse 19 % USt -3,57");
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }
    invoice->close();
    settle();

    const ClKonto &konten = *ClKonto::adr4c();
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openProfit"));
    auto *profit = visibleWindow<ClProfitList>();
    ASSERT_NE(profit, nullptr);
    const auto stand = [&konten](int number) {
        const qint64 i = konten.indexOfNumber(number, false, -1);
        return i >= 0 ? amountText(konten.konto(i).stand()).toStdString() : std::string("(none)");
    };
    const struct {
        const char *what;
        std::string shown, byHand;
    } figures[] = {
        {"cash box", stand(1000), "0,00"},
        {"bank", stand(1200), "199,33"},
        {"output VAT", profitFigure(profit, "mwst_einText"), "29,53"},
        {"input VAT", profitFigure(profit, "mwst_ausText"), "0,00"},
    };
    for (const auto &f : figures)
        EXPECT_EQ(f.shown, f.byHand) << f.what;
}

// Debtor mode: the invoice stands in the cash box it was booked to until
// paid, and a part payment is money received: it goes into the bank, as
// the final payment does. By hand: 24,90 at 7 % and 178,50 at 19 %,
// 203,40 in all; 100,00 paid first, 12,24 and 87,76 by the rates' gross
// amounts: cash box 103,40, bank 100,00; the rest 12,66 and 90,74 paid:
// cash box 0,00, bank 203,40.
TEST_F(AppTest, ADebtorModePartPaymentGoesIntoTheBank)
{
    setPrefBool(QStringLiteral("DebitorBuchung"), true);
    ClFormular *invoice = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(invoice, nullptr);
    takeArticle(QStringLiteral("4000"));
    takeArticle(QStringLiteral("9100"));
    EXPECT_EQ(joined(issueFromActionMenu(invoice, QStringLiteral("nurFaktur"), false, 2)),
              "1000 Kasse -> Erlöse 7 % USt 24,90 | 1000 Kasse -> Erlöse 19 % USt 178,50");
    const ClKonto &konten = *ClKonto::adr4c();
    const auto stand = [&konten](int number) {
        const qint64 i = konten.indexOfNumber(number, false, -1);
        return i >= 0 ? amountText(konten.konto(i).stand()).toStdString() : std::string("(none)");
    };
    {
        TestPrompter boxes;
        std::unique_ptr<BookingEditorsKept> downPayment;
        typeDownPayment(invoice, QStringLiteral("100,00"),
                        [&downPayment] { downPayment = std::make_unique<BookingEditorsKept>(2); });
        ASSERT_NE(downPayment, nullptr);
        EXPECT_EQ(joined(downPayment->shown),
                  "1200 Bank -> Erlöse 7 % USt 12,24 | 1200 Bank -> Erlöse 19 % USt 87,76");
        EXPECT_EQ(stand(1000), "103,40");
        EXPECT_EQ(stand(1200), "100,00");
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Ja"));
        boxes.expect(QStringLiteral("Skonto"), QStringLiteral("Nein"));
        BookingEditorsKept editors(2);
        chooseWindowMenu(invoice, QStringLiteral("ActionMenu"), QStringLiteral("erledigen"));
        settle();
        EXPECT_EQ(joined(editors.shown), "1000 Kasse -> Bank 12,66 | 1000 Kasse -> Bank 90,74");
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }
    EXPECT_EQ(stand(1000), "0,00");
    EXPECT_EQ(stand(1200), "203,40");
}

// A final invoice after a down payment states the down payment's net and
// VAT per rate, as its booking spreads it. By hand: the book 24,90 at 7 %,
// the fitting on site 178,50 at 19 %, 203,40 in all; the down payment
// 100,00 spread by the gross amounts: 100,00 x 24,90 / 203,40 = 12,24 at
// 7 % (net 12,24 / 1,07 = 11,44, VAT 0,80), the rest 87,76 at 19 % (net
// 87,76 / 1,19 = 73,75, VAT 14,01); each rate booked less its share:
// 24,90 - 12,24 = 12,66 and 178,50 - 87,76 = 90,74; 103,40 left to pay.
TEST_F(AppTest, TheFinalInvoicePrintsTheDownPaymentsNetAndVatPerRate)
{
    ClFormular *invoice = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(invoice, nullptr);
    takeArticle(QStringLiteral("4000"));
    takeArticle(QStringLiteral("9100"));
    {
        TestPrompter boxes;
        typeDownPayment(invoice, QStringLiteral("100,00"));
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }
    EXPECT_EQ(joined(issueFromActionMenu(invoice, QStringLiteral("nurFaktur"), false, 2)),
              "1000 Kasse -> Erlöse 7 % USt 12,66 | 1000 Kasse -> Erlöse 19 % USt 90,74");

    const QDir folder(firmState.pdfFolder);
    const QStringList pdfs = folder.entryList({QStringLiteral("Rechnung*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    const QString text = pdfLayoutText(folder.filePath(pdfs.first()));
    QStringList printed;
    for (const QString &line : text.split(u'\n'))
        if (line.contains(QStringLiteral("Anzahlung")) || line.contains(QStringLiteral("darin MwSt")) ||
            line.contains(QStringLiteral("Restbetrag")))
            printed << line.simplified();
    EXPECT_EQ(joined(printed), "abzüglich Anzahlungen -100,00 € | darin MwSt 7 % auf netto 11,44 0,80 € | "
                               "darin MwSt 19 % auf netto 73,75 14,01 € | Restbetrag 103,40 €")
        << qPrintable(text);
}

// A purchase order adds up like any document: the purchase price typed into
// its line is the supplier's net unit price; the gross view prints the unit
// gross, rows that are quantity times unit price, and takes each rate's VAT
// out of the sum of its gross rows; the net view adds the net rows. By
// hand: 60 x 5,40 = 324,00 net, VAT 61,56, 385,56; gross view 60 x 6,43 =
// 385,80, VAT 385,80 x 19 / 119 = 61,60, net 324,20. 10 x 6,20 = 62,00
// net, VAT 11,78, 73,78; gross view 10 x 7,38 = 73,80, VAT 11,78, net
// 62,02. "Zum Lagerbestand hinzufügen" books the gross view's amount with
// that input VAT.
TEST_F(AppTest, APurchaseOrderAddsUpTheRowsOfEitherView)
{
    ClFaktur &docs = *controller()->Faktur;
    const ClBuchung &journal = *ClBuchung::adr4c();
    struct Figures {
        const char *net, *vat, *gross;
    };
    const struct {
        const char *quantity, *ek;
        Figures grossView, netView;
    } cases[] = {
        {"60", "5,40", {"324,20", "61,60", "385,80"}, {"324,00", "61,56", "385,56"}},
        {"10", "6,20", {"62,02", "11,78", "73,80"}, {"62,00", "11,78", "73,78"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ek);
        ClFormular *order = newDocument(QStringLiteral("newFaktur8"), QStringLiteral("Papier"));
        ASSERT_NE(order, nullptr);
        takeArticle(QStringLiteral("1000"));
        ASSERT_FALSE(docs.fakt(order->f_pos()).flag(kNetto)) << "a new purchase order shows gross";
        QString unitNet;
        ModalDriver typeLine([&c, &unitNet](QWidget *modal) {
            auto *editor = qobject_cast<ClEditArtikelAnzahl *>(modal);
            ASSERT_NE(editor, nullptr) << "the double-click opened no line editor";
            typeIn(editor->anzahlField, QString::fromLatin1(c.quantity));
            typeIn(editor->ekField, QString::fromLatin1(c.ek));
            unitNet = editor->nettoField->text();
            ModalDriver::clickButton(modal, QStringLiteral("okButton"));
        });
        doubleClickRow(order->outlineView(), firstLineRow(order));
        settle();
        ASSERT_TRUE(typeLine.acted());
        EXPECT_EQ(unitNet.toStdString(), c.ek) << "the purchase price typed is the net price";

        QString net = QString::fromLatin1(c.grossView.net), vat = QString::fromLatin1(c.grossView.vat),
                gross = QString::fromLatin1(c.grossView.gross);
        const QString grossView = shownRows(order).join(u'\n');
        for (const QString &row :
             {QStringLiteral("Gesamtbetrag") + gross, QStringLiteral("MwSt 19 % auf netto %1%2").arg(net, vat)})
            EXPECT_TRUE(grossView.contains(row)) << qPrintable(row) << "\n" << qPrintable(grossView);
        clickRow(order->outlineView(), firstLineRow(order));
        EXPECT_TRUE(order->infoLine().contains(QStringLiteral("Summe: € ") + QString::fromLatin1(c.netView.net)))
            << qPrintable(order->infoLine());

        net = QString::fromLatin1(c.netView.net);
        vat = QString::fromLatin1(c.netView.vat);
        gross = QString::fromLatin1(c.netView.gross);

        chooseWindowMenu(order, QStringLiteral("CheckBoxes"), QStringLiteral("showNettoBut"));
        settle();
        const QString netView = shownRows(order).join(u'\n');
        for (const QString &row :
             {QStringLiteral("Nettobetrag") + net, QStringLiteral("zuzüglich MwSt 19 % auf %1%2").arg(net, vat),
              QStringLiteral("Gesamtbetrag") + gross})
            EXPECT_TRUE(netView.contains(row)) << qPrintable(row) << "\n" << qPrintable(netView);
        chooseWindowMenu(order, QStringLiteral("CheckBoxes"), QStringLiteral("showNettoBut"));
        settle();
        ASSERT_FALSE(docs.fakt(order->f_pos()).flag(kNetto));

        TestPrompter boxes;
        boxes.expect(QStringLiteral("Die Mengen des Formulars sind zum Lagerbestand hinzugefügt."),
                     QStringLiteral("OK"));
        BookingEditorsKept editors(1);
        chooseWindowMenu(order, QStringLiteral("lineMenu"), QStringLiteral("addLager"));
        settle();
        EXPECT_EQ(joined(editors.shown), "1000 Kasse -> Wareneingang 19 % Vorsteuer " + std::string(c.grossView.gross));
        const qint32 link = docs.fakt(order->f_pos()).f_link();
        QStringList booked;
        for (qint64 i = 0; i < journal.count(); ++i)
            if (!journal.buch(i).deleted() && journal.buch(i).b_faktLink() == link)
                booked << amountText(journal.buch(i).wert_brutto()) + QStringLiteral(" VSt ") +
                              amountText(vatOfGross(journal.buch(i).wert_brutto(), journal.buch(i).umst()));
        EXPECT_EQ(joined(booked), std::string(c.grossView.gross) + " VSt " + c.grossView.vat);
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
        order->close();
        settle();
    }
}

// ---------------------------------------------------------------------------
// The manual's page "Die erste Woche einer Firma", walked step by step: one
// test per section of the page, named after the section's place on the page
// ("eigene-daten" is EigeneDaten), each doing what its section tells the
// user to do, through the menus, keys and fields it names, and reading back
// what the section promises. A section added to the page without its test
// here fails the manual's test.

namespace {

// The print panel answered for the lifetime of the object: the printer
// writes its pages into that PDF file.
class PrintedTo {
public:
    explicit PrintedTo(const QString &pdf)
    {
        ClGraphic::setPrintPanel([pdf](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
    }
    ~PrintedTo()
    {
        ClGraphic::setPrintPanel({});
        ClGraphic::forgetPrintSettings();
    }
    PrintedTo(const PrintedTo &) = delete;
    PrintedTo &operator=(const PrintedTo &) = delete;
};

class FirstWeekPage : public AppTest {
protected:
    // The settings window, opened from "Funktionen" on the page of that title.
    ClOrViPrefs *openSettings(const QString &page)
    {
        chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("Einstellungen …"));
        auto *settings = visibleWindow<ClOrViPrefs>();
        EXPECT_NE(settings, nullptr) << "no settings window";
        if (settings) {
            EXPECT_TRUE(choosePrefPage(settings, page));
        }
        return settings;
    }
    // The menu item (by its objectName) reads as the page names it and
    // carries the key the page names.
    void expectMenuKey(const QString &menu, const QString &item, const QString &text, QKeyCombination key) const
    {
        QAction *action = menuItem(menu, item);
        ASSERT_NE(action, nullptr) << "no item " << qPrintable(item) << " in " << qPrintable(menu);
        EXPECT_EQ(action->text(), text);
        EXPECT_EQ(action->shortcut(), QKeySequence(key)) << qPrintable(text);
    }
    // A key pressed in the window, as the user presses it there.
    static void press(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        ASSERT_TRUE(activate(window));
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, Qt::Key(key), modifiers);
        settle();
    }
    // Picks the entry of a pop-up the way a user does with the keyboard: its
    // first letter typed on the focused box, else from the top with the
    // arrow key down to it.
    static void pickByTyping(QComboBox *box, const QString &text)
    {
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(activate(box->window()));
        box->setFocus();
        QTest::keyClicks(box, text.left(1));
        if (!box->currentText().startsWith(text))
            QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && !box->currentText().startsWith(text); ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_TRUE(box->currentText().startsWith(text)) << qPrintable(box->currentText());
    }
    // The demo customer (Bäckerei Krüger) searched in the contact list
    // (Strg+1) and opened with a double-click.
    ClEditPerson *openDemoCustomer()
    {
        press(mainWindow(), Qt::Key_1);
        auto *contacts = visibleWindow<ClPersonList>();
        EXPECT_NE(contacts, nullptr);
        if (!contacts)
            return nullptr;
        contacts->searchField->setFocus();
        QTest::keyClicks(contacts->searchField, QStringLiteral("Kr"));
        QTest::keyClick(contacts->searchField, Qt::Key_Return);
        settle();
        EXPECT_GE(contacts->numberOfRows(), 1);
        if (contacts->numberOfRows() < 1)
            return nullptr;
        doubleClickRow(contacts->listView(), 0, 1);
        auto *editor = visibleWindow<ClEditPerson>();
        EXPECT_NE(editor, nullptr) << "the double-click opened no contact";
        return editor;
    }
    // A new invoice to the demo customer for the service (150,00 net), with
    // that method of payment chosen in its window, issued with "Nur
    // fakturieren" and its booking kept. Its record.
    Dict issuedInvoice(const QString &payment)
    {
        ClFormular *window = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
        EXPECT_NE(window, nullptr);
        if (!window)
            return {};
        takeArticle(QStringLiteral("9100"));
        pickByTyping(window->findChild<QComboBox *>(QStringLiteral("zahlartMenu")), payment);
        settle();
        issueFromActionMenu(window, QStringLiteral("nurFaktur"), false);
        const Dict record = window->faktDic();
        window->close();
        settle();
        return record;
    }
};

} // namespace

// 1. Die eigenen Daten: a firm of one's own through "Mandant → Mandanten
// bearbeiten …" and "Neu", chosen in the firm menu; then the address, bank,
// tax numbers, VAT rates and number ranges typed into the settings.
TEST_F(FirstWeekPage, EigeneDaten)
{
    TestPrompter boxes;
    std::unique_ptr<ModalDriver> nameDialog;
    ModalDriver firms([&](QWidget *w) {
        auto *box = qobject_cast<ClMandantBox *>(w);
        ASSERT_NE(box, nullptr) << "no firm list";
        nameDialog = std::make_unique<ModalDriver>([](QWidget *d) {
            auto *dialog = qobject_cast<ClMandant *>(d);
            ASSERT_NE(dialog, nullptr) << "no dialog for the new firm";
            ASSERT_TRUE(activate(dialog));
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Tischlerei Brandt"));
            ModalDriver::clickButton(dialog, QStringLiteral("okButton"));
        });
        clickToolbar(box, QStringLiteral("New"));
        ModalDriver::clickButton(box, QStringLiteral("okButton"));
    });
    chooseMenu(QStringLiteral("Mandant"), QStringLiteral("Mandanten bearbeiten …"));
    ASSERT_TRUE(firms.acted());
    ASSERT_TRUE(nameDialog && nameDialog->acted());
    settle();
    // The firm menu lists it now; choosing it starts it.
    chooseWindowMenu(mainWindow(), QStringLiteral("mandantMenu"), QStringLiteral("Tischlerei Brandt"));
    settle();
    ASSERT_TRUE(g.running);
    EXPECT_TRUE(g.dataFolder.endsWith(QStringLiteral("/Tischlerei Brandt/"))) << qPrintable(g.dataFolder);
    EXPECT_EQ(g.mandantLink, dicLong(g.mandantList.at(g.mandantList.count() - 1).toDict(), QStringLiteral("Link")));

    ClOrViPrefs *settings = openSettings(QStringLiteral("Firma"));
    ASSERT_NE(settings, nullptr);
    const std::pair<const char *, const char *> own[] = {
        {"ownerFirmaField", "Tischlerei Brandt GmbH"},
        {"ownerStreetField", "Werftstraße 7"},
        {"ownerOrtField", "24103 Kiel"},
        {"ownerSteuerField", "19/294/01234"},
        {"xrechUmstIDField", "DE812345678"},
        {"xrechKtoIBANField", "DE89 3704 0044 0532 0130 00"},
    };
    for (const auto &[field, text] : own)
        typeIntoPrefField(settings, field, QString::fromUtf8(text));
    ASSERT_TRUE(choosePrefPage(settings, QStringLiteral("MwSt/Währung")));
    typeIntoPrefField(settings, "mwstsatz3Field", QStringLiteral("10,7"));
    ASSERT_TRUE(choosePrefPage(settings, QStringLiteral("Nummern")));
    typeIntoPrefField(settings, "nextRechNrField", QStringLiteral("2026001"));
    typeIntoPrefField(settings, "nextPersNrField", QStringLiteral("10001"));
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    settle();
    ASSERT_FALSE(settings->isVisible());

    // Stored in the new firm's settings, as typed.
    const std::pair<const char *, const char *> stored[] = {
        {"OwnerFirma", "Tischlerei Brandt GmbH"},
        {"OwnerStreet", "Werftstraße 7"},
        {"OwnerOrt", "24103 Kiel"},
        {"OwnerSteuer", "19/294/01234"},
        {"XRechUmstID", "DE812345678"},
        {"XRechKtoIBAN", "DE89 3704 0044 0532 0130 00"},
    };
    for (const auto &[key, text] : stored)
        EXPECT_EQ(prefObject(QString::fromLatin1(key), Value()).toString(), QString::fromUtf8(text)) << key;
    EXPECT_EQ(firmState.vatTable[3], 1070);
    EXPECT_EQ(prefLong(QStringLiteral("NextRechNr"), 0), 2026001);
    EXPECT_EQ(prefLong(QStringLiteral("NextPersNr"), 0), 10001);
    for (const QString &b : boxes.unexpected())
        ADD_FAILURE() << qPrintable(b);
}

// 2. Kontakte anlegen: "Fenster → Personen/Firmen" with Strg+1, a new
// contact with Strg+N: name, address, e-mail and the terms of payment.
// (The contacts taken from a text file or the address book, which the
// section names, are walked in ContactKindTest and AddressBookTest.)
TEST_F(FirstWeekPage, Kontakte)
{
    TestPrompter boxes;
    ClPerson &people = *controller()->Person;
    const qsizetype before = people.data().count();
    expectMenuKey(QStringLiteral("Fenster"), QStringLiteral("openPersonen"), QStringLiteral("Personen/Firmen"),
                  Qt::CTRL | Qt::Key_1);
    press(mainWindow(), Qt::Key_1);
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr) << "Strg+1 opened no contact list";
    press(contacts, Qt::Key_N);
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr) << "Strg+N opened no new contact";
    typeIn(editor->firmenname, QStringLiteral("Jacobsen Innenausbau KG"));
    typeIn(editor->strasse, QStringLiteral("Holstenstraße 40"));
    typeIn(editor->plz, QStringLiteral("22767"));
    typeIn(editor->ort, QStringLiteral("Hamburg"));
    typeIn(editor->email, QStringLiteral("einkauf@jacobsen.example"));
    clickTab(editor, QStringLiteral("Konditionen"));
    // A new contact pays "Unbestimmt", which never falls due (section 6).
    EXPECT_TRUE(editor->zahlartPopup->currentText().startsWith(QStringLiteral("Unbestimmt")))
        << qPrintable(editor->zahlartPopup->currentText());
    pickByTyping(editor->zahlartPopup, QStringLiteral("14 Tage"));
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    settle();
    ASSERT_EQ(people.data().count(), before + 1) << "the new contact was not kept";

    // The list shows it; what was stored is what was typed.
    contacts->searchField->setFocus();
    QTest::keyClicks(contacts->searchField, QStringLiteral("Jacobsen"));
    QTest::keyClick(contacts->searchField, Qt::Key_Return);
    settle();
    ASSERT_EQ(contacts->numberOfRows(), 1);
    const PersonView person(contacts->rowRecord(0));
    EXPECT_EQ(getPersName1(person.dict(), 0), QStringLiteral("Jacobsen Innenausbau KG"));
    EXPECT_EQ(getPersStrasse(person.dict(), 0), QStringLiteral("Holstenstraße 40"));
    EXPECT_EQ(getPersPLZ(person.dict(), 0), QStringLiteral("22767"));
    EXPECT_EQ(getPersOrt(person.dict(), 0), QStringLiteral("Hamburg"));
    EXPECT_EQ(getPersAdrValue(person.dict(), adrkey::kEMail, 0), QStringLiteral("einkauf@jacobsen.example"));
    EXPECT_EQ(ZahlartView(dic4Link(people.zahlartArray(), person.zahlartLink())).name(), QStringLiteral("14 Tage"));
    for (const QString &b : boxes.unexpected())
        ADD_FAILURE() << qPrintable(b);
}

// 3. Artikel anlegen: "Fenster → Artikel" with Strg+2, number, name, sale
// price and VAT rate of a new article.
TEST_F(FirstWeekPage, Artikel)
{
    TestPrompter boxes;
    ClArtikel &articles = *ClArtikel::adr4c();
    const qsizetype before = articles.data().count();
    expectMenuKey(QStringLiteral("Fenster"), QStringLiteral("openArtikel"), QStringLiteral("Artikel"),
                  Qt::CTRL | Qt::Key_2);
    press(mainWindow(), Qt::Key_2);
    auto *list = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(list, nullptr) << "Strg+2 opened no article list";
    press(list, Qt::Key_N);
    auto *editor = visibleWindow<ClEditArtikel>();
    ASSERT_NE(editor, nullptr) << "Strg+N opened no new article";
    typeIn(editor->artklNrField, QStringLiteral("7710"));
    typeIn(editor->bezeichnungField, QStringLiteral("Holzleim 750 g"));
    pickByTyping(editor->mwstPopup, QStringLiteral("7 %"));
    typeIn(editor->nettotab[1], QStringLiteral("8,50"));
    EXPECT_EQ(editor->bruttotab[1]->text(), QStringLiteral("9,10")) << "8,50 and 7 %";
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    settle();
    ASSERT_EQ(articles.data().count(), before + 1) << "the new article was not kept";

    qsizetype row = -1;
    for (qsizetype r = 0; r < list->numberOfRows(); ++r)
        if (dicString(list->rowRecord(r), artkey::kNr) == QLatin1String("7710"))
            row = r;
    ASSERT_GE(row, 0) << "the list does not show the new article";
    const Dict article = list->rowRecord(row);
    EXPECT_EQ(dicString(article, artkey::kBezeich), QStringLiteral("Holzleim 750 g"));
    EXPECT_EQ(firmState.vatTable[size_t(dicLong(article, artkey::kMwstIdx))], 700);
    EXPECT_EQ(amountText(getVkPreis(article, 1)), QStringLiteral("9,10")) << "kept with its VAT";
    for (const QString &b : boxes.unexpected())
        ADD_FAILURE() << qPrintable(b);
}

namespace {

// The descriptions of the document's article lines, in their order.
QStringList lineNames(const Dict &document)
{
    QStringList names;
    const Array lines = dicArray(document, line::kLines);
    for (qsizetype i = 0; i < lines.count(); ++i)
        names << dicString(lines.at(i).toDict(), line::kBezeich);
    return names;
}

// The article list's row of that article number, or -1.
int articleRow(ClArtikelWindow *list, const QString &nr)
{
    for (int r = 0; r < int(list->numberOfRows()); ++r)
        if (dicString(list->rowRecord(r), artkey::kNr) == nr)
            return r;
    return -1;
}

// Drags the marked rows of the list onto the view and drops them there, as
// the mouse does: the drag's data is what the list gives for its rows.
void dropRows(QAbstractItemView *from, QAbstractItemView *onto)
{
    std::unique_ptr<QMimeData> mime(from->model()->mimeData(from->selectionModel()->selectedIndexes()));
    ASSERT_NE(mime, nullptr) << "the list gives nothing to drag";
    QWidget *target = onto->viewport();
    const QPoint at(target->width() / 2, target->height() - 4);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted()) << "the document does not take the drag";
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
}

// The document list with all documents shown.
ClFakturList *documentList()
{
    auto *list = qobject_cast<ClFakturList *>(theApp->getTopDialog(ClFakturList::staticMetaObject));
    EXPECT_NE(list, nullptr) << "no document list";
    if (list) {
        list->filterPopup->setFocus();
        QTest::keyClicks(list->filterPopup, QStringLiteral("Alle"));
        EXPECT_EQ(list->filterPopup->currentData().toLongLong(), kFilterAll);
    }
    return list;
}

// The document's index in the store wherever it has been sorted to; -1 when gone.
qint64 indexOf(const ClFaktur &docs, const Dict &document)
{
    for (qint64 i = 0; i < docs.count(); ++i)
        if (docs.faktDic(i).same(document))
            return i;
    return -1;
}

int documentRow(ClFakturList *list, qint64 index)
{
    for (int r = 0; r < int(list->numberOfRows()); ++r)
        if (list->recordIndexOfRow(r) == index)
            return r;
    return -1;
}

} // namespace

// 4. Vom Angebot zur Rechnung: the customer marked in the contact list and
// "Funktionen → Neues Angebot, Rechnung, ..."; articles dragged from the
// article list into the lines, taken with "Übernehmen" and by a
// double-click; then "Kopieren" in the document list, each copy made the
// next kind in its window.
TEST_F(FirstWeekPage, AngebotRechnung)
{
    TestPrompter boxes;
    ClFaktur &docs = *controller()->Faktur;
    for (const char *item : {"Neues Angebot", "Neue Rechnung"})
        EXPECT_NE(menuItem(QStringLiteral("Formular"), QString::fromUtf8(item)), nullptr) << item;

    // The customer, marked.
    press(mainWindow(), Qt::Key_1);
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    int customer = -1;
    for (int r = 0; r < int(contacts->numberOfRows()); ++r)
        if (getPersName1(contacts->rowRecord(r), 0) == QStringLiteral("Bäckerei Krüger"))
            customer = r;
    ASSERT_GE(customer, 0);
    clickRow(contacts->listView(), customer, 1);
    const qint64 customerLink = PersonView(contacts->rowRecord(customer)).link();

    // The new quote, for him.
    const qint64 before = docs.count();
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("Neues Angebot, Rechnung, ..."));
    settle();
    ASSERT_EQ(docs.count(), before + 1) << "no new document";
    ClFormular *quote = controller()->getFormularWindow(before);
    ASSERT_NE(quote, nullptr);
    const Dict quoteDic = quote->faktDic();
    EXPECT_EQ(docs.fakt(quote->f_pos()).fStatus(), kAngebot);
    EXPECT_EQ(docs.fakt(quote->f_pos()).fPersLink(), customerLink);

    // Its lines: one dragged in, one taken, one by a double-click once the
    // settings let the double-click take articles.
    auto *articles = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(articles, nullptr) << "the article list did not come up with the new document";
    clickRow(articles->listView(), articleRow(articles, QStringLiteral("4000")), 1);
    dropRows(articles->listView(), quote->outlineView());
    clickRow(articles->listView(), articleRow(articles, QStringLiteral("9100")), 1);
    clickToolbar(articles, QStringLiteral("Take"));
    settle();
    ClOrViPrefs *settings = openSettings(QStringLiteral("Artikel"));
    ASSERT_NE(settings, nullptr);
    auto *doubleClickTakes = settings->findChild<QCheckBox *>(QStringLiteral("artklDKlickCheck"));
    ASSERT_NE(doubleClickTakes, nullptr);
    QTest::mouseClick(doubleClickTakes, Qt::LeftButton, {}, QPoint(8, doubleClickTakes->height() / 2));
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    settle();
    ASSERT_TRUE(activate(quote));
    doubleClickRow(articles->listView(), articleRow(articles, QStringLiteral("1000")), 1);
    settle();
    const QStringList lines = lineNames(quoteDic);
    ASSERT_EQ(lines.size(), 3) << qPrintable(lines.join(QStringLiteral(" | ")));
    const QString quoteNetto = amountText(docs.fakt(indexOf(docs, quoteDic)).fSum_netto());

    // Copies in the document list, each made the next kind.
    press(mainWindow(), Qt::Key_3);
    ClFakturList *list = documentList();
    ASSERT_NE(list, nullptr);
    QList<Dict> chain{quoteDic};
    for (const auto &[typed, kind] :
         {std::pair{"Auftragsb", kBestaetigung}, std::pair{"Lief", kLieferschein}, std::pair{"Rech", kRechnung}}) {
        SCOPED_TRACE(typed);
        const int row = documentRow(list, indexOf(docs, chain.last()));
        ASSERT_GE(row, 0) << "the document list does not show the document to copy";
        const qint64 count = docs.count();
        chooseContextMenu(list->listView(), row, QStringLiteral("Kopieren"));
        settle();
        ASSERT_EQ(docs.count(), count + 1) << "no copy";
        ClFormular *copy = qobject_cast<ClFormular *>(QApplication::activeWindow());
        ASSERT_NE(copy, nullptr) << "the copy did not open";
        ASSERT_FALSE(copy->faktDic().same(chain.last()));
        auto *kinds = copy->findChild<QComboBox *>(QStringLiteral("formArtPopup"));
        ASSERT_NE(kinds, nullptr);
        kinds->setFocus();
        QTest::keyClicks(kinds, QString::fromLatin1(typed));
        settle();
        EXPECT_EQ(docs.fakt(copy->f_pos()).fStatus(), kind);
        chain << copy->faktDic();
        copy->close();
        settle();
        ASSERT_TRUE(activate(list));
    }
    // Each the same customer and lines; the quote stays a quote.
    for (const Dict &d : chain) {
        const qint64 i = indexOf(docs, d);
        ASSERT_GE(i, 0);
        EXPECT_EQ(docs.fakt(i).fPersLink(), customerLink);
        EXPECT_EQ(lineNames(d), lines);
        EXPECT_EQ(amountText(docs.fakt(i).fSum_netto()), quoteNetto);
    }
    EXPECT_EQ(docs.fakt(indexOf(docs, chain.first())).fStatus(), kAngebot);
    for (const QString &b : boxes.unexpected())
        ADD_FAILURE() << qPrintable(b);
}

// 5. Drucken, PDF und E-Rechnung: a net invoice printed with Strg+P, sent
// with "Mail senden", saved from the actions as a PDF, each time with its
// PDF in the data folder's "PDFs"; an XRechnung 3.0 (UBL) beside it when
// the settings ask for e-invoices, for the invoice as for a credit note.
TEST_F(FirstWeekPage, PdfERechnung)
{
    TestPrompter boxes;
    ClOrViPrefs *settings = openSettings(QStringLiteral("Firma"));
    ASSERT_NE(settings, nullptr);
    typeIntoPrefField(settings, "xrechUmstIDField", QStringLiteral("DE812345678"));
    typeIntoPrefField(settings, "xrechKtoIBANField", QStringLiteral("DE89 3704 0044 0532 0130 00"));
    ASSERT_TRUE(choosePrefPage(settings, QStringLiteral("E-Rechnung")));
    auto *eInvoices = settings->findChild<QCheckBox *>(QStringLiteral("xrechUseCheck"));
    ASSERT_NE(eInvoices, nullptr);
    QTest::mouseClick(eInvoices, Qt::LeftButton, {}, QPoint(8, eInvoices->height() / 2));
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    settle();
    ASSERT_TRUE(prefBool(QStringLiteral("XRechUse"), false));

    // The customer's Leitweg-ID, as a public authority gives it.
    ClEditPerson *editor = openDemoCustomer();
    ASSERT_NE(editor, nullptr);
    clickTab(editor, QStringLiteral("Bank und E-Rechnung"));
    typeIn(editor->leitwegIdField, QStringLiteral("04011000-12345-03"));
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    settle();

    // The invoice, net, printed with Strg+P.
    ClFormular *window = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(window, nullptr);
    takeArticle(QStringLiteral("9100"));
    chooseWindowMenu(window, QStringLiteral("CheckBoxes"), QStringLiteral("showNettoBut"));
    QTemporaryDir elsewhere;
    const QString printed = elsewhere.filePath(QStringLiteral("Drucker.pdf"));
    const PrintedTo printer(printed);
    {
        BookingEditorsKept booking(1);
        press(window, Qt::Key_P);
    }
    const ClFaktur &docs = *controller()->Faktur;
    const FaktStruct &invoice = docs.fakt(window->f_pos());
    ASSERT_NE(invoice.fRech_nr(), 0) << "Strg+P did not issue the invoice";
    const QString number = QStringLiteral("%1/%2")
                               .arg(invoice.fRech_nr())
                               .arg(yearOfDayNumber(invoice.dateOld(kRechnung)) % 100, 2, 10, QLatin1Char('0'));
    const QString paper = pdfLayoutText(printed);
    EXPECT_EQ(QRegularExpression(QStringLiteral("Rechnungsnummer:\\s*([0-9/]+)")).match(paper).captured(1), number)
        << qPrintable(paper);

    // In "PDFs": the PDF and the e-invoice beside it.
    const QDir folder(firmState.pdfFolder);
    EXPECT_EQ(QDir(g.dataFolder + QStringLiteral("PDFs")).canonicalPath(), folder.canonicalPath());
    const QStringList xml = folder.entryList({QStringLiteral("Rechnung*.xml")}, QDir::Files);
    ASSERT_EQ(xml.size(), 1) << "no e-invoice beside the PDF";
    const QString xmlPath = folder.filePath(xml.first());
    EXPECT_TRUE(QFileInfo::exists(xmlPath.chopped(4) + QStringLiteral(".pdf")));
    QString report;
    EXPECT_TRUE(validateEInvoice(xmlPath, &report)) << report.toStdString();
    QFile file(xmlPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<ubl:Invoice"))) << "UBL";
    EXPECT_TRUE(text.contains(QStringLiteral("xrechnung_3.0"))) << "XRechnung 3.0";
    EXPECT_TRUE(text.contains(QStringLiteral("<cbc:ID>%1</cbc:ID>").arg(number)));

    // "Mail senden": the mail carries the PDF and the e-invoice.
    {
        MailRecorder mailProgram;
        clickToolbar(window, QStringLiteral("Mail senden"));
        settle();
        ASSERT_EQ(mailProgram.mails.size(), 1) << "no mail";
        const QString mail = mailProgram.mails.first().join(u' ');
        EXPECT_TRUE(mail.contains(xml.first())) << qPrintable(mail);
        EXPECT_TRUE(mail.contains(xml.first().chopped(4) + QStringLiteral(".pdf"))) << qPrintable(mail);
    }

    // "Als PDF sichern …" from the actions: where the user says.
    const QString saved = elsewhere.filePath(QStringLiteral("Rechnung Krüger.pdf"));
    ModalDriver panel([saved](QWidget *modal) { ModalDriver::chooseFile(modal, saved); });
    chooseWindowMenu(window, QStringLiteral("ActionMenu"), QStringLiteral("Als PDF sichern …"));
    settle();
    EXPECT_TRUE(panel.acted());
    EXPECT_EQ(
        QRegularExpression(QStringLiteral("Rechnungsnummer:\\s*([0-9/]+)")).match(pdfLayoutText(saved)).captured(1),
        number);
    window->close();

    // A net credit note is an e-invoice too.
    ClFormular *credit = newDocument(QStringLiteral("newFaktur9"), QStringLiteral("Kr"));
    ASSERT_NE(credit, nullptr);
    takeArticle(QStringLiteral("1000"));
    chooseWindowMenu(credit, QStringLiteral("CheckBoxes"), QStringLiteral("showNettoBut"));
    issueFromActionMenu(credit, QStringLiteral("nurFaktur"), false);
    const QStringList creditXml = folder.entryList({QStringLiteral("Gutschrift*.xml")}, QDir::Files);
    ASSERT_EQ(creditXml.size(), 1) << "no e-invoice of the credit note";
    EXPECT_TRUE(validateEInvoice(folder.filePath(creditXml.first()), &report)) << report.toStdString();
    credit->close();
    for (const QString &b : boxes.unexpected())
        ADD_FAILURE() << qPrintable(b);
}

namespace {

// The date typed into the date field as a user does: a click into it, all
// selected, the date typed, Tab.
void typeDate(ClMyDatePicker *field, const QDate &date)
{
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(activate(field->window()));
    auto *text = field->findChild<QLineEdit *>();
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(4, text->height() / 2));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, date.toString(QStringLiteral("dd.MM.yyyy")));
    QTest::keyClick(field, Qt::Key_Tab);
}

} // namespace

// 6. Zahlungen und Mahnungen, the payments: the filters "Rechnungen" and
// "Fällig / zu erledigen" once the term of payment has passed (an invoice
// "Unbestimmt" never falls due), a paid invoice closed with "Erledigen …"
// less its cash discount, a direct debit handed to the bank as a SEPA
// file. (The down payment of the section is walked in
// TheFirstWeeksMoneyAddsUpByHand above.)
TEST_F(FirstWeekPage, ZahlungenMahnungen)
{
    const FakeClock clock(QDateTime::currentDateTime());
    ClFaktur &docs = *controller()->Faktur;
    const Dict fourteenDays = issuedInvoice(QStringLiteral("14 Tage"));
    const Dict undetermined = issuedInvoice(QStringLiteral("Unbestimmt"));
    const Dict paid = issuedInvoice(QStringLiteral("14 Tage"));
    ASSERT_GE(indexOf(docs, paid), 0);

    // Paid within the cash-discount term: closed less 2 %, 178,50 - 3,57.
    press(mainWindow(), Qt::Key_3);
    ClFakturList *list = documentList();
    ASSERT_NE(list, nullptr);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Ja"));
        boxes.expect(QStringLiteral("Skonto"), QStringLiteral("Ja"));
        BookingEditorsKept payment(1);
        chooseContextMenu(list->listView(), documentRow(list, indexOf(docs, paid)), QStringLiteral("Erledigen …"));
        settle();
        EXPECT_EQ(joined(payment.shown), "1000 Kasse -> Erlöse 19 % USt 174,93");
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }
    EXPECT_TRUE(docs.fakt(indexOf(docs, paid)).flag(kErledigt));

    // Three weeks on: what the two filters show.
    clock.advanceSeconds(21 * 24 * 3600);
    theApp->timer(); // the program's timer notices the new day
    settle();
    pickByTyping(list->filterPopup, QStringLiteral("Rechnungen"));
    settle();
    for (const Dict &d : {fourteenDays, undetermined})
        EXPECT_GE(documentRow(list, indexOf(docs, d)), 0) << "an invoice is missing under \"Rechnungen\"";
    pickByTyping(list->filterPopup, QStringLiteral("Fällig / zu erledigen"));
    settle();
    EXPECT_GE(documentRow(list, indexOf(docs, fourteenDays)), 0) << "the overdue invoice is not due";
    EXPECT_LT(documentRow(list, indexOf(docs, undetermined)), 0) << "an invoice without a term fell due";
    EXPECT_LT(documentRow(list, indexOf(docs, paid)), 0) << "a closed invoice is still due";

    // The customer's account and mandate, typed into his contact; the
    // marked invoice handed to the bank.
    ClEditPerson *editor = openDemoCustomer();
    ASSERT_NE(editor, nullptr);
    clickTab(editor, QStringLiteral("Bank und E-Rechnung"));
    typeIn(editor->ktoNrField, QStringLiteral("DE02 1203 0000 0000 2020 51"));
    typeIn(editor->mandatIdField, QStringLiteral("KRUEGER-1"));
    typeDate(editor->mandatDate, QDate::currentDate());
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    settle();
    press(mainWindow(), Qt::Key_3);
    pickByTyping(list->filterPopup, QStringLiteral("Rechnungen"));
    settle();
    QTemporaryDir out;
    std::unique_ptr<ModalDriver> folderPanel;
    ModalDriver bank([&](QWidget *modal) {
        auto *handOver = qobject_cast<ClBankX *>(modal);
        ASSERT_NE(handOver, nullptr) << "the hand-over opened no dialog";
        EXPECT_TRUE(handOver->anzahlTxt->text().startsWith(QStringLiteral("1 Lastschrift")))
            << qPrintable(handOver->anzahlTxt->text());
        typeIn(handOver->kontoField, QStringLiteral("DE89 3704 0044 0532 0130 00"));
        typeIn(handOver->glaeubigerField, QStringLiteral("DE98ZZZ09999999999"));
        folderPanel = std::make_unique<ModalDriver>([&](QWidget *p) { ModalDriver::chooseFile(p, out.path()); });
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    {
        TestPrompter boxes;
        // Long past its cash-discount term.
        boxes.expect(QStringLiteral("Skonto"), QStringLiteral("Nein"));
        boxes.expect(QStringLiteral("1 Zahlung(en) für die Bank geschrieben"), QStringLiteral("OK"));
        chooseContextMenu(list->listView(), documentRow(list, indexOf(docs, fourteenDays)),
                          QStringLiteral("Zahlungen an die Bank übergeben (SEPA) …"));
        settle();
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }
    ASSERT_TRUE(bank.acted());
    const QStringList files = QDir(out.path()).entryList({QStringLiteral("SEPA-Lastschriften*.xml")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << "no SEPA file";
    QFile file(QDir(out.path()).filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("<IBAN>DE02120300000000202051</IBAN>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<MndtId>KRUEGER-1</MndtId>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<InstdAmt Ccy=\"EUR\">178.50</InstdAmt>"))) << qPrintable(xml);
    EXPECT_TRUE(docs.fakt(indexOf(docs, fourteenDays)).flag(kBankx));
}

// 6. Zahlungen und Mahnungen, the reminders: the issued invoice opened with
// a double-click and made a dunning letter in its window, printed; a copy
// of an invoice ("Kopieren" in the document list) made a reminder and
// issued. Both keep the invoice's number and date and are no second
// revenue; a dunning letter that names no issued invoice is not issued.
TEST_F(FirstWeekPage, ZahlungenMahnungenDieMahnung)
{
    ClFaktur &docs = *controller()->Faktur;
    const Dict first = issuedInvoice(QStringLiteral("14 Tage"));
    const Dict second = issuedInvoice(QStringLiteral("14 Tage"));
    ASSERT_GE(indexOf(docs, first), 0);
    ASSERT_GE(indexOf(docs, second), 0);
    // The reference a reminder prints: "unsere Rechnung Nr. … vom …".
    const auto reference = [&docs](const Dict &invoice) {
        const FaktStruct &f = docs.fakt(indexOf(docs, invoice));
        const DayNumber day = f.dateOld(kRechnung);
        const QDate date(yearOfDayNumber(day), monthOfDayNumber(day), dayOfDayNumber(day));
        return QStringLiteral("%1 %2").arg(f.fRech_nr()).arg(date.toString(QStringLiteral("dd.MM.yy")));
    };
    const QString firstReference = reference(first);
    const QString secondReference = reference(second);
    const QRegularExpression printed(QStringLiteral("unsere Rechnung Nr\\. (\\d+)\\S* vom (\\S*)"));
    const auto printedReference = [&printed](const QString &pdf) {
        const QRegularExpressionMatch m = printed.match(pdfLayoutText(pdf));
        return m.captured(1) + QLatin1Char(' ') + m.captured(2);
    };
    const qint64 bookings = ClBuchung::adr4c()->count();

    // The issued invoice, opened from the list and made a dunning letter.
    press(mainWindow(), Qt::Key_3);
    ClFakturList *list = documentList();
    ASSERT_NE(list, nullptr);
    doubleClickRow(list->listView(), documentRow(list, indexOf(docs, first)), 1);
    settle();
    auto *window = qobject_cast<ClFormular *>(QApplication::activeWindow());
    ASSERT_NE(window, nullptr) << "the double-click opened no document";
    ASSERT_TRUE(window->faktDic().same(first));
    QTemporaryDir elsewhere;
    const QString pdf = elsewhere.filePath(QStringLiteral("Mahnung.pdf"));
    const PrintedTo printer(pdf);
    {
        TestPrompter boxes;
        UnexpectedBookings noBooking;
        auto *kinds = window->findChild<QComboBox *>(QStringLiteral("formArtPopup"));
        ASSERT_NE(kinds, nullptr);
        pickByTyping(kinds, QStringLiteral("Mahnung"));
        settle();
        EXPECT_EQ(docs.fakt(indexOf(docs, first)).fStatus(), kMahnung);
        boxes.expect(QStringLiteral("ist erst am"), QStringLiteral("Ausgeben")); // the invoice is not yet due
        press(window, Qt::Key_P);
        EXPECT_EQ(joined(noBooking.shown), "") << "the dunning letter was booked as revenue";
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }
    EXPECT_EQ(printedReference(pdf), firstReference);
    EXPECT_EQ(reference(first), firstReference) << "the dunning letter lost the invoice's number or date";
    window->close();
    settle();

    // A copy of the other invoice, made a reminder and issued.
    ASSERT_TRUE(activate(list));
    const qint64 count = docs.count();
    chooseContextMenu(list->listView(), documentRow(list, indexOf(docs, second)), QStringLiteral("Kopieren"));
    settle();
    ASSERT_EQ(docs.count(), count + 1);
    auto *copy = qobject_cast<ClFormular *>(QApplication::activeWindow());
    ASSERT_NE(copy, nullptr) << "the copy did not open";
    const Dict reminder = copy->faktDic();
    {
        TestPrompter boxes;
        UnexpectedBookings noBooking;
        pickByTyping(copy->findChild<QComboBox *>(QStringLiteral("formArtPopup")), QStringLiteral("Erinnerung"));
        settle();
        boxes.expect(QStringLiteral("ist erst am"), QStringLiteral("Ausgeben")); // the invoice is not yet due
        chooseWindowMenu(copy, QStringLiteral("ActionMenu"), QStringLiteral("nurFaktur"));
        settle();
        EXPECT_EQ(joined(noBooking.shown), "") << "the reminder was booked as revenue";
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }
    EXPECT_EQ(docs.fakt(indexOf(docs, reminder)).fStatus(), kErinnerung);
    EXPECT_EQ(reference(reminder), secondReference);
    const QStringList reminders = QDir(firmState.pdfFolder).entryList({QStringLiteral("Erinnerung*.pdf")}, QDir::Files);
    ASSERT_EQ(reminders.size(), 1);
    EXPECT_EQ(printedReference(QDir(firmState.pdfFolder).filePath(reminders.first())), secondReference);
    copy->close();
    settle();
    EXPECT_EQ(ClBuchung::adr4c()->count(), bookings) << "a reminder added a booking";

    // A new document made a dunning letter before it was ever an issued
    // invoice names no invoice: refused.
    ClFormular *alone = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(alone, nullptr);
    takeArticle(QStringLiteral("9100"));
    pickByTyping(alone->findChild<QComboBox *>(QStringLiteral("formArtPopup")), QStringLiteral("Mahnung"));
    settle();
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("nennt keine ausgegebene Rechnung"), QStringLiteral("OK"));
        UnexpectedBookings noBooking;
        chooseWindowMenu(alone, QStringLiteral("ActionMenu"), QStringLiteral("nurFaktur"));
        settle();
        EXPECT_EQ(boxes.pendingSteps(), 0) << "the lone dunning letter was issued";
        EXPECT_EQ(joined(noBooking.shown), "");
    }
    EXPECT_EQ(docs.fakt(alone->f_pos()).fRech_nr(), 0);
    EXPECT_EQ(QDir(firmState.pdfFolder).entryList({QStringLiteral("Mahnung*.pdf")}, QDir::Files).size(), 1)
        << "only the first invoice's dunning letter is in the PDF folder";
    alone->close();
}

// 7. Buchungen und Umsatzsteuer: "Bei der Ausgabe buchen" chosen in the
// settings; a printed invoice booked at once, one booking per VAT rate, a
// credit note taking revenue and VAT back; an expense booked by hand in
// "Fenster → Buchungen" (Strg+4); the VAT payable in "Kontengruppen/Gewinn".
// By hand: the book 24,90 at 7 % (VAT 24,90 - 24,90 / 1,07 = 1,63), the
// service 150,00 net, 178,50 at 19 % (VAT 28,50); the paper taken back,
// -5,36 at 19 % (VAT -0,86); VAT 29,27. Office supplies 11,90 at 19 %,
// input VAT 1,90. Payable 27,37; the cash box 24,90 + 178,50 - 5,36 - 11,90
// = 186,14.
TEST_F(FirstWeekPage, BuchungenUst)
{
    ClBuchung &journal = *ClBuchung::adr4c();
    ASSERT_EQ(journal.count(), 0) << "a new firm starts with an empty journal";
    ClOrViPrefs *settings = openSettings(QStringLiteral("Allgemein"));
    ASSERT_NE(settings, nullptr);
    pickByTyping(settings->findChild<QComboBox *>(QStringLiteral("buchenPopup")),
                 QStringLiteral("Bei der Ausgabe buchen"));
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    settle();
    ASSERT_EQ(prefLong(QStringLiteral("SofortBuchen"), 0), 1);

    // The invoice, printed: booked per rate at once.
    QTemporaryDir elsewhere;
    const QString pdf = elsewhere.filePath(QStringLiteral("Drucker.pdf"));
    const PrintedTo printer(pdf);
    ClFormular *invoice = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(invoice, nullptr);
    takeArticle(QStringLiteral("4000"));
    takeArticle(QStringLiteral("9100"));
    {
        TestPrompter boxes;
        BookingEditorsKept bookings(2);
        press(invoice, Qt::Key_P);
        EXPECT_EQ(joined(bookings.shown), "1000 Kasse -> Erlöse 7 % USt 24,90 | 1000 Kasse -> Erlöse 19 % USt 178,50");
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }
    invoice->close();
    // The credit note, printed: the revenue given back.
    ClFormular *credit = newDocument(QStringLiteral("newFaktur9"), QStringLiteral("Kr"));
    ASSERT_NE(credit, nullptr);
    takeArticle(QStringLiteral("1000"));
    {
        TestPrompter boxes;
        BookingEditorsKept bookings(1);
        press(credit, Qt::Key_P);
        EXPECT_EQ(joined(bookings.shown), "1000 Kasse -> Erlöse 19 % USt -5,36");
        for (const QString &b : boxes.unexpected())
            ADD_FAILURE() << qPrintable(b);
    }
    credit->close();

    // An expense, by hand in the journal.
    expectMenuKey(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"), QStringLiteral("Buchungen"),
                  Qt::CTRL | Qt::Key_4);
    press(mainWindow(), Qt::Key_4);
    auto *journalWindow = visibleWindow<ClBuchungList>();
    ASSERT_NE(journalWindow, nullptr) << "Strg+4 opened no journal";
    ModalDriver expense([](QWidget *w) {
        auto *booking = qobject_cast<ClEditBuchung *>(w);
        ASSERT_NE(booking, nullptr) << qPrintable(w->objectName());
        typeIn(booking->bezeichnungField, QStringLiteral("Druckerpapier"));
        typeIn(booking->nachKontoNr, QStringLiteral("4930"));
        typeIn(booking->bruttoField, QStringLiteral("11,90"));
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    press(journalWindow, Qt::Key_N);
    ASSERT_TRUE(expense.acted());
    settle();
    QStringList shown;
    for (qsizetype r = 0; r < journalWindow->numberOfRows(); ++r)
        shown << amountText(journal.buch(journalWindow->recordIndexOfRow(r)).wert_brutto());
    shown.sort();
    EXPECT_EQ(joined(shown), "-5,36 | 11,90 | 178,50 | 24,90") << "the journal's rows";

    const ClKonto &konten = *ClKonto::adr4c();
    const qint64 kasse = konten.indexOfNumber(1000, false, -1);
    ASSERT_GE(kasse, 0);
    EXPECT_EQ(amountText(konten.konto(kasse).stand()).toStdString(), "186,14");
    const QAction *profitItem = menuItem(QStringLiteral("Fenster"), QStringLiteral("openProfit"));
    ASSERT_NE(profitItem, nullptr);
    EXPECT_EQ(profitItem->text(), QStringLiteral("Kontengruppen/Gewinn"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openProfit"));
    auto *profit = visibleWindow<ClProfitList>();
    ASSERT_NE(profit, nullptr);
    EXPECT_EQ(profitFigure(profit, "mwst_einText"), "29,27");
    EXPECT_EQ(profitFigure(profit, "mwst_ausText"), "1,90");
    EXPECT_EQ(profitFigure(profit, "umstText"), "27,37");
}

namespace {

// Adds the row to the list's marked rows, as a click with Strg held does.
void markAlso(QAbstractItemView *view, int row)
{
    ASSERT_GE(row, 0);
    view->scrollTo(view->model()->index(row, 0));
    QRect cell;
    for (int c = 0; cell.isEmpty() && c < view->model()->columnCount(); ++c)
        cell = view->visualRect(view->model()->index(row, c));
    ASSERT_FALSE(cell.isEmpty()) << "row " << row << " is not shown";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
}

} // namespace

// 8. Listen und Etiketten: the marked rows of a list, or all of them,
// printed, previewed and written as a text file through "Drucken/Exportieren
// …" (Strg+P in the list); the marked contacts on a label sheet.
TEST_F(FirstWeekPage, ListenEtiketten)
{
    TestPrompter boxes;
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("Liste.pdf"));
    const PrintedTo printer(pdf);
    // Two articles marked, printed as a list.
    press(mainWindow(), Qt::Key_2);
    auto *articles = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(articles, nullptr);
    clickRow(articles->listView(), articleRow(articles, QStringLiteral("4000")), 1);
    markAlso(articles->listView(), articleRow(articles, QStringLiteral("9100")));
    press(articles, Qt::Key_P);
    auto *output = visibleWindow<ClAusgabe>();
    ASSERT_NE(output, nullptr) << "Strg+P in the article list opened no list output";
    clickRow(output->listView(), 0);
    clickToolbar(output, QStringLiteral("Print"));
    settle();
    const QList<PdfWord> marked = pdfWords(pdf);
    EXPECT_NE(pdfWord(marked, QStringLiteral("4000")).page, -1) << "a marked article is not printed";
    EXPECT_NE(pdfWord(marked, QStringLiteral("9100")).page, -1) << "a marked article is not printed";
    EXPECT_EQ(pdfWord(marked, QStringLiteral("2000")).page, -1) << "an article not marked is printed";

    // All rows: previewed, and written as a text file.
    QTest::mouseClick(output->bereichButton, Qt::LeftButton, {}, QPoint(8, output->bereichButton->height() / 2));
    ASSERT_TRUE(output->bereichButton->isChecked());
    clickToolbar(output, QStringLiteral("Vorschau"));
    settle();
    auto *preview = visibleWindow<ClGraphic>();
    ASSERT_NE(preview, nullptr) << "no preview";
    preview->close();
    settle();
    const QString text = out.filePath(QStringLiteral("Artikel.txt"));
    ModalDriver panel([text](QWidget *modal) { ModalDriver::chooseFile(modal, text); });
    ASSERT_TRUE(activate(output));
    clickToolbar(output, QStringLiteral("Datei"));
    settle();
    ASSERT_TRUE(panel.acted());
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no text file";
    const QString written = QString::fromUtf8(file.readAll());
    for (const char *nr : {"1000", "2000", "4000", "9100"})
        EXPECT_TRUE(written.contains(QString::fromLatin1(nr))) << nr << " is missing from the text file";
    ASSERT_TRUE(activate(output));
    QTest::keyClick(output->listView(), Qt::Key_Escape);
    settle();

    // Two contacts marked, on a label sheet.
    QFile::remove(pdf);
    press(mainWindow(), Qt::Key_1);
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    clickRow(contacts->listView(), 0, 1);
    markAlso(contacts->listView(), 2);
    const QStringList names{getPersName1(contacts->rowRecord(0), 0), getPersName1(contacts->rowRecord(2), 0)};
    press(contacts, Qt::Key_P);
    output = visibleWindow<ClAusgabe>();
    ASSERT_NE(output, nullptr);
    int labels = -1;
    for (int r = 0; r < int(output->numberOfRows()); ++r)
        if (dicString(output->rowRecord(r), QStringLiteral("Name")) == QStringLiteral("Etiketten 3 × 8"))
            labels = r;
    ASSERT_GE(labels, 0) << "no label sheet";
    clickRow(output->listView(), labels);
    typeIn(output->startFeldField, QStringLiteral("1"));
    clickToolbar(output, QStringLiteral("Print"));
    settle();
    const QString sheet = pdfLayoutText(pdf);
    for (const QString &name : names)
        EXPECT_TRUE(sheet.contains(name.section(u' ', 0, 0))) << qPrintable(name) << " has no label";
    for (const QString &b : boxes.unexpected())
        ADD_FAILURE() << qPrintable(b);
}

// 9. Mehrere Rechner mit dem Kopplungscode: this computer made the server
// in the settings ("Netzwerk"), its code read from "Netzwerk →
// Kopplungscode anzeigen …"; then, as a client would, the code typed into
// "Netzwerk → Kopplungscode eingeben …" gives the client the server's
// secret. (How the stations then exchange their data is tested with two
// stations of their own under tests/sync and tests/controller.)
TEST_F(FirstWeekPage, MehrereRechner)
{
    MemorySyncSecretStore keychain;
    setDefaultSyncSecretStore(&keychain);
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    // The test's network stays on this computer.
    setPrefValue(QStringLiteral("ServerListenIP"), Value(QStringLiteral("127.0.0.1")));

    TestPrompter boxes;
    ClOrViPrefs *settings = openSettings(QStringLiteral("Netzwerk"));
    ASSERT_NE(settings, nullptr);
    typeIntoPrefField(settings, "tcpPort", QString::number(port));
    boxes.expect(QStringLiteral("wurde der Kopplungscode dieser Firma erzeugt"), QStringLiteral("OK"));
    pickByTyping(settings->findChild<QComboBox *>(QStringLiteral("clientServerPopup")), QStringLiteral("Server"));
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    settle();
    ASSERT_EQ(prefLong(QStringLiteral("ClientServer"), 0), 1);
    const QByteArray serverSecret = keychain.secret;
    ASSERT_FALSE(serverSecret.isEmpty());

    boxes.expect(QStringLiteral("Kopplungscode für den Netzwerkabgleich"), QStringLiteral("OK"));
    chooseMenu(QStringLiteral("Netzwerk"), QStringLiteral("Kopplungscode anzeigen …"));
    ASSERT_FALSE(boxes.shown().isEmpty());
    const QRegularExpression codeShape(QStringLiteral("[0-9A-Z]{4}(?:-[0-9A-Z]{4}){7}"));
    const QString code = codeShape.match(boxes.shown().last().rawText).captured(0);
    ASSERT_FALSE(code.isEmpty()) << qPrintable(boxes.shown().last().rawText);

    // The client, whose own keychain knows nothing yet.
    settings = openSettings(QStringLiteral("Netzwerk"));
    ASSERT_NE(settings, nullptr);
    pickByTyping(settings->findChild<QComboBox *>(QStringLiteral("clientServerPopup")), QStringLiteral("Client Nr. 2"));
    keychain.secret.clear();
    pickByTyping(settings->connectionPopup, QStringLiteral("Feste Server-Adresse"));
    typeIntoPrefField(settings, "serverIP", QStringLiteral("127.0.0.1"));
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    settle();
    ASSERT_EQ(prefLong(QStringLiteral("ClientServer"), 0), 2);
    ModalDriver enter([&code](QWidget *w) {
        ASSERT_TRUE(activate(w));
        auto *field = w->findChild<QLineEdit *>(QStringLiteral("nameField"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, code);
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    chooseMenu(QStringLiteral("Netzwerk"), QStringLiteral("Kopplungscode eingeben …"));
    settle();
    ASSERT_TRUE(enter.acted());
    EXPECT_EQ(keychain.secret, serverSecret) << "the client does not hold the server's secret";

    // Back to a single computer.
    settings = openSettings(QStringLiteral("Netzwerk"));
    ASSERT_NE(settings, nullptr);
    pickByTyping(settings->findChild<QComboBox *>(QStringLiteral("clientServerPopup")), QStringLiteral("Einzelplatz"));
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    settle();
    for (const QString &b : boxes.unexpected())
        ADD_FAILURE() << qPrintable(b);
    setDefaultSyncSecretStore(nullptr);
}

namespace {

// The page's saving runs on a clock of the test's own, so that the minutes
// of the automatic save can pass at once.
class FirstWeekPageOnItsClock : public FirstWeekPage {
protected:
    void SetUp() override
    {
        clock_ = std::make_unique<FakeClock>(QDateTime::currentDateTime());
        FirstWeekPage::SetUp();
    }
    void TearDown() override
    {
        FirstWeekPage::TearDown();
        clock_.reset();
    }
    const FakeClock &clock() const { return *clock_; }

    // A new contact of that name, typed into the editor of the contact list.
    void newContact(const QString &name)
    {
        press(mainWindow(), Qt::Key_1);
        auto *contacts = visibleWindow<ClPersonList>();
        ASSERT_NE(contacts, nullptr);
        press(contacts, Qt::Key_N);
        auto *editor = visibleWindow<ClEditPerson>();
        ASSERT_NE(editor, nullptr);
        typeIn(editor->firmenname, name);
        QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        settle();
    }
    static bool hasContact(const QString &name)
    {
        const ClPerson &people = *ClPerson::adr4c();
        for (const Value &v : people.data().items())
            if (getPersName1(v.toDict(), 0) == name)
                return true;
        return false;
    }
    // Ends the program without saving and starts it again on the same firm.
    void endWithoutSavingAndStartAgain()
    {
        const int before = terminations();
        chooseMenu(QStringLiteral("Datei"), QStringLiteral("Ende ohne Sichern"));
        ASSERT_EQ(terminations(), before + 1) << "the program did not end";
        startAgain();
    }

private:
    std::unique_ptr<FakeClock> clock_;
};

} // namespace

// 10. Sichern und Datensicherung: Strg+S saves at once; the automatic save
// in the interval set in the settings ("Programm", "Automatisch sichern");
// the quit saves. Each change is there after a run that ended without
// saving (or, for the quit, after the next start). Then the backup on
// another medium that the linked page describes.
TEST_F(FirstWeekPageOnItsClock, Sichern)
{
    TestPrompter boxes;
    newContact(QStringLiteral("Gespeichert mit Strg S"));
    expectMenuKey(QStringLiteral("Datei"), QStringLiteral("Sichern"), QStringLiteral("Sichern"), Qt::CTRL | Qt::Key_S);
    press(mainWindow(), Qt::Key_S);
    endWithoutSavingAndStartAgain();
    EXPECT_TRUE(hasContact(QStringLiteral("Gespeichert mit Strg S"))) << "Strg+S saved nothing";

    ClOrViPrefs *settings = openSettings(QStringLiteral("Programm"));
    ASSERT_NE(settings, nullptr);
    pickByTyping(settings->findChild<QComboBox *>(QStringLiteral("autosavePopup")), QStringLiteral("Alle n Minuten"));
    typeIntoPrefField(settings, "autoSaveMinField", QStringLiteral("5"));
    QTest::mouseClick(settings->okButton, Qt::LeftButton);
    settle();
    newContact(QStringLiteral("Automatisch gespeichert"));
    // The program's timer ticks each quarter second; the clock of the test
    // stands still until it is moved.
    for (int second = 0; second <= 6 * 60; ++second) {
        clock().advanceSeconds(1);
        theApp->timer();
    }
    settle();
    endWithoutSavingAndStartAgain();
    EXPECT_TRUE(hasContact(QStringLiteral("Automatisch gespeichert"))) << "no automatic save after six minutes";

    newContact(QStringLiteral("Beim Beenden gespeichert"));
    ASSERT_TRUE(quitFromMenu());
    startAgain();
    EXPECT_TRUE(hasContact(QStringLiteral("Beim Beenden gespeichert"))) << "the quit saved nothing";

    // The backup on another medium: "Datei → Alles sichern unter …" writes
    // every data file of the firm into the chosen folder.
    QTemporaryDir medium;
    ModalDriver folderPanel([&medium](QWidget *modal) { ModalDriver::chooseFile(modal, medium.path()); });
    chooseMenu(QStringLiteral("Datei"), QStringLiteral("Alles sichern unter …"));
    settle();
    ASSERT_TRUE(folderPanel.acted());
    const QDir backup(medium.path());
    int files = 0;
    for (const DataFile &f : dataFiles()) {
        if (!QFileInfo::exists(dataFolder() + f.fileName()))
            continue;
        EXPECT_TRUE(backup.exists(f.fileName())) << qPrintable(f.fileName()) << " is not in the backup";
        ++files;
    }
    EXPECT_GT(files, 3);
    for (const QString &b : boxes.unexpected())
        ADD_FAILURE() << qPrintable(b);
}
