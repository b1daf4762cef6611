#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "contacts/ClPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "core/Globals.h"
#include "desktop/mail/MailAttachments.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/DocumentWindows.h"
#include "framework/ui/MarkedActions.h"
#include "tests/controller/ControllerFixture.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestPrompter.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using namespace orv;
using namespace orv::test;

namespace {

class MainWindowTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        setFirms({firmFolder(QStringLiteral("Haupt"))}, 0);
        controller = std::make_unique<ClOrVi>();
        controller->setTerminateAction([this] { ++terminations; });
        window = std::make_unique<QMainWindow>();
        auto *bar = new QMenuBar();
        for (const char *title : {"Datei", "Bearbeiten", "Fenster", "Netzwerk", "Hilfe"})
            bar->addMenu(QString::fromUtf8(title));
        persons = std::make_unique<ClPersonList>(controller->Person);
        articles = std::make_unique<ClArtikelWindow>(controller->Artikel);
        controller->registerWindow(QStringLiteral("Personen"), persons.get());
        controller->registerWindow(QStringLiteral("Artikel"), articles.get());
        // A window the menu has no item for gets one from its registration.
        controller->registerWindow(QStringLiteral("Test Liste"), extra.get(), {}, QStringLiteral("Testliste"));
        controller->setupMainWindow(window.get(), bar);
        controller->awakeFromNib();
        ASSERT_TRUE(g.running);
    }
    void TearDown() override
    {
        controller.reset();
        persons.reset();
        articles.reset();
        extra.reset();
        window.reset();
        ControllerTest::TearDown();
    }
    QMenu *menu(const QString &title) const
    {
        for (QAction *a : controller->menuBar->actions())
            if (a->menu() && a->text() == title)
                return a->menu();
        return nullptr;
    }
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<ClPersonList> persons;
    std::unique_ptr<ClArtikelWindow> articles;
    std::unique_ptr<QWidget> extra = std::make_unique<QWidget>();
};

// Every record window of the window menu: the built ones open without a
// box, the others say plainly that they are not there yet.
TEST_F(MainWindowTest, WindowMenuOpensEveryBuiltWindowWithoutABox)
{
    QMenu *windows = menu(QStringLiteral("Fenster"));
    ASSERT_NE(windows, nullptr);
    const QMap<QString, QWidget *> built = {{QStringLiteral("openPersonen"), persons.get()},
                                            {QStringLiteral("openArtikel"), articles.get()},
                                            {QStringLiteral("openTestListe"), extra.get()}};
    int missing = 0;
    for (QAction *item : windows->actions()) {
        if (item->isSeparator() || item->objectName().isEmpty())
            continue;
        TestPrompter boxes;
        if (built.contains(item->objectName())) {
            item->trigger();
            EXPECT_TRUE(built.value(item->objectName())->isVisible()) << qPrintable(item->objectName());
            EXPECT_TRUE(boxes.shown().isEmpty()) << qPrintable(item->objectName());
        } else {
            boxes.expect(item->objectName() == QLatin1String("topFormular") ? QStringLiteral("kein Formular")
                                                                            : QStringLiteral("noch nicht"),
                         QStringLiteral("OK"));
            item->trigger();
            ++missing;
        }
    }
    EXPECT_EQ(missing, 8);
    // The toolbar carries the window menu's own actions.
    const QList<QAction *> tools = controller->mainToolbar->actions();
    ASSERT_GE(tools.size(), 2);
    EXPECT_TRUE(windows->actions().contains(tools.at(0)));
    EXPECT_EQ(tools.at(0)->objectName(), QStringLiteral("openPersonen"));
    quit();
}

// A window registered after the main window is set up gets its item at
// once, and only one however often it is registered.
TEST_F(MainWindowTest, ARegisteredWindowBringsItsOwnMenuItem)
{
    QWidget later;
    controller->registerWindow(QStringLiteral("Spaeter"), &later, {}, QStringLiteral("Später"));
    controller->registerWindow(QStringLiteral("Spaeter"), &later, {}, QStringLiteral("Später"));
    QMenu *windows = menu(QStringLiteral("Fenster"));
    ASSERT_NE(windows, nullptr);
    int items = 0;
    for (QAction *a : windows->actions())
        if (a->objectName() == QLatin1String("openSpaeter")) {
            ++items;
            EXPECT_EQ(a->text(), QStringLiteral("Später"));
            a->trigger();
        }
    EXPECT_EQ(items, 1);
    EXPECT_TRUE(later.isVisible());
    later.close();
    quit();
}

TEST_F(MainWindowTest, StoredFrameOnlyWithOpenDefaultPos)
{
    articles->setGeometry(100, 100, 640, 400);
    const QByteArray stored = articles->saveGeometry();
    articles->setGeometry(300, 200, 500, 300);
    setPrefObject(QStringLiteral("ArtikelFrame"), Value(QString::fromLatin1(stored.toBase64())));
    setPrefBool(QStringLiteral("OpenDefaultPos"), false);
    controller->openArtikelWindow();
    EXPECT_EQ(articles->size(), QSize(500, 300));
    setPrefBool(QStringLiteral("OpenDefaultPos"), true);
    controller->openArtikelWindow();
    EXPECT_EQ(articles->size(), QSize(640, 400));
    quit();
}

TEST_F(MainWindowTest, NewDocumentItemFollowsStartStatus)
{
    const struct {
        qint64 status;
        const char *title;
    } cases[] = {{0, "Neues Angebot, Rechnung, ..."},
                 {1, "Neuer Auftrag, Rechnung, ..."},
                 {2, "Neue Bestätigung, Rechnung, ..."},
                 {3, "Neuer Lieferschein, Rechnung, ..."},
                 {4, "Neue Rechnung, ..."},
                 {5, "Neue Rechnung, ..."}};
    for (const auto &c : cases) {
        setPrefLong(QStringLiteral("StartStatus"), c.status);
        controller->setNewRechnungItem();
        EXPECT_EQ(controller->newFormularMenuItem->text(), QString::fromUtf8(c.title)) << c.status;
    }
    quit();
}

// The contact list opens on the stored group preset without asking.
TEST_F(MainWindowTest, ContactListOpensOnTheGroupPreset)
{
    const IndexSet preset = IndexSet::make();
    preset.add(2);
    setPrefObject(QStringLiteral("PersGroupPreset"), Value(preset));
    TestPrompter boxes;
    controller->openPersonWindow();
    EXPECT_EQ(persons->filter(), ClPersonList::Conditions);
    const IndexSet applied = dicObject(persons->baseDic(), QStringLiteral("GroupPosIdxSet")).toIndexSet();
    EXPECT_TRUE(applied.contains(2));
    EXPECT_FALSE(applied.contains(1));
    EXPECT_TRUE(boxes.shown().isEmpty());
    quit();
}

} // namespace

namespace {

// The data mail says what leaves the machine before anything is handed
// on, and the preferences go without their protected part.
TEST_F(MainWindowTest, DataMailAsksFirstAndSendsNoProtectedSettings)
{
    const QString secret = QStringLiteral("geheim-123");
    setDicStr(secData, QStringLiteral("MasterPW"), secret);
    // The mail folder lives as long as the process: a copy of an earlier
    // run in this process must not pass for one the cancel made.
    QFile::remove(QDir(mailTempFolder()).filePath(QStringLiteral("Preferences")));
    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("Personen"), QStringLiteral("Abbrechen"));
        controller->sendEmailWithFiles();
        EXPECT_EQ(boxes.pendingSteps(), 0);
        EXPECT_FALSE(QFileInfo::exists(QDir(mailTempFolder()).filePath(QStringLiteral("Preferences"))));
    }
    TestPrompter boxes;
    boxes.expect(QStringLiteral("Sie enthalten alle Kontakte"), QStringLiteral("Übergeben"));
    // No mail program on the test machine: the mail stops there.
    boxes.expect(QStringLiteral("Mail"), QStringLiteral("OK"));
    controller->sendEmailWithFiles();
    const QString copy = QDir(mailTempFolder()).filePath(QStringLiteral("Preferences"));
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("SecData"));
    QFile own(g.prefsPath);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_TRUE(own.readAll().contains("SecData")); // the firm's own file keeps it
    EXPECT_FALSE(bytes.contains(secret.toUtf8()));
    quit();
}

} // namespace

namespace {

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Pictures of contacts and articles are made anew; what is no picture
// stays; the user is told how many were made anew.
TEST_F(MainWindowTest, OptimizePicsReencodesStoredPictures)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(200, 30, 30));
    const Dict person = Dict::make();
    const Dict entry = Dict::make();
    setDicValue(entry, QStringLiteral("Image"), Value(pngOf(image)));
    dicArray(person, QStringLiteral("PersAdrArray")).append(Value(entry));
    controller->Person->data().append(Value(person));
    const Dict article = Dict::make();
    setDicValue(article, QStringLiteral("Image"), Value(QByteArray("kein Bild")));
    controller->Artikel->data().append(Value(article));
    controller->Person->setListChanged(false);
    controller->Artikel->setListChanged(false);

    {
        TestPrompter boxes;
        boxes.expect(QStringLiteral("1 Bild optimiert."), QStringLiteral("OK"));
        controller->optimizePics();
        EXPECT_EQ(boxes.pendingSteps(), 0);
    }
    const QImage again = QImage::fromData(dicObject(entry, QStringLiteral("Image")).toData());
    EXPECT_EQ(again.size(), QSize(8, 6));
    EXPECT_EQ(again.pixelColor(3, 3), QColor(200, 30, 30));
    EXPECT_TRUE(controller->Person->listChanged());
    EXPECT_EQ(dicObject(article, QStringLiteral("Image")).toData(), QByteArray("kein Bild"));
    EXPECT_FALSE(controller->Artikel->listChanged());
    quit();
}

} // namespace

namespace {

// Document windows: one per document, a new one cascaded 10 points right of
// and 22 below the front one; a foreign object under "OpenDialog" is
// dropped; "Neuer Brief" makes a letter and opens the contact list.
TEST_F(MainWindowTest, DocumentWindowsCascadeAndTheNewLetter)
{
    auto *documents = new DocumentWindows(controller->Faktur, controller.get());
    controller->documentWindows = documents;
    const Dict person = Dict::make();
    setDicLong(person, QStringLiteral("Link"), 77);
    controller->Person->data().append(Value(person));
    ClFaktur &docs = *controller->Faktur;
    const qint64 a = docs.newFaktur(nullptr, Dict(), true);
    const qint64 b = docs.newFaktur(nullptr, Dict(), true);

    ClFormular *first = controller->getFormularWindow(a);
    ASSERT_NE(first, nullptr);
    first->move(200, 30); // room below for the cascade on a 1366×768 screen
    ClFormular *second = controller->getFormularWindow(b);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->pos(), first->pos() + QPoint(10, 22));
    EXPECT_EQ(controller->Formular, second);
    EXPECT_EQ(controller->getFormularWindow(a), first);
    EXPECT_EQ(controller->getFormularWindow(docs.count()), nullptr);

    QObject stranger;
    const qint64 c = docs.newFaktur(nullptr, Dict(), true);
    setDicObject(docs.faktDic(c), QStringLiteral("OpenDialog"), Value(ObjectRef{&stranger}));
    ProtocolCapture log;
    ClFormular *third = controller->getFormularWindow(c);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(dicObject(docs.faktDic(c), QStringLiteral("OpenDialog")).toObject(), third);
    EXPECT_TRUE(log.contains(QStringLiteral("getFormularWindow")));

    // "Fensterpositionen merken" keeps the newest document window's frame,
    // where the next one opens when no other is in front.
    third->move(321, 43);
    controller->saveWindowPositions(0);
    documents->closeDocumentWindows();
    ClFormular *fourth = controller->getFormularWindow(docs.newFaktur(nullptr, Dict(), true));
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->pos(), QPoint(321, 43));

    // No contact marked: the recipient is asked for; none picked, no letter.
    TestPrompter boxes;
    const qint64 before = docs.count();
    persons->hide();
    int asked = 0;
    documents->setPersonChooser([&asked](int kind) {
        ++asked;
        EXPECT_EQ(kind, kBrief);
        return Dict();
    });
    controller->neuerBrief();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(docs.count(), before) << "a letter addressed to nobody";
    // The one picked gets the letter, and the contact list opens.
    documents->setPersonChooser([person](int) { return person; });
    controller->neuerBrief();
    documents->setPersonChooser({});
    ASSERT_EQ(docs.count(), before + 1);
    EXPECT_EQ(docs.fakt(before).fStatus(), kBrief);
    EXPECT_EQ(docs.fakt(before).fPersLink(), 77);
    EXPECT_EQ(controller->Formular->f_pos(), before);
    EXPECT_TRUE(persons->isVisible());
    // A contact marked in the list becomes the next document's contact.
    selectRecordRow(*persons, person);
    setPrefLong(QStringLiteral("StartStatus"), 1);
    controller->neuesFormular();
    ASSERT_EQ(docs.count(), before + 2);
    EXPECT_EQ(docs.fakt(before + 1).fStatus(), 1);
    EXPECT_EQ(docs.fakt(before + 1).fPersLink(), 77);
    EXPECT_TRUE(articles->isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty());
    quit();
}

} // namespace
