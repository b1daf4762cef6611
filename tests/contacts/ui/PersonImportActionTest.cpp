/*
 * Runs the import from the list's context menu through its two modal steps, the choice of
 * separator and then the choice of file, and checks the contacts, the list model and the
 * remembered folder. The action blocks in trigger() while a dialog is up, so the ModalDriver that
 * answers it has to exist beforehand. The model tester watches the list throughout and aborts on
 * an inconsistent row change.
 */
#include "contacts/ui/PersonImportAction.h"
#include "contacts/ClPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/ui/Panels.h"
#include "framework/ui/ListTableModel.h"
#include "tests/contacts/PersonFixture.h"
#include "tests/support/ModalDriver.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

struct PersonImportActionTest : PersonFixture {
    void SetUp() override
    {
        PersonFixture::SetUp();
        const Dict kunde = Dict::make();
        setDicLong(kunde, QStringLiteral("Link"), 1);
        setDicStr(kunde, QStringLiteral("Name"), QStringLiteral("Kunde"));
        // The group has to be in the store before the import, since the file only names it and an
        // unknown name makes no group.
        ClPerson::adr4c()->groupArray().append(Value(kunde));
        list = std::make_unique<ClPersonList>(ClPerson::adr4c());
        tester = std::make_unique<QAbstractItemModelTester>(list->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        addPersonImportAction(list.get());
        file = dir.filePath(QStringLiteral("kunden.csv"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The name is written as UTF-8 bytes. Fourteen empty-field separators put "kunde" in field
        // 15 and 1001 in field 16; the second line leaves the group empty.
        f.write("M\xc3\xbcller<Hans;;;;;;;;;;;;;;kunde;1001\r\nSchulz;;;;;;;;;;;;;;;1002\r\n");
    }
    void TearDown() override
    {
        // The tester observes the list's model, so it goes before the list, and both go before the
        // fixture clears the store.
        tester.reset();
        list.reset();
        PersonFixture::TearDown();
    }
    void trigger() const
    {
        QAction *action = list->contextMenu->findChild<QAction *>(QStringLiteral("importPersons"));
        ASSERT_NE(action, nullptr);
        action->trigger();
    }

    QTemporaryDir dir;
    QString file;
    std::unique_ptr<ClPersonList> list;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(PersonImportActionTest, SeparatorDialogThenFileThenList)
{
    g.fieldSeparator = QStringLiteral(",");
    std::unique_ptr<ModalDriver> panel;
    ModalDriver separator([&](QWidget *w) {
        ModalDriver::clickButton(w, QStringLiteral("trennMatrix2"));
        // The file panel follows while trigger() is still running, so its driver must be armed
        // before the click that ends the separator dialog.
        panel = std::make_unique<ModalDriver>([&](QWidget *p) { ModalDriver::chooseFile(p, file); });
        ModalDriver::clickButton(w, QStringLiteral("but3")); // "Alte": the file's numbers
    });
    trigger();
    EXPECT_EQ(g.fieldSeparator, QStringLiteral(";"));
    EXPECT_EQ(numbers(ClPerson::adr4c()->data()), (QStringList{"1001", "1002"}));
    EXPECT_TRUE(dicIndexSet(ClPerson::adr4c()->data().at(0).toDict(), QStringLiteral("GroupIdxSet")).contains(1));
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(rememberedFolder(QStringLiteral("LastTextDirectory")), dir.path());
}

TEST_F(PersonImportActionTest, CancelledSeparatorDialogAsksForNoFile)
{
    g.fieldSeparator = QStringLiteral(",");
    ModalDriver separator([](QWidget *w) {
        ModalDriver::clickButton(w, QStringLiteral("trennMatrix2"));
        ModalDriver::clickButton(w, QStringLiteral("cancelButton"));
    });
    trigger(); // a file panel would be left to the watchdog and fail the test
    // The semicolon was already selected when the dialog was cancelled; the global separator may
    // change only on confirmation.
    EXPECT_EQ(g.fieldSeparator, QStringLiteral(","));
    EXPECT_EQ(ClPerson::adr4c()->data().count(), 0);
}
