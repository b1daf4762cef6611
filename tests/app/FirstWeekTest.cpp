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
// out by hand.

#include "articles/ArtikelRecord.h"
#include "core/time/TimeBase.h"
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
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"
#include "core/Globals.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FaktStruct.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClAnzahlungBox.h"
#include "documents/ui/ClFormular.h"
#include "framework/ui/ListTableModel.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SettingsPages.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace orv;
using namespace orv::test;

namespace {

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
    const auto captured = [&text](const QString &pattern) { return QRegularExpression(pattern).match(text).captured(1); };
    const QString seller = captured(QStringLiteral("(<cac:AccountingSupplierParty>[\\s\\S]*</cac:AccountingSupplierParty>)"));
    for (const char *part : {"<cbc:RegistrationName>Tischlerei Brandt GmbH</cbc:RegistrationName>",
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
    EXPECT_TRUE(pdf.contains(QString::fromUtf8("Tischlerei Brandt GmbH · Werftstraße 7 · 24103 Kiel"))) << qPrintable(pdf);
    window->close();
}

// The first week's money, through the menus and by typing, booked at
// output as a new firm does. Every figure is worked out by hand:
//   invoice: the book 24,90 gross at 7 %, the fitting on site 150,00 net
//     x 1,19 = 178,50 at 19 %; 203,40 in all.
//   down payment 100,00, spread by the gross amounts: 100,00 x 24,90 /
//     203,40 = 12,242 -> 12,24 at 7 % (more than half the book), the rest
//     87,76 at 19 %; booked by hand when it came in, on the revenue
//     account of each rate.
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
    // payments, and booked as it came in, as the manual says.
    {
        TestPrompter boxes;
        ModalDriver payments([](QWidget *w) {
            auto *box = qobject_cast<ClAnzahlungBox *>(w);
            ASSERT_NE(box, nullptr) << "no down payments came up";
            ASSERT_TRUE(activate(box));
            clickToolbar(box, QStringLiteral("New"));
            QAbstractItemView *view = box->listView();
            doubleClickRow(view, int(box->numberOfRows()) - 1, box->model()->columnOf(QStringLiteral("Betrag")));
            auto *cell = qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
            ASSERT_NE(cell, nullptr) << "the amount cell did not open";
            QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(cell, QStringLiteral("100,00"));
            QTest::keyClick(cell, Qt::Key_Return);
            QCoreApplication::processEvents();
            ModalDriver::clickButton(box, QStringLiteral("okButton"));
        });
        chooseWindowMenu(invoice, QStringLiteral("ActionMenu"), QStringLiteral("openAnzahlung"));
        ASSERT_TRUE(payments.acted());
        EXPECT_EQ(ClFaktur::sumAnzahlung(docs.faktDic(invoice->f_pos())), 10000);

        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
        auto *journalWindow = visibleWindow<ClBuchungList>();
        ASSERT_NE(journalWindow, nullptr);
        for (const auto &[account, gross] : {std::pair{"8300", "12,24"}, std::pair{"8400", "87,76"}}) {
            ModalDriver editor([account, gross](QWidget *w) {
                auto *booking = qobject_cast<ClEditBuchung *>(w);
                ASSERT_NE(booking, nullptr) << qPrintable(w->objectName());
                typeIn(booking->bezeichnungField, QStringLiteral("Anzahlung Rechnung"));
                typeIn(booking->nachKontoNr, QString::fromLatin1(account));
                typeIn(booking->bruttoField, QString::fromLatin1(gross));
                ModalDriver::clickButton(w, QStringLiteral("okButton"));
            });
            clickToolbar(journalWindow, QStringLiteral("New"));
            ASSERT_TRUE(editor.acted());
        }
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
        EXPECT_EQ(reference.captured(2), QDate::currentDate().toString(QStringLiteral("dd.MM.yy")))
            << qPrintable(text);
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
    const auto shown = [profit](const char *name) {
        auto *label = profit->findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text().toStdString() : std::string("(none)");
    };
    EXPECT_EQ(shown("mwst_einText"), "28,67");
    EXPECT_EQ(shown("mwst_ausText"), "0,00");
    EXPECT_EQ(shown("umstText"), "28,67");
}
