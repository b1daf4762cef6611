// The trade modules' firm data as a user enters it: typed into the module's
// page of "Funktionen → Einstellungen …" on the demo firm, refused there
// with the module's own message when the module could not use it, and then
// used by the module from its menu: the payment code of an invoice and the
// clearing file of the marked invoices. A module's fields show only while
// it is switched on.

#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClEditArtikel.h"
#include "controller/ClOrVi.h"
#include "controller/ClOrViPrefs.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/FakturListFilter.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SettingsPages.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

class TradeModuleSettingsTest : public AppTest {
protected:
    // The settings window from the menu, on the page of that title.
    ClOrViPrefs *openPage(const QString &title)
    {
        chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
        auto *window = visibleWindow<ClOrViPrefs>();
        EXPECT_NE(window, nullptr) << "the settings window did not open";
        return window && choosePage(window, title) ? window : nullptr;
    }
    static bool choosePage(ClOrViPrefs *window, const QString &title) { return choosePrefPage(window, title); }
    static void typeInto(QWidget *window, const char *field, const QString &text)
    {
        typeIntoPrefField(window, field, text);
    }
    static void clickOk(ClOrViPrefs *window) { QTest::mouseClick(window->okButton, Qt::LeftButton); }
    static QString pref(const char *key) { return prefObject(QString::fromLatin1(key), Value()).toString(); }

    static qint64 firstInvoice(const ClFaktur &docs)
    {
        for (qint64 i = 0; i < docs.count(); ++i)
            if (docs.fakt(i).fStatus() == kRechnung && !docs.isDeleted(i))
                return i;
        return -1;
    }
};

} // namespace

// A wrong IBAN is refused on the page with nothing stored; the corrected
// bank data make the invoice's payment code.
TEST_F(TradeModuleSettingsTest, ThePaymentCodeTakesTheBankDataTypedOnItsPage)
{
    for (const char *key : {"QRCodeIBAN", "QRCodeBIC", "QRCodeEmpfaenger"})
        prefs.remove(QString::fromLatin1(key));
    ClOrViPrefs *window = openPage(QStringLiteral("Zahlungscode"));
    ASSERT_NE(window, nullptr);
    typeInto(window, "qrCodeIBANField", QStringLiteral("DE00 3704 0044 0532 0130 00"));
    typeInto(window, "qrCodeBICField", QStringLiteral("COBADEFFXXX"));
    typeInto(window, "qrCodeEmpfaengerField", QStringLiteral("Bürobedarf Schreiber GmbH"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Die IBAN des Zahlungsempfängers (Einstellungen, Seite „Zahlungscode“"),
                     QStringLiteral("OK"));
        clickOk(window);
        settle();
    }
    EXPECT_TRUE(window->isVisible()) << "the window stays open for the correction";
    EXPECT_TRUE(pref("QRCodeIBAN").isEmpty());
    EXPECT_TRUE(pref("QRCodeBIC").isEmpty()) << "nothing is written while a page refuses";

    typeInto(window, "qrCodeIBANField", QStringLiteral("DE89 3704 0044 0532 0130 00"));
    clickOk(window);
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(pref("QRCodeIBAN"), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_EQ(pref("QRCodeEmpfaenger"), QStringLiteral("Bürobedarf Schreiber GmbH"));

    ClFaktur &docs = *controller()->Faktur;
    const qint64 invoice = firstInvoice(docs);
    ASSERT_GE(invoice, 0);
    ClFormular *document = controller()->getFormularWindow(invoice);
    ASSERT_NE(document, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("alt"));
    // Issued, the invoice is booked: its booking is shown and kept.
    issueFromActionMenu(document, QStringLiteral("sepaQRCodeMenuItem"));
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    ASSERT_EQ(lines.size(), 12) << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(lines.mid(4, 3), (QStringList{QStringLiteral("COBADEFFXXX"), QStringLiteral("Bürobedarf Schreiber GmbH"),
                                            QStringLiteral("DE89370400440532013000")}));

    // Reopened, the page shows what was stored.
    window = openPage(QStringLiteral("Zahlungscode"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("qrCodeBICField"))->text(), QStringLiteral("COBADEFFXXX"));
    window->cancelButton->click();
}

// The IBAN typed on the page "Firma" stands in for the payment code's own:
// its page shows it greyed and takes a BIC alone.
TEST_F(TradeModuleSettingsTest, ThePaymentCodePageTakesTheFirmsIban)
{
    for (const char *key : {"QRCodeIBAN", "QRCodeBIC", "QRCodeEmpfaenger", "XRechKtoIBAN"})
        prefs.remove(QString::fromLatin1(key));
    ClOrViPrefs *window = openPage(QStringLiteral("Firma"));
    ASSERT_NE(window, nullptr);
    typeInto(window, "xrechKtoIBANField", QStringLiteral("DE89 3704 0044 0532 0130 00"));
    clickOk(window);
    settle();
    ASSERT_FALSE(window->isVisible());

    window = openPage(QStringLiteral("Zahlungscode"));
    ASSERT_NE(window, nullptr);
    auto *iban = window->findChild<QLineEdit *>(QStringLiteral("qrCodeIBANField"));
    ASSERT_NE(iban, nullptr);
    EXPECT_TRUE(iban->text().isEmpty());
    EXPECT_EQ(iban->placeholderText(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
    EXPECT_EQ(window->findChild<QLineEdit *>(QStringLiteral("qrCodeEmpfaengerField"))->placeholderText(),
              QStringLiteral("Bürobedarf Schreiber GmbH"));
    typeInto(window, "qrCodeBICField", QStringLiteral("COBADEFFXXX"));
    {
        TestPrompter boxes;
        clickOk(window);
        settle();
    }
    EXPECT_FALSE(window->isVisible()) << "the BIC alone was refused";
    EXPECT_EQ(pref("QRCodeBIC"), QStringLiteral("COBADEFFXXX"));
    EXPECT_TRUE(pref("QRCodeIBAN").isEmpty());
}

// A sender name that fits in characters but not in the file's bytes is
// refused on the page; the name typed with an umlaut keeps the header's
// columns in bytes.
TEST_F(TradeModuleSettingsTest, TheClearingFileTakesTheSenderTypedOnItsPage)
{
    for (const char *key : {"BAGMitgliedsNr", "BAGName", "BAGTelefon"})
        prefs.remove(QString::fromLatin1(key));
    ClOrViPrefs *window = openPage(QStringLiteral("Module"));
    ASSERT_NE(window, nullptr);
    // The clearing file belongs to the bicycle trade, off in a new firm.
    auto *module = window->findChild<QCheckBox *>(QStringLiteral("radhandelModulCheck"));
    ASSERT_NE(module, nullptr);
    QTest::mouseClick(module, Qt::LeftButton, {}, QPoint(4, module->height() / 2));
    ASSERT_TRUE(module->isChecked());
    ASSERT_TRUE(choosePage(window, QStringLiteral("BAG-Abrechnung")));
    typeInto(window, "bagMitgliedsNrField", QStringLiteral("12345"));
    typeInto(window, "bagNameField", QStringLiteral("Bücherstube Ä"));
    typeInto(window, "bagTelefonField", QStringLiteral("0421 987650"));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("(Einstellungen, Seite „BAG-Abrechnung“) darf höchstens 13 Stellen"),
                     QStringLiteral("OK"));
        clickOk(window);
        settle();
    }
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(pref("BAGMitgliedsNr").isEmpty());
    typeInto(window, "bagNameField", QStringLiteral("Bücherstube"));
    clickOk(window);
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(pref("BAGName"), QStringLiteral("Bücherstube"));

    ClFaktur &docs = *controller()->Faktur;
    const qint64 invoice = firstInvoice(docs);
    ASSERT_GE(invoice, 0);
    setDicLong(faktcontacts::persDicForLink(docs.fakt(invoice).fPersLink()), QStringLiteral("ZurvBAGNr"), 54321);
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
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BAG-Abrechnung.txt"));
    {
        ModalDriver panel([path](QWidget *modal) { ModalDriver::chooseFile(modal, path); });
        chooseContextMenu(list->listView(), row, QStringLiteral("BAG_Abrechnung"));
        settle();
        EXPECT_TRUE(panel.acted());
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no file written";
    const QByteArray data = file.readAll();
    ASSERT_TRUE(data.startsWith("\xEF\xBB\xBF"));
    const QByteArray header = data.mid(3, data.indexOf("\r\n") - 3);
    ASSERT_EQ(header.size(), 95) << header.toStdString();
    EXPECT_EQ(header.left(7), QByteArray("1212345"));
    EXPECT_EQ(header.mid(61, 13), QByteArray("Bücherstube "));
    EXPECT_EQ(header.mid(74, 15), QByteArray("0421 987650    "));
    EXPECT_EQ(header.mid(89), QByteArray(" 12345"));
    EXPECT_TRUE(docs.fakt(invoice).flag(kBagBezahlt));
}

// The print shop's article kinds and print properties are off in a new
// firm; switched on, the article editor offers them (the properties in the
// box the module plugs in) and keeps a property checked.
TEST_F(TradeModuleSettingsTest, ThePrintShopSwitchShowsItsArticleKindsAndFields)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *list = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(list, nullptr);
    const auto openEditor = [list] {
        clickToolbar(list, QStringLiteral("New"));
        return visibleWindow<ClEditArtikel>();
    };
    ClEditArtikel *editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->typePopup->findText(QStringLiteral("Inkjet Kalk")), -1) << "a new firm offers print-job kinds";
    EXPECT_NE(editor->typePopup->findText(QStringLiteral("Dienstleistung")), -1);
    auto *printJobBox = editor->findChild<QWidget *>(QStringLiteral("pramselBox"));
    ASSERT_NE(printJobBox, nullptr) << "the module's box is not plugged into the article editor";
    EXPECT_TRUE(printJobBox->isHidden());
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    settle();

    ClOrViPrefs *window = openPage(QStringLiteral("Module"));
    ASSERT_NE(window, nullptr);
    auto *module = window->findChild<QCheckBox *>(QStringLiteral("pramselModulCheck"));
    ASSERT_NE(module, nullptr);
    QTest::mouseClick(module, Qt::LeftButton, {}, QPoint(4, module->height() / 2));
    ASSERT_TRUE(module->isChecked());
    clickOk(window);
    settle();

    editor = openEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->typePopup->findText(QStringLiteral("Inkjet Kalk")), -1);
    printJobBox = editor->findChild<QWidget *>(QStringLiteral("pramselBox"));
    EXPECT_FALSE(printJobBox->isHidden());
    // An article without prices (a separator) has no print properties.
    editor->typePopup->setCurrentIndex(editor->typePopup->findData(1));
    editor->changeType();
    EXPECT_TRUE(printJobBox->isHidden());
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    settle();

    // A print property checked in an article's editor is kept in the article.
    const Dict first = list->disp().at(0).toDict();
    doubleClickRow(list->listView(), 0);
    editor = visibleWindow<ClEditArtikel>();
    ASSERT_NE(editor, nullptr);
    auto *digital = editor->findChild<QCheckBox *>(QStringLiteral("digitalDruckCheck"));
    ASSERT_NE(digital, nullptr);
    ASSERT_FALSE(digital->isChecked());
    digital->setChecked(true);
    editor->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    settle();
    EXPECT_TRUE(dicBool(first, QStringLiteral("DigitalDruck")));
    EXPECT_FALSE(dicBool(first, QStringLiteral("SubMed")));
    for (const QString &b : boxes.unexpected())
        ADD_FAILURE() << qPrintable(b);
}
