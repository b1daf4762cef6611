// A stop by the system (one SIGTERM through the program's own wiring) while
// a number is still being typed into a small list's cell, neither Return nor
// Tab pressed: the number is taken as Return takes it; a text the cell
// refuses never overwrites the stored value and is kept as a recovery copy
// naming the column.

#include "contacts/ClPerson.h"
#include "contacts/ZahlartView.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "core/boxes/ScriptPrompter.h"
#include "core/record/Accessors.h"
#include "framework/ListFunctions.h"
#include "framework/ui/ClBase.h"
#include "framework/ui/ListTableModel.h"
#include "output/RecoveryCopies.h"
#include "output/rtf/Rtf.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SystemStop.h"
#include "tests/support/ModalDriver.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// The text of the recovery copy holding both texts; empty when none does.
QString recoveryCopyWith(const QString &field, const QString &typed)
{
    const QDir folder(recoveryFolder());
    for (const QString &name : folder.entryList({QStringLiteral("*.rtf")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        const QString text = file.open(QIODevice::ReadOnly) ? readRtf(file.readAll()).text : QString();
        if (text.contains(field + QStringLiteral(": ") + typed))
            return text;
    }
    return {};
}

} // namespace

class StopOpenCells : public AppTest {
public:
    // Double-clicks the cell, types the text over what it holds, leaves the
    // edit open and stops the program.
    static void typeIntoCellAndStop(QAbstractItemView *view, int row, int column, const QString &text, SystemStop &stop)
    {
        ASSERT_GE(row, 0);
        ASSERT_GE(column, 0);
        doubleClickRow(view, row, column);
        auto *cell = qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
        ASSERT_NE(cell, nullptr) << "no cell editor opened";
        QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(cell, text);
        ASSERT_TRUE(cell->isVisible());
        stop.send();
    }

    void startAgainAfter(SystemStop &stop)
    {
        ASSERT_TRUE(stop.endedInOrder(controller()));
        ScriptPrompter offers; // answers the recovery offer "Später"
        setPrompter(&offers);
        startAgain();
        setPrompter(nullptr);
    }
};

// A payment method's reminder days typed into its cell: a number is stored,
// a typo leaves the days as they were and is kept as a recovery copy.
TEST_F(StopOpenCells, AStopTakesTheDaysStillBeingTypedIntoAPaymentMethodsCellAndKeepsATypoApart)
{
    const struct {
        const char *typed;
        qint64 stored; // 0: the days as they were
    } cases[] = {{"21", 21}, {"abc", 0}, {"2l", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromLatin1(c.typed);
        qint64 link = 0, before = 0;
        {
            const int ended = terminations();
            SystemStop stop([this, ended] { return terminations() - ended; });
            ModalDriver driver([&](QWidget *modal) {
                auto *box = qobject_cast<ClBase *>(modal);
                ASSERT_NE(box, nullptr);
                link = dicLong(box->rowRecord(0), QStringLiteral("Link"));
                before = dicLong(box->rowRecord(0), zahlartkey::kMahnfrist);
                typeIntoCellAndStop(box->listView(), 0, box->model()->columnOf(zahlartkey::kMahnfrist), typed, stop);
            });
            chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
            chooseContextMenu(visibleWindow<ClPersonList>()->listView(), 0, QStringLiteral("openZahlartBox"));
            ASSERT_TRUE(driver.acted());
            startAgainAfter(stop);
        }
        if (HasFatalFailure())
            return;
        ASSERT_NE(before, 0) << "no days to keep";
        const Dict method = dic4Link(ClPerson::adr4c()->zahlartArray(), link);
        ASSERT_TRUE(method);
        EXPECT_EQ(dicLong(method, zahlartkey::kMahnfrist), c.stored ? c.stored : before);
        if (!c.stored) {
            EXPECT_FALSE(recoveryCopyWith(QStringLiteral("Mahnfrist"), typed).isEmpty())
                << "no recovery copy names the column and the typo";
        }
    }
}
