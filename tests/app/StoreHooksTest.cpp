// The stores and the hook tables outlive the windows that set their hooks:
// a program taken apart and started again in one process makes new windows
// over the same stores. A hook the old run's windows left behind must not
// reach into them once they are gone.

#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "contacts/ClPerson.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "documents/ui/ClFormular.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

using namespace orv;
using namespace orv::test;

TEST_F(AppTest, HooksLeftByTheWindowsOfAnEndedRunReachNothing)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    const QPointer<ClArtikelWindow> oldArticles = visibleWindow<ClArtikelWindow>();
    const QPointer<ClPersonList> oldContacts = visibleWindow<ClPersonList>();
    ASSERT_NE(oldArticles, nullptr);
    ASSERT_NE(oldContacts, nullptr);
    ClArtikel *articles = ClArtikel::adr4c();
    ClPerson *persons = ClPerson::adr4c();

    // What the run's windows put into the stores and hook tables, kept as
    // anything that still holds them would.
    const std::vector<std::pair<const char *, std::function<void()>>> left{
        {"article store resorted", articles->onResorted},
        {"contact store resorted", persons->onResorted},
        {"contact list shown again", persons->hooks.unhideApp},
        {"contact list brought to the front", persons->hooks.activateApp},
        {"address book synced", persons->hooks.syncAddressBook},
        {"contact exported", [f = persons->hooks.exportToAddressBook] { f(Dict()); }},
        {"document opened", [f = formularHooks().openFaktur] { f(0); }},
        {"password asked from a contact", [f = editPersonServices().checkPassword] { f(false); }},
        {"number dialled from a contact", [f = editPersonServices().dialPhone] { f("A", "B", "0301234"); }},
        {"address book card picked", [f = editPersonServices().pickAddressBookPerson] { f([](const QString &) {}); }},
    };
    for (const auto &[what, hook] : left)
        ASSERT_TRUE(hook) << what << ": not set by the start";

    startAgain();
    ASSERT_TRUE(oldArticles.isNull()) << "the article list outlived its run";
    ASSERT_TRUE(oldContacts.isNull()) << "the contact list outlived its run";
    ASSERT_EQ(ClArtikel::adr4c(), articles) << "the store went with the run";
    for (const auto &[what, hook] : left) {
        SCOPED_TRACE(what);
        hook();
    }
    settle();

    // The new run's article list follows its store's sort.
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *list = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(list, nullptr);
    const qsizetype rows = list->numberOfRows();
    articles->sortTimer = 250;
    articles->timer();
    EXPECT_EQ(list->numberOfRows(), rows);
    EXPECT_TRUE(boxes.shown().isEmpty()) << "a box came up";
}
