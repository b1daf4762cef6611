// New documents from the menu and one window per document: from an empty
// document list to a filed invoice PDF.

#include "documents/ui/DocumentWindows.h"
#include "core/time/TimeBase.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "documents/FakturKinds.h"
#include "tests/documents/ui/FormularFixture.h"
#include "tests/output/draw/PdfProbe.h"
#include "tests/support/ModalDriver.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace orv::test {
namespace {

using DocumentWindowsTest = FormularTest;

TEST_F(DocumentWindowsTest, ANewInvoiceFromTheMenuGoesOutAsPdf)
{
    DocumentWindows windows(&store());
    int asked = 0;
    windows.setPersonChooser([&](int kind) {
        ++asked;
        EXPECT_EQ(kind, kRechnung);
        return customer;
    });
    const qint64 before = store().count();
    ClFormular *window = windows.newFakturFromMenu(kRechnung);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(store().count(), before + 1);
    const qint64 fPos = window->f_pos();
    EXPECT_EQ(store().fakt(fPos).fStatus(), kRechnung);
    EXPECT_EQ(store().fakt(fPos).fPersLink(), 7);
    EXPECT_EQ(windows.frontWindow(), window);
    EXPECT_EQ(windows.openFaktur(fPos), window); // one window per document
    EXPECT_EQ(store().frontFaktur(), fPos);      // the article list's articles go here

    addLine(fPos, QStringLiteral("Wartung"), 1, 11900);
    window->calcDisp();
    ASSERT_EQ(window->output(FormOutputMode::InvoiceOnly), 0);
    const QString file =
        pdfFolder() + QStringLiteral("Rechnung Nr.%1-%2 an Anna Meier.pdf")
                          .arg(store().fakt(fPos).fRech_nr())
                          .arg(yearOfDayNumber(store().fakt(fPos).dateOld(kRechnung)) % 100, 2, 10, QLatin1Char('0'));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(pdfLayoutText(file).contains(QStringLiteral("Wartung")));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Rechnung Nr.")));

    windows.closeDocumentWindows();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(store().frontFaktur(), -1);

    // A cancelled choice makes nothing.
    windows.setPersonChooser([](int) { return Dict(); });
    EXPECT_EQ(windows.newFakturFromMenu(kAngebot), nullptr);
    EXPECT_EQ(store().count(), before + 1);
}

// Closing the print-format list after changes reaches every open window:
// its format menu lists the new format and its rows are built again.
TEST_F(DocumentWindowsTest, ChangedFormatsReachTheOpenWindows)
{
    DocumentWindows windows(&store());
    ClFormular *window = windows.openFaktur(invoice);
    ASSERT_NE(window, nullptr);
    const auto formatTitles = [window] {
        QStringList titles;
        for (QAction *a : window->formatMenu->actions())
            if (a->data().isValid())
                titles << a->text();
        return titles;
    };
    const QStringList before = formatTitles();
    const Dict format = Dict::make();
    setDicLong(format, QStringLiteral("Link"), 77);
    setDicStr(format, QStringLiteral("Name"), QStringLiteral("Briefbogen neu"));
    dicArray(store().baseDic(), QStringLiteral("FormularFormatArray")).append(Value(format));
    const int buildsBefore = builds;

    windows.formatsChanged();
    const QStringList after = formatTitles();
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.last().endsWith(QStringLiteral("Briefbogen neu"))) << after.last().toStdString();
    EXPECT_GT(builds, buildsBefore);
}

// A contact with a very long name keeps the chooser of a document's
// contact as wide as usual.
TEST_F(DocumentWindowsTest, LongNameKeepsTheContactChooserNarrow)
{
    setDicStr(persAdrEntry(customer, 0), QStringLiteral("Name1"), QString(300, QChar(u'W')));
    int width = 0;
    ModalDriver driver([&](QWidget *modal) {
        width = modal->sizeHint().width();
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    EXPECT_TRUE(choosePersonDialog(QStringLiteral("Rechnung für …")));
    EXPECT_TRUE(driver.acted());
    EXPECT_GT(width, 0);
    EXPECT_LT(width, 700);
}

// A firm (its billing entry flagged "IsFirma") is offered by its firm
// name first; a person by the name alone.
TEST_F(DocumentWindowsTest, TheContactChooserNamesAFirmByItsFirmName)
{
    const Dict entry = persAdrEntry(customer, 0);
    setDicStr(entry, QStringLiteral("Name1"), QStringLiteral("Meier<Hans"));
    setDicStr(entry, QStringLiteral("Name2"), QStringLiteral("Meier Druck GmbH"));
    QStringList shown;
    for (const bool firm : {false, true}) {
        setDicBool(entry, QStringLiteral("IsFirma"), firm);
        ModalDriver driver([&](QWidget *modal) {
            const auto *popup = modal->findChild<QComboBox *>(QStringLiteral("personPopup"));
            shown << (popup ? popup->itemText(0) : QString());
            ModalDriver::clickButton(modal, QStringLiteral("okButton"));
        });
        EXPECT_TRUE(choosePersonDialog(QStringLiteral("Rechnung für …")));
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Hans Meier"), QStringLiteral("Meier Druck GmbH, Hans Meier")}));
}

// The store sorts its contacts on the timer a moment after one changed;
// when that happens while the chooser waits, the document still gets the
// contact whose name was typed, not the one now at that contact's place.
TEST_F(DocumentWindowsTest, TheChosenContactStaysTheOneTypedWhenTheStoreSortsMeanwhile)
{
    const Dict other = addPerson(8, QStringLiteral("Zander<Bruno"), {1});
    ClPerson &persons = *ClPerson::adr4c();
    persons.sortData(reckey::kLink, true);
    ModalDriver driver([&](QWidget *modal) {
        auto *popup = modal->findChild<QComboBox *>(QStringLiteral("personPopup"));
        ASSERT_NE(popup, nullptr);
        persons.sortData(reckey::kLink, false);
        QTest::keyClick(popup->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(popup->lineEdit(), QStringLiteral("Anna"));
        QTest::keyClick(popup->lineEdit(), Qt::Key_Return);
        if (modal->isVisible())
            ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    const Dict chosen = choosePersonDialog(QStringLiteral("Rechnung für …"));
    ASSERT_TRUE(driver.acted());
    EXPECT_TRUE(chosen.same(customer)) << qPrintable(getPersName1(chosen, 0));
    EXPECT_FALSE(chosen.same(other));
}

} // namespace
} // namespace orv::test
