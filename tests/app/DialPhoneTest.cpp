// Dialling from the contact list on the demo firm: the telephone item of
// the context menu opens the dialling dialog on the marked contact's number.

#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClDialPhone.h"
#include "contacts/ui/ClPersonList.h"
#include "core/record/Accessors.h"
#include "tests/app/AppFixture.h"
#include "tests/support/MemorySecrets.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QLabel>

using namespace orv;
using namespace orv::test;

// Gives the contact in row 1 a known number, chooses callTel on that row and lets a driver, set up
// beforehand, read and cancel the dialog.
TEST_F(AppTest, TheContactListDialsTheMarkedContactsNumber)
{
    TestPrompter boxes;
    MemorySecrets secrets;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    const Dict person = contacts->rowRecord(1);
    setDicStr(persAdrEntry(person, 0), QStringLiteral("Telefon"), QStringLiteral("+49 (30) 1234-56"));
    QString shown;
    ModalDriver driver([&shown](QWidget *modal) {
        auto *dialog = qobject_cast<ClDialPhone *>(modal);
        ASSERT_NE(dialog, nullptr) << "the item opened no dialling dialog";
        shown = dialog->nameField->text();
        // The number to dial loses its country code, brackets, blanks and hyphen and gains the
        // leading 0 of a national call: +49 (30) 1234-56 becomes 030123456.
        EXPECT_EQ(dialog->telNr(), QStringLiteral("030123456"));
        dialog->cancel();
    });
    chooseContextMenu(contacts->listView(), 1, QStringLiteral("callTel"));
    // The name line keeps the number as stored; if no dialog had come up, shown would still be
    // empty.
    EXPECT_EQ(shown, getPersName1(person, 0) + QStringLiteral(" (+49 (30) 1234-56)"));
}
