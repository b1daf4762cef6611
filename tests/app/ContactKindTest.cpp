// Persons and firms on the demo firm, whose contacts are mostly firms (so a
// new contact starts as a firm): a contact with a first name and no company
// is a person, whether it comes from an imported file or is typed into a
// new contact's editor.

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace orv;
using namespace orv::test;

namespace {

// The contact whose billing entry's first line is stored so; null when none.
Dict contactNamed(const QString &name1)
{
    for (const Value &v : ClPerson::adr4c()->data().items())
        if (getPersName1Raw(v.toDict(), 0) == name1)
            return v.toDict();
    return Dict();
}

bool isFirma(const Dict &person) { return dicBool(persAdrEntry(person, 0), QStringLiteral("IsFirma")); }

void typeInto(QWidget *window, QLineEdit *field, const QString &text)
{
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([window] {
        QApplication::setActiveWindow(window);
        return window->isActiveWindow();
    }));
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

} // namespace

TEST_F(AppTest, ImportedContactsWithAFirstNameAndNoCompanyArePersons)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(prefBool(QStringLiteral("DefaultFirma"), false)) << "the demo's contacts are mostly firms";

    const QString file = dataFolder() + QStringLiteral("kunden.csv");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Meier<Anna;;Hauptstr. 1;12345;Neustadt\r\n"
                "Gro\xc3\x9fhandel Nord GmbH;Beck<Jonas;Kai 3;20095;Hamburg\r\n"
                "Elektro Schulz;;Ring 2;50667;K\xc3\xb6ln\r\n");
    }
    std::unique_ptr<ModalDriver> panel;
    ModalDriver separator([&](QWidget *w) {
        ModalDriver::clickButton(w, QStringLiteral("trennMatrix2")); // ";"
        panel = std::make_unique<ModalDriver>([&](QWidget *p) { ModalDriver::chooseFile(p, file); });
        ModalDriver::clickButton(w, QStringLiteral("but2")); // "Neue"
    });
    chooseContextMenu(list->listView(), 0, QStringLiteral("importPersons"));
    ASSERT_TRUE(separator.acted());

    const struct {
        const char *name1;
        bool firma;
    } cases[] = {{"Meier<Anna", false}, {"Großhandel Nord GmbH", true}, {"Elektro Schulz", true}};
    for (const auto &c : cases) {
        const Dict p = contactNamed(QString::fromUtf8(c.name1));
        ASSERT_TRUE(p) << c.name1 << " was not imported";
        EXPECT_EQ(isFirma(p), c.firma) << c.name1;
    }
}

TEST_F(AppTest, ANewContactTypedWithAFirstNameAndNoCompanyIsAPerson)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);

    // The new contact starts as a firm: the company on line 1, its person on line 2.
    clickToolbar(list, QStringLiteral("New"));
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->firmaCheck->isChecked());
    typeInto(editor, editor->vorname2, QStringLiteral("Anna"));
    typeInto(editor, editor->nachname2, QStringLiteral("Kowalski"));
    editor->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    settle();
    const Dict person = contactNamed(QStringLiteral("Kowalski<Anna"));
    ASSERT_TRUE(person) << "the person is not stored with her name on line 1";
    EXPECT_FALSE(isFirma(person));
    EXPECT_EQ(getPersName2Raw(person, 0), QString());

    // With a company it stays a firm, its person on line 2.
    clickToolbar(list, QStringLiteral("New"));
    editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr);
    typeInto(editor, editor->firmenname, QStringLiteral("Kowalski Bau"));
    typeInto(editor, editor->vorname2, QStringLiteral("Jan"));
    typeInto(editor, editor->nachname2, QStringLiteral("Kowalski"));
    editor->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    settle();
    const Dict firm = contactNamed(QStringLiteral("Kowalski Bau"));
    ASSERT_TRUE(firm);
    EXPECT_TRUE(isFirma(firm));
    EXPECT_EQ(getPersName2Raw(firm, 0), QStringLiteral("Kowalski<Jan"));
}
