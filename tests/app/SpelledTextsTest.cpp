// Texts users read, reached as they reach them, spelled right: the document
// window's switch button, the placeholder menu's end date and time, and the
// file name the cash-basis statement proposes for its text output (its
// format file keeps the name every firm has on disk).

#include "bookkeeping/output/ProfitStatements.h"
#include "bookkeeping/ui/ClProfitList.h"
#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "documents/ui/ClFormular.h"
#include "output/ui/PlaceholderMenu.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>
#include <memory>

using namespace orv;
using namespace orv::test;

TEST_F(AppTest, TheDocumentWindowsSwitchButtonIsSpelledRight)
{
    TestPrompter boxes;
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    ClFormular *window = controller()->documentWindows->openFaktur(invoice);
    ASSERT_NE(window, nullptr);
    settle();
    QToolButton *shown = nullptr;
    for (auto *button : window->findChildren<QToolButton *>())
        if (button->text() == QStringLiteral("Darstellung"))
            shown = button;
    ASSERT_NE(shown, nullptr) << "no button \"Darstellung\"";
    EXPECT_EQ(shown->toolTip(), QStringLiteral("Darstellungsschalter"));
}

TEST_F(AppTest, ThePlaceholderMenuSaysEndDateAndTime)
{
    const std::unique_ptr<QMenu> menu(makePlaceholderMenu(nullptr, [](const QString &) {}));
    QStringList shown;
    for (QAction *category : menu->actions())
        if (category->menu())
            for (QAction *item : category->menu()->actions())
                shown << item->text().section(u'\t', 1);
    for (const char *text : {"Enddatum", "Endzeit", "Enddatum der Zeile", "Endzeit der Zeile"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    for (const QString &text : std::as_const(shown))
        EXPECT_FALSE(text.contains(QStringLiteral("Endedatum")) || text.contains(QStringLiteral("Endezeit")))
            << qPrintable(text);
}

TEST_F(AppTest, TheCashBasisStatementProposesItsNameSpelledRight)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openProfit"));
    auto *profit = visibleWindow<ClProfitList>();
    ASSERT_NE(profit, nullptr);
    boxes.expect(QStringLiteral("Drucken oder in Datei ausgeben?"), QStringLiteral("Escape"));
    QString proposed;
    const QString file = dataFolder() + QStringLiteral("EUR.txt");
    {
        ModalDriver panel([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(dialog, nullptr);
            proposed = QFileInfo(dialog->selectedFiles().value(0)).completeBaseName();
            ModalDriver::chooseFile(w, file);
        });
        chooseContextMenu(profit->listView(), 0, QStringLiteral("printEUe"));
        ASSERT_TRUE(panel.acted()) << "no save panel";
    }
    EXPECT_EQ(proposed, QStringLiteral("Einnahmen-Überschuss"));
    EXPECT_TRUE(QFile::exists(file));
    // The shipped format is still found under the name firms keep on disk.
    EXPECT_TRUE(QFile::exists(statementFormatPath(kStatementEUe)));
}
