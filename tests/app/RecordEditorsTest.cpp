// The contact and article lists the way a user keeps them on the demo
// firm: each list from the window menu, a new record from the toolbar and
// an existing one by double-click, edited in its editor, OK, and the
// change seen in the list and kept by "Sichern".

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClEditArtikel.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "core/record/Accessors.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// The row of the list's view that shows the text in one of its cells, or -1.
int rowShowing(QAbstractItemView *view, const QString &text)
{
    const QAbstractItemModel *m = view->model();
    for (int r = 0; r < m->rowCount(); ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->index(r, c).data().toString().contains(text))
                return r;
    return -1;
}

void typeInto(QLineEdit *field, const QString &text)
{
    ASSERT_NE(field, nullptr);
    field->setText(text);
    field->setModified(true);
    Q_EMIT field->editingFinished();
}

void clickOk(QWidget *editor)
{
    auto *ok = editor->findChild<QPushButton *>(QStringLiteral("okButton"));
    ASSERT_NE(ok, nullptr);
    ok->click();
}

} // namespace

TEST_F(AppTest, ContactsAreMadeAndEditedFromTheirListAndSaved)
{
    TestPrompter boxes;
    ClPerson *store = ClPerson::adr4c();
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    const qsizetype before = store->data().count();

    // A new contact from the toolbar.
    clickToolbar(list, QStringLiteral("New"));
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr) << "the toolbar's New opened no editor";
    // A new contact is a firm: its name is one line.
    typeInto(editor->firmenname, QStringLiteral("Neumann Bürotechnik"));
    typeInto(editor->findChild<QLineEdit *>(QStringLiteral("strasse")), QStringLiteral("Lindenallee 4"));
    clickOk(editor);
    settle();
    ASSERT_EQ(store->data().count(), before + 1);
    Dict made;
    for (const Value &v : store->data().items())
        if (getPersStrasse(v.toDict(), 0) == QStringLiteral("Lindenallee 4"))
            made = v.toDict();
    ASSERT_TRUE(made) << "the new contact was not kept";
    EXPECT_TRUE(getPersName1(made, 0).contains(QStringLiteral("Neumann"))) << qPrintable(getPersName1(made, 0));
    EXPECT_GE(rowShowing(list->listView(), QStringLiteral("Neumann")), 0) << "the list shows the new contact";

    // An existing one by double-click: its remark changed.
    const Dict first = list->disp().at(0).toDict();
    doubleClickRow(list->listView(), 0);
    editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr) << "a double-click opened no editor";
    typeInto(editor->bemerk1, QStringLiteral("Ruft vormittags an"));
    clickOk(editor);
    settle();
    EXPECT_EQ(dicString(first, QStringLiteral("Bemerk1")), QStringLiteral("Ruft vormittags an"));
    EXPECT_TRUE(store->listChanged());

    // "Sichern" writes both.
    chooseMenu(QStringLiteral("Datei"), QStringLiteral("Sichern"));
    EXPECT_FALSE(store->listChanged());
}

// A person given the title "Herr" and no letter salutation of its own is
// greeted by the title's salutation, without a click on "Erzeugen".
TEST_F(AppTest, ATitleChosenGivesTheLetterSalutation)
{
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    clickToolbar(list, QStringLiteral("New"));
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([editor] {
        QApplication::setActiveWindow(editor);
        return editor->isActiveWindow();
    }));
    if (editor->firmaCheck->isChecked())
        QTest::mouseClick(editor->firmaCheck, Qt::LeftButton, {}, QPoint(4, editor->firmaCheck->height() / 2));
    if (!editor->nachname1->isVisible())
        editor->switchFields1();
    ASSERT_TRUE(editor->titelComboBox->isEditable());
    editor->titelComboBox->lineEdit()->setFocus();
    QTest::keyClicks(editor->titelComboBox->lineEdit(), QStringLiteral("Herr"));
    QTest::keyClick(editor->titelComboBox->lineEdit(), Qt::Key_Tab);
    editor->vorname1->setFocus();
    QTest::keyClicks(editor->vorname1, QStringLiteral("Jan"));
    editor->nachname1->setFocus();
    QTest::keyClicks(editor->nachname1, QStringLiteral("Becker"));
    QTest::keyClick(editor->nachname1, Qt::Key_Tab);
    clickOk(editor);
    settle();
    Dict made;
    for (const Value &v : ClPerson::adr4c()->data().items())
        if (getPersName1(v.toDict(), 0) == QStringLiteral("Jan Becker"))
            made = v.toDict();
    ASSERT_TRUE(made) << "the new contact was not kept";
    EXPECT_EQ(getPersAnrede(made, 0), QStringLiteral("Sehr geehrter Herr Becker,"));
}

TEST_F(AppTest, AContactsAddressTypedInItsEditorIsSavedAndReadAgain)
{
    // The firm's contacts come up with their address entries unread: the
    // one typed into is built, saved with the others as they were read,
    // and the firm read again shows it.
    TestPrompter boxes;
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->disp().count(), 2);
    const Dict edited = list->disp().at(0).toDict();
    const qint64 link = dicLong(edited, QStringLiteral("Link"));
    QMap<qint64, QString> streets; // of every other contact, as the start read them
    for (const Value &v : ClPerson::adr4c()->data().items())
        if (const qint64 other = dicLong(v.toDict(), QStringLiteral("Link")); other != link)
            streets.insert(other, getPersStrasse(v.toDict(), 0));
    doubleClickRow(list->listView(), 0);
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr) << "a double-click opened no editor";
    auto *street = editor->findChild<QLineEdit *>(QStringLiteral("strasse"));
    ASSERT_NE(street, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([editor] {
        QApplication::setActiveWindow(editor);
        return editor->isActiveWindow();
    }));
    street->setFocus();
    street->selectAll();
    QTest::keyClicks(street, QStringLiteral("Am Hafen 12"));
    QTest::keyClick(street, Qt::Key_Tab);
    clickOk(editor);
    settle();
    EXPECT_EQ(getPersStrasse(edited, 0), QStringLiteral("Am Hafen 12"));
    chooseMenu(QStringLiteral("Datei"), QStringLiteral("Sichern"));
    EXPECT_FALSE(ClPerson::adr4c()->listChanged());

    startAgain();
    Dict read;
    QMap<qint64, QString> streetsRead;
    for (const Value &v : ClPerson::adr4c()->data().items()) {
        const qint64 other = dicLong(v.toDict(), QStringLiteral("Link"));
        if (other == link)
            read = v.toDict();
        else
            streetsRead.insert(other, getPersStrasse(v.toDict(), 0));
    }
    ASSERT_TRUE(read) << "the contact is gone after the firm was read again";
    EXPECT_EQ(getPersStrasse(read, 0), QStringLiteral("Am Hafen 12"));
    EXPECT_EQ(streetsRead, streets);
}

TEST_F(AppTest, ArticlesAreMadeAndEditedFromTheirListAndSaved)
{
    TestPrompter boxes;
    ClArtikel *store = ClArtikel::adr4c();
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
    auto *list = visibleWindow<ClArtikelWindow>();
    ASSERT_NE(list, nullptr);
    const qsizetype before = store->data().count();

    // A new article from the toolbar, with its name and price.
    clickToolbar(list, QStringLiteral("New"));
    auto *editor = visibleWindow<ClEditArtikel>();
    ASSERT_NE(editor, nullptr) << "the toolbar's New opened no editor";
    typeInto(editor->artklNrField, QStringLiteral("3100"));
    typeInto(editor->bezeichnungField, QStringLiteral("Locher, 2-fach"));
    typeInto(editor->bruttotab[1], QStringLiteral("7,14"));
    // The weight in the unit it is kept in, which the shipping files convert.
    QString weightLabel;
    for (QLabel *label : editor->findChildren<QLabel *>())
        if (label->buddy() == editor->gewichtField || label->text().startsWith(QStringLiteral("Gewicht")))
            weightLabel = label->text();
    EXPECT_EQ(weightLabel, QStringLiteral("Gewicht (g):"));
    editor->gewichtField->setFocus();
    QTest::keyClicks(editor->gewichtField, QStringLiteral("12.500"));
    QTest::keyClick(editor->gewichtField, Qt::Key_Return);
    EXPECT_EQ(editor->gewichtField->text(), QStringLiteral("12500"));
    if (editor->isVisible())
        clickOk(editor);
    settle();
    ASSERT_EQ(store->data().count(), before + 1);
    const Dict made = store->data().at(before).toDict();
    EXPECT_EQ(dicDouble(made, QStringLiteral("Gewicht")), 12500.0);
    EXPECT_EQ(dicString(made, artkey::kNr), QStringLiteral("3100"));
    EXPECT_EQ(dicString(made, artkey::kBezeich), QStringLiteral("Locher, 2-fach"));
    EXPECT_GE(rowShowing(list->listView(), QStringLiteral("Locher, 2-fach")), 0) << "the list shows the new article";

    // An existing one by double-click: a new name.
    const Dict first = list->disp().at(0).toDict();
    doubleClickRow(list->listView(), 0);
    editor = visibleWindow<ClEditArtikel>();
    ASSERT_NE(editor, nullptr) << "a double-click opened no editor";
    typeInto(editor->bezeichnungField, QStringLiteral("Kopierpapier A4, 500 Blatt, weiß"));
    clickOk(editor);
    settle();
    for (const QString &b : boxes.unexpected())
        ADD_FAILURE() << qPrintable(b);
    EXPECT_EQ(dicString(first, artkey::kBezeich), QStringLiteral("Kopierpapier A4, 500 Blatt, weiß"));
    EXPECT_GE(rowShowing(list->listView(), QStringLiteral("500 Blatt, weiß")), 0);
    EXPECT_TRUE(store->listChanged());

    chooseMenu(QStringLiteral("Datei"), QStringLiteral("Sichern"));
    EXPECT_FALSE(store->listChanged());
}

// "OK" on a new contact with nothing typed keeps no nameless contact: it
// says the name is missing and the editor stays; Cancel then leaves the
// list as it was.
TEST_F(AppTest, ANewContactWithoutANameIsNotKept)
{
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Name fehlt"), QStringLiteral("OK"));
    ClPerson *store = ClPerson::adr4c();
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    const qsizetype before = store->data().count();
    clickToolbar(list, QStringLiteral("New"));
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(editor->isVisible()) << "OK closed the editor of a nameless contact";
    EXPECT_EQ(boxes.pendingSteps(), 0);
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    settle();
    EXPECT_EQ(store->data().count(), before);
}
