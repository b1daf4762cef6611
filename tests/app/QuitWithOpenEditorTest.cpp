// A quit while a new contact or article is open that cannot be saved as it
// stands (a contact without a name, an article without its number): the
// quit asks as for any changed record. "Nicht sichern" lets the quit go on
// without the record, "Abbrechen" keeps the program and the editor, and
// "Sichern" names what is missing and brings its field back; typed there,
// the next quit saves the record, and the next start holds it.

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClEditArtikel.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace orv;
using namespace orv::test;

// Named: the unity build puts other tests' helpers of the same names beside these.
namespace quitwitheditor {

bool activate(QWidget *window)
{
    return QTest::qWaitFor([window] {
        QApplication::setActiveWindow(window);
        return window->isActiveWindow();
    });
}

// A key with Strg, pressed where the focus is in that window.
void pressCtrl(QWidget *window, Qt::Key key)
{
    ASSERT_TRUE(activate(window));
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, key, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

// Clicks into the field, selects what it holds and types over it (an empty
// text empties it); the field stays open.
void clickAndType(QLineEdit *field, const QString &text)
{
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(activate(field->window()));
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

void clickLastTab(QWidget *window)
{
    auto *tabs = window->findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    const int last = tabs->count() - 1;
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(last).center());
    ASSERT_EQ(tabs->currentIndex(), last);
}

struct Kind {
    const char *what;
    Qt::Key listKey;     // Strg+1 contacts, Strg+2 articles
    const char *missing; // the refusal of the save
};

const Kind kKinds[] = {
    {"contact with an e-mail only", Qt::Key_1, "Name fehlt"},
    {"article without its number", Qt::Key_2, "Artikelnummer fehlt"},
};

class QuitWithOpenEditor : public AppTest {
protected:
    // Strg+1 or Strg+2, Strg+N and what makes the record unsavable typed
    // in; then another tab chosen, as a user looking on. The editor.
    QWidget *openUnsavable(const Kind &kind)
    {
        pressCtrl(mainWindow(), kind.listKey);
        QWidget *list = kind.listKey == Qt::Key_1 ? static_cast<QWidget *>(visibleWindow<ClPersonList>())
                                                  : static_cast<QWidget *>(visibleWindow<ClArtikelWindow>());
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        pressCtrl(list, Qt::Key_N);
        if (auto *person = visibleWindow<ClEditPerson>()) {
            clickAndType(person->email, QStringLiteral("x@y.de"));
            clickLastTab(person);
            return person;
        }
        auto *article = visibleWindow<ClEditArtikel>();
        EXPECT_NE(article, nullptr) << "Strg+N opened no editor";
        if (!article)
            return nullptr;
        clickAndType(article->artklNrField, QString());
        clickAndType(article->bezeichnungField, QStringLiteral("Ohne Nummer"));
        clickLastTab(article);
        return article;
    }
    // "Datei → … beenden", "Beenden", the answer to the record's question,
    // and the refusal that follows it when one is named.
    void quitAnswering(TestPrompter &boxes, const QString &answer, const char *refusal = nullptr)
    {
        boxes.expect(QStringLiteral("beenden?"), QStringLiteral("Beenden"));
        boxes.expect(QStringLiteral("Datensatz wurde geändert"), answer);
        if (refusal)
            boxes.expect(QString::fromUtf8(refusal), QStringLiteral("OK"));
        chooseMenu(QStringLiteral("Datei"), QStringLiteral("quit"));
        settle();
    }
    // The records holding the text: a contact's by the key of its first
    // address ("E-Mail", "Name" its shown name), an article's by its key.
    static qsizetype countWith(const QString &key, const QString &value)
    {
        qsizetype n = 0;
        const bool contacts = key == QLatin1String("E-Mail") || key == QLatin1String("Name");
        const Array data = contacts ? ClPerson::adr4c()->data() : ClArtikel::adr4c()->data();
        for (const Value &v : data.items()) {
            const Dict d = v.toDict();
            const QString text = !contacts                      ? dicString(d, key)
                                 : key == QLatin1String("Name") ? getPersName1(d, 0)
                                                                : getPersAdrValue(d, key, 0);
            n += text.trimmed() == value && !dicBool(d, QStringLiteral("Deleted"));
        }
        return n;
    }
    static qsizetype countOf(const Kind &kind)
    {
        return kind.listKey == Qt::Key_1 ? countWith(QStringLiteral("E-Mail"), QStringLiteral("x@y.de"))
                                         : countWith(artkey::kBezeich, QStringLiteral("Ohne Nummer"));
    }
};

} // namespace quitwitheditor

using quitwitheditor::Kind;
using quitwitheditor::kKinds;
using quitwitheditor::QuitWithOpenEditor;

TEST_F(QuitWithOpenEditor, NichtSichernLetsTheQuitGoOnWithoutTheRecord)
{
    for (const Kind &kind : kKinds) {
        SCOPED_TRACE(kind.what);
        QWidget *editor = openUnsavable(kind);
        ASSERT_NE(editor, nullptr);
        TestPrompter boxes;
        const int before = terminations();
        quitAnswering(boxes, QStringLiteral("Nicht sichern"));
        EXPECT_EQ(terminations(), before + 1) << "the quit was held up";
        EXPECT_EQ(boxes.pendingSteps(), 0);
        EXPECT_EQ(countOf(kind), 0) << "the record that was not to be saved is there";
        startAgain();
        EXPECT_EQ(countOf(kind), 0);
    }
}

TEST_F(QuitWithOpenEditor, AbbrechenKeepsTheProgramAndTheEditor)
{
    for (const Kind &kind : kKinds) {
        SCOPED_TRACE(kind.what);
        QWidget *editor = openUnsavable(kind);
        ASSERT_NE(editor, nullptr);
        TestPrompter boxes;
        quitAnswering(boxes, QStringLiteral("Abbrechen"));
        EXPECT_EQ(terminations(), 0) << "the quit went on";
        EXPECT_EQ(boxes.pendingSteps(), 0);
        EXPECT_TRUE(editor->isVisible()) << "the editor closed";
        if (auto *person = qobject_cast<ClEditPerson *>(editor))
            EXPECT_EQ(person->email->text(), QStringLiteral("x@y.de"));
        else
            EXPECT_EQ(static_cast<ClEditArtikel *>(editor)->bezeichnungField->text(), QStringLiteral("Ohne Nummer"));
        QTest::keyClick(editor, Qt::Key_Escape);
        settle();
    }
}

// "Sichern" cannot save it: the box names what is missing, the quit stops
// and the field comes to the front with the focus; what is typed there
// (the edit left open) lets the next quit save the record.
TEST_F(QuitWithOpenEditor, SichernNamesWhatIsMissingAndBringsItsFieldBack)
{
    for (const Kind &kind : kKinds) {
        SCOPED_TRACE(kind.what);
        QWidget *editor = openUnsavable(kind);
        ASSERT_NE(editor, nullptr);
        const int before = terminations();
        {
            TestPrompter boxes;
            quitAnswering(boxes, QStringLiteral("Sichern"), kind.missing);
            EXPECT_EQ(boxes.pendingSteps(), 0);
            EXPECT_TRUE(boxes.unexpected().isEmpty()) << qPrintable(boxes.unexpected().join(u'\n'));
        }
        EXPECT_EQ(terminations(), before) << "the quit went on without the record";
        ASSERT_TRUE(editor->isVisible());
        auto *field = qobject_cast<QLineEdit *>(editor->focusWidget());
        ASSERT_NE(field, nullptr) << "no field has the focus";
        EXPECT_TRUE(field->isVisible()) << "the field stays behind another tab";
        const bool contact = qobject_cast<ClEditPerson *>(editor) != nullptr;
        if (contact) {
            auto *person = static_cast<ClEditPerson *>(editor);
            EXPECT_TRUE(field == person->vorname1 || field == person->nachname1 || field == person->firmenname)
                << qPrintable(field->objectName());
        } else {
            EXPECT_EQ(field, static_cast<ClEditArtikel *>(editor)->artklNrField);
        }
        QTest::keyClicks(field, contact ? QStringLiteral("Muster") : QStringLiteral("A-4711"));
        TestPrompter boxes;
        quitAnswering(boxes, QStringLiteral("Sichern"));
        EXPECT_EQ(terminations(), before + 1);
        EXPECT_TRUE(boxes.unexpected().isEmpty()) << qPrintable(boxes.unexpected().join(u'\n'));
        startAgain();
        ASSERT_EQ(countOf(kind), 1) << "the next start does not hold the record";
        if (contact)
            EXPECT_EQ(countWith(QStringLiteral("Name"), QStringLiteral("Muster")), 1);
        else
            EXPECT_EQ(countWith(artkey::kNr, QStringLiteral("A-4711")), 1);
    }
}
