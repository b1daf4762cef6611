// A demo document in its window, driven through the window's action menu:
// its rows print German forms and the demo owner, and each action reaches
// what it names (or says that it is not there yet).

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClEditFaktur.h"
#include "documents/ui/ClFormular.h"
#include "framework/ui/ClMyDatePicker.h"
#include "output/documents/FormularFormats.h"
#include "output/ui/TextEditorWindow.h"
#include "tests/app/AppFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>

using namespace orv;
using namespace orv::test;

namespace {

class DocumentWindowTest : public AppTest {
protected:
    // The window of the demo document with that number (the invoice is 2).
    ClFormular *openDocument(int nr)
    {
        ClFaktur &docs = *controller()->Faktur;
        for (qint64 i = 0; i < docs.count(); ++i)
            if (docs.fakt(i).fFakt_nr() == nr) {
                index = i;
                return controller()->getFormularWindow(i);
            }
        ADD_FAILURE() << "no demo document " << nr;
        return nullptr;
    }
    // The document's rows as text, through the window's "Kopieren".
    static QString copiedText(ClFormular *w)
    {
        chooseWindowMenu(w, QStringLiteral("ActionMenu"), QStringLiteral("copy"));
        return QGuiApplication::clipboard()->text();
    }
    qint64 index = -1;
};

} // namespace

TEST_F(DocumentWindowTest, PrintsGermanFormsAndTheOwnerWhateverTheProcessLocale)
{
    ClFormular *w = openDocument(2);
    ASSERT_NE(w, nullptr);
    const QString text = copiedText(w);
    EXPECT_TRUE(text.contains(QStringLiteral("20.11.25"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("119,00"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Nov"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Bürobedarf Schreiber GmbH · Am Markt 5 · 28195 Bremen")))
        << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("· ·"))) << qPrintable(text);
}

// A firm whose owner data has gaps: the sender line leaves out the empty
// parts with their separators.
TEST_F(DocumentWindowTest, TheSenderLineLeavesOutEmptyOwnerParts)
{
    setPrefValue(QStringLiteral("OwnerStreet"), Value(QString()));
    setPrefValue(QStringLiteral("OwnerTel"), Value(QString()));
    ClFormular *w = openDocument(2);
    ASSERT_NE(w, nullptr);
    const QString text = copiedText(w);
    EXPECT_TRUE(text.contains(QStringLiteral("Bürobedarf Schreiber GmbH · 28195 Bremen"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("· ·"))) << qPrintable(text);
}

TEST_F(DocumentWindowTest, TheHeaderEditorOpensFromTheActionMenu)
{
    ClFormular *w = openDocument(2);
    ASSERT_NE(w, nullptr);
    ModalDriver remark([](QWidget *modal) {
        auto *editor = qobject_cast<ClEditFaktur *>(modal);
        ASSERT_NE(editor, nullptr) << "Kopf bearbeiten opened no header editor";
        // A date not set shows empty, not as the calendar's first day.
        for (ClMyDatePicker *date : editor->findChildren<ClMyDatePicker *>()) {
            if (date->dayNumber() == 0) {
                EXPECT_TRUE(date->text().trimmed().isEmpty())
                    << qPrintable(date->objectName()) << " shows " << qPrintable(date->text());
            }
        }
        editor->bemerkField->setText(QStringLiteral("Aus dem Fenster"));
        ModalDriver::clickButton(modal, QStringLiteral("okButton"));
    });
    chooseWindowMenu(w, QStringLiteral("ActionMenu"), QStringLiteral("editData"));
    settle();
    EXPECT_TRUE(remark.acted());
    EXPECT_EQ(dicString(w->faktDic(), QStringLiteral("Remark")), QStringLiteral("Aus dem Fenster"));
    // The document still names its window.
    EXPECT_EQ(dicObject(w->faktDic(), QStringLiteral("OpenDialog")).toObject(), w);
}

TEST_F(DocumentWindowTest, TheAddressOpensTheContactsEditorBesideTheContactList)
{
    ClFormular *w = openDocument(2);
    ASSERT_NE(w, nullptr);
    chooseWindowMenu(w, QStringLiteral("ActionMenu"), QStringLiteral("editAdress"));
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr) << "no contact editor";
    EXPECT_EQ(editor->kundenNr->text(), QStringLiteral("10002"));
    EXPECT_NE(visibleWindow<ClPersonList>(), nullptr);
    editor->cancel();
}

// The format's text opens in the format editor; "Übernehmen" writes the
// edit back into the print format. The lock is a protected setting; one in
// the preferences is none.
TEST_F(DocumentWindowTest, TheFormatEditorWritesTheEditedTextBackIntoTheFormat)
{
    setPrefBool(QStringLiteral("FormEditOnlyWithPW"), true);
    ClFormular *w = openDocument(2);
    ASSERT_NE(w, nullptr);
    chooseWindowMenu(w, QStringLiteral("ActionMenu"), QStringLiteral("editLayout"));
    auto *editor = visibleWindow<TextEditorWindow>();
    ASSERT_NE(editor, nullptr) << "no format editor";
    EXPECT_FALSE(editor->textView->isReadOnly());
    EXPECT_TRUE(editor->textView->toPlainText().contains(QStringLiteral("<FDATUM")));
    EXPECT_EQ(editor->titleName(), QStringLiteral("Standard / Rechnung"));

    const Dict format = findFormularFormat(dicLong(w->faktDic(), QStringLiteral("FormatLink")));
    const Dict entry = dicArray(format, formular::kArtArray).at(controller()->Faktur->fakt(index).fStatus()).toDict();
    const QString before = dicAttrString(entry, formular::kText).text;
    editor->textView->moveCursor(QTextCursor::End);
    for (QAction *a : editor->placeholderPopup->actions().at(6)->menu()->actions())
        if (a->text().startsWith(QStringLiteral("<FNETTO>")))
            a->trigger();
    ASSERT_TRUE(editor->isEdited());
    QPointer<TextEditorWindow> open(editor);
    editor->toolbar->findChild<QAction *>(QStringLiteral("Take"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(open.isNull()) << "the editor stays open";
    EXPECT_EQ(dicAttrString(entry, formular::kText).text, before + QStringLiteral("<FNETTO>"));
    EXPECT_TRUE(controller()->Faktur->listChanged());
}

// A format deleted meanwhile (by another station) loses no edit: the
// editor says so and stays open; closing without saving changes nothing.
TEST_F(DocumentWindowTest, AnEditOfADeletedFormatStaysInTheEditor)
{
    ClFormular *w = openDocument(2);
    ASSERT_NE(w, nullptr);
    chooseWindowMenu(w, QStringLiteral("ActionMenu"), QStringLiteral("editLayout"));
    auto *editor = visibleWindow<TextEditorWindow>();
    ASSERT_NE(editor, nullptr);
    const Dict format = findFormularFormat(dicLong(w->faktDic(), QStringLiteral("FormatLink")));
    const Dict entry = dicArray(format, formular::kArtArray).at(controller()->Faktur->fakt(index).fStatus()).toDict();
    const QString before = dicAttrString(entry, formular::kText).text;
    editor->insertPlaceholder(QStringLiteral("<FBRUTTO>"));
    setDicBool(format, QStringLiteral("Deleted"), true);
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Format gibt es nicht mehr"), QStringLiteral("OK"));
        editor->takeEntry();
    }
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isEdited());
    EXPECT_EQ(dicAttrString(entry, formular::kText).text, before);
    setDicBool(format, QStringLiteral("Deleted"), false);
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Änderungen im Text"), QStringLiteral("Nicht sichern"));
    editor->close();
    EXPECT_EQ(dicAttrString(entry, formular::kText).text, before);
}

TEST_F(DocumentWindowTest, ErledigenMarksTheDocumentDone)
{
    setPrefLong(QStringLiteral("SofortBuchen"), 2);
    ClFormular *w = openDocument(2);
    ASSERT_NE(w, nullptr);
    // Escape is the safe answer, as is "Abbrechen".
    for (const char *answer : {"Escape", "Abbrechen"}) {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Wirklich erledigen?"), QString::fromLatin1(answer));
        chooseWindowMenu(w, QStringLiteral("ActionMenu"), QStringLiteral("erledigen"));
        EXPECT_FALSE(controller()->Faktur->fakt(index).flag(kErledigt)) << answer;
    }
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Wirklich erledigen?"), QStringLiteral("Ja"));
    boxes.expect(QStringLiteral("Lagerbestand abziehen"), QStringLiteral("Escape"));
    chooseWindowMenu(w, QStringLiteral("ActionMenu"), QStringLiteral("erledigen"));
    EXPECT_TRUE(controller()->Faktur->fakt(index).flag(kErledigt));
    EXPECT_TRUE(controller()->Faktur->listChanged());
}

TEST_F(DocumentWindowTest, TheCopyOpensInItsOwnWindow)
{
    ClFormular *w = openDocument(2);
    ASSERT_NE(w, nullptr);
    const qint64 before = controller()->Faktur->count();
    chooseWindowMenu(w, QStringLiteral("ActionMenu"), QStringLiteral("duplizieren"));
    ASSERT_EQ(controller()->Faktur->count(), before + 1);
    ClFormular *copy = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<ClFormular *>(top); f && f != w && f->isVisible())
            copy = f;
    ASSERT_NE(copy, nullptr) << "the copy has no window";
    const FaktStruct &r = controller()->Faktur->fakt(copy->f_pos());
    EXPECT_EQ(r.fRech_nr(), 0);
    EXPECT_EQ(r.fPersLink(), 2);
}

// While a box is up the document stays in sight behind it.
TEST_F(DocumentWindowTest, TheDocumentIsDrawnWhileABoxIsUp)
{
    ClFormular *w = openDocument(2);
    ASSERT_NE(w, nullptr);
    settle();
    QWidget *rows = w->outlineView()->viewport();
    const QImage shown = rows->grab().toImage();
    g.errorBoxOpen = true;
    const QImage behindABox = rows->grab().toImage();
    g.errorBoxOpen = false;
    EXPECT_EQ(behindABox, shown) << "the document is blank while a box is up";
}

// "Kopieren" puts the document's text on the clipboard and says so.
TEST_F(DocumentWindowTest, CopyPutsTheTextOnTheClipboardAndSaysSo)
{
    ClFormular *w = openDocument(2);
    ASSERT_NE(w, nullptr);
    QApplication::clipboard()->clear();
    chooseWindowMenu(w, QStringLiteral("ActionMenu"), QStringLiteral("copy"));
    EXPECT_FALSE(QApplication::clipboard()->text().trimmed().isEmpty());
    EXPECT_EQ(w->statusBar()->currentMessage(), QStringLiteral("Text des Formulars in die Zwischenablage kopiert"));
}

// "Neues Angebot, Rechnung, ..." takes the contact marked in the contact
// list, with no chooser in between, starts with the start article as the
// document list's "Neu" and the "Formular" menu do, and brings up the two
// lists the user fills the document from.
TEST_F(DocumentWindowTest, TheNewDocumentTakesTheMarkedContact)
{
    const Dict start = ClArtikel::adr4c()->data().at(0).toDict();
    setPrefValue(QStringLiteral("StartArtklNr"), Value(dicString(start, artkey::kNr)));
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *contacts = visibleWindow<ClPersonList>();
    ASSERT_NE(contacts, nullptr);
    clickRow(contacts->listView(), 1);
    const qint64 link = dicLong(contacts->disp().at(1).toDict(), QStringLiteral("Link"));
    const qint64 before = controller()->Faktur->count();
    chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("neuesFormular"));
    ASSERT_EQ(controller()->Faktur->count(), before + 1);
    ASSERT_NE(controller()->Formular, nullptr);
    EXPECT_TRUE(controller()->Formular->isVisible());
    EXPECT_EQ(controller()->Faktur->fakt(controller()->Formular->f_pos()).fPersLink(), link);
    const Array lines = dicArray(controller()->Faktur->faktDic(controller()->Formular->f_pos()), line::kLines);
    ASSERT_EQ(lines.count(), 1) << "the start article is missing";
    EXPECT_EQ(dicLong(lines.at(0).toDict(), line::kArtklLink), dicLong(start, artkey::kLink));
    EXPECT_NE(visibleWindow<ClArtikelWindow>(), nullptr);

    // A new invoice of the "Formular" menu, its customer typed into the
    // chooser, starts with it too.
    ClFormular *invoice = newDocument(QStringLiteral("newFaktur4"), QStringLiteral("Kr"));
    ASSERT_NE(invoice, nullptr);
    const Array invoiceLines = dicArray(controller()->Faktur->faktDic(invoice->f_pos()), line::kLines);
    ASSERT_EQ(invoiceLines.count(), 1) << "the start article is missing";
    EXPECT_EQ(dicLong(invoiceLines.at(0).toDict(), line::kArtklLink), dicLong(start, artkey::kLink));
}

// The demo firm's documents carry the totals of their lines: what the
// document list shows before a document is opened is what its window
// computes.
TEST_F(DocumentWindowTest, TheDemoDocumentsStoreTheTotalsOfTheirLines)
{
    ClFaktur &docs = *controller()->Faktur;
    ASSERT_GE(docs.count(), 5);
    for (int nr = 1; nr <= 5; ++nr) {
        qint64 i = 0;
        while (i < docs.count() && docs.fakt(i).fFakt_nr() != nr)
            ++i;
        ASSERT_LT(i, docs.count()) << "no demo document " << nr;
        const qint64 net = docs.fakt(i).fSum_netto(), gross = docs.fakt(i).fSum_brutto();
        ASSERT_NE(openDocument(nr), nullptr);
        EXPECT_EQ(docs.fakt(index).fSum_netto(), net) << "document " << nr;
        EXPECT_EQ(docs.fakt(index).fSum_brutto(), gross) << "document " << nr;
        if (nr == 2) { // the invoice: 20 packs at 5,95 €
            EXPECT_EQ(gross, 11900);
            EXPECT_EQ(net, 10000);
        }
    }
}
