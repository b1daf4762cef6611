// The address book from the contact list on the demo firm: a vCard folder
// chosen in the preferences, its persons imported (all, then one through
// the picker), the marked contact exported, the sync refused while it is
// switched off.

#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClAddressBook.h"
#include "contacts/ui/ClPersonList.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::test;

namespace {

void writeCard(const QString &path, const QString &uid, const QString &last, const QString &first)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:%1\r\nFN:%3 %2\r\nN:%2;%3;;;\r\n"
                           "EMAIL;TYPE=work:%3@example.org\r\nEND:VCARD\r\n")
                .arg(uid, last, first)
                .toUtf8());
}

int rowOfName(ClPersonList *list, const QString &stored)
{
    for (qsizetype row = 0; row < list->numberOfRows(); ++row)
        if (getPersName1Raw(list->rowRecord(row), 0) == stored)
            return int(row);
    return -1;
}

} // namespace

TEST_F(AppTest, TheContactListExchangesWithTheAddressBookFolder)
{
    TestPrompter boxes;
    QTemporaryDir book;
    ASSERT_TRUE(book.isValid());
    setPrefObject(QStringLiteral("AdressbuchOrdner"), Value(book.path()));
    writeCard(book.filePath(QStringLiteral("a.vcf")), QStringLiteral("urn:uuid:a"), QStringLiteral("Ahrens"),
              QStringLiteral("Anke"));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);

    boxes.expect(QStringLiteral("Nur ausgewählte Datensätze importieren"), QStringLiteral("Alle"));
    chooseContextMenu(contacts->listView(), 0, QStringLiteral("importAAB"));
    const int anke = rowOfName(contacts, QStringLiteral("Ahrens<Anke"));
    ASSERT_GE(anke, 0) << "the person was not imported";
    EXPECT_EQ(getPersAdrValue(contacts->rowRecord(anke), QStringLiteral("E-Mail"), 0),
              QStringLiteral("Anke@example.org"));

    // One more person, chosen in the picker.
    writeCard(book.filePath(QStringLiteral("b.vcf")), QStringLiteral("urn:uuid:b"), QStringLiteral("Brandt"),
              QStringLiteral("Bea"));
    boxes.expect(QStringLiteral("Nur ausgewählte Datensätze importieren"), QStringLiteral("Auswählen"));
    chooseContextMenu(contacts->listView(), 0, QStringLiteral("importAAB"));
    auto *picker = visibleWindow<ClAddressBook>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->button->text(), QStringLiteral("Importieren"));
    const auto items = picker->peoplePickerView->findItems(QStringLiteral("Bea Brandt"), Qt::MatchStartsWith);
    ASSERT_EQ(items.size(), 1);
    items.first()->setSelected(true);
    picker->button->click();
    EXPECT_GE(rowOfName(contacts, QStringLiteral("Brandt<Bea")), 0);
    picker->close();

    // The marked contact goes back into its card with the program's values.
    const int row = rowOfName(contacts, QStringLiteral("Ahrens<Anke"));
    setDicStr(persAdrEntry(contacts->rowRecord(row), 0), QStringLiteral("Telefon"), QStringLiteral("040 123"));
    boxes.expect(QStringLiteral("1 Datensätze ins Adressbuch kopieren?"), QStringLiteral("Return"));
    chooseContextMenu(contacts->listView(), row, QStringLiteral("exportAAB"));
    QFile card(book.filePath(QStringLiteral("a.vcf")));
    ASSERT_TRUE(card.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(card.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("TEL;TYPE=\"work,voice\":040 123"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("NOTE:Orvidan:"))) << qPrintable(text);

    boxes.expect(QStringLiteral("Bitte schalten Sie erst den Abgleich"), QStringLiteral("OK"));
    chooseContextMenu(contacts->listView(), 0, QStringLiteral("syncFromAAB"));
    EXPECT_EQ(boxes.pendingSteps(), 0);
}
