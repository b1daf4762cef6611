// A new document is always for a contact: "Formular" → "Neue Rechnung"
// with a typed name that stands for no contact makes nothing and says so,
// "Neuer Brief" with no contact marked asks for one (cancelled, there is no
// draft addressed to nobody), and a contact marked in the contact list is
// the one the chooser offers.

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClFormular.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// Types the name into the contact chooser's field and presses Return.
ModalDriver::Action typeName(const QString &name)
{
    return [name](QWidget *w) {
        auto *popup = w->findChild<QComboBox *>(QStringLiteral("personPopup"));
        ASSERT_NE(popup, nullptr) << "no contact chooser";
        QLineEdit *field = popup->lineEdit();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        if (w->isVisible())
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
    };
}

} // namespace

TEST_F(AppTest, ANameThatFitsNoContactMakesNoInvoice)
{
    ClFaktur &docs = *controller()->Faktur;
    const qint64 before = docs.count();
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Kein Kunde oder Lieferant „Özdemir“"), QStringLiteral("OK"));
        ModalDriver chooser(typeName(QStringLiteral("Özdemir")));
        chooseMenu(QStringLiteral("Formular"), QStringLiteral("newFaktur4"));
        EXPECT_TRUE(chooser.acted());
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    EXPECT_EQ(docs.count(), before) << "an invoice for another contact";

    // A part of a name that only one contact has is that contact.
    qint64 hoffmann = 0;
    for (const Value &v : controller()->Person->data().items())
        if (getPersName1(v.toDict(), 0).contains(QStringLiteral("Hoffmann")))
            hoffmann = dicLong(v.toDict(), QStringLiteral("Link"));
    ASSERT_NE(hoffmann, 0) << "the demo firm has no Hoffmann";
    ModalDriver chooser(typeName(QStringLiteral("hoffmann")));
    chooseMenu(QStringLiteral("Formular"), QStringLiteral("newFaktur4"));
    ASSERT_EQ(docs.count(), before + 1);
    EXPECT_EQ(docs.fakt(before).fPersLink(), hoffmann);
}

TEST_F(AppTest, ANewLetterWithoutAMarkedContactAsksForOne)
{
    TestPrompter boxes;
    // No contact marked, also where the contact list is open already.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *contacts = qobject_cast<ClPersonList *>(w))
            contacts->listView()->clearSelection();
    ClFaktur &docs = *controller()->Faktur;
    const qint64 before = docs.count();
    ModalDriver cancel([](QWidget *w) {
        auto *dialog = qobject_cast<QDialog *>(w);
        ASSERT_NE(dialog, nullptr) << "no contact chooser";
        ModalDriver::pressKey(dialog, Qt::Key_Escape);
    });
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("neuerBrief"));
    EXPECT_TRUE(cancel.acted());
    EXPECT_EQ(docs.count(), before) << "a letter addressed to nobody";
    for (qint64 i = 0; i < docs.count(); ++i)
        EXPECT_FALSE(docs.fakt(i).fPersLink() == 0 && docs.fakt(i).fFakt_nr() == 0) << "a draft without contact";
}

// The customer is marked first: with Albers marked in the contact list,
// "Formular" → "Neues Angebot" offers her in the chooser, named as the
// list names her, and Return makes the quote for her.
TEST_F(AppTest, ANewQuoteIsForTheContactMarkedInTheContactList)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    clickToolbar(contacts, QStringLiteral("New"));
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr);
    for (const auto &[field, text] : {std::pair{editor->firmenname, "Feinkost Albers"},
                                      std::pair{editor->vorname2, "Katrin"}, std::pair{editor->nachname2, "Albers"}}) {
        QApplication::setActiveWindow(editor);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClicks(field, QString::fromUtf8(text));
        QTest::keyClick(field, Qt::Key_Tab);
    }
    editor->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
    settle();
    qsizetype row = -1;
    for (qsizetype r = 0; r < contacts->numberOfRows() && row < 0; ++r)
        if (getPersName1(contacts->rowRecord(r), 0) == QStringLiteral("Feinkost Albers"))
            row = r;
    ASSERT_GE(row, 0) << "the new contact is not in the list";
    const Dict albers = contacts->rowRecord(row);
    clickRow(contacts->listView(), int(row));

    QString offered;
    QStringList names;
    ModalDriver chooser([&](QWidget *w) {
        auto *popup = w->findChild<QComboBox *>(QStringLiteral("personPopup"));
        ASSERT_NE(popup, nullptr) << "no contact chooser";
        offered = popup->currentText();
        for (int i = 0; i < popup->count(); ++i)
            names << popup->itemText(i);
        QTest::keyClick(popup->lineEdit(), Qt::Key_Return);
        if (w->isVisible())
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    ClFaktur &docs = *controller()->Faktur;
    const qint64 before = docs.count();
    chooseMenu(QStringLiteral("Formular"), QStringLiteral("newFaktur0"));
    ASSERT_TRUE(chooser.acted());
    EXPECT_EQ(offered, QStringLiteral("Katrin Albers, Feinkost Albers"));
    for (const QString &name : std::as_const(names))
        EXPECT_FALSE(name.contains(u'<')) << qPrintable(name);
    ASSERT_EQ(docs.count(), before + 1);
    qint64 quote = -1;
    for (qint64 i = 0; i < docs.count(); ++i)
        if (docs.fakt(i).fStatus() == kAngebot && docs.fakt(i).fPersLink() == dicLong(albers, QStringLiteral("Link")))
            quote = i;
    EXPECT_GE(quote, 0) << "the quote is not for the marked contact";
}
