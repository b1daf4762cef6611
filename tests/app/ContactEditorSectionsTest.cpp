// The bicycle trade's boxes in the contact editor, which its module adds at
// start-up: on the page "Konditionen" while the module is switched on in the
// settings, absent while it is off. A member number typed into the box is
// stored with the contact and passed on to the member's bookings.

#include "contacts/ClPerson.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrViPrefs.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "modules/pexo/ClPexo.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SettingsPages.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// Opens one contact in its editor twice, with the preference RadhandelModul off and then on, and
// compares which input fields are visible each time. The helpers work by menu, mouse and keys, so
// the switch is thrown and the values are entered through the program's own windows. The Dict
// taken at the first opening is used to find the same contact's row again and, at the end, to read
// what OK has stored. The booking must be tied to the contact before the second editor is
// confirmed, since confirming is what passes the member number on.
class ContactEditorSectionsTest : public AppTest {
protected:
    // The module's switch on the settings page "Module", clicked.
    void switchTradeModule()
    {
        chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
        auto *settings = visibleWindow<ClOrViPrefs>();
        ASSERT_NE(settings, nullptr) << "the settings window did not open";
        ASSERT_TRUE(choosePrefPage(settings, QStringLiteral("Module")));
        auto *module = settings->findChild<QCheckBox *>(QStringLiteral("radhandelModulCheck"));
        ASSERT_NE(module, nullptr);
        // The click goes 4 pixels from the left edge, onto the box itself: a check box stretched
        // wide by its layout takes no click in the empty space behind its label, where its centre
        // may lie.
        QTest::mouseClick(module, Qt::LeftButton, {}, QPoint(4, module->height() / 2));
        TestPrompter boxes;
        QTest::mouseClick(settings->okButton, Qt::LeftButton);
        settle();
    }

    // The contact (the list's first row when none), opened by a
    // double-click on its row, on the page "Konditionen", made the active
    // window for the keys to come.
    ClEditPerson *openContact(const Dict &person = Dict())
    {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
        auto *list = visibleWindow<ClPersonList>();
        EXPECT_NE(list, nullptr);
        // ASSERT_NE needs a function returning void, so this helper records the failure with
        // EXPECT_NE and leaves by hand; callers check for null.
        if (!list)
            return nullptr;
        // An empty Dict selects row 0. Otherwise the row is sought by identity, so another contact
        // with equal contents is not taken for this one.
        const qsizetype row = person ? list->disp().indexOfIdentical(Value(person)) : 0;
        EXPECT_GE(row, 0) << "the contact is not in the list";
        doubleClickRow(list->listView(), int(row));
        auto *editor = visibleWindow<ClEditPerson>();
        EXPECT_NE(editor, nullptr) << "a double-click opened no editor";
        if (!editor)
            return nullptr;
        auto *tabs = editor->findChild<QTabWidget *>(QStringLiteral("tabs"));
        for (int i = 0; tabs && i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Konditionen"))
                QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        // Without the tab widget the left side is an empty string, so a missing widget fails here
        // instead of crashing.
        EXPECT_EQ(tabs ? tabs->tabText(tabs->currentIndex()) : QString(), QStringLiteral("Konditionen"));
        // Activation may take effect late, so it is asked for again at each poll until the window
        // reports itself active.
        EXPECT_TRUE(QTest::qWaitFor([editor] {
            QApplication::setActiveWindow(editor);
            return editor->isActiveWindow();
        }));
        return editor;
    }

    static bool shows(QWidget *editor, const char *field)
    {
        // isVisible() is false as long as any parent is hidden, so a field in a hidden box or on a
        // page not in front counts as not shown, just like a field that does not exist. That is
        // why openContact brings the page to the front first.
        auto *edit = editor->findChild<QLineEdit *>(QString::fromLatin1(field));
        return edit && edit->isVisible();
    }
};

} // namespace

TEST_F(ContactEditorSectionsTest, TheBicycleTradeBoxesShowOnlyWhileTheModuleIsOn)
{
    ASSERT_FALSE(prefBool(QStringLiteral("RadhandelModul"), false)) << "the demo firm starts without the module";
    ClEditPerson *editor = openContact();
    ASSERT_NE(editor, nullptr);
    const Dict person = editor->aktDic;
    ASSERT_TRUE(person);
    for (const char *field : {"pexoVerbandNr", "pexoLiefKdNr1", "pexoLiefKdNr3", "zurvBAGNr"})
        EXPECT_FALSE(shows(editor, field)) << field << " shows with the module off";
    // The counter-check: with the wrong page in front, the fields above would be invisible too and
    // prove nothing.
    EXPECT_TRUE(shows(editor, "bemerk1")) << "the page itself shows";
    editor->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    settle();

    switchTradeModule();
    // A failed ASSERT in switchTradeModule ends only that helper, so the switch is checked here
    // before the test goes on.
    ASSERT_TRUE(prefBool(QStringLiteral("RadhandelModul"), false));
    // A booking of this member, which follows its member number.
    ClPexo &bookings = *ClPexo::adr4c();
    const qint64 booking = bookings.newPexoRecord();
    ASSERT_GE(booking, 0);
    // The contact's Nr in PexoKundNr is what ties the booking to this member.
    setDicStr(bookings.pexoDic(booking), QStringLiteral("PexoKundNr"), dicString(person, QStringLiteral("Nr")));

    editor = openContact(person);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(Value(editor->aktDic).identical(Value(person))) << "the same contact again";
    for (const char *field : {"pexoVerbandNr", "pexoLiefKdNr1", "pexoLiefKdNr3", "zurvBAGNr"})
        EXPECT_TRUE(shows(editor, field)) << field << " does not show with the module on";
    const auto boxes = editor->findChildren<QGroupBox *>();
    QStringList titles;
    for (const QGroupBox *box : boxes)
        titles << box->title();
    EXPECT_TRUE(titles.contains(QStringLiteral("Fahrradhandel"))) << qPrintable(titles.join(u','));
    EXPECT_TRUE(titles.contains(QStringLiteral("BAG-Abrechnung"))) << qPrintable(titles.join(u','));

    typeIntoPrefField(editor, "pexoVerbandNr", QStringLiteral("V-4711"));
    typeIntoPrefField(editor, "zurvBAGNr", QStringLiteral("54321"));
    {
        TestPrompter answers;
        editor->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        settle();
    }
    EXPECT_EQ(dicString(person, QStringLiteral("PexoVerbandNr")), QStringLiteral("V-4711"));
    // Typed as text, the number is read back as the integer 54321.
    EXPECT_EQ(dicLong(person, QStringLiteral("ZurvBAGNr")), 54321);
    // The test itself writes nothing to PexoZelm, so V-4711 can only have come there through the
    // editor's OK.
    EXPECT_EQ(dicString(bookings.pexoDic(booking), QStringLiteral("PexoZelm")), QStringLiteral("V-4711"))
        << "the member's booking follows its member number";
}
