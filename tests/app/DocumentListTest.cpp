// The document list on the demo firm through the program's own wiring: from
// the window menu, a filter and a search, the document window by
// double-click, the contact gesture, and the group entries after the
// contact group box's OK.

#include "contacts/ClPerson.h"
#include "contacts/ui/ClPersonGroupBox.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/FakturListFilter.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"

#include <QComboBox>
#include <QMainWindow>

using namespace orv;
using namespace orv::test;

TEST_F(AppTest, DocumentListFilterSearchAndDoubleClick)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr) << "the window menu opened no document list";
    const ClFaktur &docs = *ClFaktur::adr4c();
    const auto chooseFilter = [&](qint64 tag) {
        list->filterPopup->setCurrentIndex(list->filterPopup->findData(tag));
        Q_EMIT list->filterPopup->activated(list->filterPopup->currentIndex());
    };
    chooseFilter(kFilterAll);
    ASSERT_EQ(list->numberOfRows(), docs.count()) << "all demo documents";

    // The invoices from the filter pop-up.
    chooseFilter(kFilterInvoices);
    ASSERT_GT(list->numberOfRows(), 0);
    for (qsizetype row = 0; row < list->numberOfRows(); ++row)
        EXPECT_EQ(docs.fakt(list->recordIndexOfRow(row)).fStatus(), kRechnung);

    // A search by the customer's name, then the document by double-click.
    const qint64 invoice = list->recordIndexOfRow(0);
    const QString name = dicString(docs.faktDic(invoice), QStringLiteral("Name"));
    list->setSearchString(name.section(u' ', -1));
    ASSERT_GT(list->numberOfRows(), 0);
    qsizetype row = 0;
    while (row < list->numberOfRows() && list->recordIndexOfRow(row) != invoice)
        ++row;
    ASSERT_LT(row, list->numberOfRows());
    doubleClickRow(list->listView(), int(row), 1);
    auto *window = visibleWindow<ClFormular>();
    ASSERT_NE(window, nullptr) << "a double-click opened no document window";
    EXPECT_EQ(window->f_pos(), invoice);
    window->close();
}

TEST_F(AppTest, DocumentListGroupEntriesFollowTheContactGroupBox)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    const int before = list->filterPopup->count();
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *personen = visibleWindow<ClPersonList>();
    ASSERT_NE(personen, nullptr);
    ModalDriver driver([&](QWidget *) {
        ClPersonGroupBox *box = personen->persGroupBox();
        box->newEntry(nullptr);
        box->ok();
    });
    personen->editGroups();
    EXPECT_EQ(list->filterPopup->count(), before + 1) << "the document list's filter menu was not rebuilt";
}

// The title names the filter the rows follow, then the period, so that a
// period of "Alle" is never read as all documents.
TEST_F(AppTest, TheDocumentListTitleFollowsItsFilter)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
    auto *list = visibleWindow<ClFakturList>();
    ASSERT_NE(list, nullptr);
    const struct {
        qint64 tag;
        const char *title;
    } cases[] = {{kFilterDue, "Fakturierung: Fällig / zu erledigen (Zeitraum: "},
                 {kFilterQuotes, "Fakturierung: Angebote (Zeitraum: "},
                 {kFilterAll, "Fakturierung: Alle Formulare (Zeitraum: "}};
    for (const auto &c : cases) {
        list->filterPopup->setCurrentIndex(list->filterPopup->findData(c.tag));
        Q_EMIT list->filterPopup->activated(list->filterPopup->currentIndex());
        EXPECT_TRUE(list->windowTitle().contains(QString::fromUtf8(c.title))) << qPrintable(list->windowTitle());
    }
}
