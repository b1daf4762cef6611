// A firm's first week on the demo firm, by keyboard and mouse only: its own
// data typed into the settings, a new customer and a new article with a
// price in German form, a quote turned into an order and then into an
// invoice in the document's window, the invoice issued with "Nur
// fakturieren" and its booking kept. What was stored is then read back:
// the document's totals, the e-invoice's seller and amount, the booking in
// the journal.

#include "articles/ArtikelRecord.h"
#include "core/time/TimeBase.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClEditArtikel.h"
#include "bookkeeping/BuchStruct.h"
#include "bookkeeping/ClBuchung.h"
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
#include "documents/ui/ClFormular.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SettingsPages.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// Clicks into the field and types the text, leaving the field with Tab.
void typeIn(QLineEdit *field, const QString &text)
{
    ASSERT_NE(field, nullptr);
    // Keys go to the active window, as on a desktop; a window opened just
    // before may still take the activation back on a loaded machine.
    QWidget *window = field->window();
    ASSERT_TRUE(QTest::qWaitFor([window] {
        QApplication::setActiveWindow(window);
        return window->isActiveWindow();
    }));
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
