// "Datei" → "Seite einrichten …" on the printers a Linux desktop has: here
// the PDF printer of a desktop without a printer set up. What is chosen is
// the page the next print takes, and Qt has nothing to warn about.

#include "core/Globals.h"
#include "core/ui/ClApp.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QtWarnings.h"

#include <QComboBox>
#include <QPageLayout>
#include <QPrinter>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// Moves the pop-up to the item with the arrow keys, as from the keyboard.
void chooseByKeys(QComboBox *popup, int index)
{
    popup->setFocus();
    while (popup->currentIndex() < index)
        QTest::keyClick(popup, Qt::Key_Down);
    while (popup->currentIndex() > index)
        QTest::keyClick(popup, Qt::Key_Up);
}

} // namespace

TEST_F(AppTest, ThePageSetUpFromTheFileMenuIsThePageThePrintTakes)
{
    QPrinter *printer = theApp->printInfo();
    const QPageLayout before = printer->pageLayout();
    QtWarnings warnings;
    bool offered = false;
    ModalDriver setup([&offered](QWidget *modal) {
        auto *size = modal->findChild<QComboBox *>(QStringLiteral("paperSizePopup"));
        auto *orientation = modal->findChild<QComboBox *>(QStringLiteral("orientationPopup"));
        ASSERT_NE(size, nullptr) << "no paper sizes to choose";
        ASSERT_NE(orientation, nullptr);
        offered = size->findText(QPageSize(QPageSize::A4).name()) >= 0;
        chooseByKeys(size, size->findText(QPageSize(QPageSize::A5).name()));
        chooseByKeys(orientation, orientation->findText(QStringLiteral("Querformat")));
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    chooseMenu(QStringLiteral("Datei"), QStringLiteral("pageSetup"));
    ASSERT_TRUE(setup.acted()) << "no page setup came up";
    EXPECT_TRUE(offered) << "A4 is not offered";
    const QPageLayout chosen = printer->pageLayout();
    EXPECT_EQ(chosen.pageSize().id(), QPageSize::A5);
    EXPECT_EQ(chosen.orientation(), QPageLayout::Landscape);
    // The next output lays its pages out on it (points).
    EXPECT_TRUE(g.paperChosen);
    EXPECT_NEAR(g.paperWidth, 595, 1);
    EXPECT_NEAR(g.paperHeight, 420, 1);
    EXPECT_FALSE(warnings.joined().contains(QStringLiteral("QPageSetupDialog"))) << qPrintable(warnings.joined());

    // Cancelled, the page stays as it was.
    ModalDriver cancel([](QWidget *modal) {
        auto *size = modal->findChild<QComboBox *>(QStringLiteral("paperSizePopup"));
        ASSERT_NE(size, nullptr);
        chooseByKeys(size, size->findText(QPageSize(QPageSize::A4).name()));
        ModalDriver::clickButton(modal, QStringLiteral("cancelButton"));
    });
    chooseMenu(QStringLiteral("Datei"), QStringLiteral("pageSetup"));
    EXPECT_TRUE(cancel.acted());
    EXPECT_EQ(printer->pageLayout().pageSize().id(), QPageSize::A5);
    printer->setPageLayout(before);
    g.paperChosen = false;
}
